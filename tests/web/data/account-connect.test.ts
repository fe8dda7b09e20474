import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ACCOUNT_KEY, ADD_STORE_WAIT, OrvaneAccount, readRecord } from '../../../web/data/account';
import { deferred, harness, ok, recordOf, store, toolError, usage, type Harness } from './support/harness';

let h: Harness;
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2025, 2, 1, 12, 0, 0));
});
afterEach(() => {
  h?.restore();
  vi.useRealTimers();
});

const SETTINGS = 'https://admin.shopify.com/store/spring-garden/apps/orvane/app/settings/mcp';

describe('the stored record', () => {
  it.each([
    ['not JSON', '{oops'],
    ['stores not a list', JSON.stringify({ stores: { a: 1 }, first: 'a' })],
    ['not an object', '[1,2]'],
  ])('falls back to the default when %s', (_n, text) => {
    expect(readRecord(text)).toMatchObject({ stores: [], active: null, first: null });
  });

  it('takes members of the wrong kind at their defaults', () => {
    const r = readRecord(JSON.stringify({ stores: [store('a'), 7], active: 5, first: 'a', balances: [] }));
    expect(r.stores.map((s) => s.handle)).toEqual(['a']);
    expect(r.active).toBeNull();
    expect(r.first).toBe('a');
    expect(Object.keys(r.balances)).toEqual([]);
  });

  it('drops map entries that cannot be read', () => {
    const r = readRecord(JSON.stringify({
      stores: [store('a')],
      balances: { a: 'lots', b: { allowance: 1, used: 0, extra: 0 } },
      levels: { a: 'admin', b: 'read' },
      infoKnown: { a: 'yes', b: true },
    }));
    expect(Object.keys(r.balances)).toEqual(['b']);
    expect({ ...r.levels }).toEqual({ b: 'read' });
    expect({ ...r.infoKnown }).toEqual({ b: true });
  });

  it('replaces a damaged record at the next save', async () => {
    h = harness({}, JSON.stringify({ stores: 'x' }));
    const a = new OrvaneAccount(true);
    a.apply({ store: 'shop' });
    expect(JSON.parse(h.hub.storage.getItem(ACCOUNT_KEY)!).stores[0].handle).toBe('shop');
  });
});

describe('start-up', () => {
  it('empties a record with stores when the shell has no connection', async () => {
    h = harness({ orvane_status: () => ({ connected: false }) }, recordOf(['shop']));
    const a = new OrvaneAccount(false);
    await a.ready;
    expect(a.stores()).toEqual([]);
    expect(h.record()).toMatchObject({ stores: [], first: null });
  });

  it.each(['failed: keychain: not answering', 'failed: keychain: locked'])('keeps the stores when the status fails with %j', async (text) => {
    h = harness({ orvane_status: () => Promise.reject(text) }, recordOf(['shop']));
    const writes = vi.spyOn(h.hub.storage, 'setItem');
    const a = new OrvaneAccount(false);
    await a.ready;
    expect(a.stores().map((s) => s.handle)).toEqual(['shop']);
    expect(writes).not.toHaveBeenCalled();
  });

  it('leaves an empty record alone', async () => {
    h = harness({ orvane_status: () => ({ connected: false }) }, recordOf([]));
    const writes = vi.spyOn(h.hub.storage, 'setItem');
    await new OrvaneAccount(false).ready;
    expect(writes).not.toHaveBeenCalled();
  });

  it('refreshes when connected, and the small window asks nothing', async () => {
    h = harness({
      orvane_status: () => ({ connected: true, scope: 'x' }),
      orvane_call: () => ok({ store: 'shop.myshopify.com', store_info: { name: 'The Shop' } }),
    }, recordOf(['shop']));
    await new OrvaneAccount(true).ready;
    expect(h.bridge.calls).toHaveLength(0);
    const a = new OrvaneAccount(false);
    await a.ready;
    expect(a.active()?.name).toBe('The Shop');
  });
});

