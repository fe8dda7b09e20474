// The demo feed: made-up visitors of the demo store, each playing out a visit
// from entering to leaving, so the shop has life without a connected store.
// Every draw comes from seams().random, so a seeded random gives one story.
import { seams } from './seams';
import { BOTTOM_COLOURS, HAIR_COLOURS, SKIN_COLOURS, TOP_COLOURS } from './feed';
import { DEMO_ACCOUNT_HOST, DEMO_HANDLE } from './memory-account';
import type { ActivityEvent, TrafficSource, Visitor } from './types';

export interface DemoProduct {
  title: string;
  handle: string;
  image: string;
  price: number;
  colors: string[];
  collection: string;
  sizes: string[];
}

/** One step of a made-up visit: an activity with the event fields it carries. */
export type DemoStep = Omit<ActivityEvent, 't' | 'visitor'>;

export interface DemoSession {
  visitor: Visitor;
  steps: DemoStep[];
  nextAt: number;
}

export interface TrafficRow {
  weight: number;
  source: TrafficSource;
  referrer: string | null;
  inApp: string | null;
  /** Fresh campaign tags for one visitor, or null for none. */
  utm: (() => { source: string; medium: string; campaign: string }) | null;
}

const PRODUCT_ROWS: [string, number, string, string[]][] = [
  ['Hazel Cable Cardigan', 118, 'Knitwear', ['Oatmeal', 'Moss']],
  ['Thistle Rib Jumper', 96, 'Knitwear', ['Heather', 'Ink']],
  ['Mallow Mohair Jumper', 124, 'Knitwear', ['Dusty Rose', 'Fog']],
  ['Fernhill Fisherman Sweater', 132, 'Knitwear', ['Natural', 'Charcoal']],
  ['Sorrel Knit Vest', 68, 'Knitwear', ['Rust', 'Oatmeal']],
  ['Damson Button Cardigan', 112, 'Knitwear', ['Damson', 'Navy']],
  ['Meadow Linen Midi Dress', 138, 'Dresses', ['Sage', 'Sand']],
  ['Briar Smocked Dress', 126, 'Dresses', ['Plum Sprig']],
  ['Clover Tiered Dress', 119, 'Dresses', ['Cream Sprig', 'Blue Sprig']],
  ['Rowan Wrap Dress', 142, 'Dresses', ['Rust', 'Bottle Green']],
  ['Juniper Cord Pinafore', 98, 'Dresses', ['Navy', 'Tobacco']],
  ['Wren Linen Shirt', 78, 'Shirts', ['White', 'Sky']],
  ['Pebble Linen Shirt', 78, 'Shirts', ['Stone', 'Olive']],
  ['Bluebell Striped Shirt', 72, 'Shirts', ['Blue Stripe']],
  ['Elder Collarless Blouse', 68, 'Shirts', ['Ecru', 'Black']],
  ['Quince Button Blouse', 74, 'Shirts', ['Mustard', 'Rose']],
  ['Bramble Wool Coat', 248, 'Outerwear', ['Plum', 'Camel']],
  ['Hollow Quilted Jacket', 164, 'Outerwear', ['Olive', 'Navy']],
  ['Larkspur Duffle Coat', 226, 'Outerwear', ['Camel', 'Forest']],
  ['Oakleaf Chore Jacket', 118, 'Outerwear', ['Indigo', 'Ecru']],
  ['Heather Check Scarf', 48, 'Accessories', ['Plum Check', 'Grey Check']],
  ['Acorn Bobble Hat', 36, 'Accessories', ['Mustard', 'Berry']],
  ['Willow Canvas Tote', 42, 'Accessories', ['Natural']],
  ['Chestnut Leather Satchel', 128, 'Accessories', ['Chestnut']],
];

// The catalogue stays empty until the first DemoFeed fills it.
export const DEMO_PRODUCTS: DemoProduct[] = [];
export const DEMO_COLLECTIONS: string[] = [];
export const DEMO_FILTERS: string[] = [];
export const DEMO_SORTS: string[] = [];
export const DEMO_SEARCHES: [query: string, results: number][] = [];
export const DEMO_DEAD_SEARCHES: string[] = [];
export const DEMO_BROKEN_PATHS: string[] = [];
export const DEMO_PROMOTIONS: string[] = [];
export const DEMO_UPSELL = 'Matching scarf';
export const DEMO_CART_OFFER = 'Free shipping over $75';
export const DEMO_BUNDLE = 'Complete the look';
export const DEMO_ADD_ON = 'Free Return Shipping + Package Protection';
export const DEMO_ADD_ON_PRICE = 2.98;

