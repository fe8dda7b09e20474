// The store's daily summary from the service: when a new one is worth its
// credits, the answer made clean, the latest one kept per store so it shows at
// once on the next start, and the few questions the boards ask of it.
import { addDaysToKey } from './clock';
import { isObject } from './json';
import { saneQuantity } from './quantities';
import { safePictureUrl } from './pictures';
import { seams } from './seams';
import type { JsonObject } from './types';

export const SUMMARY_KEY_PREFIX = 'pevex.daily.v1.';
export const SINCE_KEY_PREFIX = 'pevex.since.v1.';
/** With plenty of credits the summary is fetched again after this long. */
export const SUMMARY_REFRESH_MS = 14_400_000;
const PLENTY_ALLOWANCE = 210;
const REVIEW_TEXT_MAX = 280;

export const FINDING_KINDS = Object.freeze(['no_results', 'not_found', 'sold_out', 'rage_click'] as const);
export type FindingKind = (typeof FINDING_KINDS)[number];
export const STOCK_LEVELS = Object.freeze(['full', 'thin', 'empty'] as const);
export type StockLevel = (typeof STOCK_LEVELS)[number];

export interface DayCounts {
  visitors: number;
  carts: number;
  orders: number;
  revenue: number;
}

export interface DailySummary {
  store: string;
  date: string;
  generated_at: string;
  yesterday: DayCounts | null;
  today_so_far: DayCounts | null;
  totals: {
    orders_all_time: number | null;
    best_day: { date: string; orders: number } | null;
    best_day_window_days: number | null;
  } | null;
  most_wanted: { handle: string; title: string; image: string | null; score: number }[];
  findings: { kind: FindingKind; key: string; visitors: number; title: string | null }[];
  new_products: { handle: string; title: string; image: string | null; created_at: string }[];
  stock: { handle: string; title: string; level: StockLevel }[];
  reviews: {
    average: number;
    count: number;
    newest_five_star: { text: string; product_title: string } | null;
  } | null;
  connected_since: string | null;
  promotion: { name: string; ends_at: string | null } | null;
}

export interface SummaryCacheRecord {
  store: string;
  at: number;
  summary: DailySummary;
}

const DAY_KEY_RE = /^\d{4}-\d{2}-\d{2}$/;

/** A text with something besides white space, else undefined. */
function filled(v: unknown): string | undefined {
  return typeof v === 'string' && v.trim() !== '' ? v : undefined;
}