describe('apply', () => {
  async function fresh(stored: unknown = recordOf([]), handlers = {}) {
    h = harness({ orvane_call: () => ok({}), ...handlers }, stored);
    const a = new OrvaneAccount(false);
    await a.ready;
    h.bridge.calls.length = 0;
    return a;
  }

  it('makes a store from a bare store name', async () => {
    const a = await fresh();
    a.apply({ store: 'Spring-Garden.myshopify.com' });
    expect(a.stores()).toEqual([{
      handle: 'spring-garden', name: 'Spring Garden', domain: 'spring-garden.myshopify.com', logo: null, color: null,
      timeZone: null, currency: null, tagline: 'spring-garden.myshopify.com', type: 'general', typeChosen: false,
    }]);
    expect(a.first()).toBe('spring-garden');
    expect(a.saved.active).toBe('spring-garden');
  });

  it('reads the own store info, levels and settings address', async () => {
    const a = await fresh();
    a.apply({
      store: 'spring-garden',
      stores: [{ store: 'spring-garden', access_level: 'write' }, { store: 'Pine-Row.myshopify.com', access_level: 'read' }],
      store_info: { name: 'Spring Garden Co', domain: 'springgarden.example', currency: 'GBP', category: 'Home_Living' },
      time_zone: 'Europe/London',
      settings_url: SETTINGS,
    });
    const [own, other] = a.stores();
    expect(own).toMatchObject({ name: 'Spring Garden Co', domain: 'springgarden.example', currency: 'GBP',
      timeZone: 'Europe/London', type: 'home', typeChosen: true });
    expect(other).toMatchObject({ handle: 'pine-row', name: 'Pine Row', type: 'general', typeChosen: false, timeZone: null });
    expect(a.writeStores().map((s) => s.handle)).toEqual(['spring-garden']);
    expect(a.saved.infoKnown['spring-garden']).toBe(true);
    expect(a.orvaneBase('pine-row')).toBe('https://admin.shopify.com/store/pine-row/apps/orvane');
  });

  it('keeps a chosen type and what describe learned of other stores', async () => {
    const a = await fresh(recordOf([]), {
      orvane_call: (args: Record<string, unknown>) => args.store === 'b'
        ? ok({ store_info: { name: 'Bee', time_zone: 'Asia/Tokyo', currency: 'JPY', category: 'toys_kids' }, access_level: 'read' })
        : ok({}),
    });
    a.apply({ store: 'a', stores: [{ store: 'a' }, { store: 'b' }], store_info: { category: 'electronics' } });
    await vi.advanceTimersByTimeAsync(0);
    expect(a.stores()[1]).toMatchObject({ name: 'Bee', timeZone: 'Asia/Tokyo', currency: 'JPY', type: 'toys', typeChosen: true });
    a.chooseType('a', 'pets');
    a.apply({ store: 'a', stores: [{ store: 'a' }, { store: 'b' }], store_info: { category: 'beauty_skincare' } });
    await vi.advanceTimersByTimeAsync(0);
    expect(a.stores()[0]).toMatchObject({ type: 'pets', typeChosen: true });
    expect(a.stores()[1]).toMatchObject({ name: 'Bee', timeZone: 'Asia/Tokyo' });
    // described once per page; reread asks again
    expect(h.bridge.calls.filter((c) => c.args.store === 'b')).toHaveLength(1);
    await a.reread('b');
    expect(h.bridge.calls.filter((c) => c.args.store === 'b')).toHaveLength(2);
  });

  it('does not describe a store known from an earlier run', async () => {
    const a = await fresh(recordOf(['a', 'b']));
    a.apply({ store: 'a', stores: [{ store: 'a' }, { store: 'b' }] });
    await vi.advanceTimersByTimeAsync(0);
    expect(h.bridge.calls).toHaveLength(0);
  });
});