export const AD_CAMPAIGNS = ['knitwear_search', 'wool_coats_search', 'brand_search'];
export const VIDEO_CAMPAIGNS = ['autumn_knits_spark', 'layering_looks_spark'];
export const EMAIL_CAMPAIGNS = ['new_in_knitwear', 'welcome_series', 'back_in_stock_alert'];

export const FIRST_NAMES = [
  'Ava', 'Maya', 'Olivia', 'Emma', 'Sophie', 'Grace', 'Chloe', 'Lily', 'Hannah', 'Nora', 'Ruby', 'Ella',
  'Isla', 'Zoe', 'Clara', 'Megan', 'Jess', 'Priya', 'Leah', 'Tessa', 'Daniel', 'Sam', 'Noah', 'Leo',
];
export const LAST_NAMES = [
  'Bennett', 'Carter', 'Hughes', 'Morgan', 'Reyes', 'Foster', 'Patel', 'Walsh', 'Brooks', 'Sullivan',
  'Nguyen', 'Price', 'Harper', 'Lopez',
];
export const DEMO_PLACES: { city: string; country: string }[] = [
  ...['Houston', 'Tulsa', 'Portland', 'Denver', 'Austin', 'Boston', 'Seattle', 'Chicago', 'Atlanta', 'Phoenix',
    'Nashville', 'Minneapolis'].map((city) => ({ city, country: 'United States' })),
  { city: 'Toronto', country: 'Canada' },
  { city: 'Calgary', country: 'Canada' },
  { city: 'San Juan', country: 'Puerto Rico' },
  { city: 'Manchester', country: 'United Kingdom' },
];

const rnd = (): number => seams().random();
const chance = (p: number): boolean => rnd() < p;
const pick = <T>(list: readonly T[]): T => list[Math.floor(rnd() * list.length)];
/** A whole number from lo to hi, both included. */
const between = (lo: number, hi: number): number => lo + Math.floor(rnd() * (hi - lo + 1));

function digits(n: number): string {
  let s = '';
  for (let i = 0; i < n; i++) s += String(Math.floor(rnd() * 10));
  return s;
}

export const TRAFFIC_MIX: readonly TrafficRow[] = Object.freeze([
  { weight: 22, source: 'search', referrer: 'google.com', inApp: null, utm: null },
  { weight: 8, source: 'ad', referrer: 'google.com', inApp: null,
    utm: () => ({ source: 'google', medium: 'cpc', campaign: pick(AD_CAMPAIGNS) }) },
  { weight: 14, source: 'social', referrer: 'facebook.com', inApp: 'Facebook',
    utm: () => ({ source: 'facebook', medium: 'paid', campaign: '1202' + digits(14) }) },
  { weight: 9, source: 'social', referrer: 'instagram.com', inApp: 'Instagram',
    utm: () => ({ source: 'instagram', medium: 'paid', campaign: '1202' + digits(14) }) },
  { weight: 7, source: 'video', referrer: 'tiktok.com', inApp: 'TikTok',
    utm: () => ({ source: 'tiktok', medium: 'paid', campaign: pick(VIDEO_CAMPAIGNS) }) },
  { weight: 6, source: 'pinboard', referrer: 'pinterest.com', inApp: 'Pinterest', utm: null },
  { weight: 8, source: 'email', referrer: null, inApp: null,
    utm: () => ({ source: 'klaviyo', medium: 'email', campaign: pick(EMAIL_CAMPAIGNS) }) },
  { weight: 4, source: 'search', referrer: 'bing.com', inApp: null, utm: null },
  { weight: 3, source: 'referral', referrer: DEMO_ACCOUNT_HOST, inApp: null, utm: null },
  { weight: 19, source: 'direct', referrer: null, inApp: null, utm: null },
] satisfies TrafficRow[]);

