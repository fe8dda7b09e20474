// The assistant's findings store: per store day, how many different shoppers
// met each of four problems that cost sales, what the user put off or marked
// fixed, the day's visitor, cart, order and revenue counts for the morning
// report, and a week-later follow-up on each fix. One store per connected
// store, kept in local storage under the store handle.
import { Emitter } from '../base/event';
import type { Disposable } from '../base/lifecycle';
import { storeDayKey } from './clock';
import { isObject } from './json';
import { countedNoun, saneQuantity } from './quantities';
import { seams } from './seams';
import type { DayCounts, FindingKind } from './summary';
import type { ActivityEvent } from './types';

export const ASSISTANT_KEY_PREFIX = 'pevex.assistant.v1.';
export const FOLLOW_UP_MS = 604_800_000;
export const MIN_SHOPPERS = 2;
export const DAYS_KEPT = 14;
export const FIXES_KEPT = 40;
export const FLUSH_MS = 5000;

export interface SeenEntry {
  kind: string;
  subject: string;
  who: string[];
  /** Times of the first and last such event the page saw (missing: only the service counted it). */
  first?: number;
  last?: number;
  orvane?: number;
}

export interface DayRecord {
  visitors: number;
  carts: number;
  orders: number;
  revenue: number;
  seen: Record<string, SeenEntry>;
  dismissed: string[];
  fixed?: string[];
  cleared?: string[];
  orvaneOnly?: boolean;
}

export interface FixRecord {
  id: string;
  kind: string;
  subject: string;
  at: number;
  before: number;
  told?: boolean;
}

export interface AssistantRecord {
  days: Record<string, DayRecord>;
  reported: string | null;
  fixes: FixRecord[];
}

export interface FindingTexts {
  title: string;
  text: string;
  fix: string;
}

export interface Finding extends FindingTexts {
  id: string;
  kind: string;
  subject: string;
  icon: string;
  count: number;
  /** When the page first and last saw it (null: only the service counted it). */
  first: number | null;
  last: number | null;
}

export interface Job {
  finding: Finding;
  done: boolean;
}

export interface DayReport extends DayCounts {
  day: string;
  top: Finding | null;
  watched: boolean;
}

export interface FollowUp {
  finding: Finding;
  before: number;
  since: number;
  fixedOn: string;
}

/** A finding of the service's daily summary. */
export interface ServiceFinding {
  kind: FindingKind | string;
  key: string;
  visitors: number;
  title: string | null;
}

export interface Assistant extends Disposable {
  note(event: ActivityEvent): void;
  findings(): Finding[];
  dismiss(id: string): void;
  takeReport(): DayReport | null;
  today(): DayReport;
  fixed(id: string): void;
  clearDone(): void;
  unfix(id: string): void;
  jobs(): Job[];
  fromOrvane(findings: readonly ServiceFinding[], yesterday: (DayCounts & { day: string }) | null, today: DayCounts | null): void;
  takeFollowUp(now: number): FollowUp | null;
  /** Runs `cb` whenever the findings or jobs may read differently (the setting `jobAfter` too); answers the unsubscribe. */
  subscribe(cb: () => void): () => void;
}

const finiteOr0 = (v: unknown): number => saneQuantity(v) ?? 0;
const text = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);

function emptyDay(): DayRecord {
  return { visitors: 0, carts: 0, orders: 0, revenue: 0, seen: {}, dismissed: [] };
}

function countOf(entry: SeenEntry): number {
  return Math.max(Array.isArray(entry.who) ? entry.who.length : 0, finiteOr0(entry.orvane));
}

function loadRecord(key: string): AssistantRecord {
  let raw: string | null = null;
  try {
    raw = seams().storage.getItem(key);
  } catch {
    raw = null;
  }
  if (raw === null) return { days: {}, reported: null, fixes: [] };
  try {
    const parsed: unknown = JSON.parse(raw);
    if (isObject(parsed) && isObject(parsed.days)) {
      return {
        days: parsed.days as unknown as Record<string, DayRecord>,
        reported: typeof parsed.reported === 'string' ? parsed.reported : null,
        fixes: Array.isArray(parsed.fixes) ? (parsed.fixes as FixRecord[]) : [],
      };
    }
  } catch {
    // unreadable: start afresh
  }
  return { days: {}, reported: null, fixes: [] };
}

