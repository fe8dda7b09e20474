// Credits: the service's usage metadata read into a Balance, and the
// arithmetic the panels and the controller show.
import type { Balance, UsageMeta } from './types';
import { isObject } from './json';
import { saneQuantity } from './quantities';

/** The most checks an hour the per-minute gate lets through (60 × 55). */
export const MAX_CHECKS_PER_HOUR = 3300;

export function emptyBalance(): Balance {
  return { allowance: 0, used: 0, extra: 0, resetsOn: 0, freeResets: -1, freeResetsExpire: null, known: false };
}

// Usage figures outside what a store can have read as unknown, so a faulty
// answer never reads as "no credits left" and never stops the watching.
function num(v: unknown): v is number {
  return saneQuantity(v) !== undefined;
}

/** The "orvane/usage" entry of a `_meta` object, or null. */
export function usageMetaOf(meta: unknown): UsageMeta | null {
  if (!isObject(meta)) return null;
  const u = meta['orvane/usage'];
  return isObject(u) ? (u as UsageMeta) : null;
}

/** A date text's first ten characters (YYYY-MM-DD) as ms of 00:00 UTC, or null. */
export function utcDayOf(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.slice(0, 10));
  if (!m) return null;
  const y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  const ms = Date.UTC(y, mo - 1, d);
  const back = new Date(ms);
  if (back.getUTCFullYear() !== y || back.getUTCMonth() !== mo - 1 || back.getUTCDate() !== d) return null;
  return ms;
}

/** A balance from a `_meta` object, missing members taken from `previous`. */
export function readUsageMeta(meta: unknown, previous?: Balance | null): Balance | null {
  const u = usageMetaOf(meta);
  if (!u) return null;
  if (!num(u.limit) || !num(u.used)) return null;
  const prev = previous ?? null;
  const resets = utcDayOf(u.resets_on);
  const expire = utcDayOf(u.free_resets_expire);
  return {
    allowance: u.limit,
    used: u.used,
    extra: num(u.extra_left) ? u.extra_left : prev ? prev.extra : 0,
    resetsOn: resets !== null ? resets : prev ? prev.resetsOn : 0,
    freeResets: num(u.free_resets) ? u.free_resets : prev ? prev.freeResets : -1,
    freeResetsExpire: expire !== null ? expire : prev ? prev.freeResetsExpire : null,
    known: true,
  };
}

/** Credits left: what is left of the allowance plus the extra credits. */
export function creditsLeft(b: Balance): number {
  return Math.max(0, b.allowance - b.used) + b.extra;
}

/** Credits an hour of checking every `seconds` seconds, at most 3300. */
export function checksPerHour(seconds: number): number {
  if (!(seconds > 0)) return MAX_CHECKS_PER_HOUR;
  return Math.min(Math.floor(3600 / seconds + 0.5), MAX_CHECKS_PER_HOUR);
}

/** Hours that `credits` last when checking every `seconds` seconds. */
export function hoursOfCredits(credits: number, seconds: number): number {
  const per = checksPerHour(seconds);
  const c = Math.max(0, credits);
  if (c === 0) return 0;
  return per > 0 ? c / per : Infinity;
}
