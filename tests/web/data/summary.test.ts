import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  SINCE_KEY_PREFIX, SUMMARY_KEY_PREFIX, connectedSince, currentSummary, loadCachedSummary, newProducts,
  normaliseSummary, reviewsInfo, saveSummary, shouldFetchSummary, stockLevel, type DailySummary,
} from '../../../web/data/summary';
import { StorageHub, installSeams } from '../../../web/data/seams';

const savedTz = process.env.TZ;
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});

const HOUR = 3_600_000;
const T0 = Date.UTC(2024, 2, 1, 9, 0);

let hub: StorageHub;
let now: number;
let restore: () => void;

beforeEach(() => {
  hub = new StorageHub();
  now = T0;
  restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    clock: { now: () => now, perf: () => now },
  });
  loadCachedSummary('');
});
afterEach(() => restore());

const EMPTY: DailySummary = {
  store: '',
  date: '2024-02-29',
  generated_at: '',
  yesterday: null,
  today_so_far: null,
  totals: null,
  most_wanted: [],
  findings: [],
  new_products: [],
  stock: [],
  reviews: null,
  connected_since: null,
  promotion: null,
};

describe('normaliseSummary', () => {
  it.each<[string, unknown]>([
    ['not a record', 'summary'],
    ['a list', [{ date: '2024-02-29' }]],
    ['no date', { store: 'shop1' }],
    ['a date of another form', { date: '2024-2-29' }],
    ['a date with a time', { date: '2024-02-29T00:00:00Z' }],
  ])('refuses %s', (_name, raw) => {
    expect(normaliseSummary(raw)).toBeUndefined();
  });

  const long = 'é'.repeat(300);
  it.each<[string, Record<string, unknown>, Partial<DailySummary>]>([
    ['only a date', {}, {}],
    ['blank texts count as missing', { store: '  ', generated_at: 7, connected_since: '' }, {}],
    ['day counts fill in zeros', { yesterday: { visitors: 12, orders: '3' }, today_so_far: 'x' },
      { yesterday: { visitors: 12, carts: 0, orders: 0, revenue: 0 } }],
    ['a best day above the all-time count is dropped',
      { totals: { orders_all_time: 10, best_day: { date: '2024-01-02', orders: 12 } } },
      { totals: { orders_all_time: 10, best_day: null, best_day_window_days: null } }],
    ['a best day stays without an all-time count',
      { totals: { best_day: { date: '2024-01-02', orders: 12 }, best_day_window_days: 90 } },
      { totals: { orders_all_time: null, best_day: { date: '2024-01-02', orders: 12 }, best_day_window_days: 90 } }],
    ['a best day without orders is none', { totals: { orders_all_time: 4, best_day: { date: '2024-01-02' } } },
      { totals: { orders_all_time: 4, best_day: null, best_day_window_days: null } }],
    ['findings keep known kinds with numeric visitors',
      { findings: [
        { kind: 'search', key: 'hat', visitors: 3 },
        { kind: 'no_results', key: 'hat', visitors: '3' },
        { kind: 'sold_out', key: 'mug', visitors: 2, title: 'Mug' },
        'junk',
        { kind: 'rage_click', key: '/cart', visitors: 1 },
      ] },
      { findings: [
        { kind: 'sold_out', key: 'mug', visitors: 2, title: 'Mug' },
        { kind: 'rage_click', key: '/cart', visitors: 1, title: null },
      ] }],
    ['lists filter before they are cut',
      { new_products: [{ handle: 'a' }, ...['b', 'c', 'd', 'e'].map((h) => ({ handle: h, title: h.toUpperCase(), image: `https://x/${h}.jpg` }))] },
      { new_products: ['b', 'c', 'd'].map((h) => ({ handle: h, title: h.toUpperCase(), image: `https://x/${h}.jpg`, created_at: '' })) }],
    ['most wanted: at most 9, score 0 when missing',
      { most_wanted: Array.from({ length: 12 }, (_, i) => ({ handle: `p${i}`, title: `P${i}`, score: i === 0 ? undefined : i })) },
      { most_wanted: Array.from({ length: 9 }, (_, i) => ({ handle: `p${i}`, title: `P${i}`, image: null, score: i })) }],
    ['stock needs a known level, title falls back to the handle',
      { stock: [{ handle: 'a', level: 'low' }, { handle: 'b', level: 'thin' }, { handle: 'c', title: 'Cup', level: 'full' }] },
      { stock: [{ handle: 'b', title: 'b', level: 'thin' }, { handle: 'c', title: 'Cup', level: 'full' }] }],
    ['a review text is cut to 280 characters',
      { reviews: { average: 4.6, count: 31, newest_five_star: { text: long } } },
      { reviews: { average: 4.6, count: 31, newest_five_star: { text: 'é'.repeat(280), product_title: '' } } }],
    ['reviews need numbers', { reviews: { average: '4.6', count: 31 } }, {}],
    ['a review without text has no newest', { reviews: { average: 5, count: 1, newest_five_star: { text: ' ' } } },
      { reviews: { average: 5, count: 1, newest_five_star: null } }],
    ['a promotion needs a name', { promotion: { ends_at: '2024-03-09' } }, {}],
    ['a promotion', { promotion: { name: 'Spring', ends_at: 5 } }, { promotion: { name: 'Spring', ends_at: null } }],
    ['lists that are not lists', { findings: { kind: 'sold_out' }, stock: 'full' }, {}],
  ])('%s', (_name, raw, diff) => {
    expect(normaliseSummary({ date: '2024-02-29', ...raw })).toEqual({ ...EMPTY, ...diff });
  });
});

