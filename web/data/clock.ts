// The store clock: calendar questions about an instant in the store's own
// time zone. Day keys come from formatToParts, never from a locale's text.
import { seams } from './seams';

export const WEEKDAY_SHORT: readonly string[] = Object.freeze(['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']);

export interface StoreClockParts {
  y: number;
  m: number;
  d: number;
  h: number;
  min: number;
  wd: number;
}

let zone: string | null = null;
let formatter: Intl.DateTimeFormat | null = null;

function makeFormatter(tz: string | null): Intl.DateTimeFormat {
  return new Intl.DateTimeFormat('en-GB', {
    timeZone: tz ?? undefined,
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
    weekday: 'short',
  });
}

/** Sets the store's zone; a missing or refused name means the computer's zone. */
export function setStoreTimeZone(name?: string | null): void {
  let next: string | null = null;
  let made: Intl.DateTimeFormat | null = null;
  if (typeof name === 'string' && name !== '') {
    try {
      made = makeFormatter(name);
      next = name;
    } catch {
      next = null;
      made = null;
    }
  }
  if (next === zone && formatter) return;
  zone = next;
  formatter = made ?? makeFormatter(null);
}

/** The zone in force, or null for the computer's own. */
export function storeTimeZone(): string | null {
  return zone;
}

/** The formatter in use (the same object until the zone changes). */
export function storeFormatter(): Intl.DateTimeFormat {
  formatter ??= makeFormatter(zone);
  return formatter;
}

function instantOf(t: unknown): number {
  return typeof t === 'number' && Number.isFinite(t) ? t : 0;
}

function now(): number {
  return seams().clock.now();
}

export function storeClockParts(t: unknown = now()): StoreClockParts {
  const parts = storeFormatter().formatToParts(instantOf(t));
  const get = (type: Intl.DateTimeFormatPartTypes): string => parts.find((p) => p.type === type)?.value ?? '';
  const n = (type: Intl.DateTimeFormatPartTypes): number => {
    const v = Number(get(type));
    return Number.isFinite(v) ? v : 0;
  };
  return {
    y: n('year'),
    m: n('month'),
    d: n('day'),
    h: n('hour') % 24,
    min: n('minute'),
    wd: Math.max(0, WEEKDAY_SHORT.indexOf(get('weekday'))),
  };
}

const two = (v: number): string => String(v).padStart(2, '0');

/** YYYY-MM-DD of the instant in the store's zone. */
export function storeDayKey(t: unknown = now()): string {
  const p = storeClockParts(t);
  return `${p.y}-${two(p.m)}-${two(p.d)}`;
}

// One date-only formatter per zone met; a refused zone is remembered as the computer's own.
const dayFormatters = new Map<string, Intl.DateTimeFormat>();

function dayFormatter(tz: string | null): Intl.DateTimeFormat {
  const key = tz ?? '';
  let f = dayFormatters.get(key);
  if (!f) {
    const options: Intl.DateTimeFormatOptions = { year: 'numeric', month: '2-digit', day: '2-digit' };
    try {
      f = new Intl.DateTimeFormat('en-GB', { ...options, timeZone: tz ?? undefined });
    } catch {
      f = new Intl.DateTimeFormat('en-GB', options);
    }
    dayFormatters.set(key, f);
  }
  return f;
}

/**
 * YYYY-MM-DD of the instant in the named zone, or on the computer's own calendar
 * without one or when the name is refused. Built from the parts, since locales'
 * date texts differ between engines.
 */
export function dayKeyIn(tz: string | null | undefined, t: number): string {
  const parts = dayFormatter(typeof tz === 'string' && tz !== '' ? tz : null).formatToParts(instantOf(t));
  const n = (type: Intl.DateTimeFormatPartTypes): number => Number(parts.find((p) => p.type === type)?.value ?? 0) || 0;
  return `${String(n('year')).padStart(4, '0')}-${two(n('month'))}-${two(n('day'))}`;
}

export function storeHour(t: unknown = now()): number {
  return storeClockParts(t).h;
}

/** The store's time now, as hours with a fraction. */
export function storeHourOfDay(): number {
  const p = storeClockParts(now());
  return p.h + p.min / 60;
}

export function formatStoreHHMM(t: unknown): string {
  const p = storeClockParts(t);
  return `${two(p.h)}:${two(p.min)}`;
}

export function formatStoreDate(t: unknown, options: Intl.DateTimeFormatOptions = {}, locale = 'en-US'): string {
  return new Intl.DateTimeFormat(locale, { ...options, timeZone: zone ?? undefined }).format(instantOf(t));
}

/** The time in the user's own locale, two-digit hour and minute. */
export function formatStoreTime(t: unknown): string {
  return new Intl.DateTimeFormat(undefined, {
    hour: '2-digit',
    minute: '2-digit',
    timeZone: zone ?? undefined,
  }).format(instantOf(t));
}

function keyParts(key: string): [number, number, number] {
  const m = /^(\d+)-(\d{1,2})-(\d{1,2})/.exec(String(key));
  return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : [1970, 1, 1];
}

function keyOfUtc(ms: number): string {
  const d = new Date(ms);
  return `${d.getUTCFullYear()}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())}`;
}

function utcOf(y: number, m: number, d: number): number {
  const dt = new Date(0);
  dt.setUTCFullYear(y, m - 1, d); // setUTCFullYear keeps years below 100 as they are
  return dt.getTime();
}

/** The day key `days` calendar days after `key` (UTC calendar). */
export function addDaysToKey(key: string, days: number): string {
  const [y, m, d] = keyParts(key);
  return keyOfUtc(utcOf(y, m, d + Math.trunc(days)));
}

/** 0 to 6, Sunday 0, of the key's date on the UTC calendar. */
export function weekdayOfDayKey(key: string): number {
  const [y, m, d] = keyParts(key);
  return new Date(utcOf(y, m, d)).getUTCDay();
}
