// The daily summary in the main window: when it is fetched, what applying it
// spreads, and the one start-of-day notice with its wording.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { timerScheduler } from '../../../web/base/scheduler';
import { openStampsWallet, type StampsWallet } from '../../../web/data/stamps';
import { installSeams, StorageHub } from '../../../web/data/seams';
import { SUMMARY_KEY_PREFIX, loadCachedSummary } from '../../../web/data/summary';
import { dayReportNotice, followUpNotice, type FixFollowUp, type ReportDay } from '../../../web/features/summary/day-notices';
import {
  START_NOTICE_MS, SUMMARY_EVERY_MS, startDailySummary, type DailySummaryRun, type SummaryAssistant, type SummaryPorts,
} from '../../../web/features/summary/daily';
import { setCurrency } from '../../../web/ui/text';

const HOUR = 3_600_000;
const NOW = Date.UTC(2025, 2, 4, 15, 0); // Tuesday, Mar 4
const TODAY = '2025-03-04';

let hub: StorageHub;
let restore: () => void;
let run: DailySummaryRun | null;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  hub = new StorageHub();
  restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage, clock: { now: () => Date.now(), perf: () => Date.now() } });
  loadCachedSummary('');
  setCurrency('USD');
  run = null;
});

afterEach(() => {
  run?.dispose();
  restore();
  vi.useRealTimers();
});

const answer = (date: string, extra: object = {}) => ({
  date,
  yesterday: { visitors: 40, carts: 6, orders: 2, revenue: 90 },
  today_so_far: { visitors: 3, carts: 0, orders: 0, revenue: 0 },
  findings: [{ kind: 'no_results', key: 'Linen', visitors: 12, title: null }],
  totals: { orders_all_time: 120 },
  ...extra,
});

function cache(date: string, age: number): void {
  hub.storage.setItem(SUMMARY_KEY_PREFIX + 'shop', JSON.stringify({ store: 'shop', at: NOW - age, summary: answer(date) }));
}

interface Seen {
  fetches: number;
  merged: unknown[][];
  totals: unknown[];
  products: number;
  boards: number;
  reports: ReportDay[];
  followUps: FixFollowUp[];
}

function start(over: Partial<SummaryPorts> & { reply?: () => Promise<unknown> } = {}): Seen {
  const seen: Seen = { fetches: 0, merged: [], totals: [], products: 0, boards: 0, reports: [], followUps: [] };
  const reply = over.reply ?? (async () => answer('2025-03-03'));
  const assistant: SummaryAssistant = {
    fromOrvane: (...args) => void seen.merged.push(args),
    takeReport: () => null,
    takeFollowUp: () => null,
  };
  run = startDailySummary({
    handle: 'shop',
    fetch: () => {
      seen.fetches += 1;
      return reply();
    },
    usage: () => null,
    hidden: () => false,
    today: () => TODAY,
    now: () => Date.now(),
    schedule: timerScheduler(() => ({ requestFrame: () => 0, cancelFrame: () => {} })),
    assistant,
    dailyReport: () => true,
    milestonesFromOrvane: (t) => void seen.totals.push(t),
    refreshProducts: () => void (seen.products += 1),
    wakeBoards: () => void (seen.boards += 1),
    showDayReport: (r) => void seen.reports.push(r),
    showFollowUp: (f) => void seen.followUps.push(f),
    ...over,
  });
  return seen;
}

describe('when the summary is fetched', () => {
  it.each<[string, (() => void) | null, { allowance: number; used: number } | null, number]>([
    ['nothing cached', null, null, 1],
    ['a cache dated yesterday', () => cache('2025-03-03', HOUR), null, 0],
    ['a cache dated before yesterday', () => cache('2025-03-02', HOUR), null, 1],
    ['allowance 300, 100 used, a cache 4 h old', () => cache('2025-03-03', 4 * HOUR), { allowance: 300, used: 100 }, 1],
    ['allowance 300, 200 used, a cache 4 h old', () => cache('2025-03-03', 4 * HOUR), { allowance: 300, used: 200 }, 0],
    ['allowance 200, none used, a cache 4 h old', () => cache('2025-03-03', 4 * HOUR), { allowance: 200, used: 0 }, 0],
  ])('%s', async (_name, given, usage, fetches) => {
    given?.();
    const seen = start({ usage: () => usage });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.fetches).toBe(fetches);
  });

  it('a hidden page fetches nothing', async () => {
    const seen = start({ hidden: () => true });
    await vi.advanceTimersByTimeAsync(SUMMARY_EVERY_MS);
    expect(seen.fetches).toBe(0);
  });

  it.each<[string, () => Promise<unknown>]>([
    ['a failed answer', async () => null],
    ['a thrown call', async () => { throw new Error('offline'); }],
    ['an answer without a date', async () => ({ yesterday: {} })],
  ])('%s changes nothing and is tried again 10 minutes later', async (_name, reply) => {
    const seen = start({ reply });
    await vi.advanceTimersByTimeAsync(0);
    expect([seen.fetches, seen.merged.length, seen.products, hub.storage.getItem(SUMMARY_KEY_PREFIX + 'shop')]).toEqual([1, 0, 0, null]);
    await vi.advanceTimersByTimeAsync(SUMMARY_EVERY_MS);
    expect(seen.fetches).toBe(2);
  });

  it('one fetch at a time', async () => {
    let answerNow: (v: unknown) => void = () => {};
    const seen = start({ reply: () => new Promise((r) => (answerNow = r)) });
    await run!.fetchSummary();
    expect(seen.fetches).toBe(1);
    answerNow(answer('2025-03-03'));
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.merged.length).toBe(1);
  });

  it('without a desktop account nothing is fetched and the start notice runs at once', () => {
    const day: ReportDay = { day: '2025-03-03', visitors: 2, carts: 0, orders: 0, revenue: 0, top: null, watched: true };
    const seen = start({ fetch: null, assistant: { fromOrvane: () => {}, takeReport: () => day, takeFollowUp: () => null } });
    expect([seen.fetches, seen.merged.length, seen.reports]).toEqual([0, 0, [day]]);
  });
});

