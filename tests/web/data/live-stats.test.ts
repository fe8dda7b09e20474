import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LIVE_KEY_PREFIX, LiveStats, type LiveStatsRecord } from '../../../web/data/live-stats';
import { addDaysToKey, setStoreTimeZone } from '../../../web/data/clock';
import { StorageHub, installSeams } from '../../../web/data/seams';
import type { ActivityEvent, Visitor } from '../../../web/data/types';

const savedTz = process.env.TZ;
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
// 2024-03-10 15:00 UTC is 11:00 on 2024-03-10 in New York (summer time began at 07:00 UTC).
const T0 = Date.UTC(2024, 2, 10, 15, 0);
const KEY = LIVE_KEY_PREFIX + 'shop1';

let hub: StorageHub;
let now: number;
let perf: number;
let hiders: Set<() => void>;
let restore: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  process.env.TZ = 'Asia/Tokyo'; // the computer's zone must not matter
  setStoreTimeZone('America/New_York');
  hub = new StorageHub();
  now = T0;
  perf = 1_000_000;
  hiders = new Set();
  restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    clock: { now: () => now, perf: () => perf },
    onPageHide: (cb) => {
      hiders.add(cb);
      return () => hiders.delete(cb);
    },
  });
});
afterEach(() => {
  restore();
  setStoreTimeZone(null);
  vi.useRealTimers();
});

function visitor(id: string, more: Partial<Visitor> = {}): Visitor {
  return { id, returning: false, ...more } as Visitor;
}
function ev(t: number, who: string | Visitor, activity: string, more: Partial<ActivityEvent> = {}): ActivityEvent {
  return { t, visitor: typeof who === 'string' ? visitor(who) : who, activity, ...more };
}
function stats(): LiveStats {
  const s = new LiveStats();
  s.setStore('shop1');
  return s;
}
function stored(): LiveStatsRecord {
  return JSON.parse(hub.storage.getItem(KEY)!);
}

