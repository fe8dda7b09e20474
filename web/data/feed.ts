// The activity feed: polls the service's record of what visitors do and turns
// it into time-ordered ActivityEvents, one Visitor per visit. Every text that
// comes from visitors stays plain data here and must be shown as text.
import { seams, type Seams } from './seams';
import type {
  ActivityEvent, JsonObject, ToolAnswer, TrafficSource, Visitor, VisitorLook, WhyCode,
} from './types';
import { isObject } from './json';
import { saneQuantity } from './quantities';

export const PAGES_PER_CHECK = 3;
export const PAGE_SIZE = 500;
export const FIRST_WINDOW_MINUTES = 5;
/** How long events of an order's buyer wait for the order itself. */
export const ORDER_WAIT = 180_000;
/** A visit ends after this long without an event. */
export const VISIT_GAP = 1_800_000;
/** Events stamped further back than a day, or ahead by more than an hour of clock drift, are not today's. */
export const EVENT_PAST_LIMIT = 86_400_000;
export const EVENT_AHEAD_LIMIT = 3_600_000;

const SEEN_MAX = 20_000;
const SEEN_KEEP = 10_000;
const BUYERS_MAX = 5_000;
const BUYERS_KEEP = 2_500;
const VISITS_MAX = 3_000;

export const SKIN_COLOURS = ['#f3d2b4', '#e8b98f', '#d19a6e', '#a8704a', '#7c4f33', '#f0c9a8'] as const;
export const HAIR_COLOURS = ['#2d2a30', '#5a4038', '#8a5a3a', '#c98a4a', '#d9c7a8', '#9a9aa0', '#a5583a'] as const;
export const TOP_COLOURS = [
  '#5b7fbf', '#d9534f', '#e8a33d', '#3f8f8a', '#c96f8f', '#8a6fbf', '#7a9a6a', '#e9d8c0', '#3d6a4a', '#e8843a',
] as const;
export const BOTTOM_COLOURS = ['#3d4a5c', '#c9a878', '#5a6a8a', '#7a5a4a', '#9aa0a8', '#3a5a5a'] as const;

export const RAW_EVENT_ACTIVITY: Readonly<Record<string, string>> = Object.freeze({
  session_start: 'enter',
  filter_apply: 'filter',
  filter_remove: 'filter_remove',
  filter_clear: 'filter_remove',
  sort_change: 'sort_change',
  pagination: 'next_page',
  cart_add: 'add_to_cart',
  cart_remove: 'remove_from_cart',
  wishlist_add: 'wishlist',
  wishlist_remove: 'wishlist_remove',
  purchase: 'order',
  quick_view: 'product_view',
  banner_click: 'promotion',
  widget_subscribe: 'back_in_stock',
  checkout_clicked: 'checkout',
  cart_opened: 'cart_drawer',
  page_scrolled: 'scroll',
  rage_clicked: 'rage_click',
  page_reloaded: 'reload',
  product_video_played: 'video',
  card_variant_previewed: 'variant_preview',
  size_guide_opened: 'size_guide',
});

export const SURFACE_ACTIVITY: Readonly<Record<string, string>> = Object.freeze({
  homepage: 'homepage',
  plp: 'collection',
  pdp: 'product_view',
  cart_page: 'cart_page',
  not_found: 'not_found',
  bundle_listing_page: 'bundle',
});

/** The social sites' domains: a referrer counts as social when its host is one of them or a subdomain. */
const SOCIAL_DOMAINS = [
  'facebook.com', 'fb.com', 'instagram.com', 'twitter.com', 'x.com', 't.co', 'reddit.com', 'redd.it',
  'linkedin.com', 'lnkd.in', 'snapchat.com', 'threads.net', 'threads.com',
];

/** Host labels of mail web clients ("mail.google.com", "gmail.com", "webmail.example.org"). */
const MAIL_LABELS = ['mail', 'webmail', 'gmail', 'googlemail', 'hotmail', 'ymail'];

const SEARCH_LABELS = ['google', 'bing', 'duckduckgo', 'yahoo', 'ecosia', 'baidu', 'yandex'];
const VIDEO_LABELS = ['youtube', 'youtu', 'tiktok', 'vimeo'];
const PINBOARD_LABELS = ['pinterest'];