describe('applying the summary', () => {
  it('a cached summary is spread at once; a fetched one again', async () => {
    cache('2025-03-02', HOUR);
    const seen = start();
    expect(seen.merged).toEqual([[
      [{ kind: 'no_results', key: 'Linen', visitors: 12, title: null }],
      { visitors: 40, carts: 6, orders: 2, revenue: 90, day: '2025-03-02' },
      { visitors: 3, carts: 0, orders: 0, revenue: 0 },
    ]]);
    expect([seen.totals.length, seen.products, seen.boards]).toEqual([1, 1, 1]);
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.merged.map((m) => (m[1] as { day: string }).day)).toEqual(['2025-03-02', '2025-03-03']);
    expect(seen.totals[1]).toMatchObject({ orders_all_time: 120 });
  });

  it('without yesterday\u2019s numbers the assistant gets none', async () => {
    const seen = start({ reply: async () => answer('2025-03-03', { yesterday: null }) });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.merged[0][1]).toBeNull();
  });
});

describe('the start notice', () => {
  const report: ReportDay = { day: '2025-03-03', visitors: 1, carts: 0, orders: 0, revenue: 0, top: null, watched: true };
  const followUp: FixFollowUp = {
    finding: { id: 'no_results:linen', kind: 'no_results', title: '0 shoppers searched “linen” and found nothing' },
    before: 3,
    since: 0,
    fixedOn: '2025-02-25',
  };

  function withAssistant(has: { report: boolean; followUp: boolean }, dailyReport = true, reply?: () => Promise<unknown>) {
    const taken = { reports: 0, followUps: 0 };
    const seen = start({
      dailyReport: () => dailyReport,
      reply,
      assistant: {
        fromOrvane: () => {},
        takeReport: () => (taken.reports++, has.report ? report : null),
        takeFollowUp: () => (taken.followUps++, has.followUp ? followUp : null),
      },
    });
    return { seen, taken };
  }

  it.each<[string, { report: boolean; followUp: boolean }, boolean, number, number, number]>([
    ['a report and a follow-up: the report only, the follow-up waits', { report: true, followUp: true }, true, 1, 0, 0],
    ['the day report switched off: the follow-up', { report: true, followUp: true }, false, 0, 1, 1],
    ['no report: the follow-up', { report: false, followUp: true }, true, 0, 1, 1],
  ])('%s', async (_name, has, dailyReport, reports, followUps, followUpsTaken) => {
    const { seen, taken } = withAssistant(has, dailyReport);
    await vi.advanceTimersByTimeAsync(START_NOTICE_MS * 3);
    expect([seen.reports.length, seen.followUps.length, taken.followUps]).toEqual([reports, followUps, followUpsTaken]);
    expect(taken.reports).toBe(dailyReport ? 1 : 0);
  });

  it('runs at 8 s when the first fetch has not ended, and only once', async () => {
    const { seen } = withAssistant({ report: true, followUp: false }, true, () => new Promise(() => {}));
    await vi.advanceTimersByTimeAsync(START_NOTICE_MS - 1);
    expect(seen.reports.length).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(seen.reports.length).toBe(1);
    await vi.advanceTimersByTimeAsync(SUMMARY_EVERY_MS);
    expect(seen.reports.length).toBe(1);
  });

  it('runs when the first fetch ends, before 8 s', async () => {
    const { seen } = withAssistant({ report: true, followUp: false });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.reports.length).toBe(1);
  });
});

