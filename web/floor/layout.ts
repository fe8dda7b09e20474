// A store's arrangement of its shop: every operation the arrange mode and the
// building works use, and the record that keeps it per store. Each change is
// written at once; the occupancy is rebuilt wherever tiles change.
import { seams } from '../data/seams';
import {
  arrangement,
  clamp,
  isPieceRemoved,
  keepOffStairs,
  pieceFloor,
  pieceOffset,
  piecePose,
  pieceTilesAt,
  stationOfPiece,
  stationSpec,
  spotsByDistance,
  staffPost,
  type Offset,
  type StaffPose,
} from './arrangement';
import { isDoorTile, occupancy, outdoorBoxes, rebuildOccupancy, stairBayTiles, thingTiles } from './occupancy';
import {
  DEFAULT_FLOOR_D,
  DEFAULT_FLOOR_W,
  PIECES,
  STAFF_POSTS,
  floorD,
  floorW,
  pieceInLook,
  setFloorSize,
  tileKey,
  type Point,
} from './plan';

export {
  addedThings,
  hasUpstairs,
  isRemoved,
  keepOffStairs,
  ownsThing,
  pieceFloor,
  piecePose,
  pieceTilesAt,
  rotateOffset,
  spotsByDistance,
  staffPost,
  stationOfPiece,
  stationSpec,
  thingFloor,
  thingOffset,
} from './arrangement';
export type { AddedThing, Offset, Pose, StaffPose } from './arrangement';

export const LAYOUT_KEY = 'pevex.layout.v3';
const MAX_W = 18;
const MAX_D = 14;

/** The record kept under "pevex.layout.v3.<handle>". */
export interface LayoutRecord {
  pieces: [number, number, number, number][];
  staff: [number, number, number, number][];
  loose: [string, number, number, number][];
  added: [number, string][];
  owned: string[];
  removed: string[];
  size: [number, number];
  upstairs: boolean;
  bay: boolean;
  up: string[];
  upPieces: number[];
}

const bayColumn = (): number => (arrangement.bay ? 1 : 0);
const round2 = (v: number): number => Math.round(v * 100) / 100;

/* ---------- loading and saving ---------- */

/** Thrown when a field of a stored record cannot be read; the reading ends there. */
class Unreadable extends Error {}

const isIndex = (v: unknown, count: number): v is number => Number.isInteger(v) && (v as number) >= 0 && (v as number) < count;

function list(v: unknown): unknown[] {
  if (v === undefined || v === null) return [];
  if (!Array.isArray(v)) throw new Unreadable();
  return v;
}

function entryOf<T>(e: unknown, ok: (e: unknown[]) => T | undefined): T {
  const got = Array.isArray(e) ? ok(e) : undefined;
  if (got === undefined) throw new Unreadable();
  return got;
}

function readOffset(e: unknown[]): Offset | undefined {
  const [, dx, dz, turns = 0] = e;
  if (!Number.isFinite(dx) || !Number.isFinite(dz) || !Number.isInteger(turns)) return undefined;
  return { dx: dx as number, dz: dz as number, turns: (((turns as number) % 4) + 4) % 4 };
}

function sizeOf(v: unknown, fallback: number, lo: number, hi: number): number {
  if (v === undefined) return fallback;
  if (typeof v !== 'number' || !Number.isFinite(v)) throw new Unreadable();
  return clamp(Math.round(v), lo, hi);
}

function strings(v: unknown, into: Set<string>): void {
  for (const e of list(v)) {
    if (typeof e !== 'string') throw new Unreadable();
    into.add(e);
  }
}

function readRecord(rec: Record<string, unknown>, size: { w: number; d: number }): void {
  const a = arrangement;
  for (const e of list(rec.added)) {
    a.added.push(
      entryOf(e, ([n, id]) => (Number.isInteger(n) && (n as number) >= 1 && typeof id === 'string' ? { n: n as number, id } : undefined)),
    );
  }
  if (rec.size !== undefined && rec.size !== null) {
    if (!Array.isArray(rec.size)) throw new Unreadable();
    size.w = sizeOf(rec.size[0], DEFAULT_FLOOR_W, DEFAULT_FLOOR_W, MAX_W + 1);
    size.d = sizeOf(rec.size[1], DEFAULT_FLOOR_D, DEFAULT_FLOOR_D, MAX_D);
  }
  a.upstairs = Boolean(rec.upstairs);
  a.bay = Boolean(rec.bay);
  normaliseBay(size);
  strings(rec.up, a.up);
  for (const e of list(rec.upPieces)) {
    if (!isIndex(e, PIECES.length)) throw new Unreadable();
    a.upPieces.add(e);
  }
  strings(rec.owned, a.owned);
  strings(rec.removed, a.removed);
  for (const e of list(rec.loose)) {
    const [id, o] = entryOf(e, (r) => (typeof r[0] === 'string' ? withOffset(r[0], r) : undefined));
    a.things.set(id, o);
  }
  for (const e of list(rec.pieces)) {
    const [i, o] = entryOf(e, (r) => (isIndex(r[0], PIECES.length) ? withOffset(r[0], r) : undefined));
    a.pieces.set(i, o);
  }
  for (const e of list(rec.staff)) {
    const [i, o] = entryOf(e, (r) => (isIndex(r[0], STAFF_POSTS.length) ? withOffset(r[0], r) : undefined));
    a.staff.set(i, o);
  }
}

