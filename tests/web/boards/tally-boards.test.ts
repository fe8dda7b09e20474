// The goal thermometer, the review wall, the fix plaques, the regulars'
// bench and the parcel pile.
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Mesh } from 'three';
import { boardPalette } from '../../../web/boards/board-kit';
import { makeFace, makeFramedFace } from '../../../web/boards/deco-face';
import { Displays } from '../../../web/boards/displays';
import { buildGoalThermometer, goalText, goalTicks, makeGoalThermometer } from '../../../web/boards/goal-thermometer';
import type { InspectCard } from '../../../web/boards/inspect';
import {
  buildParcelPile, drawFixPlaques, drawReviewWall, parcelPlaces, plaqueTitle, regularsText,
} from '../../../web/boards/tally-boards';
import { nextGoal } from '../../../web/boards/world-state';
import { MemoryStorage, seams } from '../../../web/data/seams';
import { pixels } from '../toolkit/support/node-canvas';
import { built, stats, useRecordingCanvas } from './support/decorations';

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
  (seams().storage as MemoryStorage).clear();
});

function textsOf(draw: () => void): string[] {
  const from = canvas.texts.length;
  draw();
  return canvas.texts.slice(from).map((t) => t.text);
}

const card = (id: string) => displays.inspectables().find((i) => i.id === id)!.info() as InspectCard;

describe('the goal thermometer', () => {
  it.each([
    { goal: 50, ticks: [0, 13, 25, 38, 50] },
    { goal: 25, ticks: [0, 6, 13, 19, 25] },
    { goal: 1000, ticks: [0, 250, 500, 750, 1000] },
  ])('goal $goal reads $ticks', ({ goal, ticks }) => {
    expect(goalTicks(goal)).toEqual(ticks);
  });

  it.each([
    { orders: 60, goal: 50, text: '60 of 50 orders this month: goal reached.', full: true },
    { orders: 50, goal: 50, text: '50 of 50 orders this month: goal reached.', full: true },
    { orders: 10, goal: 50, text: '10 of 50 orders this month.', full: false },
  ])('$orders of $goal', ({ orders, goal, text, full }) => {
    displays.record.savePrefs({ goal });
    const thermo = buildGoalThermometer(look);
    const words = textsOf(() => thermo.update(stats({ monthOrders: orders })));
    expect(goalText(orders, goal)).toBe(text);
    expect(words).toContain(`${orders} of ${goal}`);
    // the column starts at its target, full or not
    thermo.ease(true);
    const height = thermo.column.scale.y;
    expect(height).toBeCloseTo(full ? 0.86 : (0.86 * orders) / goal, 5);
  });

  it.each([
    { from: 1000, to: 25 },
    { from: 75, to: 25 },
    { from: 50, to: 100 },
  ])('changes the goal from $from to $to', ({ from, to }) => {
    expect(nextGoal(from)).toBe(to);
    displays.record.savePrefs({ goal: from });
    built(() => makeGoalThermometer(look, null), displays);
    card('goal').act!();
    expect(displays.record.prefs().goal).toBe(to);
  });

  it('eases the column towards a new target, frame by frame', () => {
    displays.record.savePrefs({ goal: 100 });
    const { made, feed } = built(() => makeGoalThermometer(look, null), displays);
    const column = made.children.find((c) => c.userData.keep && (c as Mesh).geometry?.type === 'CylinderGeometry')!;
    const start = column.scale.y;
    feed(stats({ monthOrders: 50 }));
    displays.tick(1, false);
    expect(column.scale.y).toBeGreaterThan(start);
    expect(column.scale.y).toBeLessThan(0.43);
    displays.tick(2, true);
    expect(column.scale.y).toBeCloseTo(0.43, 5);
  });
});

describe('the review wall', () => {
  it('fills four stars in gold and 30 % of the fifth from its left for 4.3', () => {
    const { face } = makeFramedFace(look, 0.96, 0.56, 420, 2.58, 0.06);
    drawReviewWall(face, { average: 4.3, count: 12, newest: null });
    const pal = boardPalette(look);
    const px = pixels(face.cv);
    const colour = (x: number, y: number) => {
      const i = (Math.round(2 * y) * face.cv.width + Math.round(2 * x)) * 4;
      return `#${[0, 1, 2].map((k) => px[i + k].toString(16).padStart(2, '0')).join('')}`;
    };
    const { W, H } = face;
    const r = 0.15 * H;
    const y = 0.3 * H;
    const fifth = 0.16 * W + 0.17 * W * 4;
    expect(colour(0.16 * W + 0.17 * W * 3, y)).toBe(pal.gold);
    expect(colour(fifth - 0.5 * r, y)).toBe(pal.gold);
    expect(colour(fifth - 0.3 * r, y)).toBe(pal.line);
    expect(colour(fifth + 0.3 * r, y)).toBe(pal.line);
  });

  it.each([
    { reviews: { average: 4.25, count: 1234, newest: null }, words: ['4.3 out of 5', 'from 1,234 reviews'] },
    { reviews: undefined, words: ['No reviews yet'] },
  ])('writes $words', ({ reviews, words }) => {
    const face = makeFace(look, 0.96, 0.56, 420);
    expect(textsOf(() => drawReviewWall(face, reviews))).toEqual(words);
  });
});

describe('the fix plaques', () => {
  it.each([
    { title: '12 shoppers could not find the sizes', shown: 'could not find the sizes' },
    { title: '1 shopper met a broken link', shown: 'met a broken link' },
    { title: 'Shoppers 12 stuck', shown: 'Shoppers 12 stuck' },
  ])('$title', ({ title, shown }) => {
    expect(plaqueTitle(title)).toBe(shown);
  });

  it('shows a note on the first plaque without fixes', () => {
    const face = makeFace(look, 0.5, 0.66, 240);
    expect(textsOf(() => drawFixPlaques(face, []))).toEqual(['Fixed, and it worked', 'Your first fix that works']);
  });
});

describe('the regulars\' bench and the parcel pile', () => {
  it.each([
    { visits: 9, returning: 7, text: 'Regulars 78%' },
    { visits: 0, returning: 0, text: 'Regulars' },
    { visits: 3, returning: 3, text: 'Regulars 100%' },
  ])('$returning of $visits: $text', ({ visits, returning, text }) => {
    expect(regularsText({ visits, returning })).toBe(text);
  });

  it('has 18 places in four layers', () => {
    const places = parcelPlaces();
    expect(places).toHaveLength(18);
    expect(new Set(places.map((p) => p.y.toFixed(3))).size).toBe(4);
    expect(places[6].x).toBeCloseTo(-0.25 + 0.03, 6);
  });

  it.each([
    { orders: 25, parcels: 18, badge: '+7' },
    { orders: 5, parcels: 5, badge: null },
    { orders: 0, parcels: 0, badge: null },
  ])('$orders orders: $parcels parcels', ({ orders, parcels, badge }) => {
    const pile = buildParcelPile(look);
    const words = textsOf(() => pile.update(stats({ orders })));
    expect(pile.parcels.count).toBe(parcels);
    expect(pile.badge.mesh.visible).toBe(badge !== null);
    expect(words).toEqual(badge ? [badge] : []);
  });
});
