// Local usage counters, kept only while the user allows it (`shareUsage`).
// They stay in local storage; nothing here sends them anywhere.
import { seams } from './seams';
import { settingsStore } from './settings';
import { isObject } from './json';

export const USAGE_KEY = 'pevex.usage.v1';
export const USAGE_QUEUE_MAX = 200;

export interface UsageCount {
  e: string;
  d: string;
  n: number;
}

export interface UsageRecord {
  install: string;
  queue: UsageCount[];
}

/** Once a day is enough for these. */
const DAILY_ONCE = new Set(['open', 'first_open']);

let record: UsageRecord | null = null;
let stopErrors: (() => void) | null = null;

function isCount(v: unknown): v is UsageCount {
  return isObject(v) && typeof v.e === 'string' && typeof v.d === 'string' && typeof v.n === 'number';
}

/** The stored record when it is one; else an empty one (a first start). */
export function readUsage(raw: string | null): UsageRecord {
  try {
    const v: unknown = raw === null ? null : JSON.parse(raw);
    if (isObject(v) && typeof v.install === 'string' && Array.isArray(v.queue)) {
      return { install: v.install, queue: v.queue.filter(isCount).map((c) => ({ e: c.e, d: c.d, n: c.n })) };
    }
  } catch {
    // unreadable: start afresh
  }
  return { install: '', queue: [] };
}

function current(): UsageRecord {
  if (!record) {
    let raw: string | null = null;
    try {
      raw = seams().storage.getItem(USAGE_KEY);
    } catch {
      raw = null;
    }
    record = readUsage(raw);
  }
  return record;
}

function isFirstStart(r: UsageRecord): boolean {
  return r.install === '';
}

function write(r: UsageRecord): void {
  if (r.install === '') r.install = seams().uuid();
  try {
    seams().storage.setItem(USAGE_KEY, JSON.stringify(r));
  } catch {
    // the counts live on in memory
  }
}

function utcDay(t: number): string {
  return new Date(t).toISOString().slice(0, 10);
}

/** Counts one event for today (UTC), while `shareUsage` is on. */
export function countUsage(event: string): void {
  if (!settingsStore.get().shareUsage) return;
  const r = current();
  const d = utcDay(seams().clock.now());
  const entry = r.queue.find((c) => c.e === event && c.d === d);
  if (entry) {
    if (DAILY_ONCE.has(event)) return;
    entry.n += 1;
  } else {
    r.queue.push({ e: event, d, n: 1 });
  }
  if (r.queue.length > USAGE_QUEUE_MAX) r.queue.splice(0, r.queue.length - USAGE_QUEUE_MAX);
  write(r);
}

/** Counts this start and, from now on, every page error. */
export function startUsageCounting(): void {
  const r = current();
  if (isFirstStart(r)) countUsage('first_open');
  countUsage('open');
  stopErrors?.();
  stopErrors = seams().onPageError(() => countUsage('error'));
}

/** Empties the queue, keeping the installation's id. */
export function clearUsageQueue(): void {
  const r = current();
  r.queue = [];
  write(r);
}

/** The record as it stands (settings dialog, tests). */
export function usageRecord(): UsageRecord {
  return current();
}

/** Forgets the loaded record and stops counting errors (tests, page teardown). */
export function resetUsage(): void {
  stopErrors?.();
  stopErrors = null;
  record = null;
}