function withOffset<K>(key: K, e: unknown[]): [K, Offset] | undefined {
  const o = readOffset(e);
  return o ? [key, o] : undefined;
}

/** The upper floor always has its stair bay; without the bay the floor is at most 18 wide. */
function normaliseBay(size: { w: number; d: number }): void {
  if (arrangement.upstairs && !arrangement.bay) {
    size.w = Math.min(MAX_W + 1, size.w + 1);
    arrangement.bay = true;
  }
  if (!arrangement.bay) size.w = Math.min(MAX_W, size.w);
}

function resetState(): void {
  const a = arrangement;
  a.pieces.clear();
  a.staff.clear();
  a.things.clear();
  a.added = [];
  a.owned.clear();
  a.removed.clear();
  a.up.clear();
  a.upPieces.clear();
  a.upstairs = false;
  a.bay = false;
}

/** Reads a store's arrangement; a damaged record keeps what was read before the damage. */
export function loadLayout(handle: string): void {
  arrangement.key = `${LAYOUT_KEY}.${handle}`;
  resetState();
  const size = { w: DEFAULT_FLOOR_W, d: DEFAULT_FLOOR_D };
  let rec: unknown = {};
  try {
    const text = seams().storage.getItem(arrangement.key);
    if (text !== null) rec = JSON.parse(text);
  } catch {
    rec = {};
  }
  try {
    if (rec !== null && typeof rec === 'object') readRecord(rec as Record<string, unknown>, size);
  } catch (e) {
    if (!(e instanceof Unreadable)) throw e;
  }
  // a reading that ended early may have left a width the missing bay cannot carry
  normaliseBay(size);
  setFloorSize(size.w, size.d);
  rebuildOccupancy();
}

function toRecord(): LayoutRecord {
  const a = arrangement;
  const rows = <K>(m: Map<K, Offset>): [K, number, number, number][] =>
    [...m].map(([k, o]) => [k, round2(o.dx), round2(o.dz), o.turns]);
  return {
    pieces: rows(a.pieces),
    staff: rows(a.staff),
    loose: rows(a.things),
    added: a.added.map((p) => [p.n, p.id]),
    owned: [...a.owned],
    removed: [...a.removed],
    size: [floorW, floorD],
    upstairs: a.upstairs,
    bay: a.bay,
    up: [...a.up],
    upPieces: [...a.upPieces],
  };
}

/** Writes the whole arrangement; nothing before a store's layout is loaded, and a refused write is let go. */
export function saveLayout(): void {
  if (arrangement.key === null) return;
  try {
    seams().storage.setItem(arrangement.key, JSON.stringify(toRecord()));
  } catch {
    // storage full or refused: the arrangement lives on in memory
  }
}

/* ---------- pieces and staff posts ---------- */

function setPieceAt(i: number, x: number, z: number): void {
  const row = PIECES[i];
  arrangement.pieces.set(i, { dx: x - row.x, dz: z - row.z, turns: pieceOffset(i).turns });
}

export function movePiece(i: number, x: number, z: number): Point {
  const cz = clamp(z, 0.6, floorD - 0.6);
  const cx = keepOffStairs(clamp(x, 0.6, floorW - 0.6), cz, pieceFloor(i));
  setPieceAt(i, cx, cz);
  rebuildOccupancy();
  saveLayout();
  return { x: cx, z: cz };
}

export function turnPiece(i: number): number {
  const o = pieceOffset(i);
  arrangement.pieces.set(i, { dx: o.dx, dz: o.dz, turns: (o.turns + 1) % 4 });
  rebuildOccupancy();
  saveLayout();
  return piecePose(i).yaw;
}

