// The checks on the store with fake timers: their pacing by rate, waits,
// back-off, pauses and credits, and the replay of what each check brings.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OrvaneAccount } from '../../../web/data/account';
import { ActivityFeed, PollError } from '../../../web/data/feed';
import { installSeams, StorageHub } from '../../../web/data/seams';
import { SETTINGS_KEY, SettingsStore } from '../../../web/data/settings';
import type { ActivityEvent, Balance, WhyCode } from '../../../web/data/types';
import { RATE_SCALE, STEP_LIVE } from '../../../web/data/vocabulary';
import type { Notice } from '../../../web/ui/notice';
import { Watching, type ActivitySource, type PollingDeps } from '../../../web/main/polling';
import { deferred, harness, ok, recordOf, usage, type Harness } from '../data/support/harness';
import { event, visitor } from '../scene/support';

const T0 = Date.UTC(2025, 2, 1, 10, 5);

type Answer = ActivityEvent[] | PollError | Error;

interface Rig {
  w: Watching;
  hub: StorageHub;
  settings: SettingsStore;
  notices: Notice[];
  checks: number[];
  ingested: [number, ActivityEvent][];
  balance: Balance;
  answers: Answer[];
  account: { lastCharge: string | null };
  hidden: boolean;
  noticeOpen: boolean;
  focus(): void;
  visible(hidden: boolean): void;
}

let restore: (() => void)[] = [];

function balance(credits: number): Balance {
  return { allowance: credits, used: 0, extra: 0, resetsOn: 0, freeResets: 0, freeResetsExpire: null, known: true };
}

function rig(opts: { credits?: number; desktop?: boolean; settings?: Record<string, unknown>; source?: ActivitySource } = {}): Rig {
  const hub = new StorageHub();
  if (opts.settings) hub.storage.setItem('lumisk-pevex.settings.v1', JSON.stringify({ rateScale: RATE_SCALE, ...opts.settings }));
  const focusers: (() => void)[] = [];
  const seers: ((h: boolean) => void)[] = [];
  const r = {
    notices: [] as Notice[],
    checks: [] as number[],
    ingested: [] as [number, ActivityEvent][],
    balance: balance(opts.credits ?? 1000),
    answers: [] as Answer[],
    account: { lastCharge: null as string | null },
    hidden: false,
    noticeOpen: false,
  } as Rig;
  r.hub = hub;
  restore.push(
    installSeams({
      storage: hub.storage,
      onStorage: hub.onStorage,
      isHidden: () => r.hidden,
      onFocus: (cb) => {
        focusers.push(cb);
        return () => {};
      },
      onVisibility: (cb) => {
        seers.push(cb);
        return () => {};
      },
    }),
  );
  r.settings = new SettingsStore();
  const source: ActivitySource = opts.source ?? {
    poll: (now) => {
      r.checks.push(now - T0);
      const a = r.answers.shift() ?? [];
      if (a instanceof Error) return Promise.reject(a);
      return Promise.resolve(a);
    },
  };
  const deps: PollingDeps = {
    account: {
      balance: () => r.balance,
      spend: (n) => {
        r.balance = { ...r.balance, used: r.balance.used + n };
      },
      get lastCharge() {
        return r.account.lastCharge;
      },
    },
    desktop: opts.desktop ?? true,
    source,
    hasStore: true,
    mini: false,
    settings: r.settings,
    notices: () => ({ show: (n) => r.notices.push(n), isOpen: () => r.noticeOpen }),
    ingestEvent: (e) => r.ingested.push([Date.now() - T0, e]),
    refreshCounters: () => {},
    refreshSpeedCard: () => {},
    openBuyCredits: () => {},
    openPlanSettings: () => {},
  };
  r.w = new Watching(deps);
  r.settings.subscribe((_, changed, other) => {
    if (changed.has('rateOpen') || changed.has('rateHidden')) r.w.ratesChanged(other);
    if (changed.has('lowCredits')) r.w.lowCreditsChanged();
  });
  r.focus = () => focusers.forEach((f) => f());
  r.visible = (h) => {
    r.hidden = h;
    seers.forEach((f) => f(h));
  };
  r.w.start();
  return r;
}

const fail = (why: WhyCode, wait?: number) => new PollError(why, wait, why);
const gaps = (xs: number[]) => xs.slice(1).map((x, i) => x - xs[i]);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => {
  for (const r of restore.reverse()) r();
  restore = [];
  vi.useRealTimers();
});

