// The running tally of the watched store, fed one activity event at a time:
// visits by day and hour, searches, sold-out asks, product interest, orders,
// abandoned carts, who is in the shop now, and the store's bests. Days are
// store days (the store clock); up to 42 of them are kept per store.
import type { Disposable } from '../base/lifecycle';
import { WEEKDAY_SHORT, storeDayKey, storeHour, weekdayOfDayKey } from './clock';
import {
  LIVE_DAYS_KEPT, newDayStats, normaliseLiveRecord,
  type DayStats, type LiveBests, type LiveStatsRecord, type ProductEntry,
} from './live-stats-record';
import { productKeyOf } from './pictures';
import { placeOf } from './places';
import { seams } from './seams';
import type { ActivityEvent } from './types';

export * from './live-stats-record';

export const LIVE_KEY_PREFIX = 'pevex.live.v1.';
export const LIVE_SAVE_DELAY_MS = 2000;
/** A beaten best counts as fresh this long on the monotonic clock. */
export const LIVE_FRESH_MS = 90_000;
/** A visitor without events for this long is no longer present (checked as events come). */
export const PRESENT_TIMEOUT_MS = 180_000;
const PRUNE_EVERY_MS = 10_000;
const PROMO_SHOWN_MS = 10_800_000;
const DAY_MS = 86_400_000;
const SEEN_MAX = 20_000;
const PRODUCTS_MAX = 90;
const PRODUCTS_KEEP = 80;
const SEARCHES_MAX = 220;
const SEARCHES_KEEP = 200;

/** Interest points per activity. */
export const LIVE_PRODUCT_WEIGHTS: Readonly<Record<string, number>> = Object.freeze({
  product_click: 1,
  product_view: 1,
  video: 1,
  option: 1,
  wishlist: 2,
  add_to_cart: 3,
  order: 5,
});

type BestName = 'day' | 'hour' | 'once';

export interface LiveProduct {
  key: string;
  title: string;
  image: string;
}

export interface LiveStatsData {
  today: string;
  visits: number;
  lastWeek: { n: number; day: string } | null;
  asked: { words: string; n: number; none: boolean }[];
  abandoned: number;
  best: { day: [string, number] | null; hour: [string, number, number] | null; once: [string, number] | null };
  fresh: Record<BestName, boolean>;
  orders: number;
  returning: number;
  recordDay: boolean;
  hours: number[];
  days: { day: string; v: number; o: number }[];
  monthOrders: number;
  zones: { zone: string; n: number }[];
  here: [number, number][];
  present: number;
  lastSeen: number;
  lastOrder: number;
  soldOut: (LiveProduct & { n: number })[];
  top: (LiveProduct & { score: number })[];
  promo: string | null;
  busiestToday: { hour: number; n: number } | null;
}

const SEP = '\u0001';

function has(o: object, k: string): boolean {
  return Object.prototype.hasOwnProperty.call(o, k);
}

/** Trimmed, inner runs of white space made one blank. */
function tidySearch(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}

/** Deletes the lowest entries (stable: the earliest of equals first) until `keep` remain. */
function trimLowest<T extends [number, ...unknown[]]>(table: Record<string, T>, max: number, keep: number): void {
  const keys = Object.keys(table);
  if (keys.length <= max) return;
  const lowest = keys.sort((a, b) => table[a][0] - table[b][0]);
  for (const k of lowest.slice(0, keys.length - keep)) delete table[k];
}

/** The first `n` entries by value, highest first; equal values keep their order. */
function highest<T>(items: T[], value: (x: T) => number, n: number): T[] {
  return [...items].sort((a, b) => value(b) - value(a)).slice(0, n);
}