/** Android apps whose package does not name their site the way a host would. */
const APP_SOURCES: Readonly<Record<string, TrafficSource>> = {
  'com.google.android.gm': 'email',
  'com.google.android.youtube': 'video',
  'com.google.android.googlequicksearchbox': 'search',
  'com.zhiliaoapp.musically': 'video',
  'com.ss.android.ugc.trill': 'video',
};

/** The Android app a referrer of the form "android-app://com.facebook.katana/" names, or null. */
function androidPackage(referrer: string): string | null {
  const m = /^android-app:\/\/([a-z0-9_.]+)/.exec(referrer);
  return m ? m[1] : null;
}

function isOnDomain(host: string, domains: readonly string[]): boolean {
  return domains.some((d) => host === d || host.endsWith(`.${d}`));
}

export type RawEvent = JsonObject;
export type RawSession = JsonObject;

/** What the feed needs of an account. */
export interface FeedAccount {
  call(store: string | null, tool: string, args?: JsonObject): Promise<ToolAnswer>;
}

export class PollError extends Error {
  readonly why: WhyCode;
  readonly wait?: number;
  constructor(why: WhyCode, wait: number | undefined, message: string) {
    super(message);
    this.name = 'PollError';
    this.why = why;
    if (wait !== undefined) this.wait = wait;
  }
}

function text(v: unknown): string | undefined {
  return typeof v === 'string' && v !== '' ? v : undefined;
}

