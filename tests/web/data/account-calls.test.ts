import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OrvaneAccount, PASSIVE_TEXT } from '../../../web/data/account';
import { MAX_TIMER_MS } from '../../../web/data/timers';
import { deferred, harness, ok, recordOf, toolError, usage, type Harness } from './support/harness';

const START = Date.UTC(2025, 2, 1, 12, 0, 10); // 10 s into a clock minute
let h: Harness;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
});
afterEach(() => {
  h?.restore();
  vi.useRealTimers();
});

/** A passive-start account (no status call) over a record with these stores. */
function account(handlers: Harness['bridge']['handlers'], stores = ['shop', 'other']) {
  h = harness(handlers, recordOf(stores));
  const a = new OrvaneAccount(false);
  h.bridge.calls.length = 0;
  return a;
}

const callsFor = (store: string) => h.bridge.calls.filter((c) => c.cmd === 'orvane_call' && c.args.store === store);

describe('the per-minute gate', () => {
  it('holds the 56th call of a store until 250 ms into the next minute', async () => {
    const sentAt: number[] = [];
    const a = account({
      orvane_call: (args) => {
        if (args.store === 'shop') sentAt.push(Date.now());
        return ok();
      },
    });
    for (let i = 0; i < 56; i++) void a.call('shop', 'get_daily_summary');
    await vi.advanceTimersByTimeAsync(0);
    expect(callsFor('shop')).toHaveLength(55);
    const other = await a.call('other', 'get_daily_summary');
    expect(other.ok).toBe(true);
    expect(callsFor('other')).toHaveLength(1);
    const nextMinute = Math.floor(START / 60000) * 60000 + 60000;
    await vi.advanceTimersByTimeAsync(nextMinute + 249 - Date.now());
    expect(callsFor('shop')).toHaveLength(55);
    await vi.advanceTimersByTimeAsync(1);
    expect(callsFor('shop')).toHaveLength(56);
    expect(sentAt[55]).toBe(nextMinute + 250);
    // it counted as the first of the new minute: 54 more go at once
    for (let i = 0; i < 55; i++) void a.call('shop', 'get_daily_summary');
    await vi.advanceTimersByTimeAsync(0);
    expect(callsFor('shop')).toHaveLength(56 + 54);
  });

  it('counts calls without a store and named calls against the own store', async () => {
    const a = account({ orvane_call: () => ok(), orvane_add_store: () => ok({}) });
    for (let i = 0; i < 53; i++) void a.call('shop', 'get_daily_summary');
    void a.call(null, 'get_connection');
    void a.call(null, 'remove_store', {}, { named: 'other' });
    void a.call(null, 'add_store', {}, { named: 'third' });
    await vi.advanceTimersByTimeAsync(0);
    expect(h.bridge.calls).toHaveLength(55);
    expect(h.bridge.calls[53].args).toEqual({ store: null, tool: 'get_connection', args: {} });
    expect(h.bridge.calls[54].args).toEqual({ store: 'other', tool: 'remove_store', args: {} });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(h.bridge.calls[55]).toEqual({ cmd: 'orvane_add_store', args: { store: 'third' } });
  });

  it('holds every call of a store for a burst wait', async () => {
    let n = 0;
    const a = account({
      orvane_call: () => (n++ === 0 ? toolError('Too many Orvane requests in a short time. Wait 12 seconds.') : ok()),
    });
    const r = await a.call('shop', 'get_daily_summary');
    expect(r).toMatchObject({ ok: false, why: 'burst', wait: 12 });
    void a.call('shop', 'get_daily_summary');
    void a.profile('shop', 'v1');
    void a.call('other', 'get_daily_summary');
    await vi.advanceTimersByTimeAsync(11_999);
    expect(h.bridge.calls.map((c) => c.args.store)).toEqual(['shop', 'other']);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.bridge.calls.map((c) => c.cmd)).toEqual(['orvane_call', 'orvane_call', 'orvane_call', 'orvane_profile']);
  });

  it('waits out a service wait longer than the longest timer in steps', async () => {
    const wait = 3_000_000; // seconds, past 2^31-1 ms
    let n = 0;
    const a = account({
      orvane_call: () => (n++ === 0 ? toolError('slow down', { 'orvane/error': { reason: 'burst', retry_after_secs: wait } }) : ok()),
    });
    expect(await a.call('shop', 'get_daily_summary')).toMatchObject({ why: 'burst', wait });
    const done = vi.fn();
    void a.call('shop', 'get_daily_summary').then(done);
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(MAX_TIMER_MS + 1000);
    expect(callsFor('shop')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(wait * 1000 - MAX_TIMER_MS - 1001);
    expect(callsFor('shop')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(callsFor('shop')).toHaveLength(2);
    expect(done).toHaveBeenCalled();
  });
});

describe('answers and the balance', () => {
  it('keeps the newer balance when an older answer comes late', async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first, second];
    const a = account({ orvane_call: () => answers.shift()!.promise });
    const p1 = a.call('shop', 'get_visitor_activity');
    const p2 = a.call('shop', 'get_visitor_activity');
    await vi.advanceTimersByTimeAsync(0);
    second.resolve(ok({}, usage({ limit: 1000, used: 50 })));
    await p2;
    first.resolve(ok({}, usage({ limit: 1000, used: 40 })));
    await p1;
    expect(a.balance()).toMatchObject({ allowance: 1000, used: 50, known: true });
    expect((h.record() as { balances: Record<string, { used: number }> }).balances.shop.used).toBe(50);
  });

  it('charges the store the usage names and remembers its settings address and payer', async () => {
    const a = account({
      orvane_call: () => ok({}, usage({
        limit: 10, used: 1, store: 'Other.myshopify.com', charged_to: 'extra',
        settings_url: 'https://admin.shopify.com/store/other/apps/orvane/app/settings/mcp',
      })),
    });
    await a.call('shop', 'get_daily_summary');
    expect(a.saved.balances.other).toMatchObject({ allowance: 10, used: 1 });
    expect(a.saved.balances.shop).toBeUndefined();
    expect(a.lastCharge).toBe('extra');
    expect(a.orvaneBase('other')).toBe('https://admin.shopify.com/store/other/apps/orvane');
    expect(a.orvaneBase('shop')).toBeNull();
  });

  it('marks credits used up on an out-of-credits error', async () => {
    const a = account({
      orvane_call: (args) => args.tool === 'get_connection'
        ? ok({}, usage({ limit: 1000, used: 990, extra_left: 5 }))
        : toolError('Orvane has used all 1000 requests; the store has 2 free limit resets.'),
    });
    await a.call('shop', 'get_connection');
    const r = await a.call('shop', 'get_visitor_activity');
    expect(r).toMatchObject({ ok: false, why: 'quota' });
    expect(a.balance()).toMatchObject({ allowance: 1000, used: 1000, extra: 0, freeResets: 2 });
  });

  it.each([
    ['renewal works', () => null, 'unavailable', 2],
    ['renewal refused', () => Promise.reject('disconnected: the connection to Orvane was switched off or ran out'), 'disconnected', 0],
    ['renewal fails otherwise', () => Promise.reject('offline: no network'), 'unavailable', 2],
  ])('a disconnected tool error, %s', async (_n, recheck, why, storesLeft) => {
    const a = account({ orvane_call: () => toolError('The connection to Orvane is no longer valid.'), orvane_recheck: recheck });
    const r = await a.call('shop', 'get_daily_summary');
    expect(r).toMatchObject({ ok: false, why });
    expect(a.stores()).toHaveLength(storesLeft);
    expect(h.bridge.calls.map((c) => c.cmd)).toEqual(['orvane_call', 'orvane_recheck']);
  });

  it.each([
    ['busy: Orvane asked the app to slow down', 'busy', 30, 2],
    ['not-connected: no store is connected', 'not-connected', undefined, 0],
    ['disconnected: gone', 'disconnected', undefined, 0],
    ['offline: x', 'offline', undefined, 2],
    ['not-allowed: the app does not call that tool', 'failed', undefined, 2],
    ['invalid args', 'failed', undefined, 2],
  ])('a shell failure %j', async (text, why, wait, storesLeft) => {
    const a = account({ orvane_call: () => Promise.reject(text) });
    const r = await a.call('shop', 'get_daily_summary');
    expect(r).toEqual(wait === undefined ? { ok: false, why, text } : { ok: false, why, wait, text });
    expect(a.stores()).toHaveLength(storesLeft);
  });

  it('empties the record only once per connection', async () => {
    const a = account({ orvane_call: () => Promise.reject('not-connected: x') });
    await a.call('shop', 'get_daily_summary');
    const writes = vi.spyOn(h.hub.storage, 'setItem');
    await a.call('shop', 'get_daily_summary');
    expect(writes).not.toHaveBeenCalled();
  });

  it('a null answer is a failure', async () => {
    const a = account({ orvane_call: () => null });
    expect(await a.call('shop', 'get_daily_summary')).toEqual({ ok: false, why: 'failed', text: '' });
  });

  it('drops a gone store only when the call named it', async () => {
    const gone = () => toolError('The store other is no longer on this connection.');
    const a = account({ orvane_call: gone });
    await a.call(null, 'get_connection');
    expect(a.stores().map((s) => s.handle)).toEqual(['shop', 'other']);
    await a.call('other', 'get_connection');
    expect(a.stores().map((s) => s.handle)).toEqual(['shop']);
  });

  it('refuses calls in the small window without waiting', async () => {
    h = harness({}, recordOf(['shop']));
    const a = new OrvaneAccount(true);
    expect(await a.call('shop', 'get_daily_summary')).toEqual({ ok: false, why: 'failed', text: PASSIVE_TEXT });
    expect(await a.summary()).toBeNull();
    expect(await a.profile('shop', 'v')).toEqual({ ok: false, why: 'unavailable' });
    expect(h.bridge.calls).toHaveLength(0);
  });
});

