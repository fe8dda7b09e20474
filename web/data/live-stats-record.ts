// The stored form of a store's running tally: one record per store day and the
// store's bests. Field names are short because up to 42 days live in local
// storage; whatever is read back is checked field by field.
import { isObject } from './json';

/** [count of visitors, 1 when the latest search found nothing, the latest text as typed]. */
export type SearchEntry = [n: number, none: 0 | 1, text: string];
/** [asks or score, title, picture address or ""]. */
export type ProductEntry = [n: number, title: string, image: string];

export interface DayStats {
  /** Visits. */
  v: number;
  /** Visits by store hour. */
  h: number[];
  /** Abandoned carts. */
  a: number;
  /** Visits of returning visitors. */
  r?: number;
  /** Visits by time zone. */
  z?: Record<string, number>;
  /** Searches by lower-cased text. */
  q?: Record<string, SearchEntry>;
  /** Sold-out asks by product key. */
  s?: Record<string, ProductEntry>;
  /** Interest points by product key. */
  p?: Record<string, ProductEntry>;
  /** Orders. */
  o?: number;
  /** The latest promotion seen and when. */
  promo?: [text: string, t: number];
}

export interface LiveBests {
  day?: [day: string, visits: number];
  hour?: [day: string, hour: number, visits: number];
  once?: [day: string, count: number];
}

export interface LiveStatsRecord {
  days: Record<string, DayStats>;
  best: LiveBests;
}

export const LIVE_DAYS_KEPT = 42;

const DAY_KEY_RE = /^\d{4}-\d{2}-\d{2}$/;

export function isDayKey(v: unknown): v is string {
  return typeof v === 'string' && DAY_KEY_RE.test(v);
}

export function newDayStats(): DayStats {
  return { v: 0, h: new Array<number>(24).fill(0), a: 0 };
}

function count(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
}

function text(v: unknown, fallback: string): string {
  return typeof v === 'string' ? v : fallback;
}

function table<T>(raw: unknown, entry: (key: string, v: unknown) => T | undefined): Record<string, T> | undefined {
  if (!isObject(raw)) return undefined;
  const out: Record<string, T> = {};
  for (const [k, v] of Object.entries(raw)) {
    const e = entry(k, v);
    if (e !== undefined) out[k] = e;
  }
  return out;
}

const searchEntry = (key: string, v: unknown): SearchEntry | undefined =>
  Array.isArray(v) && typeof v[0] === 'number' ? [count(v[0]), v[1] === 1 ? 1 : 0, text(v[2], key)] : undefined;

const productEntry = (key: string, v: unknown): ProductEntry | undefined =>
  Array.isArray(v) && typeof v[0] === 'number' ? [count(v[0]), text(v[1], key), text(v[2], '')] : undefined;

function normaliseDay(raw: unknown): DayStats | undefined {
  if (!isObject(raw)) return undefined;
  const day = newDayStats();
  day.v = count(raw.v);
  if (Array.isArray(raw.h)) for (let i = 0; i < 24; i++) day.h[i] = count(raw.h[i]);
  day.a = count(raw.a);
  if (raw.r !== undefined) day.r = count(raw.r);
  const z = table(raw.z, (_k, v) => (typeof v === 'number' ? count(v) : undefined));
  if (z) day.z = z;
  const q = table(raw.q, searchEntry);
  if (q) day.q = q;
  const s = table(raw.s, productEntry);
  if (s) day.s = s;
  const p = table(raw.p, productEntry);
  if (p) day.p = p;
  if (raw.o !== undefined) day.o = count(raw.o);
  if (Array.isArray(raw.promo) && typeof raw.promo[0] === 'string' && typeof raw.promo[1] === 'number' && Number.isFinite(raw.promo[1])) {
    day.promo = [raw.promo[0], raw.promo[1]];
  }
  return day;
}

function normaliseBests(raw: unknown): LiveBests {
  const best: LiveBests = {};
  if (!isObject(raw)) return best;
  const { day, hour, once } = raw;
  if (Array.isArray(day) && isDayKey(day[0])) best.day = [day[0], count(day[1])];
  if (Array.isArray(hour) && isDayKey(hour[0]) && Number.isInteger(hour[1]) && hour[1] >= 0 && hour[1] < 24) {
    best.hour = [hour[0], hour[1], count(hour[2])];
  }
  if (Array.isArray(once) && isDayKey(once[0])) best.once = [once[0], count(once[1])];
  return best;
}

/** A stored record made sound, or null when it holds no `days` record. */
export function normaliseLiveRecord(raw: unknown): LiveStatsRecord | null {
  if (!isObject(raw) || !isObject(raw.days)) return null;
  const days: Record<string, DayStats> = {};
  const keys = Object.keys(raw.days).filter(isDayKey).sort().slice(-LIVE_DAYS_KEPT);
  for (const key of keys) {
    const day = normaliseDay(raw.days[key]);
    if (day) days[key] = day;
  }
  return { days, best: normaliseBests(raw.best) };
}