function num(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

function lookup(table: Readonly<Record<string, string>>, key: unknown): string | undefined {
  return typeof key === 'string' && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

/** 32-bit FNV-1a over UTF-16 code units. */
export function fnv1a(s: string): number {
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619) >>> 0;
  return h >>> 0;
}

/** A figure's look, the same for the same id on every run. */
export function lookFromId(id: string): VisitorLook {
  const h = fnv1a(id);
  const pick = <T>(table: readonly T[], s: number): T => table[(h >>> s) % table.length];
  return {
    skin: pick(SKIN_COLOURS, 0),
    hair: pick(HAIR_COLOURS, 5),
    hairStyle: (h >>> 10) % 6,
    top: pick(TOP_COLOURS, 15),
    bottom: pick(BOTTOM_COLOURS, 22),
  };
}

/** The traffic source of a visit from its referrer and campaign tags. */
export function trafficSource(referrer: unknown, utm: unknown): TrafficSource {
  const r = typeof referrer === 'string' ? referrer.trim().toLowerCase() : '';
  const medium = isObject(utm) ? utm.medium : undefined;
  const m = typeof medium === 'string' ? medium.toLowerCase() : '';
  const any = (s: string, names: string[]) => names.some((n) => s.includes(n));
  // an app stands where a site would: its package is its domain read backwards
  const app = androidPackage(r);
  const host = app ? app.split('.').reverse().join('.') : (referrerHost(r) ?? '').toLowerCase();
  // Hosts are matched by whole labels and never the path or query, so "bingo.com",
  // "microsoft.com" and "example.com/?q=google" are no search, X or mail client.
  const labels = host.split('.');
  const named = (names: readonly string[]) => labels.some((label) => names.includes(label));
  const appSource = app && Object.prototype.hasOwnProperty.call(APP_SOURCES, app) ? APP_SOURCES[app] : null;
  if (any(m, ['email', 'newsletter', 'klaviyo']) || appSource === 'email' || named(MAIL_LABELS)) return 'email';
  if (any(m, ['cpc', 'ppc', 'paid']) || m.endsWith('ad') || m.endsWith('ads')) return 'ad';
  if (appSource) return appSource;
  if (named(SEARCH_LABELS)) return 'search';
  if (named(VIDEO_LABELS)) return 'video';
  if (named(PINBOARD_LABELS)) return 'pinboard';
  if (isOnDomain(host, SOCIAL_DOMAINS)) return 'social';
  return r !== '' ? 'referral' : 'direct';
}

function stripWww(host: string): string {
  return host.startsWith('www.') ? host.slice(4) : host;
}

/** The referring host without "www.", or null. */
export function referrerHost(referrer: unknown): string | null {
  if (typeof referrer !== 'string' || referrer === '') return null;
  let url: URL | null = null;
  try {
    url = new URL(referrer);
  } catch {
    url = null;
  }
  let host: string;
  if (url) {
    host = stripWww(url.hostname);
  } else {
    host = referrer.replace(/^https?:\/\//, '');
    host = stripWww(host);
    const slash = host.indexOf('/');
    if (slash >= 0) host = host.slice(0, slash);
  }
  return host === '' ? null : host;
}

/** The raw product handle in a "/products/<handle>" path, or undefined. */
export function productHandleOfPath(path: unknown): string | undefined {
  if (typeof path !== 'string') return undefined;
  const at = path.indexOf('/products/');
  if (at < 0) return undefined;
  const rest = path.slice(at + '/products/'.length);
  const end = rest.search(/[/?#]/);
  const raw = end < 0 ? rest : rest.slice(0, end);
  return raw === '' ? undefined : raw;
}

function decoded(raw: string): string {
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

const ORDER_GID = /^gid:\/\/shopify\/(?:OrderIdentity|Order)\/(\d+)$/;

/** The order number in a visitor key that is an order's global id, or undefined. */
export function orderOfGid(key: string): string | undefined {
  const m = ORDER_GID.exec(key);
  return m ? m[1] : undefined;
}

/** The order number of an order id: its trailing digits, else the whole text. */
export function orderNumberOf(id: unknown): string | undefined {
  if (typeof id !== 'string' && !(typeof id === 'number' && Number.isFinite(id))) return undefined;
  const s = String(id);
  const m = /(\d+)$/.exec(s);
  if (m) return m[1];
  return s !== '' ? s : undefined;
}

/** `props.in_stock` when it is a flag. */
export function inStockFlag(e: RawEvent): boolean | undefined {
  const p = e.props;
  return isObject(p) && typeof p.in_stock === 'boolean' ? p.in_stock : undefined;
}

/** The page's activity of a raw event, or undefined. */
export function activityOf(e: RawEvent): string | undefined {
  switch (e.type) {
    case 'page_view':
      return lookup(SURFACE_ACTIVITY, e.surface);
    case 'search':
      if (e.zero_results === true || e.results === 0) return 'no_results';
      return e.surface === 'instant_search' ? 'instant_search' : 'search';
    case 'click': {
      const p = isObject(e.product) ? e.product : {};
      return text(p.handle) || text(p.title) ? 'product_click' : undefined;
    }
    case 'variant_selected':
      return inStockFlag(e) === false ? 'sold_out' : 'option';
    case 'widget_shown':
    case 'widget_accepted': {
      const t = isObject(e.widget) ? e.widget.type : undefined;
      if (t === 'bundle') return 'bundle';
      if (t === 'banner' || t === 'countdown') return 'promotion';
      return undefined;
    }
    default:
      return lookup(RAW_EVENT_ACTIVITY, e.type);
  }
}

function timeOf(v: unknown): number {
  return typeof v === 'string' ? Date.parse(v) : NaN;
}

/** A Visitor for a new visit, from its session (defaults without one). */
export function visitorFor(key: string, session: unknown): Visitor {
  const s = isObject(session) ? session : {};
  const utm = isObject(s.utm) ? s.utm : {};
  const v: Visitor = {
    id: key,
    name: null,
    email: null,
    returning: s.returning === true,
    device: s.device === 'mobile' || s.device === 'tablet' ? 'mobile' : 'desktop',
    source: trafficSource(s.referrer, s.utm),
    vip: false,
    lifetimeSpend: 0,
    orders: 0,
    factsKnown: false,
    signedIn: s.customer === true,
    look: lookFromId(key),
    referrer: referrerHost(s.referrer),
    utm: null,
  };
  const browser = text(s.browser);
  if (browser) v.browser = browser;
  const city = text(s.city);
  const country = text(s.country);
  if (city || country) v.location = { city: city ?? '', country: country ?? '' };
  const us = text(utm.source);
  const um = text(utm.medium);
  const uc = text(utm.campaign);
  if (us || um || uc) v.utm = { source: us ?? '', medium: um ?? '', campaign: uc ?? '' };
  const start = timeOf(s.visit_started_at);
  if (Number.isFinite(start)) v.sessionStart = start;
  return v;
}

/** The ActivityEvent of a raw event. */
export function eventOf(e: RawEvent, t: number, visitor: Visitor, act: string): ActivityEvent {
  const ev: ActivityEvent = { t, visitor, activity: act };
  const order = isObject(e.order) ? e.order : {};
  let product: JsonObject | undefined = isObject(e.product) ? e.product : undefined;
  if (!product && Array.isArray(order.products) && isObject(order.products[0])) {
    const first = order.products[0];
    product = { handle: first.handle, title: first.title };
  }
  if (product) {
    const title = text(product.title);
    if (title) ev.product = title;
    const handle = text(product.handle);
    if (handle) ev.handle = handle;
    const image = text(product.image);
    if (image) ev.image = image;
    const price = num(product.price);
    if (price !== undefined) ev.price = price;
  }
  if (ev.handle === undefined && (act === 'product_view' || act === 'option' || act === 'sold_out')) {
    const raw = productHandleOfPath(e.path);
    if (raw !== undefined) ev.handle = decoded(raw);
  }
  const option = text(e.option);
  if (option) ev.option = option;
  if (isObject(e.collection)) {
    const c = text(e.collection.title) ?? text(e.collection.handle);
    if (c) ev.collection = c;
  }
  const query = text(e.query);
  if (query) ev.query = query;
  const results = num(e.results);
  if (results !== undefined) ev.results = results;
  else if (e.zero_results === true) ev.results = 0;
  if (typeof e.filter === 'string') {
    if (e.filter !== '') ev.filter = e.filter;
  } else if (isObject(e.filter)) {
    const k = text(e.filter.key);
    const v = text(e.filter.value);
    const f = k && v ? `${k}:${v}` : k ?? v;
    if (f) ev.filter = f;
  }
  if (typeof e.sort === 'string') {
    if (e.sort !== '') ev.sort = e.sort;
  } else if (isObject(e.sort)) {
    const to = text(e.sort.to);
    if (to) ev.sort = to;
  }
  const path = text(e.path);
  if (path) ev.path = path;
  const percent = num(e.percent);
  if (percent !== undefined) ev.percent = percent;
  const page = num(e.page);
  if (page !== undefined) ev.page = page;
  if (act === 'order') {
    const amount = order.amount !== undefined && order.amount !== null ? order.amount : e.amount;
    const sane = saneQuantity(amount);
    if (sane !== undefined) ev.amount = sane;
  }
  const detail = ev.product ?? ev.query ?? ev.collection ?? ev.path ?? ev.filter;
  if (detail !== undefined) ev.detail = detail;
  return ev;
}

function byTime<T>(items: T[], timeOf: (x: T) => number): T[] {
  // Array.prototype.sort is stable; unreadable times go last
  const key = (x: T) => {
    const t = timeOf(x);
    return Number.isFinite(t) ? t : Infinity;
  };
  return items.sort((a, b) => {
    const ka = key(a);
    const kb = key(b);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
  });
}

function keepLast<T>(items: Iterable<T>, n: number): T[] {
  const all = [...items];
  return all.slice(Math.max(0, all.length - n));
}

export class ActivityFeed {
  readonly account: FeedAccount;
  readonly store: string;
  cursor: string | null = null;
  private seen = new Set<string>();
  private visitors = new Map<string, { v: Visitor; last: number }>();
  private buyers = new Map<string, string>();
  private waiting: { e: RawEvent; order: string; until: number }[] = [];
  /** Called when a visitor already on screen signs in during the visit. */
  onSignIn: ((v: Visitor) => void) | null = null;
  private readonly seams: () => Seams;

  constructor(account: FeedAccount, store: string, seamsOf: () => Seams = seams) {
    this.account = account;
    this.store = store;
    this.seams = seamsOf;
  }

  private now(): number {
    return this.seams().clock.now();
  }

  /** New events since the last poll, in time order; fails with a PollError. */
  async poll(_now?: number): Promise<ActivityEvent[]> {
    const out: ActivityEvent[] = [];
    for (let page = 0; page < PAGES_PER_CHECK; page++) {
      const args: JsonObject = this.cursor
        ? { cursor: this.cursor, limit: PAGE_SIZE }
        : { since_minutes: FIRST_WINDOW_MINUTES, limit: PAGE_SIZE };
      const r = await this.account.call(this.store, 'get_visitor_activity', args);
      if (!r.ok) {
        if (r.why === 'failed' && this.cursor && /cursor/i.test(r.text)) {
          // an expired or bad cursor: ask again from the last minutes
          this.cursor = null;
          continue;
        }
        if (page === 0) throw new PollError(r.why, r.wait, r.text);
        return out;
      }
      const cursor = text(r.data.cursor);
      if (cursor) this.cursor = cursor;
      for (const ev of this.events(r.data)) out.push(ev);
      if (r.data.more !== true) break;
    }
    return out;
  }

  /** The new events of one answer page, sorted by time. */
  events(page: JsonObject): ActivityEvent[] {
    const sessions = isObject(page.sessions) ? page.sessions : {};
    const raw = Array.isArray(page.events) ? page.events.filter(isObject) : [];
    const out: ActivityEvent[] = [];
    for (const e of byTime(raw, (x) => timeOf(x.at))) this.safely(e, sessions, out, false);
    const now = this.now();
    const still: typeof this.waiting = [];
    for (const w of this.waiting) {
      if (this.buyers.has(w.order)) this.safely(w.e, sessions, out, true);
      else if (w.until > now) still.push(w);
    }
    this.waiting = still;
    byTime(out, (x) => x.t);
    this.bound(now);
    return out;
  }

  private safely(e: RawEvent, sessions: JsonObject, out: ActivityEvent[], replay: boolean): void {
    try {
      this.one(e, sessions, out, replay);
    } catch {
      // one unreadable event never stops the others
    }
  }

  private bound(now: number): void {
    if (this.buyers.size > BUYERS_MAX) this.buyers = new Map(keepLast(this.buyers, BUYERS_KEEP));
    if (this.seen.size > SEEN_MAX) this.seen = new Set(keepLast(this.seen, SEEN_KEEP));
    if (this.visitors.size > VISITS_MAX) {
      for (const [k, entry] of this.visitors) if (entry.last < now - VISIT_GAP) this.visitors.delete(k);
    }
  }

  /** Handles one raw event, appending what it gives to `out`. */
  one(e: RawEvent, sessions: JsonObject, out: ActivityEvent[], replay: boolean): void {
    const id = e.id;
    if (!((typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id) && id !== 0))) return;
    const idKey = String(id);
    if (!replay) {
      if (this.seen.has(idKey)) return;
      this.seen.add(idKey);
    }
    let key = text(e.visitor_id) ?? text(e.session_id);
    const act = activityOf(e);
    const t = timeOf(e.at);
    if (!key || !act || !Number.isFinite(t)) return;
    const now = this.now();
    if (t < now - EVENT_PAST_LIMIT || t > now + EVENT_AHEAD_LIMIT) return;
    if (act !== 'order') {
      const n = orderOfGid(key);
      if (n !== undefined) {
        const buyer = this.buyers.get(n);
        if (buyer === undefined) {
          if (!replay) this.waiting.push({ e, order: n, until: this.now() + ORDER_WAIT });
          return;
        }
        key = buyer;
      }
    } else {
      const n = orderNumberOf(isObject(e.order) ? e.order.id : undefined);
      if (n !== undefined) {
        this.buyers.delete(n);
        this.buyers.set(n, key);
      }
    }
    const session = Object.prototype.hasOwnProperty.call(sessions, key) ? sessions[key] : undefined;
    const entry = this.visitors.get(key);
    const isNew = !entry || t > entry.last + VISIT_GAP;
    const visitor = isNew ? visitorFor(key, session) : entry.v;
    this.visitors.set(key, { v: visitor, last: entry && !isNew ? Math.max(t, entry.last) : t });
    if (!isNew && !visitor.signedIn && isObject(session) && session.customer === true) {
      visitor.signedIn = true;
      this.onSignIn?.(visitor);
    }
    if (act === 'enter' && !isNew) return;
    if (isNew && act !== 'enter') out.push({ t: t - 1, visitor, activity: 'enter' });
    out.push(eventOf(e, t, visitor, act));
  }
}
