import { describe, expect, it } from 'vitest';
import {
  checksPerHour, creditsLeft, emptyBalance, hoursOfCredits, readUsageMeta, usageMetaOf,
} from '../../../web/data/credits';
import type { Balance } from '../../../web/data/types';

const usage = (u: Record<string, unknown>) => ({ 'orvane/usage': u });
const prev: Balance = {
  allowance: 900, used: 10, extra: 12, resetsOn: Date.UTC(2025, 6, 1), freeResets: 3,
  freeResetsExpire: Date.UTC(2025, 11, 31), known: true,
};

describe('readUsageMeta', () => {
  it('fills missing members from the previous balance', () => {
    expect(readUsageMeta(usage({ limit: 1000, used: 40 }), prev)).toEqual({
      allowance: 1000, used: 40, extra: 12, resetsOn: prev.resetsOn, freeResets: 3,
      freeResetsExpire: prev.freeResetsExpire, known: true,
    });
  });

  it('falls back to defaults without a previous balance', () => {
    expect(readUsageMeta(usage({ limit: 5, used: 1 }), null)).toEqual({ ...emptyBalance(), allowance: 5, used: 1, known: true });
  });

  it.each([
    ['used as text', usage({ limit: 1000, used: '40' })],
    ['limit missing', usage({ used: 40 })],
    ['limit not finite', usage({ limit: Infinity, used: 1 })],
    ['usage not an object', usage([1, 2] as never)],
    ['no meta', null],
  ])('gives null for %s', (_n, meta) => {
    expect(readUsageMeta(meta, prev)).toBeNull();
  });

  it('reads dates as 00:00 UTC of their day', () => {
    const b = readUsageMeta(usage({
      limit: 1, used: 0, resets_on: '2025-07-01T09:30:00+02:00', free_resets_expire: '2025-02-30', free_resets: 2, extra_left: 0,
    }), prev)!;
    expect(b.resetsOn).toBe(Date.UTC(2025, 6, 1));
    expect(b.freeResetsExpire).toBe(prev.freeResetsExpire);
    expect(b.freeResets).toBe(2);
    expect(b.extra).toBe(0);
  });

  it('usageMetaOf only takes an object entry', () => {
    expect(usageMetaOf(null)).toBeNull();
    expect(usageMetaOf({ 'orvane/usage': 'x' })).toBeNull();
    expect(usageMetaOf({ 'orvane/usage': { limit: 1 } })).toEqual({ limit: 1 });
  });
});

describe('credit arithmetic', () => {
  it('counts checks an hour, capped by the gate', () => {
    expect([3600, 1800, 1200, 600, 300, 60, 30, 10, 5, 1].map(checksPerHour)).toEqual([1, 2, 3, 6, 12, 60, 120, 360, 720, 3300]);
    expect(checksPerHour(7)).toBe(514);
    expect(checksPerHour(1)).toBe(3300);
  });

  it('hours of credits', () => {
    expect(hoursOfCredits(-5, 60)).toBe(0);
    expect(hoursOfCredits(120, 60)).toBe(2);
  });

  it('credits left ignore an overdrawn allowance', () => {
    expect(creditsLeft({ ...emptyBalance(), allowance: 100, used: 130, extra: 7 })).toBe(7);
    expect(creditsLeft({ ...emptyBalance(), allowance: 100, used: 30, extra: 7 })).toBe(77);
  });
});
