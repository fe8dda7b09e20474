import { afterAll, afterEach, describe, expect, it } from 'vitest';
import {
  addDaysToKey, formatStoreDate, formatStoreHHMM, setStoreTimeZone, storeClockParts, storeDayKey,
  storeFormatter, storeHour, storeTimeZone, weekdayOfDayKey,
} from '../../../web/data/clock';

const savedTz = process.env.TZ;
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});
afterEach(() => setStoreTimeZone(null));

const T = Date.UTC(2024, 2, 10, 4, 30); // 2024-03-10 04:30 UTC

for (const [tz, localHour] of [['UTC', 4], ['Pacific/Auckland', 17]] as const) {
  describe(`store clock with the computer on ${tz}`, () => {
    it('reads New York and Tokyo instants in their zones', () => {
      process.env.TZ = tz;
      setStoreTimeZone('America/New_York');
      expect(storeDayKey(T)).toBe('2024-03-09');
      expect(storeHour(T)).toBe(23);
      expect(storeClockParts(T)).toEqual({ y: 2024, m: 3, d: 9, h: 23, min: 30, wd: 6 });
      setStoreTimeZone('Asia/Tokyo');
      expect(storeDayKey(T)).toBe('2024-03-10');
      expect(storeHour(T)).toBe(13);
      expect(formatStoreHHMM(T)).toBe('13:30');
      expect(formatStoreDate(T, { month: 'short', day: 'numeric' })).toBe('Mar 10');
    });

    it('falls back to the computer zone for an unknown zone', () => {
      process.env.TZ = tz;
      setStoreTimeZone('Mars/Base');
      expect(storeTimeZone()).toBeNull();
      const local = new Date(T);
      expect(storeDayKey(T)).toBe(
        `${local.getFullYear()}-${String(local.getMonth() + 1).padStart(2, '0')}-${String(local.getDate()).padStart(2, '0')}`,
      );
      expect(storeHour(T)).toBe(local.getHours());
      expect(storeHour(T)).toBe(localHour);
    });
  });
}

describe('store clock', () => {
  it('keeps the formatter while the zone stays', () => {
    setStoreTimeZone('Europe/London');
    const f = storeFormatter();
    setStoreTimeZone('Europe/London');
    expect(storeFormatter()).toBe(f);
    setStoreTimeZone('Asia/Tokyo');
    expect(storeFormatter()).not.toBe(f);
    expect(storeTimeZone()).toBe('Asia/Tokyo');
  });

  it('reads a non-number as 1970-01-01 00:00 UTC', () => {
    setStoreTimeZone('UTC');
    expect(formatStoreHHMM('soon')).toBe('00:00');
    expect(storeDayKey(Number.NaN)).toBe('1970-01-01');
    expect(storeDayKey(0)).toBe('1970-01-01');
  });

  it('gives hour 0 at midnight', () => {
    setStoreTimeZone('UTC');
    expect(storeHour(Date.UTC(2024, 0, 1, 0, 5))).toBe(0);
  });

  it.each([
    ['2024-03-01', -1, '2024-02-29'],
    ['2023-12-31', 1, '2024-01-01'],
    ['2024-01-31', 1, '2024-02-01'],
    ['2023-03-01', -1, '2023-02-28'],
    ['2024-12-25', -366, '2023-12-25'],
  ])('addDaysToKey(%s, %d) = %s', (key, days, want) => {
    expect(addDaysToKey(key, days)).toBe(want);
  });

  it('weekdays on the UTC calendar', () => {
    process.env.TZ = 'Pacific/Auckland';
    expect(weekdayOfDayKey('2024-06-02')).toBe(0);
    expect(weekdayOfDayKey('2024-06-08')).toBe(6);
  });
});
