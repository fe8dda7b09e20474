// The store's daily summary in the main window: the cached copy spread at
// once, a fresh one fetched only when the cache is stale (one fetch at a
// time, never while the page is hidden), and the one start-of-day notice.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import {
  currentSummary, loadCachedSummary, saveSummary, shouldFetchSummary, type DailySummary,
} from '../../data/summary';
import type { FixFollowUp, ReportDay } from './day-notices';

export const SUMMARY_EVERY_MS = 600_000;
/** The start notice waits at most this long for the first fetch. */
export const START_NOTICE_MS = 8000;

export type SummaryFindings = DailySummary['findings'];
export type DayNumbers = { visitors: number; carts: number; orders: number; revenue: number };

/** What the summary uses of the assistant's findings store. */
export interface SummaryAssistant {
  fromOrvane(findings: SummaryFindings, yesterday: (DayNumbers & { day: string }) | null, today: DayNumbers | null): void;
  takeReport(): ReportDay | null;
  takeFollowUp(now: number): FixFollowUp | null;
}

export interface SummaryPorts {
  /** The store in use (null: none). */
  handle: string | null;
  /** The desktop account's summary call (null failure); null without a desktop account. */
  fetch: (() => Promise<unknown>) | null;
  /** The credits' allowance and use when the balance is reported. */
  usage(): { allowance: number; used: number } | null;
  hidden(): boolean;
  /** The store day of now. */
  today(): string;
  now(): number;
  schedule: Scheduler;
  assistant: SummaryAssistant | null;
  /** The setting `dailyReport`. */
  dailyReport(): boolean;
  milestonesFromOrvane(totals: DailySummary['totals']): void;
  refreshProducts(): void;
  /** Wakes the boards that read the summary. */
  wakeBoards(): void;
  showDayReport(report: ReportDay): void;
  showFollowUp(followUp: FixFollowUp): void;
}

export interface DailySummaryRun extends Disposable {
  fetchSummary(): Promise<void>;
  applySummary(): void;
}

export function startDailySummary(ports: SummaryPorts): DailySummaryRun {
  const own = new DisposableStore();
  const noticeTimer = own.add(new Holder<Disposable>());
  let fetching = false;
  let noticeDone = false;

  function applySummary(): void {
    const summary = currentSummary();
    if (!summary || own.isDisposed) return;
    const yesterday = summary.yesterday ? { ...summary.yesterday, day: summary.date } : null;
    ports.assistant?.fromOrvane(summary.findings, yesterday, summary.today_so_far);
    ports.milestonesFromOrvane(summary.totals);
    ports.refreshProducts();
    ports.wakeBoards();
  }

  async function fetchSummary(): Promise<void> {
    const { handle, fetch } = ports;
    if (!fetch || !handle || fetching || own.isDisposed || ports.hidden()) return;
    if (!shouldFetchSummary(ports.today(), ports.usage(), ports.now())) return;
    fetching = true;
    try {
      const answer = await fetch();
      if (!own.isDisposed && answer != null && saveSummary(handle, answer)) applySummary();
    } catch {
      // a failed fetch changes nothing; the next one is tried on the timer
    } finally {
      fetching = false;
    }
  }

  /** Once per start: the day's report when wanted and there is one, else a due follow-up. */
  function startNotice(): void {
    if (noticeDone || own.isDisposed) return;
    noticeDone = true;
    noticeTimer.value = null;
    const assistant = ports.assistant;
    if (!assistant) return;
    const report = ports.dailyReport() ? assistant.takeReport() : null;
    if (report) {
      ports.showDayReport(report);
      return;
    }
    const followUp = assistant.takeFollowUp(ports.now());
    if (followUp) ports.showFollowUp(followUp);
  }

  if (ports.fetch && ports.handle) {
    loadCachedSummary(ports.handle);
    applySummary();
    noticeTimer.value = ports.schedule.after(START_NOTICE_MS, startNotice);
    void fetchSummary().then(startNotice);
    own.add(ports.schedule.every(SUMMARY_EVERY_MS, () => void fetchSummary()));
  } else {
    startNotice();
  }

  return { fetchSummary, applySummary, dispose: () => own.dispose() };
}
