// Which floor tiles of a plan are taken, on both floors, and the two tests
// figures and paths make against them: may one stand at a point, may one walk
// a cell. The sets are rebuilt whole after every change, never patched.
import { isPieceRemoved, pieceFloor, pieceTilesAt, piecePose, staffPost } from './arrangement';
import { FloorPlan, type Arrangement, type PlanBuild } from './floor-plan';
import { DOOR_Z, PIECES, STAFF_POSTS, STAIR_Z, tileKey, type Point } from './plan';

export type { ThingTiles } from './floor-plan';

/** A build's plan over a store's arrangement, its occupancy taken. */
export function makeFloorPlan(build: PlanBuild, arrangement?: Arrangement): FloorPlan {
  const plan = new FloorPlan(build, arrangement);
  rebuildOccupancy(plan);
  return plan;
}

/** The tiles just inside the door, which a thing never blocks: (0, 9) and (1, 9). */
export function isDoorTile(tx: number, tz: number): boolean {
  return tx <= 1 && Math.abs(tz + 0.5 - DOOR_Z) < 1;
}

/** The rightmost column beside the stairs, taken on both floors while the upper floor is on. */
export function stairBayTiles(plan: FloorPlan): [number, number][] {
  const out: [number, number][] = [];
  for (let tz = STAIR_Z[0]; tz < STAIR_Z[1]; tz++) out.push([plan.w - 1, tz]);
  return out;
}

export function isStairBayTile(plan: FloorPlan, tx: number, tz: number): boolean {
  return plan.arrangement.upstairs && tx === plan.w - 1 && tz >= STAIR_Z[0] && tz < STAIR_Z[1];
}

export function rebuildOccupancy(plan: FloorPlan): void {
  plan.occupancyVersion++;
  const { occupancy, arrangement } = plan;
  const [ground, upper] = occupancy;
  ground.clear();
  upper.clear();
  for (let i = 0; i < PIECES.length; i++) {
    if (!plan.pieceInLook(i) || isPieceRemoved(plan, i)) continue;
    const set = occupancy[pieceFloor(plan, i)];
    if (!arrangement.pieces.has(i)) {
      for (const [tx, tz] of PIECES[i].tiles) set.add(tileKey(tx, tz));
    } else {
      const pose = piecePose(plan, i);
      for (const [tx, tz] of pieceTilesAt(plan, i, pose.x, pose.z)) set.add(tileKey(tx, tz));
    }
  }
  for (const entry of plan.thingTiles.values()) for (const key of entry.tiles) occupancy[entry.floor].add(key);
  for (let i = 0; i < STAFF_POSTS.length; i++) {
    const p = staffPost(plan, i);
    const tx = Math.floor(p.x);
    const tz = Math.floor(p.z);
    if (tx >= 0 && tx < plan.w && tz >= 0 && tz < plan.d && !isDoorTile(tx, tz)) ground.add(tileKey(tx, tz));
  }
  if (arrangement.upstairs) {
    for (const [tx, tz] of stairBayTiles(plan)) {
      ground.add(tileKey(tx, tz));
      upper.add(tileKey(tx, tz));
    }
  }
}

/** Forgets every thing's tiles and outdoor box: a shop build starts over. */
export function forgetThings(plan: FloorPlan): void {
  plan.outdoorBoxes.clear();
  if (plan.thingTiles.size === 0) return;
  plan.thingTiles.clear();
  rebuildOccupancy(plan);
}

/** Records the tiles a solid thing covers from its world box. */
export function setThingTiles(plan: FloorPlan, id: string, floor: 0 | 1, minX: number, minZ: number, maxX: number, maxZ: number): void {
  const tiles: string[] = [];
  for (let tx = Math.floor(minX); tx < maxX; tx++) {
    if (Math.min(maxX, tx + 1) - Math.max(minX, tx) < 0.2) continue;
    for (let tz = Math.floor(minZ); tz < maxZ; tz++) {
      if (Math.min(maxZ, tz + 1) - Math.max(minZ, tz) < 0.2) continue;
      // the way in from the door stays open
      if (floor === 0 && tx <= 1 && Math.abs(tz + 0.5 - DOOR_Z) < 1.5) continue;
      tiles.push(tileKey(tx, tz));
    }
  }
  const before = plan.thingTiles.get(id);
  if (before && before.floor === floor && before.tiles.length === tiles.length && before.tiles.every((k, n) => k === tiles[n])) {
    return;
  }
  plan.thingTiles.set(id, { floor, tiles });
  rebuildOccupancy(plan);
}

export function setOutdoorBox(plan: FloorPlan, id: string, box: readonly [number, number, number, number] | null | undefined): void {
  if (box) plan.outdoorBoxes.set(id, [box[0], box[1], box[2], box[3]]);
  else plan.outdoorBoxes.delete(id);
}

/** The stair end a walker reaches on a floor: the top on the upper floor, the foot below. */
export function stairEnd(plan: FloorPlan, top: boolean): Point {
  return { x: plan.w - 0.5, z: top ? 0.5 : 5.5 };
}

/** Whether a figure may stand at (x, z) on that floor. */
export function isFreeSpot(plan: FloorPlan, x: number, z: number, floor: 0 | 1 = 0): boolean {
  if (x < 0.55 || x > plan.w - 0.35 || z < 0.55 || z > plan.d - 0.35) return false;
  if (floor === 0 && x < 1.4 && Math.abs(z - DOOR_Z) < 1) return false;
  if (plan.occupancy[floor].has(tileKey(Math.floor(x), Math.floor(z)))) return false;
  if (plan.arrangement.upstairs) {
    const end = stairEnd(plan, floor === 1);
    if (Math.hypot(x - end.x, z - end.z) < 1.8) return false;
  }
  return true;
}

/** The door row: the only row where the ground floor's grid reaches out to the pavement. */
export const DOOR_ROW = Math.floor(DOOR_Z);

/** The path grid's cell test; on the ground floor a corridor of four cells leads out of the door. */
export function isWalkable(plan: FloorPlan, tx: number, tz: number, floor: 0 | 1 = 0): boolean {
  if (tz < 0 || tz >= plan.d || tx >= plan.w) return false;
  if (tx < (floor === 0 ? -4 : 0)) return false;
  if (tx < 0) return tz === DOOR_ROW;
  return !plan.occupancy[floor].has(tileKey(tx, tz));
}