describe('live statistics: counting', () => {
  it('folds searches by case and spacing and counts each visitor once per text', () => {
    const s = stats();
    s.note(ev(T0, 'a', 'search', { query: '  Red   Shoes ' }));
    s.note(ev(T0 + 1, 'a', 'instant_search', { query: 'red shoes' }));
    s.flush();
    expect(stored().days['2024-03-10'].q).toEqual({ 'red shoes': [1, 0, 'red shoes'] });
    s.note(ev(T0 + 2, 'b', 'no_results', { detail: 'RED shoes' }));
    s.note(ev(T0 + 3, 'c', 'search', { query: 'hats', results: 0 }));
    s.note(ev(T0 + 4, 'c', 'search', { query: 'bags' }));
    s.note(ev(T0 + 5, 'd', 'search', { query: 'Bags' }));
    s.note(ev(T0 + 6, 'd', 'search', { query: '   ' }));
    expect(s.data().asked).toEqual([
      { words: 'Bags', n: 2, none: false },
      { words: 'RED shoes', n: 2, none: true },
      { words: 'hats', n: 1, none: true },
    ]);
  });

  it('counts every repeat once the remembered searches and asks are full', () => {
    const s = stats();
    for (let i = 0; i < 20_000; i++) {
      s.note(ev(T0, `v${i}`, 'search', { query: 'hat' }));
      s.note(ev(T0, `v${i}`, 'sold_out', { handle: 'hat' }));
    }
    for (let i = 0; i < 2; i++) {
      s.note(ev(T0, 'late', 'search', { query: 'scarf' }));
      s.note(ev(T0, 'late', 'sold_out', { handle: 'scarf' }));
    }
    const d = s.data();
    expect(d.asked.find((a) => a.words === 'scarf')?.n).toBe(2);
    expect(d.soldOut.find((x) => x.key === 'scarf')?.n).toBe(2);
    expect(d.asked[0]).toEqual({ words: 'hat', n: 20_000, none: false });
  });

  it('counts a sold-out ask once per visitor and day', () => {
    const s = stats();
    const img = 'https://cdn.example.com/mug.jpg';
    s.note(ev(T0, 'a', 'sold_out', { handle: 'mug', product: 'Blue Mug', image: img }));
    s.note(ev(T0 + 1, 'a', 'back_in_stock', { handle: 'mug' }));
    s.note(ev(T0 + 2, 'b', 'sold_out', { handle: 'mug', product: 'Blue Mug' }));
    s.note(ev(T0 + 3, 'b', 'sold_out', { detail: 'Scarf' }));
    expect(s.data().soldOut).toEqual([
      { key: 'mug', title: 'Blue Mug', image: img, n: 2 },
      { key: 'Scarf', title: 'Scarf', image: '', n: 1 },
    ]);
    s.note(ev(T0 + DAY, 'a', 'sold_out', { handle: 'mug' }));
    expect(s.data().soldOut).toEqual([{ key: 'mug', title: 'mug', image: '', n: 1 }]);
  });

  it('counts an abandoned cart only when the visitor leaves without an order', () => {
    const s = stats();
    s.note(ev(T0, 'a', 'add_to_cart', { handle: 'mug' }));
    s.note(ev(T0 + 1, 'a', 'leave'));
    s.note(ev(T0 + 2, 'b', 'add_to_cart', { handle: 'mug' }));
    s.note(ev(T0 + 3, 'b', 'order', { handle: 'mug' }));
    s.note(ev(T0 + 4, 'b', 'leave'));
    s.note(ev(T0 + 5, 'c', 'leave'));
    const d = s.data();
    expect(d.abandoned).toBe(1);
    expect(d.orders).toBe(1);
    expect(d.lastOrder).toBe(T0 + 3);
    expect(d.top).toEqual([{ key: 'mug', title: 'mug', image: '', score: 11 }]);
  });

  it('answers true only for an order with a store set', () => {
    const none = new LiveStats();
    expect(none.note(ev(T0, 'a', 'order'))).toBe(false);
    expect(none.version).toBe(0);
    const s = stats();
    expect(s.note(ev(T0, 'a', 'order'))).toBe(true);
    expect(s.note(ev(T0, 'a', 'enter'))).toBe(false);
  });

  it('counts visits, hours, zones, presence and the day records in store time', () => {
    const s = stats();
    const paris = visitor('a', { location: { city: 'Paris', country: 'France' }, returning: true });
    const tokyo = visitor('b', { location: { city: '', country: 'Japan' } });
    const late = T0 + 13 * HOUR; // 00:00 on 2024-03-11 in New York
    s.note(ev(T0, paris, 'enter'));
    s.note(ev(T0 + 60_000, tokyo, 'enter'));
    s.note(ev(T0 + 120_000, 'c', 'enter'));
    s.note(ev(T0 + 130_000, 'c', 'promotion', { detail: 'Spring sale' }));
    s.note(ev(T0 + 140_000, 'c', 'order'));
    s.note(ev(T0 + 150_000, 'c', 'leave'));
    let d = s.data();
    expect(d).toMatchObject({
      today: '2024-03-10',
      visits: 3,
      returning: 1,
      present: 2,
      here: [[48.86, 2.35], [36.2, 138.3]],
      zones: [{ zone: 'Europe/Paris', n: 1 }, { zone: 'Asia/Tokyo', n: 1 }],
      busiestToday: { hour: 11, n: 3 },
      best: { day: ['2024-03-10', 3], hour: ['2024-03-10', 11, 3], once: ['2024-03-10', 3] },
      promo: 'Spring sale',
      recordDay: false,
      monthOrders: 1,
    });
    expect(d.hours[11]).toBe(3);
    // Present visitors only go when later events run the pruning.
    s.note(ev(late, 'd', 'enter'));
    d = s.data();
    expect(d.today).toBe('2024-03-11');
    expect(d.present).toBe(1);
    expect(d.here).toEqual([]);
    expect(d.visits).toBe(1);
    expect(d.promo).toBeNull();
    expect(d.days).toEqual([
      { day: '2024-03-10', v: 3, o: 1 },
      { day: '2024-03-11', v: 1, o: 0 },
    ]);
    expect(d.busiestToday).toEqual({ hour: 0, n: 1 });
    s.note(ev(late + 1, 'd', 'order'));
    s.note(ev(late + 2, 'e', 'order'));
    expect(s.data()).toMatchObject({ recordDay: true, monthOrders: 3, orders: 2 });
  });

  it('shows a promotion for three hours', () => {
    const s = stats();
    s.note(ev(T0, 'a', 'promotion', { detail: 'Free delivery' }));
    now = T0 + 3 * HOUR - 1;
    expect(s.data().promo).toBe('Free delivery');
    now = T0 + 3 * HOUR;
    expect(s.data().promo).toBeNull();
  });

  it('compares with the same hours of the day a week before', () => {
    const s = stats();
    expect(s.data().lastWeek).toBeNull();
    // A week before, New York was still on winter time: 08:00 and 12:00 on Sunday 3 March.
    s.note(ev(T0 - 7 * DAY - 2 * HOUR, 'a', 'enter'));
    s.note(ev(T0 - 7 * DAY + 2 * HOUR, 'b', 'enter'));
    s.note(ev(T0 + 1, 'c', 'enter'));
    expect(s.data().lastWeek).toEqual({ n: 1, day: 'Sun' });
    now = T0 + HOUR;
    expect(s.data().lastWeek).toEqual({ n: 2, day: 'Sun' });
  });
});

