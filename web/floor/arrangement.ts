// The shop's arrangement as offsets from the home poses, and the readings
// taken from it. Only the layout operations change this state; the occupancy,
// the paths and the outdoor placement read it.
import {
  PIECES,
  STAFF_POSTS,
  STATION_PIECE,
  floorD,
  floorW,
  stationPiece,
  stationRow,
  type Point,
  type StationSpec,
} from './plan';

/** Metres from the home position and quarter turns 0 … 3. */
export interface Offset {
  dx: number;
  dz: number;
  turns: number;
}

/** A placed decoration: its thing id is "acc-" followed by n. */
export interface AddedThing {
  n: number;
  id: string;
}

export interface Pose extends Point {
  yaw: number;
}

export interface StaffPose extends Point {
  face: Point;
}

export const arrangement = {
  pieces: new Map<number, Offset>(),
  staff: new Map<number, Offset>(),
  things: new Map<string, Offset>(),
  added: [] as AddedThing[],
  owned: new Set<string>(),
  removed: new Set<string>(),
  upstairs: false,
  bay: false,
  up: new Set<string>(),
  upPieces: new Set<number>(),
  /** The storage key of the loaded store; null until a layout is loaded. */
  key: null as string | null,
};

const NO_OFFSET: Readonly<Offset> = Object.freeze({ dx: 0, dz: 0, turns: 0 });

export const clamp = (v: number, lo: number, hi: number): number => Math.min(Math.max(v, lo), hi);

/** Turns (x, z) about the vertical axis by quarter turns, in the sense of a positive yaw. */
export function rotateOffset(x: number, z: number, turns: number): Point {
  const r = (turns * Math.PI) / 2;
  const c = Math.cos(r);
  const s = Math.sin(r);
  return { x: x * c + z * s, z: -x * s + z * c };
}

export function hasUpstairs(): boolean {
  return arrangement.upstairs;
}

export function pieceOffset(i: number): Readonly<Offset> {
  return arrangement.pieces.get(i) ?? NO_OFFSET;
}

export function piecePose(i: number): Pose {
  const row = PIECES[i];
  const o = pieceOffset(i);
  return { x: row.x + o.dx, z: row.z + o.dz, yaw: row.yaw + (o.turns * Math.PI) / 2 };
}

export function pieceFloor(i: number): 0 | 1 {
  return arrangement.upstairs && arrangement.upPieces.has(i) ? 1 : 0;
}

export function isRemoved(id: string): boolean {
  return arrangement.removed.has(id);
}

export function isPieceRemoved(i: number): boolean {
  return arrangement.removed.has(`piece-${i}`);
}

/** The tiles piece i covers when centred at (x, z) with its current turns. */
export function pieceTilesAt(i: number, x: number, z: number): [number, number][] {
  const row = PIECES[i];
  const turns = pieceOffset(i).turns;
  return row.tiles.map(([tx, tz]) => {
    const r = rotateOffset(tx + 0.5 - row.x, tz + 0.5 - row.z, turns);
    return [Math.floor(x + r.x), Math.floor(z + r.z)];
  });
}

export function staffPost(i: number): StaffPose {
  const post = STAFF_POSTS[i];
  const o = arrangement.staff.get(i) ?? NO_OFFSET;
  const x = post.x + o.dx;
  const z = post.z + o.dz;
  const f = rotateOffset(post.face.x - post.x, post.face.z - post.z, o.turns);
  return { x, z, face: { x: x + f.x, z: z + f.z } };
}

export function thingOffset(id: string): Offset {
  return { ...(arrangement.things.get(id) ?? NO_OFFSET) };
}

export function thingFloor(id: string): 0 | 1 {
  return arrangement.upstairs && arrangement.up.has(id) ? 1 : 0;
}

export function addedThings(): readonly Readonly<AddedThing>[] {
  return arrangement.added;
}

export function ownsThing(accessory: string): boolean {
  return arrangement.owned.has(accessory);
}

/** Moves x off the stair column and away from the stair ends while the upper floor is on. */
export function keepOffStairs(x: number, z: number, floor: number): number {
  if (!arrangement.upstairs) return x;
  const w = floorW;
  if (x > w - 1.6 && z < 5.5) x = w - 1.7;
  const atEnd = floor === 1 ? z < 1.6 : z > 4.6 && z < 6.6;
  return x > w - 2.6 && atEnd ? w - 2.7 : x;
}

/** A station's spots and faced point, following its piece's move and turn, with its floor. */
export function stationSpec(station: string): StationSpec | undefined {
  const row = stationRow(station);
  if (!row) return undefined;
  const piece = stationPiece(station);
  const floor = piece === undefined ? 0 : pieceFloor(piece);
  const o = piece === undefined ? undefined : arrangement.pieces.get(piece);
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
    return { x: clamp(m.x, 0.45, floorW - 0.4), z: clamp(m.z, 0.45, floorD - 0.4) };
  });
  return { spots, look: move(row.look), floor };
}

/** The first station, in enumeration order, whose piece is i. */
export function stationOfPiece(i: number): string | undefined {
  for (const name of Object.keys(STATION_PIECE)) if (STATION_PIECE[name] === i) return name;
  return undefined;
}

/** The half-metre grid of the floor, nearest to (x, z) first; equal distances keep grid order. */
export function spotsByDistance(x: number, z: number): Point[] {
  const out: { p: Point; d: number }[] = [];
  for (let i = 1; i * 0.5 <= floorW - 0.5; i++) {
    for (let k = 1; k * 0.5 <= floorD - 0.5; k++) {
      const px = i * 0.5;
      const pz = k * 0.5;
      out.push({ p: { x: px, z: pz }, d: (px - x) ** 2 + (pz - z) ** 2 });
    }
  }
  out.sort((a, b) => a.d - b.d);
  return out.map((e) => e.p);
}
