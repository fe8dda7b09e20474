// How many shoppers each store had the last time it was seen, kept across
// loads so the street and the stores drawer can show the other stores'
// counts without asking the service each time.
import { isObject } from './json';
import { seams } from './seams';

export const STREET_KEY = 'pevex.street.v1';
/** A count older than this is looked at again. */
export const STREET_MAX_AGE = 600_000;

export interface StreetCount {
  visitors: number;
  /** When it was seen (ms). */
  at: number;
}

export type StreetCounts = Record<string, StreetCount>;

/** The stored counts; anything unreadable reads as none. */
export function readStreetCounts(): StreetCounts {
  const out = Object.create(null) as StreetCounts;
  let v: unknown;
  try {
    v = JSON.parse(seams().storage.getItem(STREET_KEY) ?? 'null');
  } catch {
    return out;
  }
  if (!isObject(v)) return out;
  for (const [handle, e] of Object.entries(v)) {
    if (isObject(e) && typeof e.visitors === 'number' && Number.isFinite(e.visitors) && typeof e.at === 'number' && Number.isFinite(e.at)) {
      out[handle] = { visitors: e.visitors, at: e.at };
    }
  }
  return out;
}

/** Notes a store's count as seen now; a refused write is let go. */
export function saveStreetCount(handle: string, visitors: number): void {
  const counts = readStreetCounts();
  counts[handle] = { visitors, at: seams().clock.now() };
  try {
    seams().storage.setItem(STREET_KEY, JSON.stringify(counts));
  } catch {
    // the count is only a hint; the next look writes it again
  }
}

/** Whether a store's count is missing or old enough to look again. */
export function countIsStale(entry: StreetCount | undefined, now: number): boolean {
  return !entry || now - entry.at >= STREET_MAX_AGE;
}

/** Rounds halves to the even neighbour, so half a minute still reads "just now". */
function roundHalfEven(x: number): number {
  const r = Math.round(x);
  return Math.abs(x % 1) === 0.5 && r % 2 !== 0 ? r - 1 : r;
}

/** How long ago a count was seen, in a few words. */
export function formatSeenAge(at: number, now: number = seams().clock.now()): string {
  const m = roundHalfEven(Math.max(0, now - at) / 60_000);
  if (m < 1) return 'just now';
  if (m < 60) return `${m} min ago`;
  if (m < 1440) return `${roundHalfEven(m / 60)} h ago`;
  return `${roundHalfEven(m / 1440)} d ago`;
}
