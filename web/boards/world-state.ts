// What the shop's decorations know besides the day's statistics: the store's
// hour, hidden customer details, the fixes that earned a stamp, arrange mode;
// and the per-store record of the choices made on them (the framed product,
// the monthly goal, the open sign's word, the staff outfit).
import { storeHourOfDay } from '../data/clock';
import { isObject } from '../data/json';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { seams } from '../data/seams';
import { currentSummary } from '../data/summary';
import type { StoreIdentity } from '../toolkit/identity';

export interface EarnedFix {
  title: string;
  /** When it was earned, in milliseconds. */
  t: number;
}

export interface WorldState {
  /** The store's hour with the minutes as a fraction; null: read the store clock. */
  hour: number | null;
  hidden: boolean;
  fixes: readonly EarnedFix[];
  arranging: boolean;
  /** The store the shop stands for (its build's identity); null: none built yet. */
  store: Readonly<StoreIdentity> | null;
}

export type WorldStatePatch = Partial<WorldState>;

/**
 * One world's decoration state, written only through `set`, and the choices
 * made on the decorations while no store is named (nothing is stored for the
 * stand-in: those last as long as the world). The scene's world keeps one in
 * its display registry.
 */
export class WorldRecord {
  private readonly current: WorldState = { hour: null, hidden: false, fixes: [], arranging: false, store: null };
  private unstored: DecoPrefs = {};

  get state(): Readonly<WorldState> {
    return this.current;
  }

  /** Lays the patch over the world state, then has every live display redraw. */
  set(patch: WorldStatePatch): void {
    Object.assign(this.current, patch);
    liveStats.touch();
  }

  hour(): number {
    return this.current.hour ?? storeHourOfDay();
  }

  isEvening(): boolean {
    const h = this.hour();
    return h >= 17.5 || h < 7;
  }

  /** The shown store's key for its stored choices; "" without a store. */
  storeKey(): string {
    return decoStoreKey(this.current.store);
  }

  /** The shown store's stored choices; anything unreadable is an empty record. */
  prefs(): DecoPrefs {
    const store = this.storeKey();
    if (!store) return { ...this.unstored };
    try {
      const raw = seams().storage.getItem(DECO_KEY_PREFIX + store);
      if (raw === null) return {};
      const parsed: unknown = JSON.parse(raw);
      return isObject(parsed) ? (parsed as DecoPrefs) : {};
    } catch {
      return {};
    }
  }

  /** Lays the patch over the stored choices (a refused write loses it) and has the displays redraw. */
  savePrefs(patch: DecoPrefs): void {
    const store = this.storeKey();
    if (!store) this.unstored = { ...this.unstored, ...patch };
    else try {
      seams().storage.setItem(DECO_KEY_PREFIX + store, JSON.stringify({ ...this.prefs(), ...patch }));
    } catch {
      // storage refused: the change is lost, the displays still redraw
    }
    liveStats.touch();
  }
}

/** Today's recent promotion, else the summary's unless it has ended; null without one. */
export function activePromotion(data: Pick<LiveStatsData, 'promo'>): string | null {
  if (data.promo) return data.promo;
  const promo = currentSummary()?.promotion;
  if (!promo) return null;
  if (promo.ends_at) {
    const ends = Date.parse(promo.ends_at);
    if (Number.isFinite(ends) && ends < seams().clock.now()) return null;
  }
  return promo.name;
}

// ---- the stored choices

export const GOAL_SIZES: readonly number[] = Object.freeze([25, 50, 100, 250, 500, 1000]);
export const DEFAULT_GOAL = 50;

export const DOOR_WORDS: readonly string[] = Object.freeze(['open', 'welcome', 'come in', 'hello']);

export interface StaffOutfit {
  name: string;
  /** null: the store's brand colour. */
  colour: string | null;
  label: string;
}

export const STAFF_OUTFITS: readonly Readonly<StaffOutfit>[] = Object.freeze([
  { name: 'Sam', colour: null, label: 'an apron in your colour' },
  { name: 'Alex', colour: '#4c857d', label: 'a teal apron' },
  { name: 'Robin', colour: '#cc6a4b', label: 'a terracotta apron' },
  { name: 'Jo', colour: '#e4ad44', label: 'a mustard apron' },
  { name: 'Kit', colour: '#5f7682', label: 'a slate apron' },
].map((o) => Object.freeze(o)));

export interface DecoPrefs {
  pick?: number;
  goal?: number;
  word?: number;
  outfit?: number;
}

export const DECO_KEY_PREFIX = 'pevex.acc.v1.';

/** A store's handle, else its domain, else its name; "" without a store. */
export function decoStoreKey(store: Readonly<StoreIdentity> | null): string {
  return store ? store.handle || store.domain || store.name || '' : '';
}

// Stored values are read leniently: whatever is not usable falls back.

const whole = (v: unknown): number => (typeof v === 'number' && Number.isInteger(v) ? v : 0);

/** A non-negative remainder, so a stored −1 wraps to the last entry. */
export function modulo(n: number, m: number): number {
  return ((n % m) + m) % m;
}

/** Which of `count` top products with a picture the frame shows. */
export function pickIndex(prefs: DecoPrefs, count: number): number {
  return count > 0 ? modulo(whole(prefs.pick), count) : 0;
}

export function goalOf(prefs: DecoPrefs): number {
  const g = prefs.goal;
  return typeof g === 'number' && Number.isFinite(g) && g > 0 ? g : DEFAULT_GOAL;
}

/** The goal after this one, wrapping from the largest to the smallest; an off-list goal goes to the smallest. */
export function nextGoal(goal: number): number {
  const i = GOAL_SIZES.indexOf(goal);
  return i < 0 ? GOAL_SIZES[0] : GOAL_SIZES[(i + 1) % GOAL_SIZES.length];
}

export function doorWordIndex(prefs: DecoPrefs): number {
  return modulo(whole(prefs.word), DOOR_WORDS.length);
}

export function doorWord(prefs: DecoPrefs): string {
  return DOOR_WORDS[doorWordIndex(prefs)];
}

export function outfitIndex(prefs: DecoPrefs): number {
  return modulo(whole(prefs.outfit), STAFF_OUTFITS.length);
}
