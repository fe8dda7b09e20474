// A store's order milestones: the orders counted, the orders of each store
// day the page saw (60 newest days kept) and the best day, which become the
// trophies of the shelf. Kept in local storage; storage faults are ignored.
import { isObject } from './json';
import { seams } from './seams';
import { todayKey } from './stamps';

export const MILESTONES_KEY_PREFIX = 'pevex.milestones.v1.';
const DAYS_KEPT = 60;

export interface RecordDay {
  day: string;
  orders: number;
  /** The service's window in days for its best day (0: all time); absent for a record found here. */
  window?: number;
}

export interface MilestonesRecord {
  total: number;
  days: Record<string, number>;
  record: RecordDay | null;
}

export interface Trophy {
  id: 'first_order' | 'record_day' | 'orders_100';
  label: string;
}

export interface OrvaneTotals {
  orders_all_time: number | null;
  best_day: { date: string; orders: number } | null;
  best_day_window_days: number | null;
}

export interface OrderCounted {
  day: string;
  firstToday: boolean;
  record: boolean;
}

export interface Milestones {
  earned(): Trophy[];
  fromOrvane(totals: OrvaneTotals | null | undefined): void;
  order(): OrderCounted;
}

function recordLabel(r: RecordDay): string {
  if (typeof r.window === 'number' && r.window > 0) return `Best in ${r.window} days: ${r.orders}`;
  if (r.window === 0) return `Best day: ${r.orders}`;
  return `Record: ${r.orders} in a day`;
}

function readRecord(raw: string | null): MilestonesRecord {
  let v: unknown = null;
  try {
    v = raw === null ? null : JSON.parse(raw);
  } catch {
    v = null;
  }
  if (!isObject(v) || typeof v.total !== 'number') return { total: 0, days: {}, record: null };
  const days: Record<string, number> = {};
  if (isObject(v.days)) for (const [k, n] of Object.entries(v.days)) if (typeof n === 'number') days[k] = n;
  const r = v.record;
  const record = isObject(r) && typeof r.day === 'string' && typeof r.orders === 'number'
    ? { day: r.day, orders: r.orders, ...(typeof r.window === 'number' ? { window: r.window } : {}) }
    : null;
  return { total: v.total, days, record };
}

const sameList = (a: Trophy[], b: Trophy[]) =>
  a.length === b.length && a.every((t, i) => t.id === b[i].id && t.label === b[i].label);

/** Opens a store's milestones; `changed` hears the trophies whenever they differ. */
export function openMilestones(handle: string, changed: (earned: Trophy[]) => void): Milestones {
  const key = MILESTONES_KEY_PREFIX + handle;
  let raw: string | null = null;
  try {
    raw = seams().storage.getItem(key);
  } catch {
    raw = null;
  }
  const rec = readRecord(raw);
  const save = () => {
    const kept = Object.keys(rec.days).sort().slice(-DAYS_KEPT);
    rec.days = Object.fromEntries(kept.map((d) => [d, rec.days[d]]));
    try {
      seams().storage.setItem(key, JSON.stringify(rec));
    } catch {
      // the record stays in memory
    }
  };
  const earned = (): Trophy[] => {
    const out: Trophy[] = [];
    if (rec.total >= 1) out.push({ id: 'first_order', label: 'First order' });
    if (rec.record) out.push({ id: 'record_day', label: recordLabel(rec.record) });
    if (rec.total >= 100) out.push({ id: 'orders_100', label: '100 orders' });
    return out;
  };
  const tellIfChanged = (before: Trophy[]) => {
    const now = earned();
    if (!sameList(before, now)) changed(now);
  };
  return {
    earned,
    fromOrvane(totals) {
      if (!totals) return;
      const before = earned();
      if (totals.orders_all_time !== null && totals.orders_all_time !== undefined) {
        rec.total = Math.max(rec.total, totals.orders_all_time);
      }
      const best = totals.best_day;
      if (best && best.orders > 0 && best.orders >= (rec.record?.orders ?? 0)) {
        rec.record = { day: best.date, orders: best.orders, window: totals.best_day_window_days ?? 0 };
      }
      save();
      tellIfChanged(before);
    },
    order() {
      const before = earned();
      const day = todayKey();
      rec.total += 1;
      const count = (rec.days[day] ?? 0) + 1;
      rec.days[day] = count;
      const bestOther = Object.entries(rec.days).reduce((m, [d, n]) => (d === day ? m : Math.max(m, n)), 0);
      const record = bestOther > 0 && count > bestOther && count > (rec.record?.orders ?? 0);
      if (record) rec.record = { day, orders: count };
      save();
      tellIfChanged(before);
      return { day, firstToday: count === 1, record };
    },
  };
}
