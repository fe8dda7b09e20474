import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { addUpstairs, movePiece, moveStaffPost, thingOffset } from '../../../web/floor/layout';
import { setOutdoorBox, setThingTiles } from '../../../web/floor/occupancy';
import {
  birdSpots,
  findOutdoorSpot,
  groundHeight,
  isOutdoorFree,
  nearestOutdoorPoint,
  placeThing,
} from '../../../web/floor/outdoors';
import { counterQueue, freeStaffPostSpot, stationSpotTiles, tidySpots } from '../../../web/floor/spots';
import { DEFAULT_FLOOR_W } from '../../../web/floor/plan';
import { freshShop, restoreSeams, walkProblems } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

beforeEach(() => {
  plan = freshShop();
});
afterAll(restoreSeams);

const near = (got: { x: number; z: number }[], want: number[][]): void => {
  expect(got).toHaveLength(want.length);
  got.forEach((p, n) => {
    expect(p.x).toBeCloseTo(want[n][0], 9);
    expect(p.z).toBeCloseTo(want[n][1], 9);
  });
};
const nearOffset = (got: { dx: number; dz: number; turns: number }, dx: number, dz: number, turns = 0): void => {
  expect(got.dx).toBeCloseTo(dx, 9);
  expect(got.dz).toBeCloseTo(dz, 9);
  expect(got.turns).toBe(turns);
};
const block = (tx: number, tz: number): void => setThingTiles(plan, `crate-${tx}-${tz}`, 0, tx, tz, tx + 1, tz + 1);

describe('the counter queue', () => {
  it.each([
    ['runs towards the front', [], [[11.75, 3.8], [11.75, 4.55], [11.75, 5.3], [11.75, 6.05], [11.75, 6.8]]],
    // the straight way is blocked; the second side has more room than the first
    ['turns to the side with more room', [[11, 4], [10, 3]], [[11.75, 3.8], [12.5, 3.8], [13.25, 3.8]]],
    ['takes the first side on equal room', [[11, 4], [13, 3]], [[11.75, 3.8], [11, 3.8], [10.25, 3.8], [9.5, 3.8], [8.75, 3.8]]],
    ['is empty when all three ways are blocked', [[11, 4], [11, 3], [12, 3]], []],
  ])('%s', (_name, blocked, want) => {
    for (const [tx, tz] of blocked) block(tx, tz);
    near(counterQueue(plan), want);
  });

  it('follows the occupancy, not an old answer', () => {
    const first = counterQueue(plan);
    first.length = 0;
    expect(counterQueue(plan)).toHaveLength(5);
    // two places each straight on and to the right, one to the left: straight on wins
    block(11, 6);
    block(10, 3);
    near(counterQueue(plan), [[11.75, 3.8], [11.75, 4.55], [11.75, 5.3]]);
    expect(stationSpotTiles(plan).has('11,5')).toBe(true);
  });

  it('moves with the counter', () => {
    movePiece(plan, 12, 12.2, 6.6);
    // three places to the front edge, four to the left
    near(counterQueue(plan), [[11.75, 7.8], [11, 7.8], [10.25, 7.8], [9.5, 7.8], [8.75, 7.8]]);
  });
});

describe('staff spots', () => {
  it('finds tidy spots beside taken tiles within reach', () => {
    const from = { x: 2.5, z: 2.5 };
    const spots = tidySpots(plan, from);
    expect(spots.length).toBeGreaterThan(0);
    const reserved = stationSpotTiles(plan);
    for (const s of spots) {
      expect(reserved.has(`${Math.floor(s.at.x)},${Math.floor(s.at.z)}`)).toBe(false);
      expect(Math.abs(s.face.x - s.at.x) + Math.abs(s.face.z - s.at.z)).toBe(1);
      expect(walkProblems(plan, from, s.at, s.path)).toEqual([]);
    }
    expect(spots.some((s) => s.at.x === 2.5 && s.at.z === 3.5 && s.face.x === 3.5)).toBe(true);
  });

  it('moves a staff post only when something stands on it', () => {
    expect(freeStaffPostSpot(plan, 1, () => false)).toBeUndefined();
    const spot = freeStaffPostSpot(plan, 1, (x, z) => Math.hypot(x - 7.5, z - 3.75) < 0.6);
    expect(spot).toBeDefined();
    expect(Math.hypot(spot!.x - 7.5, spot!.z - 3.75)).toBeGreaterThanOrEqual(0.6);
    expect(Math.hypot(spot!.x - 7.5, spot!.z - 3.75)).toBeLessThan(1);
  });

  it('keeps a staff post off the stair foot', () => {
    addUpstairs(plan);
    moveStaffPost(plan, 0, plan.w - 1.5, 5.5);
    const spot = freeStaffPostSpot(plan, 0, () => false);
    expect(spot).toBeDefined();
    expect(Math.hypot(spot!.x - (plan.w - 0.5), spot!.z - 5.5)).toBeGreaterThanOrEqual(1.8);
  });
});

