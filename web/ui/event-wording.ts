// How the feed words one event for a person: a title and a detail line,
// helped by what it has seen of the visit so far (`Progress`). The visitor
// profile's timeline words its entries the same way.
import { MOST_A_STORE_HOLDS } from '../data/quantities';
import type { ActivityEvent, Visitor } from '../data/types';
import { activityInfo } from '../data/vocabulary';
import { formatCount, formatMoneyCents } from './text';

/** What the feed knows of one visit: cart lines counted, an order seen, events worded before. */
export interface Progress {
  items: number;
  bought: boolean;
  steps: number;
}

export interface FeedLine {
  title: string;
  detail: string;
}

export function newProgress(): Progress {
  return { items: 0, bought: false, steps: 0 };
}

/** Counts one event into the visit; word the event first (`feedLine` reads the count before it). */
export function noteProgress(progress: Progress, event: Pick<ActivityEvent, 'activity'>): void {
  progress.steps += 1;
  if (event.activity === 'add_to_cart') progress.items += 1;
  else if (event.activity === 'remove_from_cart') progress.items = Math.max(0, progress.items - 1);
  else if (event.activity === 'order') {
    progress.bought = true;
    progress.items = 0;
  }
}

/** A text or number as trimmed text; anything else as nothing (outside data is never trusted to be a string). */
function plain(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

function numberOr(value: unknown, fallback: number): number {
  const n = typeof value === 'number' ? value : Number(plain(value));
  return Number.isFinite(n) && plain(value) !== '' ? n : fallback;
}

/** A list's page as a person reads it: whole, from 1, grouped ("Page 1,204"); 2 when it is no number. */
function pageNumber(value: unknown): string {
  return formatCount(Math.min(MOST_A_STORE_HOLDS, Math.max(1, Math.round(numberOr(value, 2)))));
}

/** How far down a page is: a whole percent from 0 to 100; 0 when it is no number. */
function scrolledPercent(value: unknown): number {
  return Math.min(100, Math.max(0, Math.round(numberOr(value, 0))));
}

function has(event: ActivityEvent, key: keyof ActivityEvent): boolean {
  return event[key] !== undefined && event[key] !== null;
}

/** "Came from ex.com" for a visitor who arrived from another site, else null. */
export function referrerNote(visitor: Pick<Visitor, 'referrer'>): string | null {
  const site = plain(visitor.referrer)
    .replace(/^https?:\/\//i, '')
    .replace(/^www\./i, '')
    .replace(/\/.*$/s, '');
  return site ? `Came from ${site}` : null;
}

/** The title and detail of one event; `progress` as it stood before this event. */
export function feedLine(event: ActivityEvent, progress: Progress | null = null): FeedLine {
  const label = activityInfo(event.activity)?.label ?? 'Did something';
  const own = plain(event.detail);
  const product = plain(event.product);
  const collection = plain(event.collection);
  const option = plain(event.option);
  const filter = plain(event.filter);
  const sort = plain(event.sort);
  const path = plain(event.path);
  const q = plain(event.query);
  const query = q ? `“${q}”` : '';
  const results =
    typeof event.results === 'number' && Number.isFinite(event.results)
      ? `${formatCount(event.results)} ${event.results === 1 ? 'result' : 'results'}`
      : '';
  const hasPrice = typeof event.price === 'number' && Number.isFinite(event.price);
  const hasAmount = typeof event.amount === 'number' && Number.isFinite(event.amount);

  let title = label;
  let detail = own;
  switch (event.activity) {
    case 'enter':
      title = 'Entered the store';
      detail = '';
      break;
    case 'product_view':
      if (product) title = `Opened ${product}`;
      detail = hasPrice ? formatMoneyCents(event.price) : product ? '' : own;
      break;
    case 'product_click':
      if (product) title = `Clicked ${product}`;
      detail = product ? '' : own;
      break;
    case 'collection':
      if (collection) title = `Opened collection ${collection}`;
      detail = collection ? '' : own;
      break;
    case 'option':
    case 'variant_preview':
      detail = option || own;
      break;
    case 'filter':
    case 'filter_remove':
      detail = filter || own;
      break;
    case 'sort_change':
      detail = sort || own;
      break;
    case 'next_page':
      detail = has(event, 'page') ? `Page ${pageNumber(event.page)}` : own;
      break;
    case 'scroll':
      detail = has(event, 'percent') ? `${scrolledPercent(event.percent)}%` : own;
      break;
    case 'search':
    case 'instant_search':
      if (query) title = `Searched ${query}`;
      detail = results || (query ? '' : own);
      break;
    case 'no_results':
      if (query) title = `Found nothing for ${query}`;
      detail = '0 results';
      break;
    case 'search_results':
      detail = query || own;
      break;
    case 'not_found':
      detail = path || own;
      break;
    case 'order':
      detail = hasAmount ? formatMoneyCents(event.amount) : '';
      break;
    case 'leave':
      detail = !progress ? '' : progress.bought ? 'After buying' : progress.items > 0 ? 'Left with a cart' : 'No cart, no purchase';
      break;
    default:
      detail = product || own;
  }
  if (progress && progress.steps === 0) {
    const note = referrerNote(event.visitor);
    if (note) detail = detail ? `${detail} · ${note}` : note;
  }
  return { title, detail };
}
