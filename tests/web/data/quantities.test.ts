// Counts, amounts and usage figures a store cannot have read as unknown, and
// what the page then shows in their place.
import { describe, expect, it } from 'vitest';
import { creditsLeft, readUsageMeta } from '../../../web/data/credits';
import { eventOf, visitorFor } from '../../../web/data/feed';
import { findingText } from '../../../web/data/assistant';
import { formatCount, MOST_A_STORE_HOLDS, saneQuantity } from '../../../web/data/quantities';
import { formatMoney, formatMoneyCents } from '../../../web/ui/text';

describe('figures out of range', () => {
  it.each<[string, () => unknown, unknown]>([
    ['a count', () => formatCount(12345), '12,345'],
    ['the largest count', () => formatCount(MOST_A_STORE_HOLDS), '1,000,000,000,000'],
    ['a count beyond it', () => formatCount(MOST_A_STORE_HOLDS * 10), '–'],
    ['an endless count', () => formatCount(1e308 * 10), '–'],
    ['a 308-digit count', () => formatCount(1e308), '–'],
    ['a negative count', () => formatCount(-1), '–'],
    ['no count at all', () => formatCount(undefined), '0'],
    ['an amount', () => formatMoney(1234.5), '$1,235'],
    ['an overflowing amount', () => formatMoney(Number.POSITIVE_INFINITY), '–'],
    ['a 308-digit amount', () => formatMoney(1e308), '–'],
    ['a negative amount', () => formatMoneyCents(-999), '–'],
    ['an order amount of 1e308', () => eventOf({ amount: 1e308 }, 1, visitorFor('v', undefined), 'order').amount, undefined],
    ['a negative order amount', () => eventOf({ amount: -5 }, 1, visitorFor('v', undefined), 'order').amount, undefined],
    ['a sane order amount', () => eventOf({ amount: 25.5 }, 1, visitorFor('v', undefined), 'order').amount, 25.5],
    ['a NaN quantity', () => saneQuantity(Number.NaN), undefined],
    ['a finding counted 1e308 times', () => findingText('x', 'no_results', 'socks', 1e308).title, '– shoppers searched “socks” and found nothing'],
    ['a finding counted 12,000 times', () => findingText('x', 'no_results', 'socks', 12000).title, '12,000 shoppers searched “socks” and found nothing'],
  ])('%s', (_what, run, want) => {
    expect(run()).toEqual(want);
  });

  const usage = (u: Record<string, unknown>) => ({ 'orvane/usage': u });
  it.each<[string, Record<string, unknown>, { known: boolean; left: number } | null]>([
    ['an endless allowance', { limit: 1e308, used: 5 }, null],
    ['a negative use', { limit: 100_000, used: -5 }, null],
    ['a sane use with an endless debt of extra credits', { limit: 100, used: 5, extra_left: -1e308 }, { known: true, left: 95 }],
    ['the three faults together', { limit: 1e308, used: -5, extra_left: -1e308 }, null],
    ['a sane use', { limit: 100, used: 40, extra_left: 10 }, { known: true, left: 70 }],
  ])('usage with %s', (_what, u, want) => {
    const b = readUsageMeta(usage(u));
    expect(b === null ? null : { known: b.known, left: creditsLeft(b) }).toEqual(want);
  });
});
