// The settings record: normalised on every read and change, kept in local
// storage, and followed across the two windows through storage events.
import { seams, type Seams } from './seams';
import {
  LEGACY_SPEED_STEPS, LOOK_IDS, NOTIFY_KINDS, RATE_SCALE, SOUND_NAMES, SPEED_STEPS,
  STEP_HIDDEN_DEFAULT, STEP_OPEN_DEFAULT, STORE_TYPES,
} from './vocabulary';
import type { JsonObject, NotifyKind, Settings, SettingsKey, SoundName } from './types';
import { isObject as isRecord } from './json';

export const SETTINGS_KEY = 'lumisk-pevex.settings.v1';

function allOn<K extends string>(names: readonly K[]): Record<K, boolean> {
  const out = {} as Record<K, boolean>;
  for (const n of names) out[n] = true;
  return out;
}

export const SETTINGS_DEFAULTS: Readonly<Settings> = Object.freeze({
  rateOpen: STEP_OPEN_DEFAULT,
  rateScale: RATE_SCALE,
  rateHidden: STEP_HIDDEN_DEFAULT,
  lowCredits: 50,
  maxShoppers: 30,
  prioritise: 'everyone',
  replayWhenEmpty: true,
  hideDetails: false,
  hoverTags: true,
  dayNight: true,
  seasons: true,
  shareUsage: true,
  assistant: true,
  jobAfter: 5,
  dailyReport: true,
  notify: true,
  notifyOn: Object.freeze(allOn(NOTIFY_KINDS)) as Record<NotifyKind, boolean>,
  sound: true,
  volume: 0.7,
  sounds: Object.freeze(allOn(SOUND_NAMES)) as Record<SoundName, boolean>,
  look: 'soft-clay',
  storeType: 'fashion',
  feedOpen: true,
  feedFilter: 'all',
} satisfies Settings);

/** Field names in their stored order. */
export const SETTINGS_FIELDS: readonly SettingsKey[] = Object.freeze(Object.keys(SETTINGS_DEFAULTS) as SettingsKey[]);

const PRIORITISE = ['everyone', 'cart', 'returning', 'vip'] as const;
const FEED_FILTERS = ['all', 'order', 'cart', 'problem'] as const;

function finite(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

/** Rounded half up and held in [lo, hi]; anything but a finite number gives `def`. */
function intIn(v: unknown, lo: number, hi: number, def: number): number {
  if (!finite(v)) return def;
  const r = Math.floor(v + 0.5);
  return Math.min(hi, Math.max(lo, r));
}

function flag(v: unknown, def: boolean): boolean {
  return typeof v === 'boolean' ? v : def;
}

function choice<T extends string>(v: unknown, members: readonly T[], def: T): T {
  return typeof v === 'string' && (members as readonly string[]).includes(v) ? (v as T) : def;
}

function flagSet<K extends string>(v: unknown, names: readonly K[]): Record<K, boolean> {
  const src = isRecord(v) ? v : {};
  const out = {} as Record<K, boolean>;
  for (const n of names) {
    const s = Object.prototype.hasOwnProperty.call(src, n) ? src[n] : undefined;
    out[n] = typeof s === 'boolean' ? s : true;
  }
  return out;
}

function rate(v: unknown, scale: unknown, def: number): number {
  if (scale === RATE_SCALE) return intIn(v, 0, SPEED_STEPS.length - 1, def);
  if (!Number.isInteger(v) || (v as number) < 0 || (v as number) >= LEGACY_SPEED_STEPS.length) return def;
  return SPEED_STEPS.indexOf(LEGACY_SPEED_STEPS[v as number]);
}

/** Any value to a complete, valid Settings record; unknown fields are dropped. */
export function normaliseSettings(raw: unknown): Settings {
  const r = isRecord(raw) ? raw : {};
  const d = SETTINGS_DEFAULTS;
  return {
    rateOpen: rate(r.rateOpen, r.rateScale, d.rateOpen),
    rateScale: RATE_SCALE,
    rateHidden: rate(r.rateHidden, r.rateScale, d.rateHidden),
    lowCredits: intIn(r.lowCredits, 0, 500, d.lowCredits),
    maxShoppers: intIn(r.maxShoppers, 5, 60, d.maxShoppers),
    prioritise: choice(r.prioritise, PRIORITISE, d.prioritise),
    replayWhenEmpty: flag(r.replayWhenEmpty, d.replayWhenEmpty),
    hideDetails: flag(r.hideDetails, d.hideDetails),
    hoverTags: flag(r.hoverTags, d.hoverTags),
    dayNight: flag(r.dayNight, d.dayNight),
    seasons: flag(r.seasons, d.seasons),
    shareUsage: flag(r.shareUsage, d.shareUsage),
    assistant: flag(r.assistant, d.assistant),
    jobAfter: intIn(r.jobAfter, 2, 30, d.jobAfter),
    dailyReport: flag(r.dailyReport, d.dailyReport),
    notify: flag(r.notify, d.notify),
    notifyOn: flagSet(r.notifyOn, NOTIFY_KINDS),
    sound: flag(r.sound, d.sound),
    volume: finite(r.volume) ? Math.min(1, Math.max(0, r.volume)) : d.volume,
    sounds: flagSet(r.sounds, SOUND_NAMES),
    look: choice(r.look, LOOK_IDS, d.look),
    storeType: choice(r.storeType, STORE_TYPES, d.storeType),
    feedOpen: flag(r.feedOpen, d.feedOpen),
    feedFilter: choice(r.feedFilter, FEED_FILTERS, d.feedFilter),
  };
}

function sameField(a: unknown, b: unknown): boolean {
  if (isRecord(a) && isRecord(b)) {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) if (a[k] !== b[k]) return false;
    return true;
  }
  return Object.is(a, b);
}

