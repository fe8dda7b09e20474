// Readings taken from a plan's arrangement (offsets from the home poses):
// poses, floors, station spots. Only the layout operations change the
// arrangement; the occupancy, the paths and the outdoor placement read it.
import type { AddedThing, FloorPlan, Offset } from './floor-plan';
import { PIECES, STAFF_POSTS, STATION_PIECE, stationPiece, type Point, type StationSpec } from './plan';

export type { AddedThing, Offset } from './floor-plan';

export interface Pose extends Point {
  yaw: number;
}

export interface StaffPose extends Point {
  face: Point;
}

const NO_OFFSET: Readonly<Offset> = Object.freeze({ dx: 0, dz: 0, turns: 0 });

export const clamp = (v: number, lo: number, hi: number): number => Math.min(Math.max(v, lo), hi);

/** Turns (x, z) about the vertical axis by quarter turns, in the sense of a positive yaw. */
export function rotateOffset(x: number, z: number, turns: number): Point {
  const r = (turns * Math.PI) / 2;
  const c = Math.cos(r);
  const s = Math.sin(r);
  return { x: x * c + z * s, z: -x * s + z * c };
}

export function hasUpstairs(plan: FloorPlan): boolean {
  return plan.arrangement.upstairs;
}

export function pieceOffset(plan: FloorPlan, i: number): Readonly<Offset> {
  return plan.arrangement.pieces.get(i) ?? NO_OFFSET;
}

export function piecePose(plan: FloorPlan, i: number): Pose {
  const row = PIECES[i];
  const o = pieceOffset(plan, i);
  return { x: row.x + o.dx, z: row.z + o.dz, yaw: row.yaw + (o.turns * Math.PI) / 2 };
}

export function pieceFloor(plan: FloorPlan, i: number): 0 | 1 {
  return plan.arrangement.upstairs && plan.arrangement.upPieces.has(i) ? 1 : 0;
}

export function isRemoved(plan: FloorPlan, id: string): boolean {
  return plan.arrangement.removed.has(id);
}

export function isPieceRemoved(plan: FloorPlan, i: number): boolean {
  return plan.arrangement.removed.has(`piece-${i}`);
}

/** The tiles piece i covers when centred at (x, z) with its current turns. */
export function pieceTilesAt(plan: FloorPlan, i: number, x: number, z: number): [number, number][] {
  const row = PIECES[i];
  const turns = pieceOffset(plan, i).turns;
  return row.tiles.map(([tx, tz]) => {
    const r = rotateOffset(tx + 0.5 - row.x, tz + 0.5 - row.z, turns);
    return [Math.floor(x + r.x), Math.floor(z + r.z)];
  });
}

export function staffPost(plan: FloorPlan, i: number): StaffPose {
  const post = STAFF_POSTS[i];
  const o = plan.arrangement.staff.get(i) ?? NO_OFFSET;
  const x = post.x + o.dx;
  const z = post.z + o.dz;
  const f = rotateOffset(post.face.x - post.x, post.face.z - post.z, o.turns);
  return { x, z, face: { x: x + f.x, z: z + f.z } };
}

export function thingOffset(plan: FloorPlan, id: string): Offset {
  return { ...(plan.arrangement.things.get(id) ?? NO_OFFSET) };
}

export function thingFloor(plan: FloorPlan, id: string): 0 | 1 {
  return plan.arrangement.upstairs && plan.arrangement.up.has(id) ? 1 : 0;
}

export function addedThings(plan: FloorPlan): readonly Readonly<AddedThing>[] {
  return plan.arrangement.added;
}

export function ownsThing(plan: FloorPlan, accessory: string): boolean {
  return plan.arrangement.owned.has(accessory);
}

/** Moves x off the stair column and away from the stair ends while the upper floor is on. */
export function keepOffStairs(plan: FloorPlan, x: number, z: number, floor: number): number {
  if (!plan.arrangement.upstairs) return x;
  const w = plan.w;
  if (x > w - 1.6 && z < 5.5) x = w - 1.7;
  const atEnd = floor === 1 ? z < 1.6 : z > 4.6 && z < 6.6;
  return x > w - 2.6 && atEnd ? w - 2.7 : x;
}

/** A station's spots and faced point, following its piece's move and turn, with its floor. */
export function stationSpec(plan: FloorPlan, station: string): StationSpec | undefined {
  const row = plan.stationRow(station);
  if (!row) return undefined;
  const piece = stationPiece(station);
  const floor = piece === undefined ? 0 : pieceFloor(plan, piece);
  const o = piece === undefined ? undefined : plan.arrangement.pieces.get(piece);
  if (piece === undefined || !o) {
    return { spots: row.spots.map((p) => ({ x: p.x, z: p.z })), look: { x: row.look.x, z: row.look.z }, floor };
  }
  const home = PIECES[piece];
  const move = (p: Point): Point => {
    const r = rotateOffset(p.x - home.x, p.z - home.z, o.turns);
    return { x: home.x + o.dx + r.x, z: home.z + o.dz + r.z };
  };
  const spots = row.spots.map((p) => {
    const m = move(p);
    return { x: clamp(m.x, 0.45, plan.w - 0.4), z: clamp(m.z, 0.45, plan.d - 0.4) };
  });
  return { spots, look: move(row.look), floor };
}

/** The first station, in enumeration order, whose piece is i. */
export function stationOfPiece(i: number): string | undefined {
  for (const name of Object.keys(STATION_PIECE)) if (STATION_PIECE[name] === i) return name;
  return undefined;
}

/** The half-metre grid of the floor, nearest to (x, z) first; equal distances keep grid order. */
export function spotsByDistance(plan: FloorPlan, x: number, z: number): Point[] {
  const out: { p: Point; d: number }[] = [];
  for (let i = 1; i * 0.5 <= plan.w - 0.5; i++) {
    for (let k = 1; k * 0.5 <= plan.d - 0.5; k++) {
      const px = i * 0.5;
      const pz = k * 0.5;
      out.push({ p: { x: px, z: pz }, d: (px - x) ** 2 + (pz - z) ** 2 });
    }
  }
  out.sort((a, b) => a.d - b.d);
  return out.map((e) => e.p);
}
