// The fixed vocabulary the page shares: activities, speeds and the short
// lists that key settings and choices.
import type { ActivityInfo, LookId, NotifyKind, SoundName, StoreType } from './types';
// The app's version is written once, in package.json; the bundler brings it in.
import { version } from '../../package.json';

type Row = [name: string, label: string, station: string, pose: string, secs: number, sound?: SoundName, notify?: boolean];

const ROWS: Row[] = [
  ['enter', 'Entered', 'doormat', 'idle', 1, 'bell', true],
  ['homepage', 'Opened homepage', 'doormat', 'look', 2],
  ['collection', 'Opened collection', 'rack', 'reach', 3],
  ['next_page', 'Went to another page', 'rack2', 'reach', 2.5],
  ['scroll', 'Scrolled the page', 'here', 'look', 2],
  ['variant_preview', 'Previewed a colour', 'rack', 'reach', 2],
  ['product_click', 'Clicked a product', 'rack', 'reach', 1.5],
  ['product_view', 'Opened a product', 'table', 'hold', 3.5],
  ['option', 'Picked an option', 'mirror', 'hold', 2.5],
  ['video', 'Played the product video', 'video', 'look', 3.5],
  ['sold_out', 'Found it sold out', 'shelves', 'shrug', 2.5],
  ['search', 'Searched', 'kiosk', 'tap', 3],
  ['instant_search', 'Instant search', 'kiosk', 'tap', 2.5],
  ['no_results', 'Search found nothing', 'kiosk', 'confused', 3, 'empty', true],
  ['filter', 'Applied a filter', 'filters', 'tap', 2.5],
  ['filter_remove', 'Removed a filter', 'filters', 'tap', 2],
  ['sort_change', 'Changed the sort', 'filters', 'tap', 2],
  ['size_guide', 'Opened the size guide', 'mirror', 'look', 2.5],
  ['rage_click', 'Rage clicked', 'here', 'confused', 2.5, 'oops', true],
  ['reload', 'Reloaded the page', 'here', 'look', 1.5],
  ['search_results', 'Opened search results', 'kiosk', 'look', 2.5],
  ['remove_from_cart', 'Removed from cart', 'here', 'shrug', 2],
  ['not_found', 'Landed on a broken link', 'cone', 'confused', 3.5, 'oops', true],
  ['best_sellers', 'Viewed best sellers', 'podium', 'look', 3],
  ['recommendation', 'Viewed a recommendation', 'recommend', 'look', 3],
  ['bundle', 'Viewed a bundle', 'bundle', 'reach', 3.5],
  ['upsell', 'Saw an upsell', 'here', 'look', 2.5],
  ['promotion', 'Saw a promotion', 'banner', 'look', 3],
  ['wishlist', 'Added to wishlist', 'wishlist', 'reach', 2.5, 'pop'],
  ['wishlist_remove', 'Removed from wishlist', 'wishlist', 'reach', 2],
  ['back_in_stock', 'Asked for back in stock', 'shelves', 'reach', 2.5],
  ['add_to_cart', 'Added to cart', 'here', 'reach', 2, 'pop', true],
  ['cart_drawer', 'Opened the cart', 'here', 'look', 2.5],
  ['cart_page', 'Opened the cart page', 'cart', 'hold', 3],
  ['cart_offer', 'Saw a cart offer', 'here', 'look', 2.5],
  ['checkout', 'Went to checkout', 'counter', 'pay', 3.5, 'tick'],
  ['order', 'Placed an order', 'counter', 'celebrate', 3, 'coin', true],
  ['leave', 'Left the store', 'outside', 'wave', 0.5, 'bye'],
];

function buildActivities(): Record<string, ActivityInfo> {
  const out: Record<string, ActivityInfo> = {};
  for (const [name, label, station, pose, secs, sound, notify] of ROWS) {
    const row: ActivityInfo = { label, station, pose, secs };
    if (sound) row.sound = sound;
    if (notify) row.notify = true;
    out[name] = row;
  }
  return out;
}

