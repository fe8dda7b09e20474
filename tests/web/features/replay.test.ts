// @vitest-environment happy-dom
// The main window's side of event replay: one picture look-up per product,
// carts and the till, desktop notifications, the shop's products settling
// over a burst of scoring.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeMostWantedScorer } from '../../../web/data/pictures';
import type { PictureFinder, PicturePeek } from '../../../web/data/picture-finder';
import { checkNotifyPermission, resetNotify } from '../../../web/data/notify';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import type { ActivityEvent } from '../../../web/data/types';
import { cartsAndOrders } from '../../../web/features/carts/carts';
import type { StartUpContext } from '../../../web/features/contract';
import { installNotify, NOTIFY_ASK_AFTER_MS, NOTIFY_ASKED_KEY } from '../../../web/features/notify';
import { makePageEvents } from '../../../web/features/page-events';
import { pictureLookUps, PRODUCTS_SETTLE_MS } from '../../../web/features/pictures/look-ups';
import type { LastOrder, ShownProduct } from '../../../web/scene/phases';
import { event, visitor } from '../scene/support';

const PIC = 'https://cdn.example.com/mug.png';

let restore: () => void = () => {};
let hidden = false;
let sent: { title: string; body?: string }[] = [];
let asked = 0;
let storage: MemoryStorage;

beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
  sent = [];
  asked = 0;
  storage = new MemoryStorage();
  const bridge = {
    invoke: () => Promise.resolve(null),
    event: { listen: () => Promise.resolve(() => {}), emit: () => Promise.resolve(), emitTo: () => Promise.resolve() },
    notification: {
      isPermissionGranted: () => Promise.resolve(granted),
      requestPermission: () => {
        asked += 1;
        return Promise.resolve('granted');
      },
      sendNotification: (n: { title: string; body?: string }) => void sent.push(n),
    },
  };
  restore = installSeams({ storage, onStorage: () => () => {}, bridge: () => bridge, isHidden: () => hidden });
  dropSettingsStore();
});

afterEach(() => {
  resetNotify();
  dropSettingsStore();
  restore();
  vi.useRealTimers();
});

let granted = true;

/** A finder whose answers the test gives by hand. */
function handFinder(cached: Record<string, PicturePeek> = {}) {
  const asks: string[] = [];
  const answers = new Map<string, (url: string | undefined) => void>();
  const finder: PictureFinder = {
    peek: (h) => cached[h],
    find: (h) => {
      asks.push(h);
      return new Promise((resolve) => answers.set(h, resolve));
    },
  };
  return { finder, asks, answer: (h: string, url: string | undefined) => answers.get(h)!(url) };
}

function lookUps(cached: Record<string, PicturePeek> = {}) {
  const hand = handFinder(cached);
  const shown: ShownProduct[][] = [];
  const told: [string, string | null][] = [];
  const l = pictureLookUps({
    finder: hand.finder,
    scorer: makeMostWantedScorer(),
    schedule: { after: (ms, fn) => { const id = setTimeout(fn, ms); return { dispose: () => clearTimeout(id) }; }, every: () => ({ dispose() {} }), frame: () => ({ dispose() {} }) },
    mostWanted: () => [],
    showProducts: (list) => void shown.push([...list]),
    answered: (h, url) => void told.push([h, url]),
  });
  return { l, hand, shown, told };
}

