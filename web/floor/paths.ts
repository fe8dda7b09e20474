// Walking paths: A* over the 1 m tile grid of one floor, and the way over the
// stairs between the floors. The search order is fixed (cell key, octile
// estimate, neighbour order, earliest entry on equal cost), so the same
// arrangement always yields the same path.
import { clamp } from './arrangement';
import type { FloorPlan } from './floor-plan';
import { isWalkable, stairEnd } from './occupancy';
import { UPSTAIRS_Y, type Point } from './plan';

export interface FloorPoint extends Point {
  floor: 0 | 1;
}

const NEIGHBOURS: readonly (readonly [number, number])[] = [
  [1, 0], [-1, 0], [0, 1], [0, -1], [1, 1], [1, -1], [-1, 1], [-1, -1],
];

/** 32 cells to a row, x shifted by 4 for the corridor outside the door. */
const cellKey = (tx: number, tz: number): number => tx + 4 + 32 * tz;

/** A walking path on one floor: the centres of the cells after the start's, ending exactly at `to`. */
export function findPath(plan: FloorPlan, from: Point, to: Point, floor: 0 | 1 = 0): Point[] {
  const sx = Math.floor(from.x);
  const sz = Math.floor(from.z);
  const gx = Math.floor(to.x);
  const gz = Math.floor(to.z);
  if (sx === gx && sz === gz) return [{ x: to.x, z: to.z }];
  const h = (tx: number, tz: number): number => {
    const dx = Math.abs(tx - gx);
    const dz = Math.abs(tz - gz);
    return Math.max(dx, dz) + 0.414 * Math.min(dx, dz);
  };
  const cost = new Map<number, number>([[cellKey(sx, sz), 0]]);
  const parent = new Map<number, [number, number]>();
  const closed = new Set<number>();
  const open: { tx: number; tz: number; f: number }[] = [{ tx: sx, tz: sz, f: 0 }];
  while (open.length > 0) {
    let best = 0;
    for (let n = 1; n < open.length; n++) if (open[n].f < open[best].f) best = n;
    const { tx, tz } = open[best];
    open.splice(best, 1);
    const key = cellKey(tx, tz);
    if (closed.has(key)) continue;
    closed.add(key);
    if (tx === gx && tz === gz) {
      const path: Point[] = [];
      let cx = tx;
      let cz = tz;
      while (cx !== sx || cz !== sz) {
        path.push({ x: cx + 0.5, z: cz + 0.5 });
        [cx, cz] = parent.get(cellKey(cx, cz)) as [number, number];
      }
      path.reverse();
      path[path.length - 1] = { x: to.x, z: to.z };
      return path;
    }
    const g = cost.get(key) as number;
    for (const [dx, dz] of NEIGHBOURS) {
      const nx = tx + dx;
      const nz = tz + dz;
      const isGoal = nx === gx && nz === gz;
      if (!isGoal && !isWalkable(plan, nx, nz, floor)) continue;
      const diagonal = dx !== 0 && dz !== 0;
      // never cut a taken corner, not even on the last step
      if (diagonal && (!isWalkable(plan, tx + dx, tz, floor) || !isWalkable(plan, tx, tz + dz, floor))) continue;
      const nKey = cellKey(nx, nz);
      if (closed.has(nKey)) continue;
      const next = g + (diagonal ? 1.414 : 1);
      const known = cost.get(nKey);
      if (known === undefined || next < known) {
        cost.set(nKey, next);
        parent.set(nKey, [tx, tz]);
        open.push({ tx: nx, tz: nz, f: next + h(nx, nz) });
      }
    }
  }
  // no way through: the walker goes straight
  return [{ x: to.x, z: to.z }];
}

/** Height of a walker on the stairs at z: 0 at the foot, the upper floor at the top. */
export function stairHeight(z: number): number {
  return UPSTAIRS_Y * clamp((5 - z) / 4, 0, 1);
}

export interface StairRoute {
  reach: Point;
  steps: FloorPoint[];
  from: Point;
}

/** The way over the stairs: up on the left half of the flight, down on the right half. */
export function stairRoute(plan: FloorPlan, up: boolean): StairRoute {
  const w = plan.w;
  if (up) {
    return {
      reach: { x: w - 0.79, z: 5.35 },
      steps: [{ x: w - 0.79, z: 0.86, floor: 1 }, { x: w - 1.5, z: 0.86, floor: 1 }],
      from: { x: w - 1.5, z: 0.86 },
    };
  }
  return {
    reach: { x: w - 1.5, z: 0.5 },
    steps: [{ x: w - 0.37, z: 0.5, floor: 1 }, { x: w - 0.37, z: 5.75, floor: 0 }],
    from: { x: w - 0.37, z: 5.75 },
  };
}

const onFloor = (path: Point[], floor: 0 | 1): FloorPoint[] => path.map((p) => ({ x: p.x, z: p.z, floor }));

/** A path that may change floors by the stairs; every point carries its floor. */
export function findPathAcrossFloors(plan: FloorPlan, from: Point, fromFloor: 0 | 1, to: Point, toFloor: 0 | 1): FloorPoint[] {
  if (fromFloor === toFloor || !plan.arrangement.upstairs) return onFloor(findPath(plan, from, to, fromFloor), fromFloor);
  const route = stairRoute(plan, toFloor === 1);
  return [
    ...onFloor(findPath(plan, from, route.reach, fromFloor), fromFloor),
    ...route.steps.map((p) => ({ ...p })),
    ...onFloor(findPath(plan, route.from, to, toFloor), toFloor),
  ];
}

export { stairEnd };