/**
 * The 38 activities in display order, frozen: `station` is the soft-clay
 * one; the station a look moves an activity to comes with each build
 * (`stationPlan` of the floor plan).
 */
export const ACTIVITIES: Readonly<Record<string, Readonly<ActivityInfo>>> = Object.freeze(
  Object.fromEntries(Object.entries(buildActivities()).map(([k, row]) => [k, Object.freeze(row)])),
);

/** The activity names in table order. */
export const ACTIVITY_NAMES: readonly string[] = Object.freeze(ROWS.map((r) => r[0]));

/** The soft-clay station of every activity, as first defined. */
export const DEFAULT_STATIONS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(ROWS.map((r) => [r[0], r[2]])),
);

/** The row of an activity, or undefined for a name outside the table. */
export function activityInfo(name: string): Readonly<ActivityInfo> | undefined {
  return Object.prototype.hasOwnProperty.call(ACTIVITIES, name) ? ACTIVITIES[name] : undefined;
}


/** Seconds between checks, by rate index. */
export const SPEED_STEPS: readonly number[] = Object.freeze([3600, 1800, 1200, 600, 300, 60, 30, 10, 5, 1]);
export const STEP_OPEN_DEFAULT = 5;
export const STEP_HIDDEN_DEFAULT = 3;
export const STEP_LIVE = 9;
/** The generation of `SPEED_STEPS`; stored settings of generation 1 index the legacy list. */
export const RATE_SCALE = 2;
export const LEGACY_SPEED_STEPS: readonly number[] = Object.freeze([600, 300, 60, 30, 10, 5, 1]);

export const SPEED_TEXTS: readonly string[] = Object.freeze([
  'A fresh look once an hour. For a quiet store, or just to see the day go by.',
  'A fresh look every half hour. The shop catches up in long bursts.',
  'A fresh look every 20 minutes. The shop catches up in bursts.',
  'A fresh look every 10 minutes. The shop catches up in bursts.',
  'A fresh look every 5 minutes. Fine for keeping half an eye on a quiet day.',
  'Shoppers appear within a minute of arriving.',
  'Shoppers appear within half a minute of arriving.',
  'Shoppers appear a few seconds after they arrive.',
  'Close to live: a few seconds behind your store.',
  'Live: you see each click as it happens.',
]);

export const NOTIFY_KINDS: readonly NotifyKind[] = Object.freeze([
  'order', 'enter', 'leave', 'add_to_cart', 'not_found', 'no_results',
] as NotifyKind[]);

export const SOUND_NAMES: readonly SoundName[] = Object.freeze([
  'bell', 'coin', 'pop', 'tick', 'oops', 'empty', 'bye',
] as SoundName[]);

export const LOOK_IDS: readonly LookId[] = Object.freeze(['soft-clay', 'village'] as LookId[]);

export const STORE_TYPES: readonly StoreType[] = Object.freeze([
  'fashion', 'beauty', 'home', 'electronics', 'food', 'auto', 'music',
  'crafts', 'jewellery', 'sports', 'pets', 'toys', 'general',
] as StoreType[]);

export const APP_VERSION: string = version;

/** The phrase for checking every `seconds` seconds ("every 20 minutes"). */
export function formatEvery(seconds: number): string {
  if (seconds === 1800) return 'every half hour';
  let count: number;
  let unit: string;
  if (seconds >= 3600) {
    count = seconds / 3600;
    unit = 'hour';
  } else if (seconds >= 60) {
    count = seconds / 60;
    unit = 'minute';
  } else {
    count = seconds;
    unit = 'second';
  }
  // String() gives the shortest form that reads back as the same number.
  return count === 1 ? `every ${unit}` : `every ${String(count)} ${unit}s`;
}

/** The font family list for all text drawn onto board canvases. */
export const FONT_STACK = "'Plus Jakarta Sans', system-ui, sans-serif";