function num(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

function dayCounts(v: unknown): DayCounts | null {
  if (!isObject(v)) return null;
  const q = saneQuantity;
  return { visitors: q(v.visitors) ?? 0, carts: q(v.carts) ?? 0, orders: q(v.orders) ?? 0, revenue: q(v.revenue) ?? 0 };
}

/** The list's records that `pick` accepts, at most `max`. */
function list<T>(v: unknown, max: number, pick: (o: JsonObject) => T | undefined): T[] {
  if (!Array.isArray(v)) return [];
  const out: T[] = [];
  for (const item of v) {
    if (!isObject(item)) continue;
    const made = pick(item);
    if (made !== undefined) out.push(made);
  }
  return out.slice(0, max);
}

function oneOf<T extends string>(values: readonly T[], v: unknown): T | undefined {
  return values.find((x) => x === v);
}

function totals(v: unknown): DailySummary['totals'] {
  if (!isObject(v)) return null;
  const all = saneQuantity(v.orders_all_time) ?? null;
  let best: { date: string; orders: number } | null = null;
  if (isObject(v.best_day)) {
    const date = filled(v.best_day.date);
    const orders = saneQuantity(v.best_day.orders);
    if (date !== undefined && orders !== undefined) best = { date, orders };
  }
  // A best day above the all-time count is a fault of the answer, not a record.
  if (all !== null && best !== null && best.orders > all) best = null;
  return { orders_all_time: all, best_day: best, best_day_window_days: num(v.best_day_window_days) ?? null };
}

function reviews(v: unknown): DailySummary['reviews'] {
  if (!isObject(v)) return null;
  const average = num(v.average);
  const count = num(v.count);
  if (average === undefined || count === undefined) return null;
  let newest: { text: string; product_title: string } | null = null;
  if (isObject(v.newest_five_star)) {
    const text = filled(v.newest_five_star.text);
    if (text !== undefined) {
      newest = {
        text: Array.from(text).slice(0, REVIEW_TEXT_MAX).join(''),
        product_title: filled(v.newest_five_star.product_title) ?? '',
      };
    }
  }
  return { average, count, newest_five_star: newest };
}

/** The service's answer made clean, or undefined without a record and a day-key `date`. */
export function normaliseSummary(raw: unknown): DailySummary | undefined {
  if (!isObject(raw) || typeof raw.date !== 'string' || !DAY_KEY_RE.test(raw.date)) return undefined;
  const promo = isObject(raw.promotion) ? raw.promotion : null;
  const promoName = promo ? filled(promo.name) : undefined;
  return {
    store: filled(raw.store) ?? '',
    date: raw.date,
    generated_at: filled(raw.generated_at) ?? '',
    yesterday: dayCounts(raw.yesterday),
    today_so_far: dayCounts(raw.today_so_far),
    totals: totals(raw.totals),
    most_wanted: list(raw.most_wanted, 9, (o) => {
      const handle = filled(o.handle);
      const title = filled(o.title);
      if (handle === undefined || title === undefined) return undefined;
      return { handle, title, image: filled(o.image) ?? null, score: num(o.score) ?? 0 };
    }),
    findings: list(raw.findings, 10, (o) => {
      const kind = oneOf(FINDING_KINDS, o.kind);
      const key = filled(o.key);
      const visitors = num(o.visitors);
      if (kind === undefined || key === undefined || visitors === undefined) return undefined;
      return { kind, key, visitors, title: filled(o.title) ?? null };
    }),
    new_products: list(raw.new_products, 3, (o) => {
      const handle = filled(o.handle);
      const title = filled(o.title);
      if (handle === undefined || title === undefined) return undefined;
      return { handle, title, image: filled(o.image) ?? null, created_at: filled(o.created_at) ?? '' };
    }),
    stock: list(raw.stock, 10, (o) => {
      const handle = filled(o.handle);
      const level = oneOf(STOCK_LEVELS, o.level);
      if (handle === undefined || level === undefined) return undefined;
      return { handle, title: filled(o.title) ?? handle, level };
    }),
    reviews: reviews(raw.reviews),
    connected_since: filled(raw.connected_since) ?? null,
    promotion: promo && promoName !== undefined ? { name: promoName, ends_at: filled(promo.ends_at) ?? null } : null,
  };
}

let cache: SummaryCacheRecord | null = null;

/** Loads a store's kept summary into the cache, or empties the cache. */
export function loadCachedSummary(store: string): void {
  cache = null;
  if (!store) return;
  try {
    const text = seams().storage.getItem(SUMMARY_KEY_PREFIX + store);
    if (text === null) return;
    const rec: unknown = JSON.parse(text);
    if (!isObject(rec)) return;
    const summary = normaliseSummary(rec.summary);
    const at = num(rec.at);
    if (summary && at !== undefined) cache = { store, at, summary };
  } catch {
    // unreadable or refused: no summary until the next fetch
  }
}

export function currentSummary(): DailySummary | undefined {
  return cache?.summary;
}

/** Whether to ask the service for a new summary now. */
export function shouldFetchSummary(
  today: string,
  balance?: { allowance: number; used: number } | null,
  at: number = seams().clock.now(),
): boolean {
  if (!cache) return true;
  if (cache.summary.date < addDaysToKey(today, -1)) return true;
  return (
    !!balance &&
    balance.allowance > PLENTY_ALLOWANCE &&
    balance.used < balance.allowance / 2 &&
    at - cache.at >= SUMMARY_REFRESH_MS
  );
}

/** Keeps the tool's answer as the store's summary; undefined (cache untouched) when it is not one. */
export function saveSummary(store: string, answer: unknown): DailySummary | undefined {
  const summary = normaliseSummary(answer);
  if (!summary) return undefined;
  cache = { store, at: seams().clock.now(), summary };
  try {
    seams().storage.setItem(SUMMARY_KEY_PREFIX + store, JSON.stringify(cache));
  } catch {
    // storage full or refused: the summary lives in memory for this page
  }
  return summary;
}

/** Up to three new products with pictures that may be drawn. */
export function newProducts(): { key: string; title: string; image: string }[] {
  const out: { key: string; title: string; image: string }[] = [];
  for (const p of cache?.summary.new_products ?? []) {
    const image = safePictureUrl(p.image);
    if (image !== undefined) out.push({ key: p.handle, title: p.title, image });
  }
  return out.slice(0, 3);
}

/** "empty" when sold out today, else the summary's level, else undefined. */
export function stockLevel(key: string, soldOutToday: ReadonlySet<string>): StockLevel | undefined {
  if (soldOutToday.has(key)) return 'empty';
  return cache?.summary.stock.find((s) => s.handle === key)?.level;
}

export function reviewsInfo():
  | { average: number; count: number; newest: { text: string; product: string } | null }
  | undefined {
  const r = cache?.summary.reviews;
  if (!r) return undefined;
  const n = r.newest_five_star;
  return { average: r.average, count: r.count, newest: n ? { text: n.text, product: n.product_title } : null };
}

function noonOfDate(text: string): number | undefined {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(text.slice(0, 10));
  if (!m) return undefined;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const noon = new Date(y, mo - 1, d, 12);
  return noon.getFullYear() === y && noon.getMonth() === mo - 1 && noon.getDate() === d ? noon.getTime() : undefined;
}

/** Since when the store has been connected: the summary's date, else the day the page first asked. */
export function connectedSince(store: string): number | undefined {
  if (!store) return undefined;
  const since = cache && cache.store === store ? cache.summary.connected_since : null;
  const fromSummary = since ? noonOfDate(since) : undefined;
  if (fromSummary !== undefined) return fromSummary;
  const key = SINCE_KEY_PREFIX + store;
  try {
    const stored = Number(seams().storage.getItem(key) ?? '');
    if (Number.isFinite(stored) && stored > 0) return stored;
    const now = seams().clock.now();
    seams().storage.setItem(key, String(now));
    return now;
  } catch {
    return undefined;
  }
}