describe('the pacing of checks', () => {
  it('runs the first check at once, shows its events at once and later ones at their real spacing', async () => {
    const v = visitor();
    const r = rig();
    r.answers.push([event(v, 'enter', { t: T0 - 60_000 }), event(v, 'product_view', { t: T0 - 1000 })]);
    r.answers.push([event(v, 'search', { t: T0 + 20_000 }), event(v, 'leave', { t: T0 + 45_000 })]);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.checks).toEqual([0]);
    expect(r.ingested.map(([at, e]) => [Math.round(at / 1000), e.activity])).toEqual([[0, 'enter'], [0, 'product_view']]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.checks).toEqual([0, 60_000]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.ingested.slice(2).map(([at, e]) => [Math.round(at / 1000), e.activity])).toEqual([[80, 'search'], [105, 'leave']]);
    expect(r.checks).toEqual([0, 60_000, 120_000]);
  });

  it('uses the hidden rate while the window is hidden', async () => {
    const r = rig();
    await vi.advanceTimersByTimeAsync(0);
    r.visible(true);
    await vi.advanceTimersByTimeAsync(599_000);
    expect(r.checks).toEqual([0]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(r.checks).toEqual([0, 600_000]);
  });

  it('at the default rate a first failure holds 5 s, which the rate covers', async () => {
    const r = rig();
    r.answers.push(fail('offline'));
    await vi.advanceTimersByTimeAsync(120_000);
    expect(r.checks).toEqual([0, 60_000, 120_000]);
    expect(r.w.waitingText).toBeNull();
  });

  it('at the 1-second rate spaces failed checks 5, 15, 30 and 60 s apart, with the waiting text from the second', async () => {
    const r = rig({ settings: { rateOpen: STEP_LIVE } });
    const texts: (string | null)[] = [];
    for (let i = 0; i < 6; i++) r.answers.push(fail('unavailable'));
    const seen = () => texts.push(r.w.waitingText);
    await vi.advanceTimersByTimeAsync(0);
    seen();
    for (const step of [5, 15, 30, 60, 60]) {
      await vi.advanceTimersByTimeAsync(step * 1000);
      seen();
    }
    expect(gaps(r.checks)).toEqual([5000, 15_000, 30_000, 60_000, 60_000]);
    expect(texts[0]).toBeNull();
    expect(texts[1]).toBe('Orvane did not answer');
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.w.waitingText).toBeNull();
    expect(r.w.backoffIndex).toBe(0);
  });

  it.each([
    ['burst', 2, 5, 'Waiting: Orvane asked to slow down'],
    ['burst', 8, 8, 'Waiting: Orvane asked to slow down'],
    ['busy', undefined, 10, 'Waiting: Orvane is busy'],
  ] as const)('a %s answer with a wait of %s holds %s s', async (why, wait, secs, text) => {
    const r = rig({ settings: { rateOpen: STEP_LIVE } });
    r.answers.push(fail(why, wait));
    await vi.advanceTimersByTimeAsync(0);
    expect(r.w.waitingText).toBe(text);
    await vi.advanceTimersByTimeAsync(secs * 1000 - 1);
    expect(r.checks).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.checks).toEqual([0, secs * 1000]);
  });

  it('a quota answer stops checking with the out-of-credits notice, looking again after 600 s', async () => {
    const r = rig();
    r.answers.push(fail('quota'));
    await vi.advanceTimersByTimeAsync(0);
    expect(r.w.knownCredits).toBe(0);
    expect(r.notices.map((n) => n.title)).toEqual(['You are out of Orvane credits']);
    await vi.advanceTimersByTimeAsync(599_999);
    expect(r.checks).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.checks).toEqual([0, 600_000]);
    expect(r.notices).toHaveLength(1);
  });

  it.each(['no-mcp', 'plan-inactive', 'not-in-plan', 'level'] as const)('a %s answer holds watching and tells it once', async (why) => {
    const r = rig();
    r.answers.push(fail(why), fail(why));
    await vi.advanceTimersByTimeAsync(0);
    expect(r.w.held).toBe(true);
    expect(r.notices).toHaveLength(1);
    expect(r.notices[0]).toMatchObject({ kind: 'stop', icon: 'info' });
    expect(r.notices[0].actions.map((a) => a.label)).toEqual(['Open Orvane settings', 'Not now']);
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(r.checks).toHaveLength(1);
    r.w.pressPause();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.checks).toHaveLength(2);
    expect(r.w.held).toBe(true);
    expect(r.notices).toHaveLength(1);
  });

  it.each(['disconnected', 'not-connected', 'store-gone'] as const)('a %s answer plans nothing more', async (why) => {
    const r = rig();
    r.answers.push(fail(why));
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(r.checks).toEqual([0]);
    expect(r.notices).toHaveLength(0);
  });

  it.each([
    ['failed: keychain: locked', 'Your password store is locked'],
    ['failed: keychain: not answering', 'Your password store did not answer'],
    ['failed: Orvane answered 500', 'Orvane did not answer'],
  ])('a failure with %j waits with %j', async (text, waiting) => {
    const r = rig({ settings: { rateOpen: STEP_LIVE } });
    r.answers.push(new PollError('failed', undefined, text), new PollError('failed', undefined, text));
    await vi.advanceTimersByTimeAsync(5000);
    expect(r.checks).toEqual([0, 5000]);
    expect(r.w.waitingText).toBe(waiting);
  });

  it('a thrown value that is not a poll error backs off as a failure', async () => {
    const r = rig({ settings: { rateOpen: STEP_LIVE } });
    r.answers.push(new Error('odd'), new Error('odd'));
    await vi.advanceTimersByTimeAsync(5000);
    expect(r.checks).toEqual([0, 5000]);
    expect(r.w.waitingText).toBe('Orvane did not answer');
  });

  it('the pause button stops and restarts checking', async () => {
    const r = rig();
    await vi.advanceTimersByTimeAsync(0);
    r.w.pressPause();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(r.checks).toEqual([0]);
    r.w.pressPause();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.checks).toEqual([0, 600_000]);
  });
});