describe('the notices\u2019 words', () => {
  const ports = (wallet: StampsWallet | null, opened: unknown[] = []) => ({
    openJob: (id: string) => void opened.push(['job', id]),
    openAdminPage: (page: string) => void opened.push(['page', page]),
    earnFixWorked: (id: string, title: string) => wallet?.earn('fix_worked', id, title) ?? 0,
  });
  const day = (extra: Partial<ReportDay>): ReportDay => ({
    day: '2025-03-03', visitors: 1, carts: 0, orders: 0, revenue: 0, top: null, watched: true, ...extra,
  });

  it.each<[string, Partial<ReportDay>, string]>([
    ['1 visitor, 0 carts, 0 orders, watched', {}, 'Monday, Mar 3: 1 visitor, 0 added to cart, 0 orders. Nothing got in your shoppers’ way.'],
    ['a day known only from the service, no top finding', { watched: false, visitors: 40 }, 'Monday, Mar 3: 40 visitors, 0 added to cart, 0 orders.'],
    ['one order worth money', { visitors: 1200, carts: 3, orders: 1, revenue: 45 }, 'Monday, Mar 3: 1,200 visitors, 3 added to cart, 1 order worth $45. Nothing got in your shoppers’ way.'],
    ['a top finding', { top: { id: 'no_results:linen', title: '5 Shoppers searched “Linen” and found nothing' } }, 'Monday, Mar 3: 1 visitor, 0 added to cart, 0 orders. One thing got in the way: 5 shoppers searched “linen” and found nothing.'],
  ])('a day report: %s', (_name, extra, text) => {
    const n = dayReportNotice(day(extra), ports(null));
    expect([n.kind, n.icon, n.title, n.text]).toEqual(['info', 'activity', 'While you were away', text]);
  });

  it('a report with a top finding offers its job', () => {
    const opened: unknown[] = [];
    const n = dayReportNotice(day({ top: { id: 'no_results:linen', title: 'x' } }), ports(null, opened));
    expect(n.actions.map((a) => [a.label, !!a.main])).toEqual([['See how to fix it', true], ['Open my shop', false]]);
    n.actions[0].run();
    expect(opened).toEqual([['job', 'no_results:linen']]);
    expect(dayReportNotice(day({}), ports(null)).actions.map((a) => a.label)).toEqual(['Open my shop']);
  });

  it.each<[number, string, string, string[], string]>([
    [0, 'That fix worked', 'check', ['Good'], 'On Feb 25 you went to fix this: shoppers searched “linen” and found nothing. Before, 3 shoppers hit it. Since then, none have. You earned 10 stamps for a fix that worked.'],
    [1, 'That fix is helping', 'check', ['Good'], 'On Feb 25 you went to fix this: shoppers searched “linen” and found nothing. Before, 3 shoppers hit it. Since then, 1 has. You earned 10 stamps for a fix that worked.'],
    [3, 'That fix has not helped yet', 'info', ['Open Orvane', 'Not now'], 'On Feb 25 you went to fix this: shoppers searched “linen” and found nothing. Before, 3 shoppers hit it. Since then, 3 have. It may be worth another look in Orvane.'],
  ])('a no_results follow-up, 3 before, %s since: %s', (since, title, icon, actions, text) => {
    const wallet = openStampsWallet('shop');
    const f: FixFollowUp = {
      finding: { id: 'no_results:linen', kind: 'no_results', title: `${since} shoppers searched “linen” and found nothing` },
      before: 3,
      since,
      fixedOn: '2025-02-25',
    };
    const n = followUpNotice(f, ports(wallet));
    expect([n.title, n.icon, n.actions.map((a) => a.label), n.text]).toEqual([title, icon, actions, text]);
    expect(wallet.balance()).toBe(since < 3 ? 10 : 0);
    // a second follow-up of the same fix pays nothing more and says nothing of stamps
    const again = followUpNotice(f, ports(wallet));
    expect(wallet.balance()).toBe(since < 3 ? 10 : 0);
    expect(again.text).not.toContain('You earned');
  });

  it('a broken link that did not get better points to the Shopify admin', () => {
    const opened: unknown[] = [];
    const n = followUpNotice(
      { finding: { id: 'not_found:/old', kind: 'not_found', title: '1 shopper landed on a broken link: /old' }, before: 1, since: 1, fixedOn: '2025-02-25' },
      ports(null, opened),
    );
    expect(n.text).toBe('On Feb 25 you went to fix this: shoppers landed on a broken link: /old. Before, 1 shopper hit it. Since then, 1 has. It may be worth another look in your Shopify admin.');
    n.actions[0].run();
    expect([n.actions[0].label, opened]).toEqual(['Open Shopify', [['page', 'url-redirects']]]);
  });
});