export class LiveStats {
  private key = '';
  private record: LiveStatsRecord = { days: {}, best: {} };
  private present = new Map<string, number>();
  private where = new Map<string, [number, number]>();
  private carts = new Set<string>();
  private searched = new Set<string>();
  private searchDay = '';
  private asked = new Set<string>();
  private last = 0;
  private lastOrder = 0;
  private prunedAt = 0;
  private freshAt: Record<BestName, number | null> = { day: null, hour: null, once: null };
  private saveTimer: Disposable | null = null;
  private changes = 0;

  constructor() {
    seams().onPageHide(() => this.flush());
  }

  /** Raised on every change; consumers compare it with the value they last saw. */
  get version(): number {
    return this.changes;
  }

  /** Marks a change of something else the boards show. */
  touch(): void {
    this.changes++;
  }

  /** Switches to a store's tally; an empty key means none. */
  setStore(store: string): void {
    const key = store ? LIVE_KEY_PREFIX + store : '';
    if (key === this.key) return;
    this.flush();
    this.key = key;
    this.record = { days: {}, best: {} };
    this.present.clear();
    this.where.clear();
    this.asked.clear();
    this.carts.clear();
    this.searched.clear();
    this.lastOrder = 0;
    this.changes++;
    if (!key) return;
    this.record = this.readStored(key) ?? { days: {}, best: {} };
    this.changes++;
  }

  private readStored(key: string): LiveStatsRecord | null {
    try {
      const text = seams().storage.getItem(key);
      return text === null ? null : normaliseLiveRecord(JSON.parse(text));
    } catch {
      return null; // unreadable: the store starts afresh
    }
  }

  /** Saves now. */
  flush(): void {
    this.saveTimer?.dispose();
    this.saveTimer = null;
    if (!this.key) return;
    try {
      seams().storage.setItem(this.key, JSON.stringify(this.record));
    } catch {
      // storage full or refused: kept in memory, the next save tries again
    }
  }

  private scheduleSave(): void {
    if (this.saveTimer !== null) return;
    this.saveTimer = seams().schedule.after(LIVE_SAVE_DELAY_MS, () => this.flush());
  }

  private markFresh(name: BestName): void {
    this.freshAt[name] = seams().clock.perf();
  }

  /** The day's record, made when missing. */
  private day(d: string): DayStats {
    const days = this.record.days;
    if (has(days, d)) return days[d];
    const made = newDayStats();
    days[d] = made;
    const keys = Object.keys(days).sort();
    for (const old of keys.slice(0, Math.max(0, keys.length - LIVE_DAYS_KEPT))) delete days[old];
    // Only the newest day carries the per-search and per-product tables; a
    // late event for an older day must not strip them from today.
    if (keys[keys.length - 1] === d) {
      for (const other of Object.keys(days)) {
        if (other === d) continue;
        const rec = days[other];
        delete rec.q;
        delete rec.s;
        delete rec.p;
        delete rec.promo;
      }
    }
    return made; // may already be trimmed away when older than every kept day
  }

  /** Folds one event in; true when a store is set and the event is an order. */
  note(e: ActivityEvent): boolean {
    if (!this.key) return false;
    const t = e.t;
    const d = storeDayKey(t);
    const id = e.visitor.id;
    const best = this.record.best;
    this.last = Math.max(this.last, t);

    const before = this.present.size;
    if (e.activity === 'leave') {
      this.present.delete(id);
      this.where.delete(id);
    } else {
      this.present.set(id, t);
      if (!this.where.has(id)) {
        const place = placeOf(e.visitor.location);
        if (place) this.where.set(id, [place[0], place[1]]);
      }
    }
    if (t - this.prunedAt > PRUNE_EVERY_MS) {
      this.prunedAt = t;
      for (const [who, seen] of this.present) {
        if (t - seen > PRESENT_TIMEOUT_MS) {
          this.present.delete(who);
          this.where.delete(who);
        }
      }
    }
    let changed = this.present.size !== before;

    const productKey = productKeyOf(e);
    if (has(LIVE_PRODUCT_WEIGHTS, e.activity) && productKey) {
      const day = this.day(d);
      const p = (day.p ??= {});
      const old: ProductEntry | undefined = has(p, productKey) ? p[productKey] : undefined;
      p[productKey] = [
        (old?.[0] ?? 0) + LIVE_PRODUCT_WEIGHTS[e.activity],
        e.product || old?.[1] || productKey,
        e.image || old?.[2] || '',
      ];
      trimLowest(p, PRODUCTS_MAX, PRODUCTS_KEEP);
      changed = true;
    }

    if (this.present.size > (best.once?.[1] ?? 0)) {
      if (best.once && best.once[0] !== d) this.markFresh('once');
      best.once = [d, this.present.size];
      changed = true;
    }

    if (this.byActivity(e, d, best)) changed = true;

    if (changed) {
      this.changes++;
      this.scheduleSave();
    }
    return e.activity === 'order';
  }