describe('picture look-ups', () => {
  it('two events of one handle before the answer: one look-up, both get the picture, the answer told once', async () => {
    const { l, hand, told } = lookUps();
    const v = visitor();
    const a = event(v, 'product_view', { handle: 'mug', product: 'Mug' });
    const b = event(v, 'add_to_cart', { handle: 'mug', product: 'Mug' });
    l.lookUp(a);
    l.lookUp(b);
    expect([hand.asks, a.image, b.image]).toEqual([['mug'], undefined, undefined]);
    hand.answer('mug', PIC);
    await vi.advanceTimersByTimeAsync(0);
    expect([a.image, b.image, told]).toEqual([PIC, PIC, [['mug', PIC]]]);
  });

  it('a product found to have no picture: its waiting events lose the handle, so no thumbnail waits for good', async () => {
    const { l, hand, told } = lookUps();
    const e = event(visitor(), 'add_to_cart', { handle: 'ghost', product: 'Ghost' });
    l.lookUp(e);
    hand.answer('ghost', undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect([e.image, e.handle, told]).toEqual([undefined, undefined, [['ghost', null]]]);
  });

  it.each<[string, PicturePeek, Partial<ActivityEvent>]>([
    ['cached as no picture: the handle dropped', null, { image: undefined, handle: undefined }],
    ['cached address: it becomes the picture', PIC, { image: PIC, handle: 'mug' }],
  ])('%s', (_name, cached, expected) => {
    const { l, hand } = lookUps({ mug: cached });
    const e = event(visitor(), 'product_view', { handle: 'mug', image: 'javascript:alert(1)' });
    l.lookUp(e);
    expect([e.image, e.handle, hand.asks]).toEqual([expected.image, expected.handle, []]);
  });

  it('scored products in a burst: one showProducts 2.5 s after the last', async () => {
    const { l, shown } = lookUps();
    for (let i = 0; i < 5; i++) {
      l.lookUp(event(visitor(), 'add_to_cart', { product: `P${i}`, image: `https://cdn.example.com/${i}.png` }));
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(shown).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(PRODUCTS_SETTLE_MS - 1000);
    expect(shown.map((list) => list.map((p) => p.title))).toEqual([['P0', 'P1', 'P2', 'P3', 'P4']]);
  });
});

describe('carts and the till', () => {
  function carts() {
    const till: LastOrder[] = [];
    const noted: string[] = [];
    const c = cartsAndOrders({ showLastOrder: (o) => void till.push(o), orderNoted: (e) => void noted.push(e.activity) });
    return { c, till, noted };
  }

  it('the same product added twice, removed once: one left; a leave forgets the cart', () => {
    const { c } = carts();
    const v = visitor();
    c.note(event(v, 'add_to_cart', { product: 'Mug', image: PIC }));
    c.note(event(v, 'add_to_cart', { product: 'Mug' }));
    c.note(event(v, 'remove_from_cart', { product: 'Mug' }));
    expect(c.itemsOf(v.id)).toEqual([{ title: 'Mug', image: null }]);
    c.note(event(v, 'leave'));
    expect([c.itemsOf(v.id), c.lastOf(v.id)]).toEqual([[], undefined]);
  });

  it.each<[string, Partial<ActivityEvent>, LastOrder]>([
    ['without amount: $0, the last cart item named', {}, { title: 'Mug', image: PIC, amount: '$0' }],
    ['with product and amount', { product: 'Teapot', amount: 42 }, { title: 'Teapot', image: PIC, amount: '$42' }],
  ])('an order %s', (_name, fields, expected) => {
    const { c, till, noted } = carts();
    const v = visitor();
    c.note(event(v, 'add_to_cart', { product: 'Mug', image: PIC }));
    c.note(event(v, 'order', fields));
    expect([till, noted, c.itemsOf(v.id)]).toEqual([[expected], ['order'], []]);
  });
});

describe('desktop notifications', () => {
  function context(): StartUpContext {
    return {
      window: 'main',
      page: makePageEvents(),
      settings: settingsStore,
      store: { name: 'Fern & Moss' },
      schedule: { after: (ms: number, fn: () => void) => { const id = setTimeout(fn, ms); return { dispose: () => clearTimeout(id) }; } },
    } as unknown as StartUpContext;
  }

  it.each<[string, { hidden: boolean; notify?: boolean; kindOn?: boolean }, string, Partial<ActivityEvent>, { title: string; body: string }[]]>([
    ['window visible', { hidden: false }, 'order', { amount: 5 }, []],
    ['hidden, leave, no name', { hidden: true }, 'leave', {}, [{ title: 'A shopper left', body: 'Fern & Moss' }]],
    ['hidden, order with amount', { hidden: true }, 'order', { amount: 1234 }, [{ title: 'New order', body: '$1,234 · Fern & Moss' }]],
    ['hidden, cart of a named visitor', { hidden: true }, 'add_to_cart', { detail: 'Mug', visitor: visitor({ name: 'Ada' }) }, [{ title: 'A customer added to cart', body: 'Mug · Fern & Moss' }]],
    ['hidden, notify off', { hidden: true, notify: false }, 'order', {}, []],
    ['hidden, kind off', { hidden: true, kindOn: false }, 'order', {}, []],
    ['hidden, not a notification kind', { hidden: true }, 'product_view', {}, []],
  ])('%s', async (_name, when, activity, fields, expected) => {
    granted = true;
    await checkNotifyPermission();
    hidden = when.hidden;
    settingsStore.set({ notify: when.notify ?? true, notifyOn: { ...settingsStore.get().notifyOn, order: when.kindOn ?? true } });
    const c = context();
    const own = installNotify(c);
    const e = event(visitor({ name: null }), activity, fields);
    c.page.onDidShowActivity.fire(e, { visitor: e.visitor, history: [e] } as never);
    expect(sent).toEqual(expected);
    own.dispose();
  });

  it('the permission is asked once per installation, 4 s after start', async () => {
    granted = false;
    for (let run = 0; run < 2; run++) {
      const c = context();
      const own = installNotify(c);
      own.askNotifications?.();
      await vi.advanceTimersByTimeAsync(NOTIFY_ASK_AFTER_MS - 10);
      expect(asked).toBe(run);
      await vi.advanceTimersByTimeAsync(20);
      own.dispose();
    }
    expect([asked, storage.getItem(NOTIFY_ASKED_KEY)]).toEqual([1, '1']);
  });
});
