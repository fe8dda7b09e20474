// A store's arrangement of its shop: every operation the arrange mode and the
// building works use on a plan, and the record that keeps it per store. Each
// change is written at once; the plan's occupancy is rebuilt wherever tiles change.
import { seams } from '../data/seams';
import {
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
import { homeArrangement, type Arrangement, type FloorPlan } from './floor-plan';
import { isDoorTile, rebuildOccupancy, stairBayTiles } from './occupancy';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W, PIECES, STAFF_POSTS, tileKey, type Point } from './plan';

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

const bayColumn = (plan: FloorPlan): number => (plan.arrangement.bay ? 1 : 0);
const round2 = (v: number): number => Math.round(v * 100) / 100;

/** Only these operations change the floor's size. */
function setSize(plan: FloorPlan, w: number, d: number): void {
  plan.arrangement.w = w;
  plan.arrangement.d = d;
}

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

function readRecord(a: Arrangement, rec: Record<string, unknown>): void {
  for (const e of list(rec.added)) {
    a.added.push(
      entryOf(e, ([n, id]) => (Number.isInteger(n) && (n as number) >= 1 && typeof id === 'string' ? { n: n as number, id } : undefined)),
    );
  }
  if (rec.size !== undefined && rec.size !== null) {
    if (!Array.isArray(rec.size)) throw new Unreadable();
    a.w = sizeOf(rec.size[0], DEFAULT_FLOOR_W, DEFAULT_FLOOR_W, MAX_W + 1);
    a.d = sizeOf(rec.size[1], DEFAULT_FLOOR_D, DEFAULT_FLOOR_D, MAX_D);
  }
  a.upstairs = Boolean(rec.upstairs);
  a.bay = Boolean(rec.bay);
  normaliseBay(a);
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
function normaliseBay(a: Arrangement): void {
  if (a.upstairs && !a.bay) {
    a.w = Math.min(MAX_W + 1, a.w + 1);
    a.bay = true;
  }
  if (!a.bay) a.w = Math.min(MAX_W, a.w);
}

/** Reads a store's arrangement; a damaged record keeps what was read before the damage. */
export function loadLayout(handle: string): Arrangement {
  const a = homeArrangement();
  a.key = `${LAYOUT_KEY}.${handle}`;
  let rec: unknown = {};
  try {
    const text = seams().storage.getItem(a.key);
    if (text !== null) rec = JSON.parse(text);
  } catch {
    rec = {};
  }
  try {
    if (rec !== null && typeof rec === 'object') readRecord(a, rec as Record<string, unknown>);
  } catch (e) {
    if (!(e instanceof Unreadable)) throw e;
  }
  // a reading that ended early may have left a width the missing bay cannot carry
  normaliseBay(a);
  return a;
}

function toRecord(a: Arrangement): LayoutRecord {
  const rows = <K>(m: Map<K, Offset>): [K, number, number, number][] =>
    [...m].map(([k, o]) => [k, round2(o.dx), round2(o.dz), o.turns]);
  return {
    pieces: rows(a.pieces),
    staff: rows(a.staff),
    loose: rows(a.things),
    added: a.added.map((p) => [p.n, p.id]),
    owned: [...a.owned],
    removed: [...a.removed],
    size: [a.w, a.d],
    upstairs: a.upstairs,
    bay: a.bay,
    up: [...a.up],
    upPieces: [...a.upPieces],
  };
}

/** Writes the whole arrangement; nothing before a store's layout is loaded, and a refused write is let go. */
export function saveLayout(plan: FloorPlan): void {
  const a = plan.arrangement;
  if (a.key === null) return;
  try {
    seams().storage.setItem(a.key, JSON.stringify(toRecord(a)));
  } catch {
    // storage full or refused: the arrangement lives on in memory
  }
}

/* ---------- pieces and staff posts ---------- */

function setPieceAt(plan: FloorPlan, i: number, x: number, z: number): void {
  const row = PIECES[i];
  plan.arrangement.pieces.set(i, { dx: x - row.x, dz: z - row.z, turns: pieceOffset(plan, i).turns });
}

export function movePiece(plan: FloorPlan, i: number, x: number, z: number): Point {
  const cz = clamp(z, 0.6, plan.d - 0.6);
  const cx = keepOffStairs(plan, clamp(x, 0.6, plan.w - 0.6), cz, pieceFloor(plan, i));
  setPieceAt(plan, i, cx, cz);
  rebuildOccupancy(plan);
  saveLayout(plan);
  return { x: cx, z: cz };
}

export function turnPiece(plan: FloorPlan, i: number): number {
  const o = pieceOffset(plan, i);
  plan.arrangement.pieces.set(i, { dx: o.dx, dz: o.dz, turns: (o.turns + 1) % 4 });
  rebuildOccupancy(plan);
  saveLayout(plan);
  return piecePose(plan, i).yaw;
}

export function moveStaffPost(plan: FloorPlan, i: number, x: number, z: number): StaffPose {
  const post = STAFF_POSTS[i];
  const cx = clamp(x, 0.5, plan.w - 0.4);
  const cz = clamp(z, 0.5, plan.d - 0.4);
  const turns = plan.arrangement.staff.get(i)?.turns ?? 0;
  plan.arrangement.staff.set(i, { dx: cx - post.x, dz: cz - post.z, turns });
  rebuildOccupancy(plan);
  saveLayout(plan);
  return staffPost(plan, i);
}

export function turnStaffPost(plan: FloorPlan, i: number): StaffPose {
  const o = plan.arrangement.staff.get(i) ?? { dx: 0, dz: 0, turns: 0 };
  plan.arrangement.staff.set(i, { dx: o.dx, dz: o.dz, turns: (o.turns + 1) % 4 });
  saveLayout(plan);
  return staffPost(plan, i);
}

export function setPieceUpstairs(plan: FloorPlan, i: number, up: boolean): void {
  if (up) plan.arrangement.upPieces.add(i);
  else plan.arrangement.upPieces.delete(i);
  rebuildOccupancy(plan);
  saveLayout(plan);
}

/** Whether a piece takes part in fitting: in the look and not removed. */
const inShop = (plan: FloorPlan, i: number): boolean => plan.pieceInLook(i) && !isPieceRemoved(plan, i);

/** The tiles of the spots of piece i's station at its current pose; none for the plants. */
function spotTilesOf(plan: FloorPlan, i: number): [number, number][] {
  const name = stationOfPiece(i);
  const stationInfo = name === undefined ? undefined : stationSpec(plan, name);
  return stationInfo ? stationInfo.spots.map((p) => [Math.floor(p.x), Math.floor(p.z)]) : [];
}

const onFloor = (plan: FloorPlan, tx: number, tz: number): boolean => tx >= 0 && tz >= 0 && tx < plan.w && tz < plan.d;

interface TileSets {
  taken: Set<string>;
  reserved: Set<string>;
}

/** What a piece being fitted on a floor must keep off: others' tiles taken, their spots and the door reserved. */
function blockedTiles(plan: FloorPlan, floor: 0 | 1, except: number): TileSets {
  const taken = new Set<string>();
  const reserved = new Set<string>();
  if (floor === 0) {
    reserved.add(tileKey(0, 9));
    reserved.add(tileKey(1, 9));
  }
  if (plan.arrangement.upstairs) for (const [tx, tz] of stairBayTiles(plan, )) taken.add(tileKey(tx, tz));
  for (const entry of plan.thingTiles.values()) if (entry.floor === floor) for (const k of entry.tiles) taken.add(k);
  for (let j = 0; j < PIECES.length; j++) {
    if (j === except || !inShop(plan, j) || pieceFloor(plan, j) !== floor) continue;
    const pose = piecePose(plan, j);
    for (const [tx, tz] of pieceTilesAt(plan, j, pose.x, pose.z)) taken.add(tileKey(tx, tz));
    for (const [tx, tz] of spotTilesOf(plan, j)) reserved.add(tileKey(tx, tz));
  }
  return { taken, reserved };
}

/** Tries piece i at (x, z); leaves its offset there and answers whether it and its spots fit. */
function pieceFitsAt(plan: FloorPlan, i: number, x: number, z: number, sets: TileSets, floor: 0 | 1): boolean {
  if (keepOffStairs(plan, x, z, floor) !== x) return false;
  for (const [tx, tz] of pieceTilesAt(plan, i, x, z)) {
    const k = tileKey(tx, tz);
    if (!onFloor(plan, tx, tz) || sets.taken.has(k) || sets.reserved.has(k)) return false;
  }
  setPieceAt(plan, i, x, z);
  const name = stationOfPiece(i);
  const stationInfo = name === undefined ? undefined : stationSpec(plan, name);
  if (!stationInfo) return true;
  return stationInfo.spots.every(
    (p) =>
      p.x > 0.3 && p.x < plan.w - 0.3 && p.z > 0.3 && p.z < plan.d - 0.3 &&
      !sets.taken.has(tileKey(Math.floor(p.x), Math.floor(p.z))),
  );
}

function restoreOffset(plan: FloorPlan, i: number, o: Offset | undefined): void {
  if (o) plan.arrangement.pieces.set(i, o);
  else plan.arrangement.pieces.delete(i);
}

/** After a drag: answers the nearest place where piece i fits, or undefined when it may stay (or fits nowhere). */
export function unblockPiece(plan: FloorPlan, i: number): Point | undefined {
  const floor = pieceFloor(plan, i);
  const sets = blockedTiles(plan, floor, i);
  const before = plan.arrangement.pieces.get(i);
  const { x, z } = piecePose(plan, i);
  if (pieceFitsAt(plan, i, x, z, sets, floor)) {
    restoreOffset(plan, i, before);
    return undefined;
  }
  for (const p of spotsByDistance(plan, x, z)) {
    if (pieceFitsAt(plan, i, p.x, p.z, sets, floor)) {
      rebuildOccupancy(plan);
      saveLayout(plan);
      return p;
    }
  }
  restoreOffset(plan, i, before);
  return undefined;
}

/** Moves every ground-floor piece that no longer fits (and those come down in `extra`); answers the moved ones. */
export function refitPieces(plan: FloorPlan, extra: readonly number[] = []): number[] {
  const taken = new Set<string>();
  const reserved = new Set<string>([tileKey(0, 9), tileKey(1, 9)]);
  if (plan.arrangement.upstairs) for (const [tx, tz] of stairBayTiles(plan, )) taken.add(tileKey(tx, tz));
  for (const entry of plan.thingTiles.values()) if (entry.floor === 0) for (const k of entry.tiles) taken.add(k);
  const keep = (tiles: [number, number][], spots: [number, number][]): void => {
    for (const [tx, tz] of tiles) taken.add(tileKey(tx, tz));
    for (const [tx, tz] of spots) reserved.add(tileKey(tx, tz));
  };

  const mustMove: number[] = [];
  for (let i = 0; i < PIECES.length; i++) {
    if (!inShop(plan, i) || pieceFloor(plan, i) !== 0) continue;
    const pose = piecePose(plan, i);
    const tiles = pieceTilesAt(plan, i, pose.x, pose.z);
    const move =
      tiles.some(([tx, tz]) => !onFloor(plan, tx, tz) || taken.has(tileKey(tx, tz))) ||
      (extra.includes(i) && tiles.some(([tx, tz]) => reserved.has(tileKey(tx, tz)))) ||
      pose.x > plan.w - 0.5 ||
      pose.z > plan.d - 0.5;
    if (move) mustMove.push(i);
    else keep(tiles, spotTilesOf(plan, i));
  }

  for (const i of mustMove) {
    const before = plan.arrangement.pieces.get(i);
    const pose = piecePose(plan, i);
    const startX = Math.min(plan.w - 0.6, pose.x);
    const startZ = Math.min(plan.d - 0.6, pose.z);
    let placed = false;
    for (const p of spotsByDistance(plan, startX, startZ)) {
      if (keepOffStairs(plan, p.x, p.z, 0) !== p.x) continue;
      const tiles = pieceTilesAt(plan, i, p.x, p.z);
      const blocked = tiles.some(([tx, tz]) => {
        const k = tileKey(tx, tz);
        return !onFloor(plan, tx, tz) || taken.has(k) || reserved.has(k) || isDoorTile(tx, tz);
      });
      if (blocked) continue;
      setPieceAt(plan, i, p.x, p.z);
      const spots = spotTilesOf(plan, i);
      if (spots.some(([tx, tz]) => !onFloor(plan, tx, tz) || taken.has(tileKey(tx, tz)))) continue;
      keep(tiles, spots);
      placed = true;
      break;
    }
    if (!placed) {
      restoreOffset(plan, i, before);
      setPieceAt(plan, i, startX, startZ);
    }
  }

  for (let i = 0; i < STAFF_POSTS.length; i++) {
    const p = staffPost(plan, i);
    if (p.x > plan.w - 0.4 || p.z > plan.d - 0.4) moveStaffPost(plan, i, p.x, p.z);
  }
  rebuildOccupancy(plan);
  saveLayout(plan);
  return mustMove;
}

/* ---------- things ---------- */

/** Stores a thing's offset (the outdoor placement decides where). */
export function setThingOffset(plan: FloorPlan, id: string, offset: Offset): void {
  plan.arrangement.things.set(id, { dx: offset.dx, dz: offset.dz, turns: offset.turns });
}

export function turnThing(plan: FloorPlan, id: string): number {
  const o = plan.arrangement.things.get(id) ?? { dx: 0, dz: 0, turns: 0 };
  const turns = (o.turns + 1) % 4;
  plan.arrangement.things.set(id, { dx: o.dx, dz: o.dz, turns });
  saveLayout(plan);
  return turns;
}

/** Marks a thing as standing on the upper floor or not; the caller re-poses it. */
export function setThingUpstairs(plan: FloorPlan, id: string, up: boolean): void {
  if (up) plan.arrangement.up.add(id);
  else plan.arrangement.up.delete(id);
  saveLayout(plan);
}

/** Places a new copy of a decoration; answers its number n (its thing is "acc-" + n). */
export function addThing(plan: FloorPlan, accessory: string): number {
  const n = plan.arrangement.added.reduce((max, p) => Math.max(max, p.n), 0) + 1;
  plan.arrangement.added.push({ n, id: accessory });
  saveLayout(plan);
  return n;
}

export function addOwned(plan: FloorPlan, accessory: string): void {
  plan.arrangement.owned.add(accessory);
  saveLayout(plan);
}

/** Forgets a decoration and takes out every placed copy; answers whether there was anything to take. */
export function removeOwned(plan: FloorPlan, accessory: string): boolean {
  const owned = plan.arrangement.owned.delete(accessory);
  const copies = plan.arrangement.added.filter((p) => p.id === accessory);
  for (const p of copies) removeThing(plan, `acc-${p.n}`);
  saveLayout(plan);
  return owned || copies.length > 0;
}

const ADDED_ID = /^acc-(\d+)$/;

/** A placed decoration leaves the shop; any other thing or piece is marked removed. */
export function removeThing(plan: FloorPlan, id: string): void {
  const m = ADDED_ID.exec(id);
  if (m) {
    const n = Number(m[1]);
    plan.arrangement.added = plan.arrangement.added.filter((p) => p.n !== n);
    plan.arrangement.things.delete(id);
    plan.arrangement.up.delete(id);
    plan.thingTiles.delete(id);
  } else {
    plan.arrangement.removed.add(id);
  }
  plan.outdoorBoxes.delete(id);
  rebuildOccupancy(plan);
  saveLayout(plan);
}

/** The nearest place on the ground floor where a solid thing of w × d fits clear of pieces, spots and the door. */
export function findFreeSpot(plan: FloorPlan, id: string, x: number, z: number, w: number, d: number): Point | undefined {
  const own = plan.thingTiles.get(id);
  plan.thingTiles.delete(id);
  rebuildOccupancy(plan);
  const spotTiles = new Set<string>();
  for (let i = 0; i < PIECES.length; i++) {
    if (!inShop(plan, i) || pieceFloor(plan, i) !== 0) continue;
    for (const [tx, tz] of spotTilesOf(plan, i)) spotTiles.add(tileKey(tx, tz));
  }
  let found: Point | undefined;
  for (const p of spotsByDistance(plan, Math.min(plan.w - 0.6, x), Math.min(plan.d - 0.6, z))) {
    const x0 = p.x - w / 2;
    const x1 = p.x + w / 2;
    const z0 = p.z - d / 2;
    const z1 = p.z + d / 2;
    if (x0 < 0.1 || z0 < 0.1 || x1 > plan.w - 0.1 || z1 > plan.d - 0.1) continue;
    if (keepOffStairs(plan, p.x, p.z, 0) !== p.x) continue;
    let clear = true;
    for (let tx = Math.floor(x0); clear && tx < x1; tx++) {
      for (let tz = Math.floor(z0); clear && tz < z1; tz++) {
        const k = tileKey(tx, tz);
        if (plan.occupancy[0].has(k) || spotTiles.has(k) || isDoorTile(tx, tz)) clear = false;
      }
    }
    if (clear) {
      found = p;
      break;
    }
  }
  if (own) plan.thingTiles.set(id, own);
  rebuildOccupancy(plan);
  return found;
}

/* ---------- floor size and the upper floor ---------- */

export type GrowKind = 'wide' | 'deep';

/** The tiles of the strip growing would add, or 0 at the largest size. */
export function canGrow(plan: FloorPlan, kind: GrowKind): number {
  if (kind === 'wide') return plan.w < MAX_W + bayColumn(plan) ? plan.d : 0;
  return plan.d < MAX_D ? plan.w : 0;
}

export function grow(plan: FloorPlan, kind: GrowKind): boolean {
  if (canGrow(plan, kind) === 0) return false;
  if (kind === 'wide') setSize(plan, plan.w + 1, plan.d);
  else setSize(plan, plan.w, plan.d + 1);
  rebuildOccupancy(plan);
  saveLayout(plan);
  return true;
}

/** The tiles of the strip shrinking would take away, or 0 at the smallest size. */
export function canShrink(plan: FloorPlan, kind: GrowKind): number {
  if (kind === 'wide') return plan.w - bayColumn(plan) > DEFAULT_FLOOR_W ? plan.d : 0;
  return plan.d > DEFAULT_FLOOR_D ? plan.w : 0;
}

/** Takes a column or row away; the caller then refits the pieces and re-places the things. */
export function shrink(plan: FloorPlan, kind: GrowKind): boolean {
  if (canShrink(plan, kind) === 0) return false;
  if (kind === 'wide') setSize(plan, plan.w - 1, plan.d);
  else setSize(plan, plan.w, plan.d - 1);
  rebuildOccupancy(plan);
  saveLayout(plan);
  return true;
}

export function addUpstairs(plan: FloorPlan): void {
  plan.arrangement.upstairs = true;
  if (!plan.arrangement.bay) {
    setSize(plan, plan.w + 1, plan.d);
    plan.arrangement.bay = true;
  }
  rebuildOccupancy(plan);
  saveLayout(plan);
}

/** Takes the upper floor away; answers what stood on it, for the caller to bring down. */
export function removeUpstairs(plan: FloorPlan): { pieces: number[]; things: string[] } {
  if (!plan.arrangement.upstairs) return { pieces: [], things: [] };
  const out = { pieces: [...plan.arrangement.upPieces], things: [...plan.arrangement.up] };
  plan.arrangement.upstairs = false;
  plan.arrangement.upPieces.clear();
  plan.arrangement.up.clear();
  if (plan.arrangement.bay) {
    setSize(plan, plan.w - 1, plan.d);
    plan.arrangement.bay = false;
  }
  rebuildOccupancy(plan);
  saveLayout(plan);
  return out;
}

/** Every piece, post and thing back home; decorations, ownership, size and the upper floor stay. */
export function resetArrangement(plan: FloorPlan): void {
  const a = plan.arrangement;
  a.pieces.clear();
  a.staff.clear();
  a.things.clear();
  a.removed.clear();
  a.up.clear();
  a.upPieces.clear();
  rebuildOccupancy(plan);
  saveLayout(plan);
}