export function moveStaffPost(i: number, x: number, z: number): StaffPose {
  const post = STAFF_POSTS[i];
  const cx = clamp(x, 0.5, floorW - 0.4);
  const cz = clamp(z, 0.5, floorD - 0.4);
  const turns = arrangement.staff.get(i)?.turns ?? 0;
  arrangement.staff.set(i, { dx: cx - post.x, dz: cz - post.z, turns });
  rebuildOccupancy();
  saveLayout();
  return staffPost(i);
}

export function turnStaffPost(i: number): StaffPose {
  const o = arrangement.staff.get(i) ?? { dx: 0, dz: 0, turns: 0 };
  arrangement.staff.set(i, { dx: o.dx, dz: o.dz, turns: (o.turns + 1) % 4 });
  saveLayout();
  return staffPost(i);
}

export function setPieceUpstairs(i: number, up: boolean): void {
  if (up) arrangement.upPieces.add(i);
  else arrangement.upPieces.delete(i);
  rebuildOccupancy();
  saveLayout();
}

/** Whether a piece takes part in fitting: in the look and not removed. */
const inShop = (i: number): boolean => pieceInLook(i) && !isPieceRemoved(i);

/** The tiles of the spots of piece i's station at its current pose; none for the plants. */
function spotTilesOf(i: number): [number, number][] {
  const name = stationOfPiece(i);
  const stationInfo = name === undefined ? undefined : stationSpec(name);
  return stationInfo ? stationInfo.spots.map((p) => [Math.floor(p.x), Math.floor(p.z)]) : [];
}

const onFloor = (tx: number, tz: number): boolean => tx >= 0 && tz >= 0 && tx < floorW && tz < floorD;

interface TileSets {
  taken: Set<string>;
  reserved: Set<string>;
}

/** What a piece being fitted on a floor must keep off: others' tiles taken, their spots and the door reserved. */
function blockedTiles(floor: 0 | 1, except: number): TileSets {
  const taken = new Set<string>();
  const reserved = new Set<string>();
  if (floor === 0) {
    reserved.add(tileKey(0, 9));
    reserved.add(tileKey(1, 9));
  }
  if (arrangement.upstairs) for (const [tx, tz] of stairBayTiles()) taken.add(tileKey(tx, tz));
  for (const entry of thingTiles.values()) if (entry.floor === floor) for (const k of entry.tiles) taken.add(k);
  for (let j = 0; j < PIECES.length; j++) {
    if (j === except || !inShop(j) || pieceFloor(j) !== floor) continue;
    const pose = piecePose(j);
    for (const [tx, tz] of pieceTilesAt(j, pose.x, pose.z)) taken.add(tileKey(tx, tz));
    for (const [tx, tz] of spotTilesOf(j)) reserved.add(tileKey(tx, tz));
  }
  return { taken, reserved };
}

/** Tries piece i at (x, z); leaves its offset there and answers whether it and its spots fit. */
function pieceFitsAt(i: number, x: number, z: number, sets: TileSets, floor: 0 | 1): boolean {
  if (keepOffStairs(x, z, floor) !== x) return false;
  for (const [tx, tz] of pieceTilesAt(i, x, z)) {
    const k = tileKey(tx, tz);
    if (!onFloor(tx, tz) || sets.taken.has(k) || sets.reserved.has(k)) return false;
  }
  setPieceAt(i, x, z);
  const name = stationOfPiece(i);
  const stationInfo = name === undefined ? undefined : stationSpec(name);
  if (!stationInfo) return true;
  return stationInfo.spots.every(
    (p) =>
      p.x > 0.3 && p.x < floorW - 0.3 && p.z > 0.3 && p.z < floorD - 0.3 &&
      !sets.taken.has(tileKey(Math.floor(p.x), Math.floor(p.z))),
  );
}

function restoreOffset(i: number, o: Offset | undefined): void {
  if (o) arrangement.pieces.set(i, o);
  else arrangement.pieces.delete(i);
}

/** After a drag: answers the nearest place where piece i fits, or undefined when it may stay (or fits nowhere). */
export function unblockPiece(i: number): Point | undefined {
  const floor = pieceFloor(i);
  const sets = blockedTiles(floor, i);
  const before = arrangement.pieces.get(i);
  const { x, z } = piecePose(i);
  if (pieceFitsAt(i, x, z, sets, floor)) {
    restoreOffset(i, before);
    return undefined;
  }
  for (const p of spotsByDistance(x, z)) {
    if (pieceFitsAt(i, p.x, p.z, sets, floor)) {
      rebuildOccupancy();
      saveLayout();
      return p;
    }
  }
  restoreOffset(i, before);
  return undefined;
}