describe('the first sign-in', () => {
  it('connects, follows the return page and keeps the balance', async () => {
    const answer = deferred<unknown>();
    h = harness({ orvane_connect: () => answer.promise }, recordOf([]));
    const a = new OrvaneAccount(false);
    const states: string[] = [];
    a.subscribe(() => states.push(a.state().step));
    const done = a.connect();
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state()).toEqual({ step: 'waiting', address: null, returned: false });
    h.bridge.fire('orvane-returned', null);
    expect(a.state()).toEqual({ step: 'waiting', address: null, returned: true });
    answer.resolve({
      connection: ok({ store: 'spring-garden.myshopify.com', store_info: { name: 'Spring Garden' }, settings_url: SETTINGS },
        usage({ limit: 500, used: 2 })),
      scope: 'x',
    });
    await done;
    expect(a.state()).toMatchObject({ step: 'connected', store: { handle: 'spring-garden', name: 'Spring Garden' } });
    expect(a.balance()).toMatchObject({ allowance: 500, used: 2, known: true });
    expect(h.bridge.listening('orvane-returned')).toBe(0);
    expect(h.record()).toMatchObject({ first: 'spring-garden', active: 'spring-garden' });
    expect(states[0]).toBe('waiting');
  });

  it.each([
    ['cancelled: connecting was cancelled', { step: 'idle' }],
    ['declined: the merchant cancelled in Orvane', { step: 'failed', address: null, error: 'declined' }],
    ['timeout: no approval arrived', { step: 'failed', address: null, error: 'timeout' }],
    ['failed: Orvane answered 500', { step: 'failed', address: null, error: 'unavailable' }],
    ['waiting: a connection is already being made', { step: 'waiting', address: null, returned: false }],
    // the system's password store, not Orvane: a dismissed unlock, a store that went quiet or refused otherwise
    ['failed: keychain: locked', { step: 'failed', address: null, error: 'keychain-refused' }],
    ['failed: keychain: not answering', { step: 'failed', address: null, error: 'keychain-silent' }],
    ['failed: keychain: No such secret collection at path: /', { step: 'failed', address: null, error: 'keychain-refused' }],
  ])('a sign-in failing with %j', async (text, state) => {
    h = harness({ orvane_connect: () => Promise.reject(text) }, recordOf([]));
    const a = new OrvaneAccount(false);
    await a.connect();
    expect(a.state()).toEqual(state);
  });

  it('reads a plan problem when the connection answer is an error and refresh fails', async () => {
    h = harness({
      orvane_connect: () => ({ connection: toolError("This store's Orvane plan does not include MCP access"), scope: '' }),
      orvane_call: () => toolError('nope'),
    }, recordOf([]));
    const a = new OrvaneAccount(false);
    await a.connect();
    expect(a.state()).toMatchObject({ step: 'failed', error: 'plan' });
  });

  it('an existing connection in the shell connects through refresh', async () => {
    h = harness({
      orvane_connect: () => Promise.reject('already: this app already has a connection; add stores to it'),
      orvane_call: () => ok({ store: 'shop' }),
    }, recordOf([]));
    const a = new OrvaneAccount(false);
    await a.connect();
    expect(a.state()).toMatchObject({ step: 'connected', store: { handle: 'shop' } });
  });
});

const LINK = 'https://orvane.example/link?t=abc';

