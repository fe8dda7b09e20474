import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { addUpstairs, removeUpstairs } from '../../../web/floor/layout';
import { isFreeSpot, isWalkable, setThingTiles, stairEnd } from '../../../web/floor/occupancy';
import { findPath, findPathAcrossFloors, stairHeight, stairRoute } from '../../../web/floor/paths';
import { OUTSIDE_POINT } from '../../../web/floor/plan';
import { freshShop, restoreSeams, walkProblems } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

beforeEach(() => {
  plan = freshShop();
});
afterAll(restoreSeams);

const pts = (list: number[][]) => list.map(([x, z]) => ({ x, z }));
const floorPts = (list: number[][]) => list.map(([x, z, floor]) => ({ x, z, floor }));

describe('paths on one floor', () => {
  it.each([
    ['within one tile', { x: 4.2, z: 6.1 }, { x: 4.9, z: 6.8 }, [[4.9, 6.8]]],
    // the rack's tile: the step in from (4, 5) would pass the staff post's taken tile (3, 5)
    ['into a taken tile', { x: 5.5, z: 6.5 }, { x: 3.5, z: 4.2 }, [[4.5, 5.5], [4.5, 4.5], [3.5, 4.2]]],
    [
      'from the pavement through the door',
      OUTSIDE_POINT,
      { x: 7.5, z: 5.2 },
      [[-2.5, 9.5], [-1.5, 9.5], [-0.5, 9.5], [0.5, 9.5], [1.5, 9.5], [2.5, 9.5], [3.5, 9.5], [4.5, 8.5], [5.5, 7.5], [6.5, 6.5], [7.5, 6.5], [7.5, 5.2]],
    ],
    // two ways of equal length round the bundle; the neighbour order picks the front one
    [
      'round a piece to the counter',
      { x: 0.5, z: 2.5 },
      { x: 11.5, z: 2.5 },
      [[1.5, 2.5], [2.5, 2.5], [3.5, 2.5], [4.5, 2.5], [5.5, 2.5], [6.5, 2.5], [7.5, 2.5], [8.5, 2.5], [9.5, 3.5], [10.5, 3.5], [11.5, 3.5], [11.5, 2.5]],
    ],
    [
      'across the shop past the table',
      { x: 0.5, z: 0.5 },
      { x: 8.5, z: 9.5 },
      [[1.5, 0.5], [1.5, 1.5], [2.5, 2.5], [3.5, 2.5], [4.5, 2.5], [4.5, 3.5], [4.5, 4.5], [4.5, 5.5], [5.5, 6.5], [6.5, 7.5], [7.5, 7.5], [8.5, 7.5], [8.5, 8.5], [8.5, 9.5]],
    ],
    // every tile around the display table's middle is taken
    ['to a cell no step can reach', { x: 5.5, z: 2.5 }, { x: 7.5, z: 4.5 }, [[7.5, 4.5]]],
  ])('walks %s', (_name, from, to, want) => {
    const path = findPath(plan, from, to);
    expect(path).toEqual(pts(want));
    if (want.length > 1) expect(walkProblems(plan, from, to, path)).toEqual([]);
  });

  it('goes straight when a thing closes the only way', () => {
    setThingTiles(plan, 'screen', 0, 5, 0, 6, 11);
    expect(findPath(plan, { x: 2.5, z: 5.5 }, { x: 9.5, z: 5.5 })).toEqual(pts([[9.5, 5.5]]));
    setThingTiles(plan, 'screen', 0, 5, 0, 6, 10);
    const around = findPath(plan, { x: 2.5, z: 5.5 }, { x: 9.5, z: 5.5 });
    expect(around.some((p) => p.z === 10.5)).toBe(true);
    expect(walkProblems(plan, { x: 2.5, z: 5.5 }, { x: 9.5, z: 5.5 }, around)).toEqual([]);
  });

  it('leaves the wall only by the door row, and never upstairs', () => {
    for (const tz of [0, 5, 8, 10]) expect(isWalkable(plan, -1, tz, 0)).toBe(false);
    expect([isWalkable(plan, -4, 9, 0), isWalkable(plan, -5, 9, 0), isWalkable(plan, -1, 9, 1)]).toEqual([true, false, false]);
    const out = { x: -2.5, z: 9.5 };
    expect(findPath(plan, { x: 3.5, z: 9.5 }, out, 0)).toEqual(pts([[2.5, 9.5], [1.5, 9.5], [0.5, 9.5], [-0.5, 9.5], [-1.5, 9.5], [-2.5, 9.5]]));
    addUpstairs(plan);
    expect(findPath(plan, { x: 3.5, z: 9.5 }, out, 1)).toEqual([out]);
  });
});

