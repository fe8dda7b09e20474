// A fresh shop for each test: in-memory storage, the soft-clay look, a newly
// loaded default layout and no things registered.
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import type { LookId } from '../../../web/data/types';
import { loadLayout } from '../../../web/floor/layout';
import { clearOutdoorBoxes, clearThingTiles, isWalkable } from '../../../web/floor/occupancy';
import { setStationLook, type Point } from '../../../web/floor/plan';

export const HANDLE = 'shop';
export const KEY = `pevex.layout.v3.${HANDLE}`;

let restore: (() => void) | null = null;

/** Starts over with a default shop; `stored` is put under the shop's layout key first. */
export function freshShop(opts: { look?: LookId; storeType?: string; stored?: string } = {}): MemoryStorage {
  restore?.();
  const storage = new MemoryStorage();
  if (opts.stored !== undefined) storage.setItem(KEY, opts.stored);
  restore = installSeams({ storage });
  setStationLook(opts.look ?? 'soft-clay');
  clearThingTiles();
  clearOutdoorBoxes();
  loadLayout(HANDLE);
  return storage;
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
    if (n < path.length - 1 && !isWalkable(cx, cz, floor)) problems.push(`step ${n} on a taken cell ${cx},${cz}`);
    if (dx !== 0 && dz !== 0 && (!isWalkable(px + dx, pz, floor) || !isWalkable(px, pz + dz, floor))) {
      problems.push(`step ${n} cuts a corner at ${cx},${cz}`);
    }
    [px, pz] = [cx, cz];
  });
  return problems;
}
