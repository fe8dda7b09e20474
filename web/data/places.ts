// Turning a visitor's city and country into a map position and time zone, the
// clock of a zone, and the short labels of the records board.
import { WEEKDAY_SHORT, weekdayOfDayKey } from './clock';
import { CITY_PLACES, COUNTRY_PLACES, type PlaceRow } from './places-data';
import { seams } from './seams';

export * from './places-data';

export const MONTH_SHORT: readonly string[] = Object.freeze([
  'Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec',
]);

function rowOf(table: Readonly<Record<string, PlaceRow>>, name: unknown): PlaceRow | undefined {
  const key = typeof name === 'string' ? name.trim().toLowerCase() : '';
  return key !== '' && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

/** The city's place, else the country's, else undefined. */
export function placeOf(location: { city?: unknown; country?: unknown } | null | undefined): PlaceRow | undefined {
  if (!location) return undefined;
  return rowOf(CITY_PLACES, location.city) ?? rowOf(COUNTRY_PLACES, location.country);
}

/** "America/Argentina/Buenos_Aires" -> "Buenos Aires". */
export function zoneCityName(zone: string): string {
  return String(zone).slice(String(zone).lastIndexOf('/') + 1).replace(/_/g, ' ');
}

const zoneFormatters = new Map<string, Intl.DateTimeFormat | null>();

function zoneFormatter(zone: string): Intl.DateTimeFormat | null {
  if (!zoneFormatters.has(zone)) {
    let made: Intl.DateTimeFormat | null = null;
    try {
      made = new Intl.DateTimeFormat('en-GB', { timeZone: zone, hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
    } catch {
      made = null; // a zone this platform does not know
    }
    zoneFormatters.set(zone, made);
  }
  return zoneFormatters.get(zone) ?? null;
}

/** The hour and minute in `zone` at `t`; the computer's own when the zone is refused. */
export function zoneClock(zone: string, t: number = seams().clock.now()): { h: number; m: number } {
  const f = zoneFormatter(String(zone));
  if (!f) {
    const d = new Date(t);
    return { h: d.getHours(), m: d.getMinutes() };
  }
  const parts = f.formatToParts(t);
  const read = (type: Intl.DateTimeFormatPartTypes) => {
    const v = Number(parts.find((p) => p.type === type)?.value ?? 0);
    return Number.isFinite(v) ? v : 0;
  };
  return { h: read('hour') % 24, m: read('minute') };
}

/** "2025-02-03" -> "Mon 3 Feb". */
export function formatDayLabel(key: string): string {
  const m = /^\d+-(\d{1,2})-(\d{1,2})/.exec(String(key));
  const month = m ? Number(m[1]) : 1;
  const day = m ? Number(m[2]) : 1;
  return `${WEEKDAY_SHORT[weekdayOfDayKey(key)]} ${day} ${MONTH_SHORT[(month + 11) % 12]}`;
}

/** 9 -> "9–10 am"; 11 -> "11 am–12 pm". */
export function formatHourRange(h: number): string {
  const clock = (x: number) => (x % 12 === 0 ? 12 : x % 12);
  const half = (x: number) => (x % 24 < 12 ? 'am' : 'pm');
  const next = h + 1;
  if (half(h) === half(next)) return `${clock(h)}\u2013${clock(next)} ${half(h)}`;
  return `${clock(h)} ${half(h)}\u2013${clock(next)} ${half(next)}`;
}