/** Moves every ground-floor piece that no longer fits (and those come down in `extra`); answers the moved ones. */
export function refitPieces(extra: readonly number[] = []): number[] {
  const taken = new Set<string>();
  const reserved = new Set<string>([tileKey(0, 9), tileKey(1, 9)]);
  if (arrangement.upstairs) for (const [tx, tz] of stairBayTiles()) taken.add(tileKey(tx, tz));
  for (const entry of thingTiles.values()) if (entry.floor === 0) for (const k of entry.tiles) taken.add(k);
  const keep = (tiles: [number, number][], spots: [number, number][]): void => {
    for (const [tx, tz] of tiles) taken.add(tileKey(tx, tz));
    for (const [tx, tz] of spots) reserved.add(tileKey(tx, tz));
  };

  const mustMove: number[] = [];
  for (let i = 0; i < PIECES.length; i++) {
    if (!inShop(i) || pieceFloor(i) !== 0) continue;
    const pose = piecePose(i);
    const tiles = pieceTilesAt(i, pose.x, pose.z);
    const move =
      tiles.some(([tx, tz]) => !onFloor(tx, tz) || taken.has(tileKey(tx, tz))) ||
      (extra.includes(i) && tiles.some(([tx, tz]) => reserved.has(tileKey(tx, tz)))) ||
      pose.x > floorW - 0.5 ||
      pose.z > floorD - 0.5;
    if (move) mustMove.push(i);
    else keep(tiles, spotTilesOf(i));
  }

  for (const i of mustMove) {
    const before = arrangement.pieces.get(i);
    const pose = piecePose(i);
    const startX = Math.min(floorW - 0.6, pose.x);
    const startZ = Math.min(floorD - 0.6, pose.z);
    let placed = false;
    for (const p of spotsByDistance(startX, startZ)) {
      if (keepOffStairs(p.x, p.z, 0) !== p.x) continue;
      const tiles = pieceTilesAt(i, p.x, p.z);
      const blocked = tiles.some(([tx, tz]) => {
        const k = tileKey(tx, tz);
        return !onFloor(tx, tz) || taken.has(k) || reserved.has(k) || isDoorTile(tx, tz);
      });
      if (blocked) continue;
      setPieceAt(i, p.x, p.z);
      const spots = spotTilesOf(i);
      if (spots.some(([tx, tz]) => !onFloor(tx, tz) || taken.has(tileKey(tx, tz)))) continue;
      keep(tiles, spots);
      placed = true;
      break;
    }
    if (!placed) {
      restoreOffset(i, before);
      setPieceAt(i, startX, startZ);
    }
  }

  for (let i = 0; i < STAFF_POSTS.length; i++) {
    const p = staffPost(i);
    if (p.x > floorW - 0.4 || p.z > floorD - 0.4) moveStaffPost(i, p.x, p.z);
  }
  rebuildOccupancy();
  saveLayout();
  return mustMove;
}

/* ---------- things ---------- */

/** Stores a thing's offset (the outdoor placement decides where). */
export function setThingOffset(id: string, offset: Offset): void {
  arrangement.things.set(id, { dx: offset.dx, dz: offset.dz, turns: offset.turns });
}

export function turnThing(id: string): number {
  const o = arrangement.things.get(id) ?? { dx: 0, dz: 0, turns: 0 };
  const turns = (o.turns + 1) % 4;
  arrangement.things.set(id, { dx: o.dx, dz: o.dz, turns });
  saveLayout();
  return turns;
}

/** Marks a thing as standing on the upper floor or not; the caller re-poses it. */
export function setThingUpstairs(id: string, up: boolean): void {
  if (up) arrangement.up.add(id);
  else arrangement.up.delete(id);
  saveLayout();
}

/** Places a new copy of a decoration; answers its number n (its thing is "acc-" + n). */
export function addThing(accessory: string): number {
  const n = arrangement.added.reduce((max, p) => Math.max(max, p.n), 0) + 1;
  arrangement.added.push({ n, id: accessory });
  saveLayout();
  return n;
}

export function addOwned(accessory: string): void {
  arrangement.owned.add(accessory);
  saveLayout();
}

/** Forgets a decoration and takes out every placed copy; answers whether there was anything to take. */
export function removeOwned(accessory: string): boolean {
  const owned = arrangement.owned.delete(accessory);
  const copies = arrangement.added.filter((p) => p.id === accessory);
  for (const p of copies) removeThing(`acc-${p.n}`);
  saveLayout();
  return owned || copies.length > 0;
}

const ADDED_ID = /^acc-(\d+)$/;

