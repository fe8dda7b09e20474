// The daily summary and the start-of-day notice as a feature of the main
// window: the cached summary spread at start, a fresh one fetched when due,
// and one notice per start.
import { DisposableStore } from '../../base/lifecycle';
import { OrvaneAccount } from '../../data/account';
import { storeDayKey } from '../../data/clock';
import { seams } from '../../data/seams';
import { openAdminPage } from '../../ui/links';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { startDailySummary, type SummaryAssistant } from './daily';
import { dayReportNotice, followUpNotice, type NoticePorts } from './day-notices';

export function installSummary(context: FeatureContext<'summary'>, assistant: SummaryAssistant | null): DisposableStore {
  const own = new DisposableStore();
  const { page, account, settings } = context;
  const desktop = account instanceof OrvaneAccount ? account : null;
  const handle = context.store?.handle ?? null;
  const noticePorts: NoticePorts = {
    openJob: (id) => context.requests.openJob(id),
    openAdminPage: (key) => openAdminPage(key),
    earnFixWorked: (id, title) => context.stamps?.earn('fix_worked', id, title) ?? 0,
  };
  own.add(startDailySummary({
    handle,
    fetch: desktop && handle ? () => desktop.summary() : null,
    usage: () => {
      const b = account.balance();
      return b.known ? { allowance: b.allowance, used: b.used } : null;
    },
    hidden: () => seams().isHidden(),
    today: () => storeDayKey(seams().clock.now()),
    now: () => seams().clock.now(),
    schedule: context.schedule,
    assistant,
    dailyReport: () => settings.get().dailyReport,
    milestonesFromOrvane: (totals) => page.onDidReportTotals.fire(totals),
    refreshProducts: () => page.onDidRankProducts.fire(),
    wakeBoards: () => context.requests.setWorldState({}),
    showDayReport: (report) => context.notices?.show(dayReportNotice(report, noticePorts)),
    showFollowUp: (followUp) => context.notices?.show(followUpNotice(followUp, noticePorts)),
  }));
  return own;
}

export const summaryFeature: Feature<'summary'> = {
  name: 'summary',
  windows: MAIN_WINDOW,
  install: (context) => installSummary(context, context.mainWindow?.assistant ?? null),
};
