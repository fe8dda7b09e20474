// The snowman's countdown and how its sign splits the text.
import { describe, expect, it } from 'vitest';
import { blackFridayDate } from '../../../web/data/season-calendar';
import { holidayCountdown, signLines } from '../../../web/boards/holiday-countdown';

describe('the countdown', () => {
  const bf = blackFridayDate(2025);
  it.each([
    ['', 'Happy holidays'],
    ['2025-11-22', 'Black Friday in 6 days'],
    ['2025-11-27', 'Black Friday tomorrow'],
    ['2025-11-28', 'Black Friday'],
    ['2025-11-29', 'Cyber Monday in 2 days'],
    ['2025-11-30', 'Cyber Monday in 1 day'],
    ['2025-12-01', 'Cyber Monday'],
    ['2025-12-02', '23 days to Christmas'],
    ['2025-12-23', '2 days to Christmas'],
    ['2025-12-24', 'Christmas Eve'],
    ['2025-12-25', 'Merry Christmas'],
    ['2025-12-26', 'Boxing Day'],
    ['2025-12-27', 'Happy new year'],
  ])('%s: %s', (day, text) => {
    expect(holidayCountdown(day, bf)).toBe(text);
  });

  it('counts to that year’s Black Friday from a day in July', () => {
    expect(holidayCountdown('2025-07-01', bf)).toBe('Black Friday in 150 days');
  });
});

describe('the sign’s lines', () => {
  it.each([
    ['23 days to Christmas', ['23 days to', 'Christmas']],
    ['Black Friday tomorrow', ['Black Friday', 'tomorrow']],
    ['Cyber Monday in 2 days', ['Cyber Monday', 'in 2 days']],
    ['Black Friday', ['Black Friday']],
    ['Happy holidays', ['Happy holidays']],
    ['Merry Christmas', ['Merry', 'Christmas']],
  ])('%s', (text, lines) => {
    expect(signLines(text)).toEqual(lines);
  });
});