describe('shouldFetchSummary', () => {
  const cached = (date: string) => saveSummary('shop1', { date });

  it('fetches when nothing is cached', () => {
    expect(shouldFetchSummary('2024-03-01')).toBe(true);
  });

  it.each<[string, boolean]>([
    ['2024-02-28', true],
    ['2024-02-29', false],
    ['2024-03-01', false],
  ])('a summary dated %s on 2024-03-01: %s', (date, fetch) => {
    cached(date);
    expect(shouldFetchSummary('2024-03-01')).toBe(fetch);
  });

  it.each<[number, number, number, boolean]>([
    [210, 0, 4 * HOUR, false],
    [211, 100, 4 * HOUR, true],
    [211, 100, 4 * HOUR - 1, false],
    [211, 106, 4 * HOUR, false],
  ])('allowance %i, used %i, %i ms after the fetch: %s', (allowance, used, after, fetch) => {
    cached('2024-03-01');
    expect(shouldFetchSummary('2024-03-01', { allowance, used }, T0 + after)).toBe(fetch);
    expect(shouldFetchSummary('2024-03-01', null, T0 + after)).toBe(false);
  });
});

describe('the kept summary', () => {
  it('saves, reloads and refuses an answer without a date', () => {
    const s = saveSummary('shop1', { date: '2024-02-29', store: 'shop1.example.com' });
    expect(s?.store).toBe('shop1.example.com');
    expect(JSON.parse(hub.storage.getItem(SUMMARY_KEY_PREFIX + 'shop1')!)).toEqual({ store: 'shop1', at: T0, summary: s });
    expect(saveSummary('shop1', { store: 'x' })).toBeUndefined();
    expect(currentSummary()).toEqual(s);
    loadCachedSummary('shop2');
    expect(currentSummary()).toBeUndefined();
    loadCachedSummary('shop1');
    expect(currentSummary()).toEqual(s);
  });

  it.each<[string, string]>([
    ['text that does not parse', '{"at":'],
    ['no time', JSON.stringify({ store: 'shop1', summary: { date: '2024-02-29' } })],
    ['a summary without a date', JSON.stringify({ store: 'shop1', at: 5, summary: {} })],
  ])('empties the cache for %s', (_name, text) => {
    saveSummary('shop1', { date: '2024-02-29' });
    hub.storage.setItem(SUMMARY_KEY_PREFIX + 'shop1', text);
    loadCachedSummary('shop1');
    expect(currentSummary()).toBeUndefined();
  });

  it('answers the boards from the summary', () => {
    expect(newProducts()).toEqual([]);
    expect(reviewsInfo()).toBeUndefined();
    saveSummary('shop1', {
      date: '2024-02-29',
      new_products: [
        { handle: 'a', title: 'A', image: 'http://x/a.jpg' },
        { handle: 'b', title: 'B', image: 'https://x/b.jpg' },
        { handle: 'c', title: 'C' },
      ],
      stock: [{ handle: 'mug', level: 'full' }, { handle: 'hat', level: 'thin' }],
      reviews: { average: 4.5, count: 8, newest_five_star: { text: 'Lovely', product_title: 'Mug' } },
    });
    expect(newProducts()).toEqual([{ key: 'b', title: 'B', image: 'https://x/b.jpg' }]);
    const soldOut = new Set(['mug']);
    expect(stockLevel('mug', soldOut)).toBe('empty');
    expect(stockLevel('hat', soldOut)).toBe('thin');
    expect(stockLevel('cup', soldOut)).toBeUndefined();
    expect(stockLevel('cup', new Set(['cup']))).toBe('empty');
    expect(reviewsInfo()).toEqual({ average: 4.5, count: 8, newest: { text: 'Lovely', product: 'Mug' } });
  });
});

describe('connectedSince', () => {
  it('takes noon of the summary date in local time', () => {
    process.env.TZ = 'America/Los_Angeles';
    saveSummary('shop1', { date: '2024-02-29', connected_since: '2023-11-05T02:00:00Z' });
    expect(connectedSince('shop1')).toBe(new Date(2023, 10, 5, 12).getTime());
    expect(connectedSince('shop1')).toBe(Date.UTC(2023, 10, 5, 20));
    expect(hub.storage.getItem(SINCE_KEY_PREFIX + 'shop1')).toBeNull();
  });

  it('remembers the first time it was asked, across a reload', () => {
    expect(connectedSince('')).toBeUndefined();
    saveSummary('shop1', { date: '2024-02-29', connected_since: 'a while ago' });
    expect(connectedSince('shop1')).toBe(T0);
    now = T0 + 5 * HOUR;
    expect(connectedSince('shop1')).toBe(T0);
    loadCachedSummary('');
    expect(connectedSince('shop1')).toBe(T0);
    expect(connectedSince('shop2')).toBe(T0 + 5 * HOUR);
  });

  it('answers nothing when storage is refused', () => {
    const broken = installSeams({
      storage: { getItem: () => null, setItem: () => { throw new Error('refused'); }, removeItem: () => {} },
    });
    expect(connectedSince('shop1')).toBeUndefined();
    broken();
  });
});
