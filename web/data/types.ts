// Records shared by the whole page. Data modules make them; the scene, the
// controller and the panels read them. Visitor-typed texts (queries, paths,
// names, cities, referrers) are plain data: render them as text, never markup.

export type NotifyKind = 'order' | 'enter' | 'leave' | 'add_to_cart' | 'not_found' | 'no_results';
export type SoundName = 'bell' | 'coin' | 'pop' | 'tick' | 'oops' | 'empty' | 'bye';
export type LookId = 'soft-clay' | 'village';
export type StoreType =
  | 'fashion' | 'beauty' | 'home' | 'electronics' | 'food' | 'auto' | 'music'
  | 'crafts' | 'jewellery' | 'sports' | 'pets' | 'toys' | 'general';

/** One row of the activity vocabulary. `station` is the only field ever rewritten. */
export interface ActivityInfo {
  label: string;
  station: string;
  pose: string;
  secs: number;
  sound?: SoundName;
  notify?: boolean;
}

export interface VisitorLook {
  skin: string;
  hair: string;
  hairStyle: number;
  top: string;
  bottom: string;
}

export type TrafficSource =
  | 'email' | 'ad' | 'search' | 'video' | 'pinboard' | 'social' | 'referral' | 'direct';

/** Who a shopper stands for; all events of one visit share one record. */
export interface Visitor {
  id: string;
  name: string | null;
  email: string | null;
  returning: boolean;
  device: 'mobile' | 'desktop';
  source: TrafficSource;
  vip: boolean;
  lifetimeSpend: number;
  orders: number;
  factsKnown: boolean;
  signedIn: boolean;
  look: VisitorLook;
  browser?: string;
  location?: { city: string; country: string };
  referrer: string | null;
  utm: { source: string; medium: string; campaign: string } | null;
  sessionStart?: number;
}

/** One step of one visitor. */
export interface ActivityEvent {
  t: number;
  visitor: Visitor;
  activity: string;
  product?: string;
  handle?: string;
  image?: string;
  price?: number;
  option?: string;
  collection?: string;
  query?: string;
  results?: number;
  filter?: string;
  sort?: string;
  path?: string;
  percent?: number;
  page?: number;
  amount?: number;
  detail?: string;
}

/** A connected store as the page keeps it. */
export interface StoreRecord {
  handle: string;
  name: string;
  domain: string;
  logo: string | null;
  color: string | null;
  timeZone: string | null;
  currency: string | null;
  tagline: string;
  type: StoreType;
  typeChosen: boolean;
}

/** A store's credits as last reported. Dates are ms of 00:00 UTC of the day. */
export interface Balance {
  allowance: number;
  used: number;
  extra: number;
  resetsOn: number;
  freeResets: number;
  freeResetsExpire: number | null;
  known: boolean;
}

export type Prioritise = 'everyone' | 'cart' | 'returning' | 'vip';
export type FeedFilter = 'all' | 'order' | 'cart' | 'problem';

/** The page's settings record; never changed in place. Field order is the stored order. */
export interface Settings {
  rateOpen: number;
  rateScale: number;
  rateHidden: number;
  lowCredits: number;
  maxShoppers: number;
  prioritise: Prioritise;
  replayWhenEmpty: boolean;
  hideDetails: boolean;
  hoverTags: boolean;
  dayNight: boolean;
  seasons: boolean;
  shareUsage: boolean;
  assistant: boolean;
  jobAfter: number;
  dailyReport: boolean;
  notify: boolean;
  notifyOn: Record<NotifyKind, boolean>;
  sound: boolean;
  volume: number;
  sounds: Record<SoundName, boolean>;
  look: LookId;
  storeType: StoreType;
  feedOpen: boolean;
  feedFilter: FeedFilter;
}

export type SettingsKey = keyof Settings;

/** The shell's fault words, in their fixed order. */
export type FaultCode =
  | 'not-connected' | 'disconnected' | 'offline' | 'busy' | 'unavailable' | 'declined'
  | 'not-open' | 'timeout' | 'cancelled' | 'already' | 'waiting' | 'not-allowed' | 'failed';

/** The page's failure reasons of tool calls and polls. */
export type WhyCode =
  | 'burst' | 'busy' | 'quota' | 'no-mcp' | 'plan-inactive' | 'not-in-plan' | 'level'
  | 'unavailable' | 'disconnected' | 'not-connected' | 'offline' | 'store-gone' | 'failed';

export interface WhyWait {
  why: WhyCode;
  wait?: number;
}

export type JsonObject = { [key: string]: unknown };

/** The "orvane/usage" metadata entry, as the service may send it. */
export interface UsageMeta {
  limit?: unknown;
  used?: unknown;
  extra_left?: unknown;
  resets_on?: unknown;
  free_resets?: unknown;
  free_resets_expire?: unknown;
  store?: unknown;
  settings_url?: unknown;
  charged_to?: unknown;
  [key: string]: unknown;
}

/** The result of a tool call through the account. */
export type ToolAnswer =
  | { ok: true; data: JsonObject; meta: JsonObject | null }
  | { ok: false; why: WhyCode; wait?: number; text: string; meta?: JsonObject | null };

export type ProfileAnswer =
  | { ok: true; name: string; email: string; orders: number | null; spent: number | null }
  | { ok: false; why: 'not-signed-in' | 'not-recent' | 'cap' | 'unavailable' };

export type ConnectError =
  | 'declined' | 'not-open' | 'timeout' | 'offline' | 'unavailable' | 'plan' | 'already' | 'not-found'
  | 'not-installed' | 'keychain-refused' | 'keychain-silent';

/** The state of the running sign-in or add-store attempt; replaced as a whole. */
export type ConnectState =
  | { step: 'idle' }
  | { step: 'waiting'; address: string | null; returned: boolean }
  | { step: 'connected'; store: StoreRecord }
  | { step: 'failed'; address: string | null; error: ConnectError };

/**
 * What the controller and the connect screens use of any account: the desktop
 * one inside the shell, the memory one in a plain browser and the self-test.
 */
export interface Account {
  stores(): StoreRecord[];
  active(): StoreRecord | null;
  switchTo(handle: string): void;
  disconnect(handle: string): void | Promise<void>;
  connect(address?: string | null): void | Promise<void>;
  cancel(): void | Promise<void>;
  reset(): void;
  state(): ConnectState;
  chooseType(handle: string, type: StoreType): void;
  /** Visitors on a store right now, or null when not known. */
  peek(handle: string): number | null | Promise<number | null>;
  balance(): Balance;
  spend(credits: number): void;
  subscribe(cb: () => void): () => void;
}
