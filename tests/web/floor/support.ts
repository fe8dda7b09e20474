// A fresh shop for each test: in-memory storage and a new plan, for the
// soft-clay look unless told, over a newly loaded default layout. The plan is
// handed back for the test to give to what reads the floor.
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import type { LookId } from '../../../web/data/types';
import { loadLayout } from '../../../web/floor/layout';
import { homeArrangement, type FloorPlan, type PlanBuild } from '../../../web/floor/floor-plan';
import { isWalkable, makeFloorPlan } from '../../../web/floor/occupancy';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W, stationPlan, type Point } from '../../../web/floor/plan';

export const HANDLE = 'shop';
export const KEY = `pevex.layout.v3.${HANDLE}`;

let restore: (() => void) | null = null;

/**
 * Starts over with a default shop in `storage` (a new one unless given); `stored` is put under the
 * shop's layout key first. Answers the shop's plan, its layout loaded as the start-up does.
 */
export function freshShop(opts: { look?: LookId; storeType?: string; stored?: string; storage?: MemoryStorage } = {}): FloorPlan {
  restore?.();
  const storage = opts.storage ?? new MemoryStorage();
  if (opts.stored !== undefined) storage.setItem(KEY, opts.stored);
  restore = installSeams({ storage });
  const look = opts.look ?? 'soft-clay';
  return loadShop({ look, stations: stationPlan(look, opts.storeType) });
}

/** Loads a store's layout into a new plan in the look and stations of `build`, as the start-up does. */
export function loadShop(build: PlanBuild, handle = HANDLE): FloorPlan {
  return makeFloorPlan(build, loadLayout(handle));
}

/** A plan with every piece at home on a floor of w × d (the default size unless told), in the soft-clay look unless told. */
export function homeFloor(w = DEFAULT_FLOOR_W, d = DEFAULT_FLOOR_D, look: LookId = 'soft-clay'): FloorPlan {
  return makeFloorPlan({ look, stations: stationPlan(look) }, homeArrangement(w, d));
}

export function restoreSeams(): void {
  restore?.();
  restore = null;
}

export const cellOf = (p: Point): [number, number] => [Math.floor(p.x), Math.floor(p.z)];

/**
 * Checks a path walks from cell to neighbouring cell over walkable cells (the
 * goal cell aside), never cutting a taken corner, and ends exactly at `to`.
 */
export function walkProblems(plan: FloorPlan, from: Point, to: Point, path: Point[], floor: 0 | 1 = 0): string[] {
  const problems: string[] = [];
  const last = path[path.length - 1];
  if (!last || last.x !== to.x || last.z !== to.z) problems.push('does not end at the target');
  let [px, pz] = cellOf(from);
  path.forEach((p, n) => {
    const [cx, cz] = cellOf(p);
    const dx = cx - px;
    const dz = cz - pz;
    if (Math.abs(dx) > 1 || Math.abs(dz) > 1 || (dx === 0 && dz === 0)) problems.push(`step ${n} jumps to ${cx},${cz}`);
    if (n < path.length - 1 && !isWalkable(plan, cx, cz, floor)) problems.push(`step ${n} on a taken cell ${cx},${cz}`);
    if (dx !== 0 && dz !== 0 && (!isWalkable(plan, px + dx, pz, floor) || !isWalkable(plan, px, pz + dz, floor))) {
      problems.push(`step ${n} cuts a corner at ${cx},${cz}`);
    }
    [px, pz] = [cx, cz];
  });
  return problems;
}
