// Stamps: the page's own small reward currency, one wallet per store, and the
// decorations they buy. The wallet, the owned pieces and the store type in use
// live in local storage and follow the other window's writes.
import { seams } from './seams';
import { addDaysToKey, storeDayKey, weekdayOfDayKey } from './clock';
import { isObject } from './json';
import type { StoreType } from './types';

export type StampKind =
  | 'first_store' | 'job_done' | 'fix_worked' | 'first_order' | 'record_day' | 'three_days' | 'trophy'
  | 'season_piece';

export interface StampReward {
  stamps: number;
  label: string;
  how: string;
  limit: string;
}

export const STAMP_REWARDS: Readonly<Record<StampKind, StampReward>> = Object.freeze({
  first_store: { stamps: 10, label: 'First store connected', how: 'Connect your first store', limit: 'Once' },
  job_done: { stamps: 3, label: 'Job done', how: 'Mark one of your assistant\u2019s jobs as done', limit: 'Each job, once' },
  fix_worked: { stamps: 10, label: 'A fix that worked', how: 'A fix is still working a week later', limit: 'Each job, once' },
  first_order: { stamps: 1, label: 'First order of the day', how: 'Get the first order of the day', limit: 'Once a day' },
  record_day: {
    stamps: 10, label: 'Record day', how: 'Have a record day: more orders than any day before', limit: 'When it happens',
  },
  three_days: {
    stamps: 5, label: 'Three days this week', how: 'Open the app on three different days in a week', limit: 'Once a week',
  },
  trophy: { stamps: 5, label: 'New trophy', how: 'Earn a trophy for your trophy shelf', limit: 'Once each' },
  season_piece: {
    stamps: 1,
    label: 'Seasonal piece',
    how: 'Open the app on a day of a retail season: each day brings the next piece of its set',
    limit: 'Each piece, once',
  },
});

/** The order of the "How stamps are earned" list. */
export const STAMP_REWARD_ORDER: readonly StampKind[] = Object.freeze([
  'job_done', 'fix_worked', 'first_order', 'record_day', 'three_days', 'trophy', 'season_piece', 'first_store',
] as StampKind[]);

export const STAMPS_KEY_PREFIX = 'pevex.stamps.v1.';
export const FIRST_STORE_KEY = 'pevex.stamps.first.v1';
export const BOUGHT_KEY_PREFIX = 'pevex.bought.v1.';
export const TYPES_KEY_PREFIX = 'pevex.types.v1.';
export const STAMP_LOG_MAX = 30;
export const STAMP_DETAIL_MAX = 120;
export const OPENED_DAYS_MAX = 14;

export interface Price {
  currency: 'stamps';
  price: number;
  earned?: string;
}

const HOLIDAY_EARNED = 'Open the app on a day of the holiday season: each day brings the next piece';

function pricesTable(): Record<string, Price> {
  const out: Record<string, Price> = Object.create(null);
  const sold: [number, string[]][] = [
    [0, ['plant', 'cactus', 'flowers', 'picture', 'record-board', 'quiet-shutter']],
    [5, ['lantern', 'stool']],
    [10, ['rug-rings', 'bunting', 'floor-lamp', 'staff-outfits']],
    [15, ['rug-check', 'rug-heart', 'mirror-round', 'armchair', 'mannequin', 'gifts', 'new-arrivals', 'rush-clock',
      'world-clocks', 'calendar', 'campaign-banner', 'weather']],
    [20, ['goal', 'review-wall', 'sold-out-stand']],
    [30, ['cat', 'neon-open', 'footfall', 'asked-board', 'cart-rack', 'stock-shelves']],
  ];
  for (const [price, ids] of sold) for (const id of ids) out[id] = Object.freeze({ currency: 'stamps', price });
  const earned: [string, string][] = [
    ['balloons', 'Have a record day: more orders than any day before'],
    ['fix-plaques', 'A fix that is still working a week later'],
    ['anniversary-tree', 'Connect your store. It grows each year you stay'],
    ...['xmas-tree', 'wreath', 'garland', 'gift-stack', 'snowman'].map((id): [string, string] => [id, HOLIDAY_EARNED]),
  ];
  for (const [id, how] of earned) out[id] = Object.freeze({ currency: 'stamps', price: 0, earned: how });
  return out;
}

export const PRICES: Readonly<Record<string, Price>> = Object.freeze(pricesTable());

