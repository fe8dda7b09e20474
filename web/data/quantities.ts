// Counts and amounts as a store can really have them, and their en-US text.

/**
 * The most any count or amount of one store can be (visitors, orders, credits,
 * money in its currency). Anything larger is a fault of the sender, not a record.
 */
export const MOST_A_STORE_HOLDS = 1e12;

/** A count or amount a store can really have (finite, 0 up to the most it holds), else undefined. */
export function saneQuantity(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= MOST_A_STORE_HOLDS ? v : undefined;
}

/** What shows for a count or amount that cannot be right. */
export const UNKNOWN_QUANTITY = '–';

/**
 * A figure to show: nothing (or a text that is no number) is 0; a number a
 * store cannot have (negative, endless, beyond the most it holds) is null.
 */
export function shownQuantity(n: unknown): number | null {
  const x = typeof n === 'number' ? n : Number(n);
  if (typeof n !== 'number' && !Number.isFinite(x)) return 0;
  return saneQuantity(x) ?? null;
}

const grouping = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** A count with en-US grouping: 12,345; "–" for one a store cannot have. */
export function formatCount(n: unknown): string {
  const x = shownQuantity(n);
  return x === null ? UNKNOWN_QUANTITY : grouping.format(x);
}

/** A count and its noun, which takes an "s" unless the count is one: "1 order", "12 orders". */
export function countedNoun(n: unknown, noun: string): string {
  return `${formatCount(n)} ${noun}${n === 1 ? '' : 's'}`;
}

const compact = new Intl.NumberFormat('en-US', { notation: 'compact', maximumFractionDigits: 1 });

/**
 * A count for a small face: whole, grouped below a million ("12,345"), short from
 * there ("1.2M"); null for a count a store cannot have (negative, endless, absurd).
 */
export function formatShortCount(n: unknown): string | null {
  const x = saneQuantity(n);
  if (x === undefined) return null;
  const whole = Math.round(x);
  return whole < 1e6 ? grouping.format(whole) : compact.format(whole);
}
