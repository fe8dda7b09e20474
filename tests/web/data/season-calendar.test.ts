// The season calendar: Black Friday, the seasons' windows, days left, day keys
// in a store's zone, and the shared season record.
import { describe, expect, it } from 'vitest';
import { liveStats } from '../../../web/data/live-stats';
import {
  blackFridayDate, dayKeyInZone, daysLeftInSeason, isHolidaySeason, seasonById, seasonOfPiece, seasonOnDay, SEASONS,
  seasonState, setSeasonState, shiftMonthDay,
} from '../../../web/data/season-calendar';

describe('Black Friday', () => {
  it.each([[2024, '11-29'], [2025, '11-28'], [2026, '11-27']])('%i: %s', (year, day) => {
    expect(blackFridayDate(year)).toBe(day);
  });

  it('falls on a Friday within 23 to 29 November, 1970 to 2300', () => {
    for (let year = 1970; year <= 2300; year++) {
      const day = blackFridayDate(year);
      const date = Number(day.slice(3));
      expect(day.slice(0, 3)).toBe('11-');
      expect(date).toBeGreaterThanOrEqual(23);
      expect(date).toBeLessThanOrEqual(29);
      expect(new Date(Date.UTC(year, 10, date)).getUTCDay()).toBe(5);
    }
  });

  it('opens the holiday season a week before it: 21 November 2025 to 31 December', () => {
    expect(seasonById('holidays')!.dates(2025)).toEqual(['11-21', '12-31']);
  });
});

describe('shifting a month-day', () => {
  it.each([
    [2025, '11-28', -7, '11-21'], [2025, '11-28', 3, '12-01'], [2024, '02-28', 1, '02-29'], [2025, '02-28', 1, '03-01'],
    [2025, '12-31', 1, '01-01'],
  ])('%i %s by %i gives %s', (year, md, days, out) => {
    expect(shiftMonthDay(year, md, days)).toBe(out);
  });
});

describe('the season of a day', () => {
  it.each([
    ['2025-05-10', null], ['2025-02-15', null], ['2025-02-14', 'valentines'], ['2025-09-15', 'back-to-school'],
    ['2025-09-16', null], ['2025-11-20', null], ['2025-11-21', 'holidays'], ['2025-12-31', 'holidays'],
    ['2026-01-01', 'new-year'], ['2025-07-31', 'summer'], ['2025-10-01', 'halloween'], ['2025-04-30', 'spring'],
  ])('%s: %s', (day, id) => {
    expect(seasonOnDay(day)?.id ?? null).toBe(id);
  });

  it.each([['holidays', '2025-12-31', 1], ['spring', '2025-03-01', 61], ['halloween', '2025-10-01', 31]])(
    'days left in %s on %s: %i', (id, day, left) => {
      expect(daysLeftInSeason(seasonById(id)!, day)).toBe(left);
    });
});

describe('the calendar table', () => {
  it('names the seasons with typographic apostrophes and five pieces each, none in summer', () => {
    expect(SEASONS.map((s) => s.id)).toEqual(['new-year', 'valentines', 'spring', 'summer', 'back-to-school', 'halloween', 'holidays']);
    expect(seasonById('valentines')!.name).toBe('Valentine\u2019s');
    expect(seasonById('holidays')!.when).toBe('Black Friday week to New Year\u2019s Eve');
    expect(SEASONS.map((s) => s.pieces.length)).toEqual([5, 5, 5, 0, 5, 5, 5]);
    expect(seasonOfPiece('pumpkins')?.id).toBe('halloween');
    expect(seasonOfPiece('nothing')).toBeUndefined();
  });
});

describe('day keys in a zone', () => {
  const lateJanuary = Date.UTC(2025, 0, 31, 23, 30);
  it.each([
    ['Asia/Tokyo', '2025-02-01'], ['America/Los_Angeles', '2025-01-31'], ['UTC', '2025-01-31'],
  ])('23:30 UTC on 31 January in %s is %s', (zone, key) => {
    expect(dayKeyInZone(zone, lateJanuary)).toBe(key);
  });

  it('puts Tokyo in Valentine’s while London is still in the new year sales', () => {
    expect(seasonOnDay(dayKeyInZone('Asia/Tokyo', lateJanuary))?.id).toBe('valentines');
    expect(seasonOnDay(dayKeyInZone('Europe/London', lateJanuary))?.id).toBe('new-year');
  });

  it('falls back to the computer’s own calendar without a zone or for a refused one', () => {
    const d = new Date(lateJanuary);
    const local = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    expect([dayKeyInZone(null, lateJanuary), dayKeyInZone('Mars/Olympus_Mons', lateJanuary)]).toEqual([local, local]);
  });
});

describe('the season record', () => {
  it('starts empty, merges what is set and has the displays read again', () => {
    const before = liveStats.version;
    setSeasonState({ season: 'holidays', orders: 4 });
    expect(seasonState).toMatchObject({ season: 'holidays', orders: 4, blackFriday: '11-27' });
    expect(isHolidaySeason()).toBe(true);
    expect(liveStats.version).toBe(before + 1);
    setSeasonState({ season: null, orders: 0 });
    expect(isHolidaySeason()).toBe(false);
  });
});