/** The decoration a reward unlocks. */
export const REWARD_PIECES: Readonly<Partial<Record<StampKind, string>>> = Object.freeze({
  record_day: 'balloons',
  fix_worked: 'fix-plaques',
  first_store: 'anniversary-tree',
});

/** The catalogue lists these only once the store owns them. */
export const HIDDEN_UNTIL_OWNED: readonly string[] = Object.freeze([
  'rug-check', 'rug-heart', 'mirror-round', 'lantern', 'stool',
]);

const grouping = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

export function formatStamps(n: number): string {
  return `${grouping.format(n)} stamp${n === 1 ? '' : 's'}`;
}

export function formatPrice(p: Price): string {
  if (p.earned !== undefined) return 'Earned';
  return p.price === 0 ? 'Free' : formatStamps(p.price);
}

/** A decoration's price; undefined for one that needs no stamps. */
export function priceOf(id: string): Price | undefined {
  return Object.prototype.hasOwnProperty.call(PRICES, id) ? PRICES[id] : undefined;
}

/** The store day key of now. */
export function todayKey(): string {
  return storeDayKey(seams().clock.now());
}

/** The Monday of a day key's week (Monday to Sunday), by calendar arithmetic on the key. */
export function weekStartOfKey(key: string): string {
  return addDaysToKey(key, -((weekdayOfDayKey(key) + 6) % 7));
}

/** The store day key of the Monday of that instant's week. */
export function weekStartKey(t: number): string {
  return weekStartOfKey(storeDayKey(t));
}

export interface StampEntry {
  t: number;
  kind: StampKind;
  stamps: number;
  detail?: string;
}

export interface StampsRecord {
  balance: number;
  paid: Record<string, number>;
  log: StampEntry[];
  opened: string[];
}

export type StampsListener = (entry: StampEntry | null) => void;

export interface StampsWallet {
  balance(): number;
  wasPaid(kind: StampKind, key: string): boolean;
  hasEarned(kind: StampKind): boolean;
  earn(kind: StampKind, key: string, detail?: string): number;
  spend(n: number): boolean;
  recent(): StampEntry[];
  openedToday(t?: number): number;
  subscribe(cb: StampsListener): () => void;
}

function emptyWallet(): StampsRecord {
  return { balance: 0, paid: Object.create(null), log: [], opened: [] };
}

function isKind(v: unknown): v is StampKind {
  return typeof v === 'string' && Object.prototype.hasOwnProperty.call(STAMP_REWARDS, v);
}

function readBalance(v: unknown): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? Math.max(0, Math.floor(n + 0.5)) : 0;
}

/** A stored wallet, normalised; null when it is missing, not JSON or not a record. */
export function readStamps(raw: string | null): StampsRecord | null {
  let v: unknown;
  try {
    v = raw === null ? null : JSON.parse(raw);
  } catch {
    return null;
  }
  if (!isObject(v)) return null;
  const paid = Object.create(null) as Record<string, number>;
  if (isObject(v.paid)) for (const [k, t] of Object.entries(v.paid)) paid[k] = t as number;
  const log = (Array.isArray(v.log) ? v.log : [])
    .filter((e): e is StampEntry => isObject(e) && isKind(e.kind))
    .slice(0, STAMP_LOG_MAX);
  const opened = (Array.isArray(v.opened) ? v.opened : []).filter((d): d is string => typeof d === 'string');
  return { balance: readBalance(v.balance), paid, log, opened };
}

function storageGet(key: string): string | null {
  try {
    return seams().storage.getItem(key);
  } catch {
    return null;
  }
}

