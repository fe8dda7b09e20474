// @vitest-environment happy-dom
// The small window on the page skeleton, fed by a stand-in shell that relays
// the main window's page-to-page events: its news, the pill, the credits box
// and the reload when the stored active store changes.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ACCOUNT_KEY } from '../../../web/data/account-record';
import { installSeams, MemoryStorage, type ShellEvent, type StorageListener } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import type { ActivityEvent, StoreRecord } from '../../../web/data/types';
import type { StartUpContext } from '../../../web/features/contract';
import { installMini, storedActiveHandle } from '../../../web/features/mini';
import { NEWS_PICTURE_WAIT_MS } from '../../../web/features/mini/news';
import { makePageEvents } from '../../../web/features/page-events';
import { makePageRequests } from '../../../web/features/page-requests';
import { makeScenePhases } from '../../../web/scene/phases';
import { event, visitor } from '../scene/support';
import { skeletonBody } from './support/skeleton';

const STORE = { handle: 'fern-moss', name: 'Fern & Moss', domain: 'fern-moss.com' } as StoreRecord;

let restore: () => void = () => {};
let listeners: Map<string, (e: ShellEvent) => void>;
let storageListeners: StorageListener[];
let storage: MemoryStorage;
let invoked: string[];
let reloads: number;
let ingested: ActivityEvent[];
let watching: { knownCredits: number; creditsKnown: boolean; subscribe(cb: () => void): () => void };

const $ = (id: string) => document.getElementById(id)!;
const rows = () => Array.from(document.querySelectorAll('#m-news .news'));
const tell = (name: string, payload: unknown) => listeners.get(name)?.({ event: name, payload, windowLabel: 'mini' });

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = skeletonBody;
  document.body.className = 'mini';
  listeners = new Map();
  storageListeners = [];
  storage = new MemoryStorage();
  invoked = [];
  reloads = 0;
  ingested = [];
  watching = { knownCredits: 700, creditsKnown: true, subscribe: () => () => {} };
  const bridge = {
    invoke: (cmd: string) => {
      invoked.push(cmd);
      return Promise.resolve(null);
    },
    event: {
      listen: (name: string, cb: (e: ShellEvent) => void) => {
        listeners.set(name, cb);
        return Promise.resolve(() => listeners.delete(name));
      },
      emit: () => Promise.resolve(),
      emitTo: () => Promise.resolve(),
    },
  };
  restore = installSeams({
    storage,
    onStorage: (cb) => {
      storageListeners.push(cb);
      return () => {};
    },
    bridge: () => bridge,
    isHidden: () => false,
    onVisibility: () => () => {},
  });
  dropSettingsStore();
});

afterEach(() => {
  own?.dispose();
  dropSettingsStore();
  restore();
  vi.useRealTimers();
});

let own: { dispose(): void } | null = null;

function start(store: StoreRecord | null = STORE): StartUpContext {
  const phases = makeScenePhases();
  phases.ingest.add((e) => void ingested.push(e));
  const context = {
    window: 'mini',
    page: makePageEvents(),
    requests: makePageRequests(),
    scene: { phases },
    settings: settingsStore,
    store,
    schedule: {
      after: (ms: number, fn: () => void) => { const id = setTimeout(fn, ms); return { dispose: () => clearTimeout(id) }; },
      every: (ms: number, fn: () => void) => { const id = setInterval(fn, ms); return { dispose: () => clearInterval(id) }; },
    },
    watching,
    smallWindow: {
      takeCredits: (n: number | null) => {
        watching.creditsKnown = n !== null;
        watching.knownCredits = n ?? 0;
      },
      refreshCounters: () => {},
      reload: () => void (reloads += 1),
    },
  } as unknown as StartUpContext;
  const mini = installMini(context);
  own = mini;
  mini.startMini?.();
  return context;
}

/** An arrival in the small window's own shop. */
function arrive(c: StartUpContext, e: ActivityEvent): void {
  c.page.onDidShowActivity.fire(e, { visitor: e.visitor, history: [e] } as never);
}