/** The path a shopper can read at a glance: the last two parts behind "…/" when longer. */
export function shortPath(path: string): string {
  const cut = String(path ?? '').split(/[?#]/)[0];
  const parts = cut.split('/').filter((p) => p !== '');
  if (parts.length <= 2) return `/${parts.join('/')}`;
  return `…/${parts.slice(-2).join('/')}`;
}

/** The words of a finding: its title, its explanation and what fixes it. */
export function findingText(_id: string, kind: string, subject: string, count: number): FindingTexts {
  const shoppers = countedNoun(count, 'shopper');
  const s = subject || 'something';
  switch (kind) {
    case 'no_results':
      return {
        title: `${shoppers} searched “${s}” and found nothing`,
        text: 'They asked for it in their own words and your search came back empty. If you sell it under another name, a synonym in Orvane Search sends them to it. If you do not sell it, that is demand worth knowing about.',
        fix: 'Add a synonym in Orvane',
      };
    case 'not_found':
      return {
        title: `${shoppers} landed on a broken link: ${shortPath(s)}`,
        text: `The page ${s} no longer exists, and people are still being sent to it, most likely from an old link, an email or an ad. A redirect in Orvane takes them to the right page instead of a dead end.`,
        fix: 'Add a redirect in Orvane',
      };
    case 'sold_out':
      return {
        title: `${shoppers} wanted “${s}”, and it is sold out`,
        text: 'They opened it and could not buy it. Back in stock in Orvane lets them leave an email, so the sale is waiting for you when it returns.',
        fix: 'Turn on Back in stock',
      };
    default:
      return {
        title: `${shoppers} clicked something that did not respond`,
        text: `Several quick clicks in the same place on ${s}: something there looks clickable and is not, or is too slow to answer. Open that page on a phone and try what they tried.`,
        fix: 'See it in Orvane',
      };
  }
}

/** The subject an event's problem is counted under, or null for other activities. */
function subjectOf(e: ActivityEvent): string | null {
  switch (e.activity) {
    case 'no_results':
      return (text(e.query) ?? text(e.detail) ?? '').trim().toLowerCase();
    case 'not_found':
      return text(e.path) ?? text(e.detail) ?? '';
    case 'sold_out':
      return text(e.product) ?? text(e.detail) ?? '';
    case 'rage_click':
      return text(e.product) ?? text(e.collection) ?? text(e.detail) ?? 'a page';
    default:
      return null;
  }
}

function serviceSubject(f: ServiceFinding): string {
  const key = typeof f.key === 'string' ? f.key : '';
  if (f.kind === 'no_results') return key.trim().toLowerCase();
  if (f.kind === 'sold_out') return text(f.title) ?? key;
  return key;
}

/**
 * Opens the findings store of one store. `threshold` answers the setting
 * `jobAfter`; its subscribers hear whenever the findings or jobs may read differently.
 */
/** `kept` false: the demo's day starts empty at each load and nothing is written, so its figures are the shop's own. */
export function openAssistant(handle: string, threshold: () => number = () => 5, kept = true): Assistant {
  const heard = new Emitter();
  const onChange = () => heard.fire();
  const key = ASSISTANT_KEY_PREFIX + handle;
  const record: AssistantRecord = kept ? loadRecord(key) : { days: {}, reported: null, fixes: [] };
  let dirty = false;

  const now = () => seams().clock.now();
  const todayKey = () => storeDayKey(now());
  const least = (): number => {
    const n = Math.round(Number(threshold()));
    return Math.max(MIN_SHOPPERS, Number.isFinite(n) && n !== 0 ? n : MIN_SHOPPERS);
  };

  function flush(): void {
    dirty = false;
    const keys = Object.keys(record.days).sort();
    for (const k of keys.slice(0, Math.max(0, keys.length - DAYS_KEPT))) delete record.days[k];
    if (!kept) return;
    try {
      seams().storage.setItem(key, JSON.stringify(record));
    } catch {
      // storage refused: the record in memory goes on
    }
  }

  function dayOf(k: string, orvaneOnly = false): DayRecord {
    let day = record.days[k];
    if (!day) {
      day = emptyDay();
      if (orvaneOnly) day.orvaneOnly = true;
      record.days[k] = day;
    }
    return day;
  }

  function worded(id: string, entry: SeenEntry, count: number): Finding {
    return {
      id,
      kind: entry.kind,
      subject: entry.subject,
      icon: entry.kind,
      count,
      ...findingText(id, entry.kind, entry.subject, count),
      first: typeof entry.first === 'number' ? entry.first : null,
      last: typeof entry.last === 'number' ? entry.last : null,
    };
  }

  function findingsOf(day: DayRecord | undefined): Finding[] {
    if (!day) return [];
    const min = least();
    const off = new Set([...(day.dismissed ?? []), ...(day.fixed ?? [])]);
    const out: Finding[] = [];
    for (const [id, entry] of Object.entries(day.seen ?? {})) {
      const count = countOf(entry);
      if (count >= min && !off.has(id)) out.push(worded(id, entry, count));
    }
    return out.sort((a, b) => b.count - a.count);
  }

  function reportOf(k: string, day: DayRecord | undefined): DayReport {
    return {
      day: k,
      visitors: finiteOr0(day?.visitors),
      carts: finiteOr0(day?.carts),
      orders: finiteOr0(day?.orders),
      revenue: finiteOr0(day?.revenue),
      top: findingsOf(day)[0] ?? null,
      watched: day ? day.orvaneOnly !== true : true,
    };
  }

  /** The sum of an id's counts over the kept days (after `afterDay` when given). */
  function countsOver(id: string, afterDay?: string): number {
    let sum = 0;
    for (const [k, day] of Object.entries(record.days)) {
      if (afterDay !== undefined && k <= afterDay) continue;
      const entry = day.seen?.[id];
      if (entry) sum += countOf(entry);
    }
    return sum;
  }

  function changed(): void {
    flush();
    onChange();
  }

  function note(e: ActivityEvent): void {
    const day = dayOf(storeDayKey(e.t));
    dirty = true;
    day.orvaneOnly = false;
    if (e.activity === 'enter') day.visitors += 1;
    else if (e.activity === 'add_to_cart') day.carts += 1;
    else if (e.activity === 'order') {
      day.orders += 1;
      day.revenue += finiteOr0(e.amount);
    }
    const subject = subjectOf(e);
    if (subject === null) return;
    const id = `${e.activity}:${subject}`;
    day.seen ??= {};
    const entry = (day.seen[id] ??= { kind: e.activity, subject, who: [] });
    if (!Array.isArray(entry.who)) entry.who = [];
    if (typeof entry.first !== 'number') entry.first = e.t;
    entry.last = e.t;
    const who = e.visitor.id;
    if (entry.who.includes(who)) return;
    entry.who.push(who);
    if (countOf(entry) >= least()) onChange();
  }

  function fixed(id: string): void {
    const day = record.days[todayKey()];
    const entry = day?.seen?.[id];
    if (!day || !entry) return;
    day.fixed = [...(day.fixed ?? []).filter((f) => f !== id), id];
    const fix: FixRecord = { id, kind: entry.kind, subject: entry.subject, at: now(), before: countsOver(id) };
    record.fixes = [...record.fixes.filter((f) => f.id !== id), fix].slice(-FIXES_KEPT);
    changed();
  }

  function takeReport(): DayReport | null {
    const today = todayKey();
    const past = Object.keys(record.days).filter((k) => k < today).sort();
    const latest = past[past.length - 1];
    if (latest === undefined || latest === record.reported) return null;
    record.reported = latest;
    flush();
    const day = record.days[latest];
    return finiteOr0(day.visitors) + finiteOr0(day.orders) > 0 ? reportOf(latest, day) : null;
  }

  function jobs(): Job[] {
    const day = record.days[todayKey()];
    const open = findingsOf(day).map((finding) => ({ finding, done: false }));
    if (!day) return open;
    const cleared = new Set(day.cleared ?? []);
    const done = (day.fixed ?? [])
      .filter((id) => day.seen?.[id] && !cleared.has(id))
      .map((id) => ({ finding: worded(id, day.seen[id], countOf(day.seen[id])), done: true }));
    return [...open, ...done];
  }

  function fromOrvane(findings: readonly ServiceFinding[], yesterday: (DayCounts & { day: string }) | null, todayCounts: DayCounts | null): void {
    const tk = todayKey();
    const signature = () => findingsOf(record.days[tk]).map((f) => `${f.id}=${f.count}`).join('|');
    const before = signature();
    const day = dayOf(tk);
    day.seen ??= {};
    for (const f of findings ?? []) {
      const subject = serviceSubject(f);
      if (subject === '') continue;
      const id = `${f.kind}:${subject}`;
      const entry = (day.seen[id] ??= { kind: String(f.kind), subject, who: [] });
      entry.orvane = Math.max(finiteOr0(entry.orvane), finiteOr0(f.visitors));
    }
    const merge = (into: DayRecord, from: DayCounts) => {
      into.visitors = Math.max(finiteOr0(into.visitors), finiteOr0(from.visitors));
      into.carts = Math.max(finiteOr0(into.carts), finiteOr0(from.carts));
      into.orders = Math.max(finiteOr0(into.orders), finiteOr0(from.orders));
      into.revenue = Math.max(finiteOr0(into.revenue), finiteOr0(from.revenue));
    };
    if (todayCounts) merge(day, todayCounts);
    if (yesterday && typeof yesterday.day === 'string' && yesterday.day < tk) merge(dayOf(yesterday.day, true), yesterday);
    dirty = true;
    flush();
    if (signature() !== before) onChange();
  }

  function takeFollowUp(at: number): FollowUp | null {
    const fix = record.fixes.find((f) => !f.told && at - f.at >= FOLLOW_UP_MS);
    if (!fix) return null;
    fix.told = true;
    flush();
    const fixedOn = storeDayKey(fix.at);
    const since = countsOver(fix.id, fixedOn);
    const entry: SeenEntry = { kind: fix.kind, subject: fix.subject, who: [] };
    return { finding: worded(fix.id, entry, since), before: fix.before, since, fixedOn };
  }

  const timer = seams().schedule.every(FLUSH_MS, () => {
    if (dirty) flush();
  });
  const stopHide = seams().onPageHide(() => {
    if (dirty) flush();
  });

  return {
    note,
    findings: () => findingsOf(record.days[todayKey()]),
    dismiss(id) {
      const day = dayOf(todayKey());
      day.dismissed ??= [];
      if (!day.dismissed.includes(id)) day.dismissed.push(id);
      changed();
    },
    takeReport,
    today: () => reportOf(todayKey(), record.days[todayKey()]),
    fixed,
    clearDone() {
      const day = dayOf(todayKey());
      day.cleared = [...new Set([...(day.cleared ?? []), ...(day.fixed ?? [])])];
      changed();
    },
    unfix(id) {
      const day = record.days[todayKey()];
      if (day?.fixed) day.fixed = day.fixed.filter((f) => f !== id);
      record.fixes = record.fixes.filter((f) => f.id !== id);
      changed();
    },
    jobs,
    fromOrvane,
    takeFollowUp,
    subscribe(cb) {
      const listening = heard.listen(cb);
      return () => listening.dispose();
    },
    dispose() {
      timer.dispose();
      stopHide();
      if (dirty) flush();
    },
  };
}