  /** The activity's own counting; answers whether anything changed. */
  private byActivity(e: ActivityEvent, d: string, best: LiveBests): boolean {
    const id = e.visitor.id;
    switch (e.activity) {
      case 'enter': {
        const day = this.day(d);
        day.v++;
        if (e.visitor.returning) day.r = (day.r ?? 0) + 1;
        const place = placeOf(e.visitor.location);
        if (place) {
          const z = (day.z ??= {});
          z[place[2]] = (has(z, place[2]) ? z[place[2]] : 0) + 1;
        }
        const hour = storeHour(e.t);
        day.h[hour]++;
        if (day.v > (best.day?.[1] ?? 0)) {
          if (best.day && best.day[0] !== d) this.markFresh('day');
          best.day = [d, day.v];
        }
        if (day.h[hour] > (best.hour?.[2] ?? 0)) {
          if (best.hour && (best.hour[0] !== d || best.hour[1] !== hour)) this.markFresh('hour');
          best.hour = [d, hour, day.h[hour]];
        }
        return true;
      }
      case 'search':
      case 'instant_search':
      case 'no_results': {
        const words = tidySearch(e.query || e.detail || '');
        if (!words) return false;
        if (this.searchDay !== d) {
          this.searchDay = d;
          this.searched.clear();
        }
        const lower = words.toLowerCase();
        const q = (this.day(d).q ??= {});
        const pair = id + SEP + lower;
        const seen = this.searched.has(pair);
        const n = (has(q, lower) ? q[lower][0] : 0) + (seen ? 0 : 1);
        q[lower] = [n, e.activity === 'no_results' || e.results === 0 ? 1 : 0, words];
        if (!seen && this.searched.size < SEEN_MAX) this.searched.add(pair);
        trimLowest(q, SEARCHES_MAX, SEARCHES_KEEP);
        return true;
      }
      case 'add_to_cart':
        this.carts.add(id);
        return false;
      case 'order': {
        this.carts.delete(id);
        const day = this.day(d);
        day.o = (day.o ?? 0) + 1;
        this.lastOrder = e.t;
        return true;
      }
      case 'sold_out':
      case 'back_in_stock': {
        const key = e.handle || e.product || e.detail || '';
        if (!key) return false;
        const s = (this.day(d).s ??= {});
        const triple = d + SEP + id + SEP + key;
        const seen = this.asked.has(triple);
        const old = has(s, key) ? s[key] : undefined;
        s[key] = [(old?.[0] ?? 0) + (seen ? 0 : 1), e.product || e.detail || key, e.image || old?.[2] || ''];
        if (!seen && this.asked.size < SEEN_MAX) this.asked.add(triple);
        return true;
      }
      case 'promotion':
        if (!e.detail) return false;
        this.day(d).promo = [e.detail, e.t];
        return true;
      case 'leave':
        if (!this.carts.delete(id)) return false;
        this.day(d).a++;
        return true;
      default:
        return false;
    }
  }