describe('the small window news', () => {
  it('empty: the quiet line with a store, the connect line without', () => {
    start();
    expect($('m-news').textContent).toBe('All quiet for nowOrders, carts and visitors will show up here.');
    own!.dispose();
    start(null);
    expect($('m-news').textContent).toBe('No store connected yetConnect your store to watch its shoppers here.');
  });

  it('with enter notifications off, no enter rows', () => {
    settingsStore.set({ notifyOn: { ...settingsStore.get().notifyOn, enter: false } });
    const c = start();
    arrive(c, event(visitor(), 'enter'));
    arrive(c, event(visitor(), 'product_view', { product: 'Mug' }));
    expect(rows()).toHaveLength(0);
  });

  it('a fourth row pushes the oldest out; newest first', () => {
    const c = start();
    for (const amount of [1, 2, 3, 4]) arrive(c, event(visitor(), 'order', { amount }));
    expect(rows().map((r) => r.querySelector('.row-amt')!.textContent)).toEqual(['$4.00', '$3.00', '$2.00']);
  });

  it('an order row: the amount at the row end and no second text', () => {
    const c = start();
    arrive(c, event(visitor({ name: 'Ada' }), 'order', { amount: 12.5 }));
    const row = rows()[0];
    expect([row.className, row.querySelector('.row-1')!.textContent, row.querySelector('.row-2')!.textContent, row.querySelector('.row-end .row-amt')!.textContent])
      .toEqual(['news k-order new', 'Placed an order', 'Ada', '$12.50']);
  });

  it.each<[string, unknown, boolean]>([
    ['a picture that never arrives: icon-only after 8 s', undefined, false],
    ['a picture told by the main window fills the row', 'https://cdn.example.com/mug.png', true],
  ])('%s', async (_name, url, pictured) => {
    const c = start();
    arrive(c, event(visitor(), 'add_to_cart', { product: 'Mug', handle: 'mug' }));
    expect(rows()[0].querySelector('[data-pic=mug]')).not.toBeNull();
    if (url) tell('pevex-picture', { handle: 'mug', url });
    await vi.advanceTimersByTimeAsync(NEWS_PICTURE_WAIT_MS);
    const row = rows()[0];
    expect([row.querySelector('[data-pic]'), row.querySelector('.pic') !== null, row.querySelector('img.thumb-img') !== null]).toEqual([null, pictured, pictured]);
  });

  it('events of the main window go straight into the scene', () => {
    start();
    const e = event(visitor(), 'enter');
    tell('pevex-event', e);
    tell('pevex-event', { activity: 'enter' });
    expect(ingested).toEqual([e]);
  });
});

describe('the pill, the credits box and the buttons', () => {
  it.each<[string, StoreRecord | null, unknown, string, string]>([
    ['none', null, 'live', 'Not connected', 'Connect a store to start watching'],
    ['live', STORE, 'live', 'Live', 'Your store is being watched right now'],
    ['out', STORE, 'out', 'Out of credits', 'Watching has stopped: no credits left'],
    ['paused', STORE, 'paused', 'Paused', 'Watching is paused in the main window'],
    ['paused', STORE, 'anything', 'Paused', 'Watching is paused in the main window'],
  ])('pill %s (status %s)', (shop, store, status, text, tip) => {
    start(store);
    tell('pevex-status', status);
    expect([document.body.getAttribute('data-shop'), $('m-status-tx').textContent, $('m-status').getAttribute('data-tip')]).toEqual([shop, text, tip]);
  });

  it.each<[string, unknown, string]>([
    ['stored credits, no event yet', 'none', '700 Orvane credits left'],
    ['one credit reported', 1, '1 Orvane credit left'],
    ['not reported', null, 'Orvane reports your credits with the next check'],
  ])('%s: tip "%s"', (_name, payload, tip) => {
    start();
    if (payload !== 'none') tell('pevex-credits', payload);
    expect($('m-credits-box').getAttribute('data-tip')).toBe(tip);
  });

  it('open reads by the store and opens the main window; the bell flips notifications; no credits box without a store', () => {
    start();
    $('open').click();
    $('m-bell').click();
    expect([$('open').textContent, invoked, settingsStore.get().notify, $('m-credits-box').hidden]).toEqual(['Open the shop', ['open_main'], false, false]);
    own!.dispose();
    start(null);
    expect([$('open').textContent, $('m-credits-box').hidden]).toEqual(['Connect a store', true]);
  });
});

describe('the stored active store', () => {
  it.each<[string, string, string | null, number]>([
    ['switched in the main window', ACCOUNT_KEY, JSON.stringify({ stores: [STORE, { handle: 'oak' }], active: 'oak' }), 1],
    ['the same store written again', ACCOUNT_KEY, JSON.stringify({ stores: [STORE, { handle: 'oak' }], active: 'fern-moss' }), 0],
    ['unknown active: the first store', 'pevex.stores.v1', JSON.stringify({ stores: [STORE], active: 'gone' }), 0],
    ['disconnected', ACCOUNT_KEY, JSON.stringify({ stores: [], active: null }), 1],
    ['a malformed value', ACCOUNT_KEY, '{not json', 0],
    ['another key', 'pevex.street.v1', JSON.stringify({ stores: [], active: null }), 0],
  ])('%s: %i reloads', (_name, key, value, expected) => {
    start();
    if (value !== null) storage.setItem(key, value);
    for (const cb of storageListeners) cb(key);
    expect(reloads).toBe(expected);
  });

  it.each<[string | null, string | null | undefined]>([
    [null, null],
    ['[]', undefined],
    [JSON.stringify({ stores: [{ handle: 'a' }, { handle: 'b' }], active: 'b' }), 'b'],
  ])('the active handle of %s is %s', (text, handle) => {
    expect(storedActiveHandle(text)).toBe(handle);
  });
});
