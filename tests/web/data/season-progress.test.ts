// One store's season progress: days opened, pieces due, orders per season and
// year, the pieces set out, and stored records that are old or broken.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { openSeasonProgress } from '../../../web/data/season-progress';
import { seasonById } from '../../../web/data/season-calendar';

const STORE = 'fern';
const KEY = `pevex.seasons.v1.${STORE}`;
const PLACED = `pevex.seasons.placed.v1.${STORE}`;

let storage: MemoryStorage;
let now = 0;
let restore: () => void;
const at = (day: string) => (now = Date.parse(`${day}T12:00:00Z`));

beforeEach(() => {
  storage = new MemoryStorage();
  restore = installSeams({ storage, clock: { now: () => now, perf: () => 0 } });
});
afterEach(() => restore());

const open = () => openSeasonProgress(STORE, () => 'UTC');
const stored = (key: string) => JSON.parse(storage.getItem(key) ?? 'null');

describe('days opened', () => {
  it('records a day once, however often the app opens on it', () => {
    at('2025-10-03');
    const p = open();
    expect(p.openedToday()).toEqual(['scarecrow']);
    expect(p.openedToday()).toEqual(['scarecrow']);
    expect(stored(KEY).days.halloween).toEqual(['2025-10-03']);
  });

  it('brings a piece a day: the third Halloween day makes three due, "pumpkins" next', () => {
    const p = open();
    for (const day of ['2025-10-09', '2025-10-01', '2025-10-20']) {
      at(day);
      p.openedToday();
    }
    const halloween = seasonById('halloween')!;
    expect(p.due(halloween)).toEqual(['scarecrow', 'ghost-lantern', 'leaf-garland']);
    expect(p.progress(halloween)).toEqual({ days: 3, next: 'pumpkins', toNext: 1 });
    expect(stored(KEY).days.halloween).toEqual(['2025-10-01', '2025-10-09', '2025-10-20']);
  });

  it('keeps earned pieces in later years and holds the last 60 days', () => {
    const days = Array.from({ length: 62 }, (_, i) => `20${String(10 + Math.floor(i / 31)).padStart(2, '0')}-10-${String((i % 31) + 1).padStart(2, '0')}`);
    storage.setItem(KEY, JSON.stringify({ days: { halloween: days.slice(0, 61) }, orders: {} }));
    at('2030-10-05');
    const p = open();
    expect(p.openedToday()).toHaveLength(5);
    const kept = stored(KEY).days.halloween as string[];
    expect(kept).toHaveLength(60);
    expect(kept[59]).toBe('2030-10-05');
  });

  it('records summer days but owes no piece for them', () => {
    at('2025-06-10');
    const p = open();
    expect(p.openedToday()).toEqual([]);
    expect(p.progress(seasonById('summer')!)).toEqual({ days: 1, next: null, toNext: 0 });
  });

  it('owes nothing on a day of no season', () => {
    at('2025-05-10');
    const p = open();
    expect([p.now(), p.key(), p.openedToday()]).toEqual([null, null, []]);
  });
});

describe('orders and pieces set out', () => {
  it('counts orders under the season and year, starting again the next year', () => {
    const p = open();
    at('2025-12-31');
    p.noteOrder();
    p.noteOrder();
    expect([p.key(), p.orders()]).toEqual(['holidays-2025', 2]);
    at('2026-11-25');
    expect([p.key(), p.orders()]).toEqual(['holidays-2026', 0]);
    p.noteOrder();
    expect(stored(KEY).orders).toEqual({ 'holidays-2025': 2, 'holidays-2026': 1 });
  });

  it('marks pieces once under the running season, and names other seasons’ as stale', () => {
    const p = open();
    at('2025-10-02');
    p.markPlaced('scarecrow');
    p.markPlaced('scarecrow');
    p.markPlaced('pumpkins');
    expect(p.placed()).toEqual(['scarecrow', 'pumpkins']);
    expect(p.stale()).toEqual([]);
    at('2025-11-30');
    expect(p.placed()).toEqual([]);
    expect(p.stale()).toEqual([['halloween-2025', ['scarecrow', 'pumpkins']]]);
    p.forget('halloween-2025');
    expect(p.stale()).toEqual([]);
    expect(stored(PLACED)).toEqual({});
  });

  it('off season: every non-empty entry is stale, and orders and marks do nothing', () => {
    storage.setItem(PLACED, JSON.stringify({ 'spring-2025': ['tulip-pots'], 'halloween-2025': [] }));
    at('2025-05-10');
    const p = open();
    p.noteOrder();
    p.markPlaced('globe');
    expect(p.stale()).toEqual([['spring-2025', ['tulip-pots']]]);
    expect(storage.getItem(KEY)).toBeNull();
    expect(stored(PLACED)).toEqual({ 'spring-2025': ['tulip-pots'], 'halloween-2025': [] });
  });
});

describe('stored records', () => {
  it('rewrites an old record with set-out pieces in it without them, at once', () => {
    storage.setItem(KEY, JSON.stringify({ days: { spring: ['2025-03-02'] }, orders: { 'spring-2025': 3 }, placed: ['x'] }));
    open();
    expect(stored(KEY)).toEqual({ days: { spring: ['2025-03-02'] }, orders: { 'spring-2025': 3 } });
  });

  it.each([
    ['not JSON', '{days', { days: {}, orders: {} }],
    ['a list', '[1,2]', { days: {}, orders: {} }],
    ['days and orders not objects', '{"days":[1],"orders":"x"}', { days: {}, orders: {} }],
    ['bad entries', '{"days":{"spring":["2025-03-02",4],"halloween":["2025-10-01"]},"orders":{"a":1.5,"b":"2","c":3}}',
      { days: { halloween: ['2025-10-01'] }, orders: { c: 3 } }],
  ])('reads %s as what is sound in it', (_what, text, record) => {
    storage.setItem(KEY, text);
    at('2025-10-01');
    const p = open();
    p.openedToday();
    p.noteOrder();
    const expected = structuredClone(record) as { days: Record<string, string[]>; orders: Record<string, number> };
    expected.days.halloween = ['2025-10-01'];
    expected.orders['halloween-2025'] = 1;
    expect(stored(KEY)).toEqual(expected);
  });

  it('reads a set-out record that is not an object as empty', () => {
    storage.setItem(PLACED, '"nope"');
    at('2025-10-01');
    expect(open().stale()).toEqual([]);
  });

  it('keeps going in memory when storage refuses', () => {
    const refusing = { getItem: () => { throw new Error('no'); }, setItem: () => { throw new Error('no'); }, removeItem() {}, clear() {}, key: () => null, length: 0 };
    restore();
    restore = installSeams({ storage: refusing as never, clock: { now: () => now, perf: () => 0 } });
    at('2025-10-01');
    const p = open();
    expect(p.openedToday()).toEqual(['scarecrow']);
    p.noteOrder();
    expect(p.orders()).toBe(1);
  });
});