/** Names of the fields that differ, in field order. */
export function changedFields(a: Settings, b: Settings): Set<SettingsKey> {
  const out = new Set<SettingsKey>();
  for (const k of SETTINGS_FIELDS) if (!sameField(a[k], b[k])) out.add(k);
  return out;
}

export type SettingsListener = (s: Settings, changed: Set<SettingsKey>, fromOtherWindow: boolean) => void;

export class SettingsStore {
  private current: Settings;
  private listeners: SettingsListener[] = [];
  private readonly seams: () => Seams;
  private stopStorage: () => void;

  constructor(seamsOf: () => Seams = seams) {
    this.seams = seamsOf;
    this.current = this.load();
    this.stopStorage = this.seams().onStorage((key) => {
      if (key === null || key === SETTINGS_KEY) this.adoptOther();
    });
  }

  /** The current record (read-only for callers). */
  get(): Settings {
    return this.current;
  }

  /** Lays a patch over the record; saves and notifies when anything changed. */
  set(patch: Partial<Settings>): void {
    const next: JsonObject = { ...this.current };
    if (isRecord(patch)) {
      // a field given as undefined is no change, not a reset
      for (const [k, v] of Object.entries(patch)) if (v !== undefined) next[k] = v;
    }
    this.replace(normaliseSettings(next));
  }

  /** Every field back to its default, except the store type. */
  reset(): void {
    this.replace(normaliseSettings({ ...SETTINGS_DEFAULTS, storeType: this.current.storeType }));
  }

  subscribe(cb: SettingsListener): () => void {
    this.listeners.push(cb);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== cb);
    };
  }

  /** Stops following the other window (tests, page teardown). */
  dispose(): void {
    this.stopStorage();
    this.listeners = [];
  }

  private load(): Settings {
    try {
      const text = this.seams().storage.getItem(SETTINGS_KEY);
      return normaliseSettings(text === null ? null : JSON.parse(text));
    } catch {
      return normaliseSettings(null);
    }
  }

  private replace(next: Settings): void {
    const changed = changedFields(this.current, next);
    if (changed.size === 0) return;
    this.current = Object.freeze(next) as Settings;
    try {
      this.seams().storage.setItem(SETTINGS_KEY, JSON.stringify(next));
    } catch {
      // storage full or refused: the change holds for this page only
    }
    this.tell(changed, false);
  }

  private adoptOther(): void {
    const next = this.load();
    const changed = changedFields(this.current, next);
    this.current = Object.freeze(next) as Settings;
    if (changed.size > 0) this.tell(changed, true);
  }

  private tell(changed: Set<SettingsKey>, other: boolean): void {
    for (const cb of [...this.listeners]) cb(this.current, new Set(changed), other);
  }
}

let instance: SettingsStore | null = null;

function store(): SettingsStore {
  instance ??= new SettingsStore();
  return instance;
}

/** The page's settings store, made on first use. */
export const settingsStore = {
  get: (): Settings => store().get(),
  set: (patch: Partial<Settings>): void => store().set(patch),
  reset: (): void => store().reset(),
  subscribe: (cb: SettingsListener): (() => void) => store().subscribe(cb),
};

/** Forgets the page's store so the next use loads again (tests). */
export function dropSettingsStore(): void {
  instance?.dispose();
  instance = null;
}