describe('adding a store', () => {
  function adding(connection: () => unknown, addStore: () => unknown = () => ok({ add_store_url: LINK, connected_now: ['shop'] })) {
    h = harness({
      orvane_add_store: addStore,
      orvane_open_link: () => null,
      orvane_add_cancel: () => null,
      orvane_call: connection,
    }, recordOf(['shop']));
    const a = new OrvaneAccount(false);
    h.bridge.calls.length = 0;
    return a;
  }
  const withNew = () => ok({ store: 'shop', stores: [{ store: 'shop' }, { store: 'new-shop' }] });
  const without = () => ok({ store: 'shop', stores: [{ store: 'shop' }] });

  it.each([
    ['not a store', 'not a store!', 'not-found'],
    ['on the connection', 'https://shop.myshopify.com', 'already'],
  ])('refuses an address that is %s', async (_n, address, error) => {
    const a = adding(without);
    await a.connect(address);
    expect(a.state()).toEqual({ step: 'failed', address, error });
    expect(h.bridge.calls).toHaveLength(0);
  });

  it('finds the store after the store-added event, with its retries', async () => {
    let shows = false;
    const a = adding(() => (shows ? withNew() : without()));
    await a.connect('new-shop');
    expect(h.bridge.calls.slice(0, 2)).toEqual([
      { cmd: 'orvane_add_store', args: { store: 'new-shop' } },
      { cmd: 'orvane_open_link', args: { url: LINK } },
    ]);
    expect(a.state()).toEqual({ step: 'waiting', address: 'new-shop', returned: false });
    h.bridge.fire('orvane-store-added', { result: 'added', store: 'new-shop' });
    await vi.advanceTimersByTimeAsync(3 * 3000 + 100);
    const looks = () => h.bridge.calls.filter((c) => c.cmd === 'orvane_call').length;
    expect(looks()).toBe(4); // the look on the event and three more
    await vi.advanceTimersByTimeAsync(3000);
    expect(looks()).toBe(4);
    expect(a.state().step).toBe('waiting');
    shows = true;
    h.focus();
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state()).toMatchObject({ step: 'connected', store: { handle: 'new-shop' } });
    expect(a.active()?.handle).toBe('new-shop');
    expect(h.bridge.listening('orvane-store-added')).toBe(0);
  });

  it.each([
    ['while the browser opens', 'orvane_open_link'],
    ['while add_store is answered', 'orvane_add_store'],
  ])('hears an approval the shell tells %s, before the attempt runs', async (_, when) => {
    let shows = false;
    const a = adding(() => (shows ? withNew() : without()));
    const answer = h.bridge.handlers[when];
    h.bridge.handlers[when] = (args) => {
      shows = true;
      h.bridge.fire('orvane-store-added', { result: 'added', store: 'new-shop' });
      return answer(args);
    };
    await a.connect('new-shop');
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state()).toMatchObject({ step: 'connected', store: { handle: 'new-shop' } });
    expect(h.bridge.listening('orvane-store-added')).toBe(0);
  });

  it.each([
    ['refuses', () => toolError('Orvane is not available right now.')],
    ['is cancelled', () => null],
  ])('stops hearing when add_store %s', async (name, answer) => {
    const late = deferred<unknown>();
    const a = adding(without, () => late.promise);
    const done = a.connect('new-shop');
    await vi.advanceTimersByTimeAsync(0);
    expect(h.bridge.listening('orvane-store-added')).toBe(1);
    if (name === 'is cancelled') await a.cancel();
    late.resolve(answer() ?? ok({ add_store_url: LINK }));
    await done;
    expect(h.bridge.listening('orvane-store-added')).toBe(0);
    h.bridge.fire('orvane-store-added', { result: 'declined' });
    expect(a.state().step).toBe(name === 'is cancelled' ? 'idle' : 'failed');
  });

  it('a browser that cannot be opened fails the add and stops looking', async () => {
    const a = adding(withNew);
    h.bridge.handlers.orvane_open_link = () => Promise.reject('failed: no browser');
    await a.connect('new-shop');
    expect(a.state()).toEqual({ step: 'failed', address: 'new-shop', error: 'unavailable' });
    expect(h.bridge.listening('orvane-store-added')).toBe(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.bridge.calls.at(-1)?.cmd).toBe('orvane_add_cancel');
    h.focus();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(h.bridge.calls.filter((c) => c.cmd === 'orvane_call')).toHaveLength(0);
    expect(a.state().step).toBe('failed');
  });

  it.each([
    ['declined', 'declined'],
    ['not_available', 'not-open'],
    ['home', 'already'],
    ['error', 'unavailable'],
  ])('a store-added result %s fails with %s', async (result, error) => {
    const a = adding(without);
    await a.connect('new-shop');
    h.bridge.fire('orvane-store-added', { result, store: null });
    expect(a.state()).toEqual({ step: 'failed', address: 'new-shop', error });
  });

  it('an event without a known result and no new store fails with already', async () => {
    const a = adding(without);
    await a.connect('new-shop');
    h.bridge.fire('orvane-store-added', {});
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state()).toMatchObject({ step: 'failed', error: 'already' });
  });

  it('times out after 31 minutes at the next look', async () => {
    const a = adding(without);
    await a.connect(null);
    await vi.advanceTimersByTimeAsync(ADD_STORE_WAIT - 60_000);
    expect(a.state().step).toBe('waiting');
    expect(h.bridge.calls.filter((c) => c.cmd === 'orvane_call')).toHaveLength(15);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(a.state()).toEqual({ step: 'failed', address: null, error: 'timeout' });
    const n = h.bridge.calls.length;
    await vi.advanceTimersByTimeAsync(600_000);
    expect(h.bridge.calls.length).toBe(n);
  });

  it('connect while waiting reopens the add link', async () => {
    const a = adding(without);
    await a.connect('new-shop');
    await a.connect('other');
    expect(h.bridge.calls.at(-1)).toEqual({ cmd: 'orvane_open_link', args: { url: LINK } });
  });

  it('a cancel while add_store runs ends the shell\'s listener and its late answer does nothing else', async () => {
    const answer = deferred<unknown>();
    const a = adding(without, () => answer.promise);
    const done = a.connect('new-shop');
    await vi.advanceTimersByTimeAsync(0);
    await a.cancel();
    expect(a.state()).toEqual({ step: 'idle' });
    answer.resolve(ok({ add_store_url: LINK }));
    await done;
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state()).toEqual({ step: 'idle' });
    // once at the cancel, once more for the listener the shell recorded with its answer
    expect(h.bridge.calls.map((c) => c.cmd)).toEqual(['orvane_add_store', 'orvane_add_cancel', 'orvane_add_cancel']);
  });

  it('a second add started while the first add_store runs keeps its own listener', async () => {
    const first = deferred<unknown>();
    const answers = [() => first.promise, () => ok({ add_store_url: LINK, connected_now: ['shop'] })];
    const a = adding(without, () => answers.shift()?.());
    const one = a.connect('new-shop');
    await vi.advanceTimersByTimeAsync(0);
    await a.cancel();
    await a.connect('other-shop');
    first.resolve(ok({ add_store_url: LINK }));
    await one;
    await vi.advanceTimersByTimeAsync(0);
    expect(a.state().step).toBe('waiting');
    expect(h.bridge.calls.map((c) => c.cmd)).toEqual(['orvane_add_store', 'orvane_add_cancel', 'orvane_add_store', 'orvane_open_link']);
  });

  it('a cancel during the attempt ends it in the shell', async () => {
    const a = adding(without);
    await a.connect('new-shop');
    await a.cancel();
    expect(h.bridge.calls.at(-1)?.cmd).toBe('orvane_add_cancel');
    expect(a.state()).toEqual({ step: 'idle' });
    h.bridge.fire('orvane-store-added', { result: 'declined' });
    expect(a.state()).toEqual({ step: 'idle' });
  });

  it.each([
    ['The store x is on this connection already', 'already'],
    ['x is not a Shopify store name', 'not-found'],
  ])('add_store refusing with %j', async (text, error) => {
    const a = adding(without, () => toolError(text));
    await a.connect('new-shop');
    expect(a.state()).toEqual({ step: 'failed', address: 'new-shop', error });
  });
});