describe('peek, spend and profile', () => {
  it.each([
    [{ right_now: { value: 3.5 } }, 4],
    [{ value: -2 }, 0],
    [{ value: '3' }, null],
    [{ right_now: { value: 2 }, value: 9 }, 2],
    [{ right_now: {}, value: 9 }, 9],
    [{ right_now: { value: null }, value: 7 }, 7],
    [undefined, null],
  ])('peek of %j gives %j', async (active_sessions, want) => {
    const a = account({ orvane_call: () => ok({ active_sessions }) });
    expect(await a.peek('other')).toBe(want);
    expect(h.bridge.calls[0].args).toEqual({
      store: 'other', tool: 'get_live_signals', args: { signals: ['active_sessions'], window_minutes: 5 },
    });
  });

  it.each([
    [{ allowance: 1000, used: 1000, extra: 5, known: true }, { used: 1000, extra: 4 }],
    [{ allowance: 1000, used: 1000, extra: 0, known: true }, { used: 1000, extra: 0 }],
    [{ allowance: 1000, used: 10, extra: 5, known: true }, { used: 11, extra: 5 }],
    [{ allowance: 1000, used: 10, extra: 5, known: false }, { used: 10, extra: 5 }],
  ])('spend 1 from %j', (b, want) => {
    h = harness({}, recordOf(['shop'], {
      balances: { shop: { resetsOn: 0, freeResets: -1, freeResetsExpire: null, ...b } },
    }));
    const a = new OrvaneAccount(true);
    a.spend(1);
    expect(a.balance()).toMatchObject(want);
  });

  it.each([
    [{ status: 200, answer: { ok: true, name: 'Ada', orders: 3 } }, { ok: true, name: 'Ada', email: '', orders: 3, spent: null }],
    [{ status: 200, answer: { ok: false, reason: 'not_signed_in' } }, { ok: false, why: 'not-signed-in' }],
    [{ status: 404, answer: { reason: 'not_recent' } }, { ok: false, why: 'not-recent' }],
    [{ status: 429, answer: null }, { ok: false, why: 'cap' }],
    [{ status: 500, answer: null }, { ok: false, why: 'unavailable' }],
  ])('profile answer %j', async (rest, want) => {
    const a = account({ orvane_profile: () => rest });
    expect(await a.profile('shop', 'v1')).toEqual(want);
  });

  it('profile keeps the usage it reports and drops a gone store', async () => {
    const a = account({
      orvane_profile: () => ({ status: 404, answer: { reason: 'store', usage: { limit: 100, used: 7 } } }),
    });
    expect(await a.profile('other', 'v1')).toEqual({ ok: false, why: 'unavailable' });
    expect(a.stores().map((s) => s.handle)).toEqual(['shop']);
    expect(h.bridge.calls[0]).toEqual({ cmd: 'orvane_profile', args: { store: 'other', visitor: 'v1' } });
  });
});