/** A placed decoration leaves the shop; any other thing or piece is marked removed. */
export function removeThing(id: string): void {
  const m = ADDED_ID.exec(id);
  if (m) {
    const n = Number(m[1]);
    arrangement.added = arrangement.added.filter((p) => p.n !== n);
    arrangement.things.delete(id);
    arrangement.up.delete(id);
    thingTiles.delete(id);
  } else {
    arrangement.removed.add(id);
  }
  outdoorBoxes.delete(id);
  rebuildOccupancy();
  saveLayout();
}

/** The nearest place on the ground floor where a solid thing of w × d fits clear of pieces, spots and the door. */
export function findFreeSpot(id: string, x: number, z: number, w: number, d: number): Point | undefined {
  const own = thingTiles.get(id);
  thingTiles.delete(id);
  rebuildOccupancy();
  const spotTiles = new Set<string>();
  for (let i = 0; i < PIECES.length; i++) {
    if (!inShop(i) || pieceFloor(i) !== 0) continue;
    for (const [tx, tz] of spotTilesOf(i)) spotTiles.add(tileKey(tx, tz));
  }
  let found: Point | undefined;
  for (const p of spotsByDistance(Math.min(floorW - 0.6, x), Math.min(floorD - 0.6, z))) {
    const x0 = p.x - w / 2;
    const x1 = p.x + w / 2;
    const z0 = p.z - d / 2;
    const z1 = p.z + d / 2;
    if (x0 < 0.1 || z0 < 0.1 || x1 > floorW - 0.1 || z1 > floorD - 0.1) continue;
    if (keepOffStairs(p.x, p.z, 0) !== p.x) continue;
    let clear = true;
    for (let tx = Math.floor(x0); clear && tx < x1; tx++) {
      for (let tz = Math.floor(z0); clear && tz < z1; tz++) {
        const k = tileKey(tx, tz);
        if (occupancy[0].has(k) || spotTiles.has(k) || isDoorTile(tx, tz)) clear = false;
      }
    }
    if (clear) {
      found = p;
      break;
    }
  }
  if (own) thingTiles.set(id, own);
  rebuildOccupancy();
  return found;
}

/* ---------- floor size and the upper floor ---------- */

export type GrowKind = 'wide' | 'deep';

/** The tiles of the strip growing would add, or 0 at the largest size. */
export function canGrow(kind: GrowKind): number {
  if (kind === 'wide') return floorW < MAX_W + bayColumn() ? floorD : 0;
  return floorD < MAX_D ? floorW : 0;
}

export function grow(kind: GrowKind): boolean {
  if (canGrow(kind) === 0) return false;
  if (kind === 'wide') setFloorSize(floorW + 1, floorD);
  else setFloorSize(floorW, floorD + 1);
  rebuildOccupancy();
  saveLayout();
  return true;
}

/** The tiles of the strip shrinking would take away, or 0 at the smallest size. */
export function canShrink(kind: GrowKind): number {
  if (kind === 'wide') return floorW - bayColumn() > DEFAULT_FLOOR_W ? floorD : 0;
  return floorD > DEFAULT_FLOOR_D ? floorW : 0;
}

/** Takes a column or row away; the caller then refits the pieces and re-places the things. */
export function shrink(kind: GrowKind): boolean {
  if (canShrink(kind) === 0) return false;
  if (kind === 'wide') setFloorSize(floorW - 1, floorD);
  else setFloorSize(floorW, floorD - 1);
  rebuildOccupancy();
  saveLayout();
  return true;
}

export function addUpstairs(): void {
  arrangement.upstairs = true;
  if (!arrangement.bay) {
    setFloorSize(floorW + 1, floorD);
    arrangement.bay = true;
  }
  rebuildOccupancy();
  saveLayout();
}

/** Takes the upper floor away; answers what stood on it, for the caller to bring down. */
export function removeUpstairs(): { pieces: number[]; things: string[] } {
  if (!arrangement.upstairs) return { pieces: [], things: [] };
  const out = { pieces: [...arrangement.upPieces], things: [...arrangement.up] };
  arrangement.upstairs = false;
  arrangement.upPieces.clear();
  arrangement.up.clear();
  if (arrangement.bay) {
    setFloorSize(floorW - 1, floorD);
    arrangement.bay = false;
  }
  rebuildOccupancy();
  saveLayout();
  return out;
}

/** Every piece, post and thing back home; decorations, ownership, size and the upper floor stay. */
export function resetArrangement(): void {
  const a = arrangement;
  a.pieces.clear();
  a.staff.clear();
  a.things.clear();
  a.removed.clear();
  a.up.clear();
  a.upPieces.clear();
  rebuildOccupancy();
  saveLayout();
}
