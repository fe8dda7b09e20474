// The day's report around the store's midnight: the assistant's record and
// the once-per-start notice, on a store clock that runs from just before
// midnight in the store's zone (not the computer's), with the shoppers the
// first check brings (the last five minutes, some of them from the day before).
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openAssistant, type Assistant } from '../../../web/data/assistant';
import { setStoreTimeZone, storeDayKey } from '../../../web/data/clock';
import { StorageHub, installSeams } from '../../../web/data/seams';
import { loadCachedSummary } from '../../../web/data/summary';
import { dayReportNotice } from '../../../web/features/summary/day-notices';
import { startDailySummary, type DailySummaryRun } from '../../../web/features/summary/daily';
import { setCurrency } from '../../../web/ui/text';
import { FakeScheduler } from '../support/fake-scheduler';
import { event, visitor } from '../scene/support';

const MIN = 60_000;
const ZONE = 'Europe/London';

let hub: StorageHub;
let schedule: FakeScheduler;
let base: number;
let restore: () => void;
const now = () => base + schedule.now;

beforeEach(() => {
  hub = new StorageHub();
  schedule = new FakeScheduler();
  base = 0;
  setStoreTimeZone(ZONE);
  setCurrency('GBP');
  restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    clock: { now, perf: now },
    schedule,
    onPageHide: () => () => {},
  });
});

afterEach(() => {
  setStoreTimeZone(null);
  restore();
});

interface Start {
  assistant: Assistant;
  run: DailySummaryRun;
  /** The titles and texts of the notices shown, in order. */
  shown: string[];
}

/**
 * A start of the main window: the store's record, and the summary as the service sends it, dated the store's
 * day; without the day before's numbers, so the report tells what the checks recorded.
 */
function startPage(): Start {
  const shown: string[] = [];
  loadCachedSummary('');
  const assistant = openAssistant('spring-garden');
  const run = startDailySummary({
    handle: 'spring-garden',
    fetch: async () => ({
      date: storeDayKey(now()),
      yesterday: null,
      today_so_far: { visitors: 0, carts: 0, orders: 0, revenue: 0 },
    }),
    usage: () => null,
    hidden: () => false,
    today: () => storeDayKey(now()),
    now,
    schedule,
    assistant,
    dailyReport: () => true,
    milestonesFromOrvane: () => {},
    refreshProducts: () => {},
    wakeBoards: () => {},
    showDayReport: (r) => {
      const n = dayReportNotice(r, { openJob: () => {}, openAdminPage: () => {}, earnFixWorked: () => 0 });
      shown.push(`${n.title}: ${n.text} [${n.actions.map((a) => a.label).join(', ')}]`);
    },
    showFollowUp: (f) => shown.push(f.finding.title),
  });
  return { assistant, run, shown };
}

/** The first check's shoppers: one entering every minute over the five minutes before now. */
function firstCheck(a: Assistant): void {
  for (let m = 5; m >= 1; m -= 1) a.note(event(visitor(), 'enter', { t: now() - m * MIN + 30_000 }));
}

async function settle(ms: number): Promise<void> {
  schedule.advance(ms);
  for (let i = 0; i < 5; i += 1) await new Promise((done) => setTimeout(done, 0));
}

function reload(page: Start): void {
  page.run.dispose();
  page.assistant.dispose();
}

// 23:58 in the store's zone: the same as UTC in winter, an hour ahead of it in summer
describe.each([
  ['winter', Date.UTC(2026, 11, 17, 23, 58), 'Thursday, Dec 17'],
  ['summer', Date.UTC(2026, 6, 9, 22, 58), 'Thursday, Jul 9'],
])('the day report across the store\'s midnight (%s)', (_season, beforeMidnight, endedDay) => {
  const report = (visitors: number) =>
    `While you were away: ${endedDay}: ${visitors} visitors, 0 added to cart, 0 orders. Nothing got in your shoppers’ way. [Open my shop]`;

  it('a page open across midnight shows nothing; the next start shows the ended day once, a reload that day nothing', async () => {
    base = beforeMidnight;
    let page = startPage();
    firstCheck(page.assistant);
    await settle(10_000);
    expect(page.shown).toEqual([]);
    // the shop stays open past midnight: its one notice per start was already had
    await settle(4 * MIN);
    expect(storeDayKey(now())).not.toBe(storeDayKey(beforeMidnight));
    expect(page.shown).toEqual([]);
    reload(page);

    page = startPage();
    await settle(10_000);
    expect(page.shown).toEqual([report(5)]);
    reload(page);

    page = startPage();
    await settle(10 * MIN);
    expect(page.shown).toEqual([]);
    reload(page);
  });

  it('a page started minutes after midnight reports the day its first check ended in, once', async () => {
    base = beforeMidnight + 5 * MIN; // 00:03
    let page = startPage();
    firstCheck(page.assistant); // 23:58:30 and 23:59:30 before midnight, the rest after
    await settle(10_000);
    expect(page.shown).toEqual([report(2)]);
    reload(page);

    page = startPage();
    firstCheck(page.assistant);
    await settle(10_000);
    expect(page.shown).toEqual([]);
    reload(page);
  });
});