function refill<T>(list: T[], items: T[]): void {
  list.length = 0;
  list.push(...items);
}

/** Fills the demo store's catalogue; doing it again changes nothing. */
export function fillDemoCatalogue(): void {
  if (DEMO_PRODUCTS.length > 0) return;
  refill(
    DEMO_PRODUCTS,
    PRODUCT_ROWS.map(([title, price, collection, colors]) => {
      const handle = title.toLowerCase().replace(/ /g, '-');
      return {
        title,
        handle,
        image: `/stores/${DEMO_HANDLE}/products/${handle}.jpg`,
        price,
        colors: [...colors],
        collection,
        sizes: collection === 'Accessories' ? ['One size'] : ['XS', 'S', 'M', 'L', 'XL'],
      };
    }),
  );
  refill(DEMO_COLLECTIONS, ['Knitwear', 'Dresses', 'Shirts', 'Outerwear', 'Accessories', 'New In', 'Gifts Under $50']);
  refill(DEMO_FILTERS, [
    'color:Plum', 'color:Oatmeal', 'color:Sage', 'fabric:Wool', 'fabric:Linen', 'size:S', 'size:M',
    'price:Under $100', 'fit:Relaxed',
  ]);
  refill(DEMO_SORTS, ['Price, low to high', 'Price, high to low', 'Newest first', 'Best selling']);
  refill(DEMO_SEARCHES, [
    ['cardigan', 6], ['linen shirt', 5], ['wool coat', 3], ['midi dress', 7], ['scarf', 2], ['mohair', 2],
    ['pinafore', 1], ['tote bag', 2],
  ]);
  refill(DEMO_DEAD_SEARCHES, ['wellies', 'raincoat', 'gift card', 'jeans', 'kids jumper']);
  refill(DEMO_BROKEN_PATHS, [
    '/products/hazel-cable-cardigan-rust', '/collections/autumn-2025', '/pages/care-guide-old',
    '/blogs/journal/how-to-wash-wool', '/collections/sale/products/linen-trousers',
  ]);
  refill(DEMO_PROMOTIONS, ['Free shipping over $75', 'New in: autumn knits', '10% off your first order']);
}

/** The traffic row of one draw by weight. */
export function drawTraffic(): TrafficRow {
  const total = TRAFFIC_MIX.reduce((s, r) => s + r.weight, 0);
  let x = rnd() * total;
  for (const row of TRAFFIC_MIX) {
    x -= row.weight;
    if (x < 0) return row;
  }
  return TRAFFIC_MIX[TRAFFIC_MIX.length - 1];
}

/** A made-up visitor arriving at `start`. */
export function demoVisitor(start: number): Visitor {
  const id = seams().uuid();
  const returning = chance(0.3);
  const named = returning && chance(0.8);
  let name: string | null = null;
  let email: string | null = null;
  if (named) {
    const first = pick(FIRST_NAMES);
    const last = pick(LAST_NAMES);
    name = `${first} ${last}`;
    email = `${first.toLowerCase()}.${last.toLowerCase()}@example.com`;
  }
  const orders = returning ? between(1, 6) : 0;
  const lifetimeSpend = orders * between(60, 239);
  const device = chance(0.68) ? 'mobile' : 'desktop';
  const row = drawTraffic();
  let browser: string;
  if (device === 'mobile') browser = row.inApp !== null && chance(0.7) ? row.inApp : pick(['Safari', 'Safari', 'Chrome']);
  else browser = pick(['Chrome', 'Chrome', 'Safari', 'Edge', 'Firefox']);
  return {
    id,
    name,
    email,
    returning,
    device,
    source: row.source,
    vip: lifetimeSpend > 700,
    lifetimeSpend,
    orders,
    factsKnown: true,
    signedIn: false,
    look: {
      skin: pick(SKIN_COLOURS),
      hair: pick(HAIR_COLOURS),
      hairStyle: between(0, 5),
      top: pick(TOP_COLOURS),
      bottom: pick(BOTTOM_COLOURS),
    },
    browser,
    location: { ...pick(DEMO_PLACES) },
    referrer: row.referrer,
    utm: row.utm ? row.utm() : null,
    sessionStart: start,
  };
}