describe('live statistics: days kept', () => {
  function fillDays(s: LiveStats, count: number): void {
    for (let i = 0; i < count; i++) {
      const t = T0 + i * DAY;
      s.note(ev(t, `v${i}`, 'enter'));
      s.note(ev(t, `v${i}`, 'search', { query: 'hat' }));
      s.note(ev(t, `v${i}`, 'product_view', { handle: 'hat' }));
      s.note(ev(t, `v${i}`, 'sold_out', { handle: 'hat' }));
      s.note(ev(t, `v${i}`, 'promotion', { detail: 'Sale' }));
    }
  }

  it('trims the oldest when the 43rd day is made and keeps the details on the newest day only', () => {
    const s = stats();
    fillDays(s, 42);
    s.flush();
    let days = stored().days;
    expect(Object.keys(days)).toHaveLength(42);
    const newest = addDaysToKey('2024-03-10', 41);
    expect(days[newest]).toMatchObject({ q: { hat: [1, 0, 'hat'] }, s: { hat: [1, 'hat', ''] }, p: { hat: [1, 'hat', ''] } });
    expect(days[addDaysToKey(newest, -1)].q).toBeUndefined();
    s.note(ev(T0 + 42 * DAY, 'x', 'enter'));
    s.flush();
    days = stored().days;
    expect(Object.keys(days)).toHaveLength(42);
    expect(days['2024-03-10']).toBeUndefined();
    expect(Object.keys(days)[0]).toBe('2024-03-11');
    for (const field of ['q', 's', 'p', 'promo']) expect(days[newest]).not.toHaveProperty(field);
  });

  it('keeps today\'s details when a late event makes an older day', () => {
    const s = stats();
    s.note(ev(T0, 'a', 'search', { query: 'hat' }));
    s.note(ev(T0, 'a', 'sold_out', { handle: 'hat' }));
    s.note(ev(T0, 'a', 'product_view', { handle: 'hat' }));
    s.note(ev(T0, 'a', 'promotion', { detail: 'Sale' }));
    s.note(ev(T0 - 3 * DAY, 'old', 'enter'));
    const d = s.data();
    expect(d.asked).toHaveLength(1);
    expect(d.soldOut).toHaveLength(1);
    expect(d.top).toHaveLength(1);
    expect(d.promo).toBe('Sale');
    expect(d.days.map((x) => x.day)).toEqual(['2024-03-07', '2024-03-10']);
  });
});

describe('live statistics: fresh records', () => {
  it('marks a record fresh for 90 s only when it beats an earlier day', () => {
    const s = stats();
    s.note(ev(T0 - DAY, 'y1', 'enter'));
    s.note(ev(T0 - DAY, 'y1', 'leave'));
    let d = s.data();
    expect(d.best.day).toEqual(['2024-03-09', 1]);
    expect(d.fresh).toEqual({ day: false, hour: false, once: false });
    s.note(ev(T0, 't1', 'enter'));
    s.note(ev(T0, 't1', 'leave'));
    expect(s.data().fresh.day).toBe(false); // level with yesterday, not beaten
    s.note(ev(T0 + 1000, 't2', 'enter'));
    d = s.data();
    expect(d.best).toMatchObject({ day: ['2024-03-10', 2], hour: ['2024-03-10', 11, 2] });
    expect(d.fresh).toEqual({ day: true, hour: true, once: false });
    perf += 89_999;
    expect(s.data().fresh.day).toBe(true);
    perf += 1;
    s.note(ev(T0 + 2000, 't3', 'enter'));
    d = s.data();
    expect(d.best.day).toEqual(['2024-03-10', 3]);
    expect(d.fresh).toEqual({ day: false, hour: false, once: true });
  });
});

