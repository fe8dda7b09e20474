// The seven retail seasons the shop follows, which season a store day falls
// in, and the one shared record of the season the shop is dressed for. Month-
// days (MM-DD) and day keys (YYYY-MM-DD) compare as plain texts.
import { dayKeyIn } from './clock';
import { liveStats } from './live-stats';
import { seams } from './seams';

export interface SeasonRow {
  id: string;
  name: string;
  /** The season's dates in words. */
  when: string;
  /** The season at the end of a sentence: "Open the app on another day of {of}". */
  of: string;
  /** First and last month-day of the season in that year, both included. */
  dates(year: number): [first: string, last: string];
  /** The season's pieces in earning order. */
  pieces: readonly string[];
}

const DAY_MS = 86_400_000;
const two = (v: number): string => String(v).padStart(2, '0');

/** The day after the fourth Thursday of November (UTC calendar), as a month-day. */
export function blackFridayDate(year: number): string {
  const w = new Date(Date.UTC(year, 10, 1)).getUTCDay();
  const firstThursday = 1 + ((4 - w + 7) % 7);
  return `11-${two(firstThursday + 21 + 1)}`;
}

function utcOf(year: number, monthDay: string): number {
  return Date.UTC(year, Number(monthDay.slice(0, 2)) - 1, Number(monthDay.slice(3, 5)));
}

/** The month-day that many whole days after (before, when negative) the given one of that year. */
export function shiftMonthDay(year: number, monthDay: string, days: number): string {
  const d = new Date(utcOf(year, monthDay) + days * DAY_MS);
  return `${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())}`;
}

const fixed = (first: string, last: string) => (): [string, string] => [first, last];

export const SEASONS: readonly Readonly<SeasonRow>[] = Object.freeze([
  {
    id: 'new-year', name: 'New year sales', when: 'January', of: 'the new year sales', dates: fixed('01-01', '01-31'),
    pieces: ['sale-bin', 'party-star', 'star-tinsel', 'bag-pile', 'balloon-column'],
  },
  {
    id: 'valentines', name: 'Valentine\u2019s', when: '1 to 14 February', of: 'Valentine\u2019s', dates: fixed('02-01', '02-14'),
    pieces: ['rose-cart', 'heart-wreath', 'heart-string', 'heart-boxes', 'heart-topiary'],
  },
  {
    id: 'spring', name: 'Spring sale', when: 'March and April', of: 'the spring sale', dates: fixed('03-01', '04-30'),
    pieces: ['flower-stand', 'hanging-basket', 'flower-garland', 'tulip-pots', 'flower-barrow'],
  },
  {
    id: 'summer', name: 'Summer sales', when: 'June and July', of: 'the summer sales', dates: fixed('06-01', '07-31'),
    pieces: [],
  },
  {
    id: 'back-to-school', name: 'Back to school', when: '1 August to 15 September', of: 'back to school',
    dates: fixed('08-01', '09-15'),
    pieces: ['globe', 'school-bell', 'crayon-row', 'book-pile', 'backpacks'],
  },
  {
    id: 'halloween', name: 'Halloween', when: 'October', of: 'Halloween', dates: fixed('10-01', '10-31'),
    pieces: ['scarecrow', 'ghost-lantern', 'leaf-garland', 'pumpkins', 'pumpkin-cart'],
  },
  {
    id: 'holidays', name: 'Holiday season', when: 'Black Friday week to New Year\u2019s Eve', of: 'the holiday season',
    dates: (year: number): [string, string] => [shiftMonthDay(year, blackFridayDate(year), -7), '12-31'],
    pieces: ['xmas-tree', 'wreath', 'garland', 'gift-stack', 'snowman'],
  },
].map((row) => Object.freeze({ ...row, pieces: Object.freeze(row.pieces) })));

export function seasonById(id: string): Readonly<SeasonRow> | undefined {
  return SEASONS.find((s) => s.id === id);
}

export function seasonOfPiece(piece: string): Readonly<SeasonRow> | undefined {
  return SEASONS.find((s) => s.pieces.includes(piece));
}

/** The day key of the moment in the IANA zone; the computer's own calendar without one or for a refused name. */
export function dayKeyInZone(zone: string | null | undefined, t: number = seams().clock.now()): string {
  return dayKeyIn(zone, t);
}

/** The season whose window holds the day, or null. */
export function seasonOnDay(day: string): Readonly<SeasonRow> | null {
  const year = Number(day.slice(0, 4));
  const md = day.slice(5);
  return SEASONS.find((s) => {
    const [first, last] = s.dates(year);
    return first <= md && md <= last;
  }) ?? null;
}

/** Days from the day to the season's last day, both counted (the last day gives 1). */
export function daysLeftInSeason(season: Readonly<SeasonRow>, day: string): number {
  const year = Number(day.slice(0, 4));
  const last = utcOf(year, season.dates(year)[1]);
  return Math.round((last - utcOf(year, day.slice(5))) / DAY_MS) + 1;
}

export interface SeasonState {
  /** The season the shop is dressed for; null when none runs or seasons are switched off. */
  season: string | null;
  orders: number;
  /** Today's day key in the store's zone; empty until first set. */
  day: string;
  /** This year's Black Friday as a month-day. */
  blackFriday: string;
}

const state: SeasonState = { season: null, orders: 0, day: '', blackFriday: '11-27' };

/** The shared season record; it changes only through `setSeasonState`. */
export const seasonState: Readonly<SeasonState> = state;

/** Merges the fields in and has every live display read them again on its next pass. */
export function setSeasonState(fields: Partial<SeasonState>): void {
  Object.assign(state, fields);
  liveStats.touch();
}

export function isHolidaySeason(): boolean {
  return state.season === 'holidays';
}