/** What an order comes to: the cart's prices, and the add-on while it is still counted. */
export function cartAmount(prices: readonly number[], addOn: boolean): number {
  const sum = prices.reduce((s, p) => s + p, 0) + (addOn ? DEMO_ADD_ON_PRICE : 0);
  return Math.round(sum * 100) / 100;
}

function productStep(activity: string, p: DemoProduct, withPrice = false): DemoStep {
  const step: DemoStep = { activity, product: p.title, handle: p.handle, image: p.image, detail: p.title };
  if (withPrice) step.price = p.price;
  return step;
}

/** The steps of one made-up visit, from "enter" to "leave". */
export function sessionScript(visitor: Visitor): DemoStep[] {
  fillDemoCatalogue();
  const steps: DemoStep[] = [];
  const wish: DemoProduct[] = [];
  const cart: DemoProduct[] = [];
  const add = (s: DemoStep) => steps.push(s);

  const scroll = () => {
    const percent = pick([50, 75, 100]);
    add({ activity: 'scroll', percent, detail: `${percent}%` });
  };

  const view = (p: DemoProduct, click: boolean) => {
    if (click) add(productStep('product_click', p));
    add(productStep('product_view', p, true));
    if (chance(0.08)) {
      add(productStep('sold_out', p));
      if (chance(0.5)) add(productStep('back_in_stock', p));
      return;
    }
    if (chance(0.3)) scroll();
    if (chance(0.18)) add(productStep('video', p));
    if (chance(0.22)) add({ activity: 'size_guide' });
    if (chance(0.65)) {
      const option = () => {
        const o = `${pick(p.colors)} / ${pick(p.sizes)}`;
        add({ activity: 'option', option: o, detail: o });
      };
      option();
      if (chance(0.3)) option();
    }
    if (chance(0.06)) {
      add(productStep('rage_click', p));
      if (chance(0.5)) add({ activity: 'reload' });
    }
    if (chance(0.12)) add({ activity: 'upsell', detail: DEMO_UPSELL });
    if (chance(0.1)) add({ activity: 'bundle', detail: DEMO_BUNDLE });
    if (chance(0.16)) {
      add(productStep('wishlist', p));
      wish.push(p);
    }
    if (chance(0.4)) {
      add(productStep('add_to_cart', p, true));
      cart.push(p);
      if (chance(0.45)) add({ activity: 'cart_drawer' });
      if (chance(0.2)) add({ activity: 'cart_offer', detail: DEMO_CART_OFFER });
    }
  };

  const browse = (): boolean => {
    const x = rnd();
    if (x < 0.5) {
      const collection = pick(DEMO_COLLECTIONS);
      add({ activity: 'collection', collection, detail: collection });
      if (chance(0.4)) {
        const first = pick(DEMO_FILTERS);
        add({ activity: 'filter', filter: first, detail: first });
        if (chance(0.35)) {
          const others = DEMO_FILTERS.filter((f) => f !== first);
          const second = pick(others);
          add({ activity: 'filter', filter: second, detail: second });
        }
        if (chance(0.3)) add({ activity: 'filter_remove', filter: first, detail: first });
      }
      if (chance(0.25)) {
        const sort = pick(DEMO_SORTS);
        add({ activity: 'sort_change', sort, detail: sort });
      }
      if (chance(0.45)) scroll();
      if (chance(0.25)) add({ activity: 'next_page', page: 2, detail: 'Page 2' });
      if (chance(0.3)) {
        const colour = pick(pick(DEMO_PRODUCTS).colors);
        add({ activity: 'variant_preview', option: colour, detail: colour });
      }
      view(pick(DEMO_PRODUCTS), true);
      return true;
    }
    if (x < 0.72) {
      if (chance(0.3)) {
        const query = pick(DEMO_DEAD_SEARCHES);
        add({ activity: 'no_results', query, detail: query, results: 0 });
        return chance(0.5);
      }
      const [query, usual] = pick(DEMO_SEARCHES);
      const results = Math.max(1, usual + Math.floor((rnd() - 0.5) * 12));
      add({ activity: chance(0.7) ? 'search' : 'instant_search', query, results, detail: query });
      if (chance(0.6)) add({ activity: 'search_results', query, detail: query });
      if (chance(0.3)) scroll();
      view(pick(DEMO_PRODUCTS), true);
      return true;
    }
    if (x < 0.82) {
      add({ activity: 'best_sellers' });
      view(pick(DEMO_PRODUCTS), true);
      return true;
    }
    if (x < 0.9) {
      add({ activity: 'promotion', detail: pick(DEMO_PROMOTIONS) });
      view(pick(DEMO_PRODUCTS), true);
      return true;
    }
    const p = pick(DEMO_PRODUCTS);
    add(productStep('recommendation', p));
    view(p, false);
    return true;
  };

  const browseTimes = (n: number) => {
    for (let i = 0; i < n; i++) if (!browse()) return;
  };

  const script = (): void => {
    const l = rnd();
    if (l < 0.13) {
      const path = pick(DEMO_BROKEN_PATHS);
      add({ activity: 'not_found', path, detail: path });
      if (chance(0.55)) return;
      add({ activity: 'homepage' });
    } else if (visitor.referrer === DEMO_ACCOUNT_HOST) {
      add({ activity: 'cart_page' });
      if (chance(0.5)) add({ activity: 'homepage' });
    } else if (l < 0.35 && visitor.utm !== null) {
      view(pick(DEMO_PRODUCTS), false);
    } else if (l < 0.85) {
      add({ activity: 'homepage' });
      if (chance(0.3)) scroll();
    }
    browseTimes(between(1, 3));
    if (wish.length > 0 && chance(0.3)) {
      const p = wish.pop() as DemoProduct;
      add(productStep('wishlist_remove', p));
    }
    if (cart.length > 0 && chance(0.6)) {
      add({ activity: 'cart_page' });
      let addOn = true;
      if (chance(0.3)) {
        add({ activity: 'remove_from_cart', product: DEMO_ADD_ON, detail: DEMO_ADD_ON });
        addOn = false;
      }
      if (cart.length > 1 && chance(0.3)) {
        const i = Math.floor(rnd() * cart.length);
        const [gone] = cart.splice(i, 1);
        add(productStep('remove_from_cart', gone, true));
      }
      if (chance(0.8)) {
        add({ activity: 'checkout' });
        if (chance(0.75)) {
          add({ activity: 'order', amount: cartAmount(cart.map((p) => p.price), addOn) });
          cart.length = 0;
          if (chance(0.35)) {
            if (chance(0.4)) add({ activity: 'homepage' });
            browseTimes(chance(0.4) ? 2 : 1);
          }
        }
      }
    }
  };

  add({ activity: 'enter' });
  script();
  add({ activity: 'leave' });
  return steps;
}

