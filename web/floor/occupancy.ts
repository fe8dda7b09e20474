// Which floor tiles are taken, on both floors, and the two tests figures and
// paths make against them: may one stand at a point, may one walk a cell.
// The sets are rebuilt whole after every change, never patched.
import {
  arrangement,
  isPieceRemoved,
  pieceFloor,
  pieceTilesAt,
  piecePose,
  staffPost,
} from './arrangement';
import {
  DOOR_Z,
  PIECES,
  STAFF_POSTS,
  STAIR_Z,
  floorD,
  floorW,
  pieceInLook,
  tileKey,
  whenLookChanges,
  type Point,
} from './plan';

/** Taken tile keys: index 0 the ground floor, 1 the upper floor. */
export const occupancy: readonly [Set<string>, Set<string>] = [new Set(), new Set()];
/** Bumped by every rebuild; results that depend on the occupancy cache against it. */
export let occupancyVersion = 0;

export interface ThingTiles {
  floor: 0 | 1;
  tiles: string[];
}

/** The tiles of each solid thing; an entry without tiles is a solid thing outdoors. */
export const thingTiles = new Map<string, ThingTiles>();
/** Footprints [minX, minZ, maxX, maxZ] of the things that stand outside the floor. */
export const outdoorBoxes = new Map<string, readonly [number, number, number, number]>();

/** The tiles just inside the door, which a thing never blocks: (0, 9) and (1, 9). */
export function isDoorTile(tx: number, tz: number): boolean {
  return tx <= 1 && Math.abs(tz + 0.5 - DOOR_Z) < 1;
}

/** The rightmost column beside the stairs, taken on both floors while the upper floor is on. */
export function stairBayTiles(): [number, number][] {
  const out: [number, number][] = [];
  for (let tz = STAIR_Z[0]; tz < STAIR_Z[1]; tz++) out.push([floorW - 1, tz]);
  return out;
}

export function isStairBayTile(tx: number, tz: number): boolean {
  return arrangement.upstairs && tx === floorW - 1 && tz >= STAIR_Z[0] && tz < STAIR_Z[1];
}

export function rebuildOccupancy(): void {
  occupancyVersion++;
  const [ground, upper] = occupancy;
  ground.clear();
  upper.clear();
  for (let i = 0; i < PIECES.length; i++) {
    if (!pieceInLook(i) || isPieceRemoved(i)) continue;
    const set = occupancy[pieceFloor(i)];
    if (!arrangement.pieces.has(i)) {
      for (const [tx, tz] of PIECES[i].tiles) set.add(tileKey(tx, tz));
    } else {
      const pose = piecePose(i);
      for (const [tx, tz] of pieceTilesAt(i, pose.x, pose.z)) set.add(tileKey(tx, tz));
    }
  }
  for (const entry of thingTiles.values()) for (const key of entry.tiles) occupancy[entry.floor].add(key);
  for (let i = 0; i < STAFF_POSTS.length; i++) {
    const p = staffPost(i);
    const tx = Math.floor(p.x);
    const tz = Math.floor(p.z);
    if (tx >= 0 && tx < floorW && tz >= 0 && tz < floorD && !isDoorTile(tx, tz)) ground.add(tileKey(tx, tz));
  }
  if (arrangement.upstairs) {
    for (const [tx, tz] of stairBayTiles()) {
      ground.add(tileKey(tx, tz));
      upper.add(tileKey(tx, tz));
    }
  }
}

/** Records the tiles a solid thing covers from its world box. */
export function setThingTiles(id: string, floor: 0 | 1, minX: number, minZ: number, maxX: number, maxZ: number): void {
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
  const before = thingTiles.get(id);
  if (before && before.floor === floor && before.tiles.length === tiles.length && before.tiles.every((k, n) => k === tiles[n])) {
    return;
  }
  thingTiles.set(id, { floor, tiles });
  rebuildOccupancy();
}

/** Forgets every thing's tiles (a shop build starts over). */
export function clearThingTiles(): void {
  if (thingTiles.size === 0) return;
  thingTiles.clear();
  rebuildOccupancy();
}

export function setOutdoorBox(id: string, box: readonly [number, number, number, number] | null | undefined): void {
  if (box) outdoorBoxes.set(id, [box[0], box[1], box[2], box[3]]);
  else outdoorBoxes.delete(id);
}

export function clearOutdoorBoxes(): void {
  outdoorBoxes.clear();
}

/** The stair end a walker reaches on a floor: the top on the upper floor, the foot below. */
export function stairEnd(top: boolean): Point {
  return { x: floorW - 0.5, z: top ? 0.5 : 5.5 };
}

/** Whether a figure may stand at (x, z) on that floor. */
export function isFreeSpot(x: number, z: number, floor: 0 | 1 = 0): boolean {
  if (x < 0.55 || x > floorW - 0.35 || z < 0.55 || z > floorD - 0.35) return false;
  if (floor === 0 && x < 1.4 && Math.abs(z - DOOR_Z) < 1) return false;
  if (occupancy[floor].has(tileKey(Math.floor(x), Math.floor(z)))) return false;
  if (arrangement.upstairs) {
    const end = stairEnd(floor === 1);
    if (Math.hypot(x - end.x, z - end.z) < 1.8) return false;
  }
  return true;
}

/** The door row: the only row where the ground floor's grid reaches out to the pavement. */
export const DOOR_ROW = Math.floor(DOOR_Z);

/** The path grid's cell test; on the ground floor a corridor of four cells leads out of the door. */
export function isWalkable(tx: number, tz: number, floor: 0 | 1 = 0): boolean {
  if (tz < 0 || tz >= floorD || tx >= floorW) return false;
  if (tx < (floor === 0 ? -4 : 0)) return false;
  if (tx < 0) return tz === DOOR_ROW;
  return !occupancy[floor].has(tileKey(tx, tz));
}

whenLookChanges(rebuildOccupancy);
rebuildOccupancy();
