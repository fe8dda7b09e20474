// A fresh shop for each test: in-memory storage and a new plan on show, for
// the soft-clay look unless told, over a newly loaded default layout.
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import type { LookId } from '../../../web/data/types';
import { loadLayout } from '../../../web/floor/layout';
import { homeArrangement, type FloorPlan } from '../../../web/floor/floor-plan';
import { isWalkable, makeFloorPlan } from '../../../web/floor/occupancy';
import { stationPlan, type Point } from '../../../web/floor/plan';
import { showPlan, shownPlan } from '../../../web/floor/shown-plan';

export const HANDLE = 'shop';
export const KEY = `pevex.layout.v3.${HANDLE}`;

let restore: (() => void) | null = null;

/** Starts over with a default shop; `stored` is put under the shop's layout key first. */
export function freshShop(opts: { look?: LookId; storeType?: string; stored?: string } = {}): MemoryStorage {
  restore?.();
  const storage = new MemoryStorage();
  if (opts.stored !== undefined) storage.setItem(KEY, opts.stored);
  restore = installSeams({ storage });
  const look = opts.look ?? 'soft-clay';
  showPlan(makeFloorPlan({ look, stations: stationPlan(look, opts.storeType) }));
  loadShop();
  return storage;
}

/** Loads a store's layout into a new plan on show, as the start-up does; answers the plan. */
export function loadShop(handle = HANDLE): FloorPlan {
  const plan = makeFloorPlan(shownPlan(), loadLayout(handle));
  showPlan(plan);
  return plan;
}

/** Puts a plan with every piece at home on a floor of w × d on show, in the shown plan's look (or the one told). */
export function showFloor(w: number, d: number, look: LookId = shownPlan().look): FloorPlan {
  const plan = makeFloorPlan({ look, stations: stationPlan(look) }, homeArrangement(w, d));
  showPlan(plan);
  return plan;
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
export function walkProblems(from: Point, to: Point, path: Point[], floor: 0 | 1 = 0): string[] {
  const problems: string[] = [];
  const last = path[path.length - 1];
  if (!last || last.x !== to.x || last.z !== to.z) problems.push('does not end at the target');
  let [px, pz] = cellOf(from);
  path.forEach((p, n) => {
    const [cx, cz] = cellOf(p);
    const dx = cx - px;
    const dz = cz - pz;
    if (Math.abs(dx) > 1 || Math.abs(dz) > 1 || (dx === 0 && dz === 0)) problems.push(`step ${n} jumps to ${cx},${cz}`);
    if (n < path.length - 1 && !isWalkable(shownPlan(), cx, cz, floor)) problems.push(`step ${n} on a taken cell ${cx},${cz}`);
    if (dx !== 0 && dz !== 0 && (!isWalkable(shownPlan(), px + dx, pz, floor) || !isWalkable(shownPlan(), px, pz + dz, floor))) {
      problems.push(`step ${n} cuts a corner at ${cx},${cz}`);
    }
    [px, pz] = [cx, cz];
  });
  return problems;
}