export class DemoFeed {
  /** How many visits may run at once. */
  busy = 9;
  sessions: DemoSession[] = [];
  pending: ActivityEvent[] = [];
  /** The time of the last advance; 0 before the first. */
  clock = 0;
  nextVisitorAt = 0;

  /** `handle`: the shown store; the demo visitors are the same for every store. */
  constructor(_handle?: string | null) {
    fillDemoCatalogue();
  }

  advance(now: number): void {
    if (this.clock === 0) {
      this.clock = now;
      this.nextVisitorAt = now;
    }
    while (this.nextVisitorAt <= now) {
      if (this.sessions.length < this.busy) {
        const at = this.nextVisitorAt;
        const visitor = demoVisitor(at);
        this.sessions.push({ visitor, steps: sessionScript(visitor), nextAt: at });
      }
      this.nextVisitorAt += 1500 + rnd() * (40_000 / Math.max(1, this.busy));
    }
    for (const s of this.sessions) {
      while (s.steps.length > 0 && s.nextAt <= now) {
        const step = s.steps.shift() as DemoStep;
        this.pending.push({ ...step, t: s.nextAt, visitor: s.visitor });
        s.nextAt += 2500 + rnd() * 5500;
      }
    }
    this.sessions = this.sessions.filter((s) => s.steps.length > 0);
    this.pending.sort((a, b) => a.t - b.t);
    this.clock = now;
  }

  /** Moves on to `now` and hands out every event due so far, in time order. */
  poll(now: number): ActivityEvent[] {
    this.advance(now);
    const out = this.pending;
    this.pending = [];
    return out;
  }
}