describe('credits pacing', () => {
  it('pauses on falling to exactly the threshold, Esc keeping the pause; out of credits it tells once until they come back', async () => {
    const r = rig({ credits: 52, settings: { lowCredits: 50 } });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.w.knownCredits).toBe(50);
    expect(r.w.held).toBe(true);
    const low = r.notices[0];
    expect(low.title).toBe('Running low on credits');
    expect(low.text.startsWith('50 credits left. Each check on your store is one credit, so checking every minute they last')).toBe(true);
    expect(low.hint).toBe('Esc keeps watching paused. Press play in the speed card to carry on.');
    low.dismiss?.();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(r.checks).toHaveLength(2);
    low.actions[0].run();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.checks).toHaveLength(3);
    r.balance = { ...r.balance, used: r.balance.allowance };
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.w.knownCredits).toBe(0);
    expect(r.notices.map((n) => n.title)).toEqual(['Running low on credits', 'You are out of Orvane credits']);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(r.notices).toHaveLength(2);
    r.balance = balance(500);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(r.w.outWarned).toBe(false);
  });

  it('a threshold of 0 never pauses; only a new threshold below the credits left lets the pause come again', async () => {
    const r = rig({ credits: 10, settings: { lowCredits: 0 } });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.w.knownCredits).toBe(8);
    expect(r.w.held).toBe(false);
    r.settings.set({ lowCredits: 8 });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.w.held).toBe(true);
    expect(r.w.lowWarned).toBe(true);
    r.settings.set({ lowCredits: 9 });
    expect(r.w.lowWarned).toBe(true);
    r.settings.set({ lowCredits: 3 });
    expect(r.w.lowWarned).toBe(false);
  });

  it('checks at once on focus when out of credits and the last check is over 20 s old', async () => {
    const r = rig({ credits: 1 });
    await vi.advanceTimersByTimeAsync(0);
    expect(r.w.knownCredits).toBe(0);
    await vi.advanceTimersByTimeAsync(10_000);
    r.focus();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.checks).toEqual([0]);
    await vi.advanceTimersByTimeAsync(15_000);
    r.focus();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.checks).toEqual([0, 25_000]);
  });

  it('without a desktop account, out of credits plans nothing', async () => {
    const r = rig({ credits: 1, desktop: false });
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(r.checks).toEqual([0]);
  });

  it('after a check charged to extra credits drops 1-second rates to 60 s and 600 s with one notice', async () => {
    const r = rig({ settings: { rateOpen: STEP_LIVE, rateHidden: STEP_LIVE } });
    r.account.lastCharge = 'extra';
    await vi.advanceTimersByTimeAsync(0);
    expect(r.settings.get()).toMatchObject({ rateOpen: 5, rateHidden: 3 });
    expect(r.notices.map((n) => n.title)).toEqual(['Checking slowed down']);
    expect(r.notices[0].text).toContain('now checks every minute. You can still choose every 5 seconds or slower');
  });

  it('suggests the pack that covers a week at the chosen rates', () => {
    const r = rig();
    expect(r.w.suggestedPack()).toBe(5000);
  });
});