function storageSet(key: string, value: string): boolean {
  try {
    seams().storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

/** Runs `cb` when the other window writes `key` (or clears storage). */
function followKey(key: string, cb: () => void): () => void {
  return seams().onStorage((k) => {
    if (k === null || k === key) cb();
  });
}

const mark = (kind: StampKind, key: string): string => `${kind}:${key}`;

/** The stamps marking that job done still pays (none without a wallet, or once paid). */
export function jobReward(wallet: Pick<StampsWallet, 'wasPaid'> | null, jobId: string): number {
  return wallet && !wallet.wasPaid('job_done', jobId) ? STAMP_REWARDS.job_done.stamps : 0;
}

/** The stamps wallet of a store. */
export function openStampsWallet(handle: string): StampsWallet {
  const key = STAMPS_KEY_PREFIX + handle;
  let rec = readStamps(storageGet(key)) ?? emptyWallet();
  const listeners = new Set<StampsListener>();
  const tell = (entry: StampEntry | null) => {
    for (const cb of [...listeners]) cb(entry);
  };
  const save = () => {
    storageSet(key, JSON.stringify(rec));
  };
  followKey(key, () => {
    const next = readStamps(storageGet(key));
    if (next) rec = next;
    tell(null);
  });

  const firstStoreFree = (): boolean => {
    let marker: string | null;
    try {
      marker = seams().storage.getItem(FIRST_STORE_KEY);
    } catch {
      return false;
    }
    if (marker !== null) return false;
    return storageSet(FIRST_STORE_KEY, handle);
  };

  const wallet: StampsWallet = {
    balance: () => rec.balance,
    wasPaid: (kind, k) => Object.prototype.hasOwnProperty.call(rec.paid, mark(kind, k)),
    hasEarned: (kind) => Object.keys(rec.paid).some((m) => m.startsWith(`${kind}:`)),
    earn(kind, k, detail) {
      if (!isKind(kind) || wallet.wasPaid(kind, k)) return 0;
      if (kind === 'first_store' && !firstStoreFree()) return 0;
      const stamps = STAMP_REWARDS[kind].stamps;
      const entry: StampEntry = { t: seams().clock.now(), kind, stamps };
      if (typeof detail === 'string') entry.detail = detail.slice(0, STAMP_DETAIL_MAX);
      rec.paid[mark(kind, k)] = entry.t;
      rec.balance += stamps;
      rec.log = [entry, ...rec.log].slice(0, STAMP_LOG_MAX);
      save();
      tell(entry);
      return stamps;
    },
    spend(n) {
      if (!(typeof n === 'number' && n > 0 && n <= rec.balance)) return false;
      rec.balance -= n;
      save();
      tell(null);
      return true;
    },
    recent: () => rec.log,
    openedToday(t = seams().clock.now()) {
      const d = storeDayKey(t);
      const w = weekStartOfKey(d);
      if (!rec.opened.includes(d)) {
        rec.opened = [...rec.opened, d].sort().slice(-OPENED_DAYS_MAX);
        save();
        tell(null);
      }
      // the week of each opened day from its key, never from an instant, so a
      // store far ahead of the computer's zone keeps its Sundays in their week
      const days = rec.opened.filter((o) => weekStartOfKey(o) === w).length;
      return days >= 3 ? wallet.earn('three_days', w) : 0;
    },
    subscribe(cb) {
      listeners.add(cb);
      return () => {
        listeners.delete(cb);
      };
    },
  };
  return wallet;
}

export interface OwnedPieces {
  has(id: string): boolean;
  add(id: string): void;
  remove(id: string): void;
}

function readIds(raw: string | null): string[] {
  try {
    const v: unknown = raw === null ? null : JSON.parse(raw);
    return Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];
  } catch {
    return [];
  }
}

/** The decorations a store owns; without a store they live in memory only. */
export function openOwnedPieces(handle?: string | null): OwnedPieces {
  const key = typeof handle === 'string' && handle !== '' ? `${BOUGHT_KEY_PREFIX}${handle}` : null;
  const owned = new Set<string>(key ? readIds(storageGet(key)) : []);
  const save = () => {
    if (key) storageSet(key, JSON.stringify([...owned]));
  };
  if (key) {
    followKey(key, () => {
      for (const id of readIds(storageGet(key))) owned.add(id);
    });
  }
  return {
    has: (id) => owned.has(id),
    add(id) {
      owned.add(id);
      save();
    },
    remove(id) {
      if (!owned.delete(id)) return;
      save();
    },
  };
}

export interface StoreTypes {
  using(): StoreType | null;
  setUsing(type: StoreType): void;
}

/** The store type the user last chose for a store. */
export function openStoreTypes(handle: string, types: readonly StoreType[]): StoreTypes {
  const key = TYPES_KEY_PREFIX + handle;
  const read = (): StoreType | null => {
    try {
      const raw = storageGet(key);
      const v: unknown = raw === null ? null : JSON.parse(raw);
      const u = isObject(v) ? v.using : null;
      return typeof u === 'string' && (types as readonly string[]).includes(u) ? (u as StoreType) : null;
    } catch {
      return null;
    }
  };
  let using = read();
  followKey(key, () => {
    using = read();
  });
  return {
    using: () => using,
    setUsing(type) {
      if (type === using) return;
      using = type;
      storageSet(key, JSON.stringify({ using: type }));
    },
  };
}
