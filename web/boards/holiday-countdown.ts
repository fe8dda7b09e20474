// The snowman's sign: the season's next big day by the store's calendar, and
// how the text breaks into lines on the sign.
import { shiftMonthDay } from '../data/season-calendar';

const DAY_MS = 86_400_000;

function utcOf(year: number, monthDay: string): number {
  return Date.UTC(year, Number(monthDay.slice(0, 2)) - 1, Number(monthDay.slice(3, 5)));
}

/** The sign's text for the day key, with that year's Black Friday as a month-day. */
export function holidayCountdown(day: string, blackFriday: string): string {
  if (!day) return 'Happy holidays';
  const year = Number(day.slice(0, 4));
  const md = day.slice(5);
  const daysTo = (x: string) => Math.round((utcOf(year, x) - utcOf(year, md)) / DAY_MS);
  const cyber = shiftMonthDay(year, blackFriday, 3);
  if (md < blackFriday) {
    const n = daysTo(blackFriday);
    return n === 1 ? 'Black Friday tomorrow' : `Black Friday in ${n} days`;
  }
  if (md === blackFriday) return 'Black Friday';
  if (md < cyber) {
    const n = daysTo(cyber);
    return `Cyber Monday in ${n} day${n === 1 ? '' : 's'}`;
  }
  if (md === cyber) return 'Cyber Monday';
  if (md < '12-24') return `${daysTo('12-25')} days to Christmas`;
  if (md === '12-24') return 'Christmas Eve';
  if (md === '12-25') return 'Merry Christmas';
  if (md === '12-26') return 'Boxing Day';
  return 'Happy new year';
}

/** Two lines when longer than 14 characters with a blank: at the last blank at or before ceil(length / 2) + 2. */
export function signLines(text: string): string[] {
  if (text.length <= 14 || !text.includes(' ')) return [text];
  const at = text.lastIndexOf(' ', Math.ceil(text.length / 2) + 2);
  if (at < 0) return [text];
  return [text.slice(0, at), text.slice(at + 1)];
}