describe('the stairs', () => {
  it('climbs by the left half of the flight and comes down by the right', () => {
    addUpstairs(plan);
    const w = plan.w;
    expect(stairRoute(plan, true)).toEqual({
      reach: { x: w - 0.79, z: 5.35 },
      steps: [{ x: w - 0.79, z: 0.86, floor: 1 }, { x: w - 1.5, z: 0.86, floor: 1 }],
      from: { x: w - 1.5, z: 0.86 },
    });
    expect(findPathAcrossFloors(plan, { x: 2.5, z: 9.3 }, 0, { x: 5, z: 3 }, 1)).toEqual(
      floorPts([
        [3.5, 9.5, 0], [4.5, 8.5, 0], [5.5, 7.5, 0], [6.5, 7.5, 0], [7.5, 7.5, 0], [8.5, 7.5, 0], [9.5, 7.5, 0],
        [10.5, 7.5, 0], [11.5, 7.5, 0], [12.5, 7.5, 0], [13.5, 6.5, 0], [14.21, 5.35, 0],
        [14.21, 0.86, 1], [13.5, 0.86, 1],
        [12.5, 1.5, 1], [11.5, 2.5, 1], [10.5, 2.5, 1], [9.5, 2.5, 1], [8.5, 2.5, 1], [7.5, 2.5, 1], [6.5, 2.5, 1], [5, 3, 1],
      ]),
    );
    const down = findPathAcrossFloors(plan, { x: 5, z: 3 }, 1, { x: 2.5, z: 9.3 }, 0);
    const turn = down.findIndex((p) => p.floor === 0);
    expect(down.slice(turn - 2, turn + 1)).toEqual(floorPts([[13.5, 0.5, 1], [14.63, 0.5, 1], [14.63, 5.75, 0]]));
    expect(down[down.length - 1]).toEqual({ x: 2.5, z: 9.3, floor: 0 });
  });

  it('stays on one floor without the upper floor', () => {
    expect(findPathAcrossFloors(plan, { x: 2.5, z: 9.3 }, 0, { x: 5, z: 3 }, 1)).toEqual(
      findPath(plan, { x: 2.5, z: 9.3 }, { x: 5, z: 3 }, 0).map((p) => ({ ...p, floor: 0 })),
    );
  });

  it('keeps the stair ends clear while the upper floor is on', () => {
    const nearFoot = (): [number, number] => [stairEnd(plan, false).x - 1, stairEnd(plan, false).z];
    addUpstairs(plan);
    expect(isFreeSpot(plan, ...nearFoot(), 0)).toBe(false);
    expect(isFreeSpot(plan, stairEnd(plan, true).x - 1, 1.5, 1)).toBe(false);
    expect(isFreeSpot(plan, stairEnd(plan, true).x - 1, 1.5, 0)).toBe(true);
    removeUpstairs(plan);
    expect(isFreeSpot(plan, ...nearFoot(), 0)).toBe(true);
  });

  it('rises from the foot to the top', () => {
    expect([6, 5, 3, 1, 0].map(stairHeight)).toEqual([0, 0, 1.75, 3.5, 3.5]);
  });
});