describe('disconnect', () => {
  it('of the own store ends the whole connection', async () => {
    h = harness({ orvane_disconnect: () => null }, recordOf(['shop', 'other']));
    const a = new OrvaneAccount(true);
    await a.disconnect('shop');
    expect(h.bridge.calls.map((c) => c.cmd)).toEqual(['orvane_disconnect']);
    expect(a.stores()).toEqual([]);
    expect(h.record()).toMatchObject({ stores: [], first: null, active: null });
  });

  it.each([
    [ok({}), ['shop']],
    [toolError('x is no longer on this connection'), ['shop']],
    [toolError('Orvane is not available right now'), ['shop', 'other']],
  ])('of another store removes it when the service agrees (%#)', async (answer, left) => {
    h = harness({ orvane_call: () => answer, orvane_status: () => ({ connected: true }) }, recordOf(['shop', 'other'], { active: 'other' }));
    const a = new OrvaneAccount(false);
    await a.ready;
    h.bridge.calls.length = 0;
    h.bridge.handlers.orvane_call = () => answer;
    await a.disconnect('other');
    expect(h.bridge.calls[0].args).toEqual({ store: 'other', tool: 'remove_store', args: {} });
    expect(a.stores().map((s) => s.handle)).toEqual(left);
    if (left.length === 1) expect(a.active()?.handle).toBe('shop');
  });
});
