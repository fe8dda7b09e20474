// The rush-hour clock, the world clocks, the calendar wall and the world map.
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { calendarCell, calendarMonth, daysInMonth, monthOffset } from '../../../web/boards/calendar-wall';
import { drawWorldClocks, rushHours, drawRushClock, makeRushClock } from '../../../web/boards/clocks';
import { makeFace, makeFramedFace, makeRoundFace } from '../../../web/boards/deco-face';
import { Displays } from '../../../web/boards/displays';
import type { InspectCard } from '../../../web/boards/inspect';
import { drawWorldMap, mapDots, mapPins, pinUnit, projectMap } from '../../../web/boards/world-map';
import { pixels } from '../toolkit/support/node-canvas';
import { built, useRecordingCanvas } from './support/decorations';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let canvas: ReturnType<typeof useRecordingCanvas>;
beforeAll(() => (canvas = useRecordingCanvas()));
afterAll(() => canvas.restore());
afterEach(() => {
  displays.dispose();
  displays = new Displays();
});

/** The texts drawn while `draw` runs. */
function textsOf(draw: () => void): string[] {
  const from = canvas.texts.length;
  draw();
  return canvas.texts.slice(from).map((t) => t.text);
}

describe('the rush-hour clock', () => {
  it.each([
    { name: 'equal counts: the earlier hour first', counts: { 14: 5, 9: 5, 20: 3, 2: 1 }, rush: [9, 14, 20] },
    { name: 'fewer than three hours with visits', counts: { 7: 2 }, rush: [7] },
    { name: 'no visits', counts: {}, rush: [] },
  ])('$name', ({ counts, rush }) => {
    const hours = new Array<number>(24).fill(0);
    for (const [h, n] of Object.entries(counts)) hours[Number(h)] = n;
    expect(rushHours(hours)).toEqual(rush);
  });

  it('redraws for the hand only in five-minute steps, and lists the rush hours on its card', () => {
    const { face } = makeRoundFace(look, 0.32, 2.62, 320);
    const hours = new Array<number>(24).fill(0);
    hours[9] = 4;
    expect(drawRushClock(face, hours, 18.5, true)).toBe(true);
    expect(drawRushClock(face, hours, 18.5 + 1 / 60)).toBe(false);
    expect(drawRushClock(face, hours, 18.5 + 5 / 60)).toBe(true);
    displays.record.set({ hour: 10 });
    built(() => makeRushClock(look, null), displays);
    const info = displays.inspectables().find((i) => i.id === 'rush-clock')!.info() as InspectCard;
    // the live stats hold no visits here
    expect(info.rows).toEqual([]);
    expect(info.sub).toBe('Your busy hours shade in as the app watches your store.');
  });
});

describe('the world clocks', () => {
  it.each([
    { zones: [], waiting: 3 },
    { zones: [{ zone: 'Europe/London', n: 4 }], waiting: 2 },
    { zones: [{ zone: 'Europe/London', n: 4 }, { zone: 'America/New_York', n: 2 }, { zone: 'Asia/Tokyo', n: 1 }], waiting: 0 },
  ])('$zones.length zones leave $waiting clocks waiting', ({ zones, waiting }) => {
    const { face } = makeFramedFace(look, 1.36, 0.6, 480, 2.66, 0.05);
    const words = textsOf(() => drawWorldClocks(face, zones));
    expect(words.filter((w) => w === 'waiting')).toHaveLength(waiting);
    for (const z of zones) expect(words).toContain(`${z.n} visits`);
  });
});

describe('the calendar wall', () => {
  it.each([
    { name: 'a month from Sunday: day 1 in the seventh column', y: 2025, m: 6, d: 1, column: 6, row: 0 },
    { name: 'a 31-day month from Saturday: the sixth row', y: 2025, m: 3, d: 31, column: 0, row: 5 },
    { name: 'a month from Monday', y: 2025, m: 9, d: 8, column: 0, row: 1 },
  ])('$name', ({ y, m, d, column, row }) => {
    expect(calendarCell(monthOffset(y, m), d)).toEqual({ column, row });
  });

  it('counts the days of a month, leap years too', () => {
    expect([daysInMonth(2024, 2), daysInMonth(2025, 2), daysInMonth(2025, 3)]).toEqual([29, 28, 31]);
  });

  it('takes this month\'s days and the earliest busiest day', () => {
    const days = [
      { day: '2025-05-31', v: 99, o: 0 },
      { day: '2025-06-02', v: 7, o: 0 },
      { day: '2025-06-05', v: 7, o: 1 },
      { day: '2025-06-03', v: 3, o: 0 },
    ];
    const month = calendarMonth(days, { y: 2025, m: 6, d: 9, h: 10, min: 0, wd: 1 });
    expect([...month.visits.keys()].sort()).toEqual([2, 3, 5]);
    expect(month.busiest).toEqual({ d: 2, v: 7 });
  });
});

describe('the world map', () => {
  it.each([
    { k: 1, u: 8 },
    { k: 3, u: 5 + 3 * Math.sqrt(3) },
    { k: 20, u: 13 },
  ])('$k shoppers at one place: u ≈ $u', ({ k, u }) => {
    const here = Array.from({ length: k }, (_, i) => [51.5 + i * 0.01, -0.12] as [number, number]);
    const pins = mapPins(here);
    expect(pins).toHaveLength(1);
    expect(pins[0].k).toBe(k);
    expect(pinUnit(pins[0].k)).toBeCloseTo(u, 5);
  });

  it('projects the corners of its window', () => {
    expect(projectMap(-180, 78, 520, 268.8)).toEqual([0, 0]);
    expect(projectMap(180, -58, 520, 268.8)).toEqual([520, 268.8]);
  });

  it('finds land dots once per size', () => {
    const dots = mapDots(520, 269, 7);
    expect(dots.length).toBeGreaterThan(200);
    expect(mapDots(520, 269, 7)).toBe(dots);
    // the middle of the Pacific is sea
    const [px, py] = projectMap(-150, 0, 520, 269);
    expect(dots.some(([x, y]) => Math.abs(x - px) < 7 && Math.abs(y - py) < 7)).toBe(false);
  });

  it.each([
    { hidden: true, here: [[51.5, -0.12]], caption: 'Hidden while customer details are hidden', red: false },
    { hidden: false, here: [], caption: 'Nobody in the shop right now', red: false },
    { hidden: false, here: [[51.5, -0.12]], caption: '1 shopper in the shop now', red: true },
    { hidden: false, here: [[51.5, -0.12], [40.7, -74]], caption: '2 shoppers in the shop now', red: true },
  ])('$caption', ({ hidden, here, caption, red }) => {
    const face = makeFace(look, 1.3, 0.8, 520);
    const words = textsOf(() => drawWorldMap(look, face, here as [number, number][], hidden));
    expect(words).toEqual([caption]);
    // a pin's red dot (#d2604a) somewhere on the map
    const px = pixels(face.cv);
    let found = false;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i] === 0xd2 && px[i + 1] === 0x60 && px[i + 2] === 0x4a) {
        found = true;
        break;
      }
    }
    expect(found).toBe(red);
  });

  it('has no rows on its card while details are hidden', async () => {
    const { makeWorldMap } = await import('../../../web/boards/world-map');
    displays.record.set({ hidden: true });
    built(() => makeWorldMap(look, null), displays);
    const info = displays.inspectables().find((i) => i.id === 'world-map')!.info() as InspectCard;
    expect(info.rows).toEqual([]);
    expect(info.sub).toBe('Pins are hidden while customer details are hidden (Settings).');
  });
});