  /** The tally as the boards read it, for the later of now and the latest event. */
  data(): LiveStatsData {
    const ref = Math.max(seams().clock.now(), this.last);
    const today = storeDayKey(ref);
    const days = this.record.days;
    const keys = Object.keys(days).sort();
    const rec: DayStats | undefined = has(days, today) ? days[today] : undefined;

    const weekAgo = storeDayKey(ref - 7 * DAY_MS);
    const weekRec = has(days, weekAgo) ? days[weekAgo] : undefined;
    const hourNow = storeHour(ref);
    const lastWeek = weekRec
      ? { n: weekRec.h.slice(0, hourNow + 1).reduce((a, b) => a + b, 0), day: WEEKDAY_SHORT[weekdayOfDayKey(weekAgo)] }
      : null;

    const from = storeDayKey(ref - 14 * DAY_MS);
    const hours = new Array<number>(24).fill(0);
    const zoneCounts = new Map<string, number>();
    for (const k of keys) {
      if (k < from || k > today) continue;
      days[k].h.forEach((n, i) => (hours[i] += n));
      for (const [zone, n] of Object.entries(days[k].z ?? {})) zoneCounts.set(zone, (zoneCounts.get(zone) ?? 0) + n);
    }

    const searches = Object.entries(rec?.q ?? {});
    const asked = [...searches]
      .sort((a, b) => b[1][0] - a[1][0] || a[0].localeCompare(b[0]))
      .slice(0, 3)
      .map(([, [n, none, words]]) => ({ words, n, none: none === 1 }));

    const orders = rec?.o ?? 0;
    const earlier = keys.filter((k) => k < today);
    const recordDay = orders > 0 && earlier.length > 0 && earlier.every((k) => orders > (days[k].o ?? 0));

    const product = ([key, [n, title, image]]: [string, ProductEntry]) => ({ key, title, image, n });
    const soldOut = highest(Object.entries(rec?.s ?? {}).map(product).filter((x) => x.n >= 1), (x) => x.n, 6);
    const top = highest(Object.entries(rec?.p ?? {}).map(product), (x) => x.n, 10).map(
      ({ key, title, image, n }) => ({ key, title, image, score: n }),
    );

    let busiestToday: LiveStatsData['busiestToday'] = null;
    if (rec) {
      rec.h.forEach((n, hour) => {
        if (n > (busiestToday?.n ?? 0)) busiestToday = { hour, n };
      });
    }

    const perf = seams().clock.perf();
    const fresh = (name: BestName) => {
      const at = this.freshAt[name];
      return at !== null && perf - at < LIVE_FRESH_MS;
    };
    const month = today.slice(0, 7);
    const best = this.record.best;

    return {
      today,
      visits: rec?.v ?? 0,
      lastWeek,
      asked,
      abandoned: rec?.a ?? 0,
      best: {
        day: best.day ? [best.day[0], best.day[1]] : null,
        hour: best.hour ? [best.hour[0], best.hour[1], best.hour[2]] : null,
        once: best.once ? [best.once[0], best.once[1]] : null,
      },
      fresh: { day: fresh('day'), hour: fresh('hour'), once: fresh('once') },
      orders,
      returning: rec?.r ?? 0,
      recordDay,
      hours,
      days: keys.map((k) => ({ day: k, v: days[k].v, o: days[k].o ?? 0 })),
      monthOrders: keys.filter((k) => k.startsWith(month)).reduce((sum, k) => sum + (days[k].o ?? 0), 0),
      zones: highest([...zoneCounts], ([, n]) => n, 3).map(([zone, n]) => ({ zone, n })),
      here: [...this.present.keys()].flatMap((id) => {
        const at = this.where.get(id);
        return at ? [[at[0], at[1]] as [number, number]] : [];
      }),
      present: this.present.size,
      lastSeen: this.last,
      lastOrder: this.lastOrder,
      soldOut,
      top,
      promo: rec?.promo && ref - rec.promo[1] < PROMO_SHOWN_MS ? rec.promo[0] : null,
      busiestToday,
    };
  }
}

/** The window's one tally. */
export const liveStats = new LiveStats();
