// How the seasons are going for one store: the days the app was opened in
// each season (any year, so earned pieces come back every year), the orders
// counted per season and year, and the pieces set out per season and year.
// Stored records are normalised on read; storage faults never raise.
import { isObject } from './json';
import { dayKeyInZone, seasonOnDay, type SeasonRow } from './season-calendar';
import { seams } from './seams';

export const SEASONS_KEY_PREFIX = 'pevex.seasons.v1.';
export const PLACED_KEY_PREFIX = 'pevex.seasons.placed.v1.';
const DAYS_KEPT = 60;

export interface SeasonProgressRecord {
  days: Record<string, string[]>;
  orders: Record<string, number>;
}

export interface SeasonProgress {
  now(): Readonly<SeasonRow> | null;
  key(): string | null;
  openedToday(): string[];
  due(season: Readonly<SeasonRow>): string[];
  progress(season: Readonly<SeasonRow>): { days: number; next: string | null; toNext: number };
  noteOrder(): void;
  orders(): number;
  placed(): string[];
  markPlaced(piece: string): void;
  stale(): [key: string, pieces: string[]][];
  forget(key: string): void;
}

function readJson(key: string): unknown {
  try {
    const raw = seams().storage.getItem(key);
    return raw === null ? null : JSON.parse(raw);
  } catch {
    return null;
  }
}

function writeJson(key: string, value: unknown): void {
  try {
    seams().storage.setItem(key, JSON.stringify(value));
  } catch {
    // a refused write keeps the record in memory as changed
  }
}

const isTextList = (v: unknown): v is string[] => Array.isArray(v) && v.every((x) => typeof x === 'string');

function readDays(v: unknown): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  if (isObject(v)) for (const [k, list] of Object.entries(v)) if (isTextList(list)) out[k] = [...list];
  return out;
}

function readOrders(v: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  if (isObject(v)) for (const [k, n] of Object.entries(v)) if (Number.isSafeInteger(n)) out[k] = n as number;
  return out;
}

function readPlaced(key: string): Record<string, string[]> {
  return readDays(readJson(key));
}

/** Opens one store's progress; `zone` answers the store's zone name anew at every use. */
export function openSeasonProgress(store: string, zone: () => string | null | undefined): SeasonProgress {
  const key = SEASONS_KEY_PREFIX + store;
  const placedKey = PLACED_KEY_PREFIX + store;
  const stored = readJson(key);
  const record: SeasonProgressRecord = { days: {}, orders: {} };
  if (isObject(stored)) {
    record.days = readDays(stored.days);
    record.orders = readOrders(stored.orders);
  }
  const save = () => writeJson(key, record);
  // an older record also kept the set-out pieces here; those now have a record of their own
  if (isObject(stored) && 'placed' in stored) save();

  const today = () => dayKeyInZone(zone() ?? null, seams().clock.now());
  const now = () => seasonOnDay(today());
  const seasonKey = (): string | null => {
    const day = today();
    const s = seasonOnDay(day);
    return s ? `${s.id}-${day.slice(0, 4)}` : null;
  };
  const due = (season: Readonly<SeasonRow>): string[] => season.pieces.slice(0, record.days[season.id]?.length ?? 0);

  return {
    now,
    key: seasonKey,
    openedToday() {
      const s = now();
      if (!s) return [];
      const t = today();
      const days = record.days[s.id] ?? [];
      if (!days.includes(t)) {
        record.days[s.id] = [...days, t].sort().slice(-DAYS_KEPT);
        save();
      }
      return due(s);
    },
    due,
    progress(season) {
      const days = record.days[season.id]?.length ?? 0;
      const next = season.pieces[days] ?? null;
      return { days, next, toNext: next ? 1 : 0 };
    },
    noteOrder() {
      const k = seasonKey();
      if (!k) return;
      record.orders[k] = (record.orders[k] ?? 0) + 1;
      save();
    },
    orders() {
      const k = seasonKey();
      return k ? record.orders[k] ?? 0 : 0;
    },
    placed() {
      const k = seasonKey();
      return k ? readPlaced(placedKey)[k] ?? [] : [];
    },
    markPlaced(piece) {
      const k = seasonKey();
      if (!k) return;
      const placed = readPlaced(placedKey);
      placed[k] = [...new Set([...(placed[k] ?? []), piece])];
      writeJson(placedKey, placed);
    },
    stale() {
      const k = seasonKey();
      return Object.entries(readPlaced(placedKey)).filter(([key, list]) => key !== k && list.length > 0);
    },
    forget(season) {
      const placed = readPlaced(placedKey);
      delete placed[season];
      writeJson(placedKey, placed);
    },
  };
}