describe('the 1-second rate', () => {
  it('puts a new 1-second rate back and asks; the answer that checks every second keeps it until another step', async () => {
    const r = rig();
    await vi.advanceTimersByTimeAsync(0);
    r.settings.set({ rateOpen: STEP_LIVE });
    expect(r.settings.get().rateOpen).toBe(5);
    const ask = r.notices[0];
    expect(ask.title).toBe('Check your store every second?');
    expect(ask.text).toContain('costs up to 3,300 credits an hour. Your 999 credits would last');
    expect(ask.text.endsWith('Checking every minute costs 60 an hour.')).toBe(true);
    expect(ask.hint).toBe('Esc keeps checking every minute.');
    expect(ask.actions.map((a) => a.label)).toEqual(['Keep every minute', 'Check every second']);
    ask.dismiss?.();
    expect(r.settings.get().rateOpen).toBe(5);
    ask.actions[1].run();
    expect(r.settings.get().rateOpen).toBe(STEP_LIVE);
    await vi.advanceTimersByTimeAsync(3000);
    expect(r.checks).toEqual([0, 1000, 2000, 3000]);
    r.settings.set({ rateOpen: 6 });
    r.settings.set({ rateOpen: STEP_LIVE });
    expect(r.settings.get().rateOpen).toBe(6);
    expect(r.notices).toHaveLength(2);
    expect(r.notices[1].text).toContain(', and every minute (recommended) costs 60.');
  });

  it('names the minimized rate and stops at an open notice', async () => {
    const r = rig();
    r.noticeOpen = true;
    r.settings.set({ rateHidden: STEP_LIVE });
    expect(r.settings.get().rateHidden).toBe(3);
    expect(r.notices).toHaveLength(0);
    r.noticeOpen = false;
    r.settings.set({ rateHidden: STEP_LIVE });
    expect(r.notices[0].text).toContain('checking every second while minimized costs');
  });

  it('accepts a 1-second rate set in the other window without asking', () => {
    const r = rig();
    // the other window writes the record; this one adopts it through the storage event
    r.hub.storage.setItem(SETTINGS_KEY, JSON.stringify({ ...r.settings.get(), rateOpen: STEP_LIVE }));
    r.hub.fire(SETTINGS_KEY);
    expect(r.settings.get().rateOpen).toBe(STEP_LIVE);
    expect(r.notices).toHaveLength(0);
    expect(r.w.liveAccepted.rateOpen).toBe(true);
  });
});

describe('checks through the account and the feed', () => {
  let h: Harness;
  afterEach(() => h?.restore());

  const page = (cursor: string, ids: [string, number][]) =>
    ok(
      { cursor, more: false, events: ids.map(([id, at]) => ({ id, at: new Date(at).toISOString(), type: 'session_start', visitor_id: `v-${id}` })), sessions: {} },
      usage({ limit: 1000, used: 3 }),
    );

  async function feedRig(answer: () => unknown): Promise<Rig> {
    h = harness({ orvane_call: answer }, recordOf(['shop']));
    const account = new OrvaneAccount(false);
    await account.ready;
    const feed = new ActivityFeed(account, 'shop');
    return rig({ source: { poll: (now) => feed.poll(now) } });
  }

  it('a second check started while one awaits its answer replays nothing twice', async () => {
    const first = deferred<unknown>();
    let calls = 0;
    const r = await feedRig(() => {
      calls += 1;
      if (calls === 1) return first.promise;
      return page('c-2', [['a', T0 - 1000], ['b', T0 + 5000]]);
    });
    await vi.advanceTimersByTimeAsync(0);
    // the window is hidden and shown again: a second check starts while the first still waits
    r.visible(true);
    r.visible(false);
    r.w.lastCheckAt = T0 - 60_000;
    r.w.scheduleCheck();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toBe(2);
    first.resolve(page('c-1', [['a', T0 - 1000], ['b', T0 + 5000]]));
    await vi.advanceTimersByTimeAsync(120_000);
    const ids = r.ingested.map(([, e]) => e.visitor.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.length).toBe(2);
  });

  it('a busy shell fault holds 30 s', async () => {
    let calls = 0;
    const r = await feedRig(() => {
      calls += 1;
      return Promise.reject('busy: Orvane is busy');
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(r.w.waitingText).toBe('Waiting: Orvane is busy');
    expect(r.w.checkHoldUntil - Date.now()).toBe(30_000);
    expect(calls).toBe(1);
  });
});