describe('live statistics: storage', () => {
  it('saves 2 s after a change, on page hide and when the store changes', async () => {
    const s = stats();
    s.note(ev(T0, 'a', 'enter'));
    await vi.advanceTimersByTimeAsync(1999);
    expect(hub.storage.getItem(KEY)).toBeNull();
    s.note(ev(T0 + 1, 'b', 'enter'));
    await vi.advanceTimersByTimeAsync(1);
    expect(stored().days['2024-03-10'].v).toBe(2);
    s.note(ev(T0 + 2, 'c', 'enter'));
    for (const cb of hiders) cb();
    expect(stored().days['2024-03-10'].v).toBe(3);
    s.note(ev(T0 + 3, 'd', 'enter'));
    const v = s.version;
    s.setStore('shop2');
    expect(s.version).toBe(v + 2);
    expect(stored().days['2024-03-10'].v).toBe(4);
    expect(s.data().visits).toBe(0);
    s.setStore('');
    expect(hub.storage.getItem(LIVE_KEY_PREFIX + 'shop2')).toBe('{"days":{},"best":{}}');
  });

  it('gives the same figures after a reload', () => {
    const s = stats();
    s.note(ev(T0, visitor('a', { location: { city: 'London', country: 'UK' }, returning: true }), 'enter'));
    s.note(ev(T0 + 1, 'a', 'search', { query: 'Wool hat' }));
    s.note(ev(T0 + 2, 'a', 'add_to_cart', { handle: 'hat', product: 'Wool hat', image: 'https://x/hat.jpg' }));
    s.note(ev(T0 + 3, 'a', 'order', { handle: 'hat' }));
    s.note(ev(T0 + 4, 'b', 'sold_out', { handle: 'mug' }));
    s.note(ev(T0 + 5, 'b', 'promotion', { detail: 'Sale' }));
    s.note(ev(T0 - DAY, 'c', 'enter'));
    s.note(ev(T0 + 6, 'a', 'leave'));
    s.note(ev(T0 + 7, 'b', 'leave'));
    s.flush();
    const before = s.data();
    const after = stats().data();
    // Presence and the latest times live in memory only.
    const kept = (d: typeof before) => ({ ...d, lastSeen: 0, lastOrder: 0, fresh: null, present: 0, here: [] });
    expect(kept(after)).toEqual(kept(before));
    expect(after.orders).toBe(1);
  });

  it.each<[string, string]>([
    ['text that does not parse', '{"days":'],
    ['a value without days', '{"best":{"day":["2024-03-10",9]}}'],
    ['days that are a list', '{"days":[]}'],
  ])('starts afresh from %s', (_name, text) => {
    hub.storage.setItem(KEY, text);
    const d = stats().data();
    expect(d.days).toEqual([]);
    expect(d.best).toEqual({ day: null, hour: null, once: null });
  });

  it('mends a damaged record field by field', () => {
    hub.storage.setItem(KEY, JSON.stringify({
      days: {
        '2024-03-10': { v: '7', h: [1, 'x', -2], a: 2, z: { 'Europe/Paris': 2, bad: 'x' }, q: { hat: [2, 1, 'Hat'], bad: 'x' }, s: { mug: [1] }, o: 3, promo: ['Sale', 'soon'] },
        '2024-03-09': 'garbage',
        yesterday: { v: 5 },
      },
      best: { day: ['2024-03-10', 9], hour: ['2024-03-10', 30, 2], once: 'x' },
    }));
    const d = stats().data();
    expect(d.days).toEqual([{ day: '2024-03-10', v: 0, o: 3 }]);
    expect(d.hours.slice(0, 3)).toEqual([1, 0, 0]);
    expect(d).toMatchObject({
      abandoned: 2,
      zones: [{ zone: 'Europe/Paris', n: 2 }],
      asked: [{ words: 'Hat', n: 2, none: true }],
      soldOut: [{ key: 'mug', title: 'mug', image: '', n: 1 }],
      promo: null,
      best: { day: ['2024-03-10', 9], hour: null, once: null },
    });
  });

  it('ignores a refused write and tries again on the next save', () => {
    let refuse = true;
    const put = installSeams({
      storage: {
        getItem: (k) => hub.storage.getItem(k),
        setItem: (k, v) => {
          if (refuse) throw new Error('quota');
          hub.storage.setItem(k, v);
        },
        removeItem: (k) => hub.storage.removeItem(k),
      },
    });
    const s = stats();
    s.note(ev(T0, 'a', 'enter'));
    expect(() => s.flush()).not.toThrow();
    refuse = false;
    s.flush();
    expect(stored().days['2024-03-10'].v).toBe(1);
    put();
  });
});
