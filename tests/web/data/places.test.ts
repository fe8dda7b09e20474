import { afterAll, describe, expect, it } from 'vitest';
import {
  CITY_PLACES, COUNTRY_PLACES, MONTH_SHORT, WORLD_OUTLINE, formatDayLabel, formatHourRange, placeOf, zoneCityName,
  zoneClock,
} from '../../../web/data/places';
import { FONT_STACK } from '../../../web/data/vocabulary';

const savedTz = process.env.TZ;
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});

describe('placeOf', () => {
  it.each<[string, { city?: string; country?: string } | null, readonly [number, number, string] | undefined]>([
    ['city before country, names trimmed', { city: '  New York ', country: 'France' }, [40.7, -74, 'America/New_York']],
    ['unknown city falls back to the country', { city: 'Springfield', country: 'USA' }, [39, -98, 'America/Chicago']],
    ['country in any case', { city: '', country: ' United Kingdom' }, [53.5, -2, 'Europe/London']],
    ['neither known', { city: 'Atlantis', country: 'Lemuria' }, undefined],
    ['names missing', {}, undefined],
    ['no location', null, undefined],
  ])('%s', (_name, location, row) => {
    expect(placeOf(location)).toEqual(row);
  });

  it('does not read inherited names', () => {
    expect(placeOf({ city: 'constructor', country: 'toString' })).toBeUndefined();
  });
});

describe('place tables', () => {
  it('hold the rows given in full and every named zone', () => {
    expect(Object.keys(COUNTRY_PLACES)).toHaveLength(52);
    expect(Object.keys(CITY_PLACES)).toHaveLength(63);
    expect(COUNTRY_PLACES.usa).toEqual(COUNTRY_PLACES['united states']);
    expect(COUNTRY_PLACES.uk).toEqual(COUNTRY_PLACES['united kingdom']);
    expect(COUNTRY_PLACES.singapore).toEqual([1.35, 103.8, 'Asia/Singapore']);
    expect(CITY_PLACES.sulphur).toEqual([30.2, -93.4, 'America/Chicago']);
    expect(CITY_PLACES.london).toEqual([51.5, -0.1, 'Europe/London']);
    expect(CITY_PLACES.edinburgh).toEqual([55.95, -3.2, 'Europe/London']);
    expect(CITY_PLACES.mumbai).toEqual([19.1, 72.9, 'Asia/Kolkata']);
    expect(COUNTRY_PLACES.argentina[2]).toBe('America/Argentina/Buenos_Aires');
    expect(CITY_PLACES.calgary[2]).toBe('America/Edmonton');
  });

  it('have coordinates in range with at most two decimals and zones the platform knows', () => {
    for (const [lat, lon, zone] of [...Object.values(COUNTRY_PLACES), ...Object.values(CITY_PLACES)]) {
      expect(Math.abs(lat)).toBeLessThanOrEqual(90);
      expect(Math.abs(lon)).toBeLessThanOrEqual(180);
      expect(Math.round(lat * 100) / 100).toBe(lat);
      expect(Math.round(lon * 100) / 100).toBe(lon);
      expect(() => new Intl.DateTimeFormat('en-GB', { timeZone: zone })).not.toThrow();
    }
  });
});

describe('world outline', () => {
  it('has 13 rings of whole degrees with the known counts and spans', () => {
    expect(WORLD_OUTLINE.map((p) => p.length)).toEqual([33, 9, 19, 28, 8, 4, 22, 4, 44, 9, 11, 12, 6]);
    const points = WORLD_OUTLINE.flat();
    expect(points).toHaveLength(209);
    expect(points.every(([lon, lat]) => Number.isInteger(lon) && Number.isInteger(lat))).toBe(true);
    const lons = points.map((p) => p[0]);
    const lats = points.map((p) => p[1]);
    expect([Math.min(...lons), Math.max(...lons), Math.min(...lats), Math.max(...lats)]).toEqual([-168, 180, -55, 83]);
  });

  it('holds Ireland and Madagascar as drawn', () => {
    expect(WORLD_OUTLINE[5]).toEqual([[-10, 52], [-6, 52], [-6, 55], [-10, 54]]);
    expect(WORLD_OUTLINE[7]).toEqual([[44, -25], [50, -15], [49, -12], [44, -17]]);
  });
});

describe('zones and labels', () => {
  it.each([
    ['America/Argentina/Buenos_Aires', 'Buenos Aires'],
    ['UTC', 'UTC'],
    ['America/Los_Angeles', 'Los Angeles'],
  ])('zoneCityName %s', (zone, name) => {
    expect(zoneCityName(zone)).toBe(name);
  });

  const T = Date.UTC(2024, 0, 15, 23, 45);

  it('reads the clock of a zone', () => {
    expect(zoneClock('Asia/Tokyo', T)).toEqual({ h: 8, m: 45 });
    expect(zoneClock('America/New_York', T)).toEqual({ h: 18, m: 45 });
    expect(zoneClock('UTC', Date.UTC(2024, 0, 15, 0, 5))).toEqual({ h: 0, m: 5 });
  });

  it('gives the computer time for a zone the platform refuses', () => {
    process.env.TZ = 'Asia/Kolkata';
    expect(zoneClock('Mars/Olympus_Mons', T)).toEqual({ h: 5, m: 15 });
  });

  it.each<[string, string]>([
    ['2025-02-03', 'Mon 3 Feb'],
    ['2024-12-29', 'Sun 29 Dec'],
    ['2024-02-29', 'Thu 29 Feb'],
  ])('formatDayLabel %s', (key, label) => {
    expect(formatDayLabel(key)).toBe(label);
  });

  it.each<[number, string]>([
    [0, '12–1 am'],
    [9, '9–10 am'],
    [11, '11 am–12 pm'],
    [12, '12–1 pm'],
    [15, '3–4 pm'],
    [23, '11 pm–12 am'],
  ])('formatHourRange %i', (h, text) => {
    expect(formatHourRange(h)).toBe(text);
  });

  it('names the months and the board font', () => {
    expect(MONTH_SHORT).toEqual(['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']);
    expect(FONT_STACK).toBe("'Plus Jakarta Sans', system-ui, sans-serif");
  });
});