describe('things on the floor', () => {
  it('stops a solid thing short of the doorway', () => {
    setThingTiles(plan, 'crate', 0, 4, 6, 4.8, 6.8);
    nearOffset(placeThing(plan, 'crate', 'floor', 4.4, 6.4, 0.8, 9.5), 2.6 - 4.4, 9.5 - 6.4);
    nearOffset(placeThing(plan, 'crate', 'floor', 4.4, 6.4, 0.8, 10.9), 2.6 - 4.4, 10.5 - 6.4);
    // not solid, or away from the door: it goes where it is put
    nearOffset(placeThing(plan, 'basket', 'floor', 4.4, 6.4, 0.8, 9.5), 0.8 - 4.4, 9.5 - 6.4);
    nearOffset(placeThing(plan, 'crate', 'floor', 4.4, 6.4, 0.8, 5), 0.8 - 4.4, 5 - 6.4);
  });

  it('moves wall things only along their wall', () => {
    expect(placeThing(plan, 'frame', 'left', 0, 3, 5, 6)).toEqual({ dx: 0, dz: 3, turns: 0 });
    expect(placeThing(plan, 'clock', 'back', 4, 0, 6, 5)).toEqual({ dx: 2, dz: 0, turns: 0 });
    expect(thingOffset(plan, 'clock')).toEqual({ dx: 2, dz: 0, turns: 0 });
  });
});

describe('things outdoors', () => {
  it.each([
    [0, 5.2, 5, 0],
    [-1, 5, 5, 0.012],
    [DEFAULT_FLOOR_W + 1, 5, 5, 0.012],
    [-4.1, 5, 5, -0.065],
    [5, 11.3, 5, -0.065],
    [5, 12, 5, -0.36],
    [5, 13, 5, -0.62],
  ])('has the ground at (%s, %s) at the right height', (x, z, _unused, y) => {
    expect(groundHeight(plan, x, z)).toBe(y);
  });

  it.each([
    ['far down the road', { x: 20, z: 20 }, { x: 17.6, z: 12.09 }],
    ['beside the shop', { x: 16, z: 5 }, { x: 16, z: 5 }],
    ['against the side wall', { x: 14.1, z: 5 }, { x: 14.62, z: 5 }],
    ['behind the shop', { x: 5, z: -3 }, { x: 14.62, z: 0.26 }],
  ])('puts a thing dropped %s on the pavement or the front strip', (_name, at, want) => {
    const offset = placeThing(plan, 'bench', 'floor', 5, 5, at.x, at.z, { size: { w: 1, d: 0.6 } });
    expect(5 + offset.dx).toBeCloseTo(want.x, 9);
    expect(5 + offset.dz).toBeCloseTo(want.z, 9);
  });

  it('keeps outdoor things apart and clear of the birds', () => {
    setOutdoorBox(plan, 'bench', [15, 4, 16, 5]);
    expect(findOutdoorSpot(plan, 'bench', 15.5, 4.5, 1, 1)).toBeUndefined();
    const spot = findOutdoorSpot(plan, 'planter', 15.5, 4.5, 0.6, 0.6);
    expect(spot).toBeDefined();
    const gapX = Math.max(15 - (spot!.x + 0.3), spot!.x - 0.3 - 16);
    const gapZ = Math.max(4 - (spot!.z + 0.3), spot!.z - 0.3 - 5);
    expect(Math.max(gapX, gapZ)).toBeGreaterThanOrEqual(0.08 - 1e-9);
    expect(Math.max(gapX, gapZ)).toBeLessThan(0.08 + 0.125);

    const [bird] = birdSpots(plan);
    expect(bird).toEqual({ x: 7.3, z: plan.d + 1 });
    const nearBird = findOutdoorSpot(plan, 'sign', bird.x, bird.z, 0.4, 0.4);
    expect(nearBird).toBeDefined();
    expect(isOutdoorFree(plan, 'sign', nearBird!.x, nearBird!.z, 0.4, 0.4)).toBe(true);
    for (const b of birdSpots(plan)) {
      const clear = Math.max(Math.abs(b.x - nearBird!.x), Math.abs(b.z - nearBird!.z)) - 0.2;
      expect(clear).toBeGreaterThan(0.15);
    }
  });

  it('parks the van along the kerb only', () => {
    setOutdoorBox(plan, 'bike', [8, 14.6, 11, 15.6]);
    const offset = placeThing(plan, 'van', 'street', 9.5, 15.1, 9.6, 13, { kerb: true });
    expect(offset.dz).toBe(0);
    const x = 9.5 + offset.dx;
    // 2.6 long and 0.1 clear of the bike: 12.5 on the right is nearer than 6.5 on the left
    expect(x).toBe(12.5);
    expect(nearestOutdoorPoint(plan, 9, 30, 1, 1).z).toBeLessThanOrEqual(plan.d + 1.33);
  });
});
