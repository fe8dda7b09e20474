// Element lookup and the small text formatters every panel shares.
import { settingsStore } from '../data/settings';
import { shownQuantity, UNKNOWN_QUANTITY } from '../data/quantities';
import type { Visitor } from '../data/types';

export { formatCount } from '../data/quantities';

/** The page element with that id, or null. */
export function byId<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

/**
 * Puts the text into the element unless it shows it already. Writing the same
 * text again replaces its text node, and WebKit gives no click to a press that
 * began on a text node gone by its release: a steady redraw would swallow clicks.
 */
export function setText(el: Element | null | undefined, text: string): void {
  if (el && el.textContent !== text) el.textContent = text;
}

let wholeMoney: Intl.NumberFormat | null = null;
let centsMoney: Intl.NumberFormat | null = null;
const grouping = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const cents = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

function knownCurrency(code: string): boolean {
  const list = (Intl as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf;
  return typeof list !== 'function' || list('currency').includes(code);
}

/** Money in the store's currency; dollars for USD, a missing or an unknown code. */
export function setCurrency(code: unknown): void {
  wholeMoney = null;
  centsMoney = null;
  if (typeof code !== 'string' || !/^[A-Z]{3}$/.test(code) || code === 'USD' || !knownCurrency(code)) return;
  try {
    const whole = new Intl.NumberFormat('en-US', { style: 'currency', currency: code, minimumFractionDigits: 0, maximumFractionDigits: 0 });
    const fine = new Intl.NumberFormat('en-US', { style: 'currency', currency: code });
    wholeMoney = whole;
    centsMoney = fine;
  } catch {
    // an unknown code: stay with dollars
  }
}

/** Whole units: $1,235. */
export function formatMoney(n: unknown): string {
  const x = shownQuantity(n);
  if (x === null) return UNKNOWN_QUANTITY;
  return wholeMoney ? wholeMoney.format(x) : '$' + grouping.format(Math.round(x) || 0);
}

/** With cents: $1,234.50. */
export function formatMoneyCents(n: unknown): string {
  const x = shownQuantity(n);
  if (x === null) return UNKNOWN_QUANTITY;
  return centsMoney ? centsMoney.format(x) : '$' + cents.format(x);
}


type Named = Pick<Visitor, 'id' | 'name' | 'signedIn'>;

export function customerOrGuest(visitor: Pick<Visitor, 'name' | 'signedIn'>): string {
  return (typeof visitor.name === 'string' && visitor.name !== '') || visitor.signedIn ? 'Customer' : 'Guest';
}

/** The current value of the setting that hides shoppers' names. */
export function detailsHidden(): boolean {
  return settingsStore.get().hideDetails;
}

/** The name when it may be shown, else "Customer"/"Guest" and a short label of the id. */
export function displayName(visitor: Named): string {
  if (typeof visitor.name === 'string' && visitor.name !== '' && !detailsHidden()) return visitor.name;
  return `${customerOrGuest(visitor)} ${shortId(visitor.id)}`;
}

const hex8 = (n: number) => (n >>> 0).toString(16).padStart(8, '0');

/** A short stable label of a visitor id: its own first characters when they are plain, else a hash. */
export function shortId(id: unknown, length = 6): string {
  const text = id === null || id === undefined ? '' : String(id);
  const head = text.slice(0, length);
  if (head.length === length && /^[A-Za-z0-9]*$/.test(head)) return head.toLowerCase();
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  const second = Math.imul((h ^ 2654435769) >>> 0, 16777619) >>> 0;
  return (hex8(h) + hex8(second)).slice(0, length);
}

/** The value when it is a "#" colour of 3 to 8 hex digits, else the fallback. */
export function safeColour(value: unknown, fallback: string): string {
  return typeof value === 'string' && /^#[0-9a-fA-F]{3,8}$/.test(value) ? value : fallback;
}

export function prefersReducedMotion(): boolean {
  try {
    return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

/** How long ago, in the feed's short form: now, 42s, 5m, 2h. */
export function formatAge(moment: number, now: number = Date.now()): string {
  const s = Math.max(0, Math.round((now - moment) / 1000)) || 0;
  if (s < 5) return 'now';
  if (s < 60) return `${s}s`;
  if (s < 3600) return `${Math.floor(s / 60)}m`;
  return `${Math.floor(s / 3600)}h`;
}

/** A rough duration of some hours in words. */
export function formatDuration(hours: number): string {
  if (!Number.isFinite(hours) || hours <= 0) return 'no time';
  if (hours < 1) {
    const m = Math.max(1, Math.round(hours * 60));
    return `about ${m} minute${m === 1 ? '' : 's'}`;
  }
  if (hours < 10) {
    const h = Math.round(hours * 2) / 2;
    return h === 1 ? 'about 1 hour' : `about ${h} hours`;
  }
  if (hours < 48) return `about ${Math.round(hours)} hours`;
  return `about ${Math.round(hours / 24)} days`;
}
