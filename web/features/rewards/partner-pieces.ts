// Pieces that stand as pairs (a tree and its gifts): once they are set out,
// each one that blocks a shopper's spot, the door or the stairs, or overlaps
// another thing, moves to the first free place of its own list of spots, a
// second piece first beside its partner. A piece on the street stays put.
// Moves are made in the built shop, so no rebuild brings the loading card back.
import type { Point } from '../../floor/plan';
import type { TakenArea } from '../../scene/phases';

/** First piece, then the piece that stands beside it. */
export const PARTNER_PIECES: readonly (readonly [string, string])[] = Object.freeze([
  ['xmas-tree', 'gift-stack'],
  ['sale-bin', 'bag-pile'],
  ['rose-cart', 'heart-boxes'],
  ['flower-stand', 'tulip-pots'],
  ['globe', 'book-pile'],
  ['scarecrow', 'pumpkins'],
] as const);

export function firstPieceSpots(w: number, d: number): Point[] {
  return [[1, 0.72], [0.9, 6.2], [w - 0.75, 7.3], [5.6, d - 0.75], [3.4, d - 0.75], [w - 0.75, d - 0.9], [9.2, d - 0.75],
    [w - 0.75, 5.9]].map(([x, z]) => ({ x, z }));
}

export function secondPieceSpots(w: number, d: number): Point[] {
  return [[1.82, 1.68], [1.6, 6.9], [w - 0.6, 8.6], [6.9, d - 0.6], [4.4, d - 0.6], [w - 0.6, 6], [10.4, d - 0.6]]
    .map(([x, z]) => ({ x, z }));
}

/** The places around a partner, tried in this order (left, front, back, front-left, back-left, right). */
const AROUND: readonly [number, number][] = [[-1, 0], [0, 1], [0, -1], [-1, 1], [-1, -1], [1, 0]];
const DOOR_Z = 9.5;
const STAIRS_END_Z = 5;

export interface PartnerPorts {
  floor(): { w: number; d: number; upstairs: boolean };
  /** The placed copies: accessory id and number (thing "acc-" + n). */
  added(): readonly { id: string; n: number }[];
  taken(): TakenArea[];
  heightOf(thing: string): number;
  /** Every shopper's spot: the counter's queue and each station's spots. */
  spots(): Point[];
  isOffFloor(x: number, z: number): boolean;
  /** Moves the thing so its footprint centre goes from `from` to `to`, in the plan and in the built shop. */
  move(thing: string, from: Point, to: Point): void;
}

interface Bounds { x0: number; z0: number; x1: number; z1: number }

function boundsOf(boxes: readonly TakenArea[]): Bounds {
  return {
    x0: Math.min(...boxes.map((b) => b[0])), z0: Math.min(...boxes.map((b) => b[1])),
    x1: Math.max(...boxes.map((b) => b[2])), z1: Math.max(...boxes.map((b) => b[3])),
  };
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

function thingOf(ports: PartnerPorts, piece: string): string | null {
  const copy = ports.added().find((a) => a.id === piece);
  return copy ? `acc-${copy.n}` : null;
}

/** Moves the thing's boxes by the step from `from` to `to` (a move only shifts a thing). */
function shifted(all: readonly TakenArea[], thing: string, from: Point, to: Point): TakenArea[] {
  const dx = to.x - from.x;
  const dz = to.z - from.z;
  return all.map((b) => (b[4] === thing ? [b[0] + dx, b[1] + dz, b[2] + dx, b[3] + dz, b[4], b[5]] : b));
}

/** Settles each listed piece in turn, each seeing where the ones before it went; answers whether any moved. */
export function settlePartnerPieces(ports: PartnerPorts, pieces: readonly string[]): boolean {
  let all: TakenArea[] | null = null;
  let moved = false;
  for (const piece of pieces) {
    const pair = PARTNER_PIECES.find((p) => p.includes(piece));
    const thing = pair ? thingOf(ports, piece) : null;
    if (!pair || !thing) continue;
    all ??= ports.taken();
    const own = all.filter((b) => b[4] === thing);
    if (own.length === 0) continue;
    const f = boundsOf(own);
    const hw = (f.x1 - f.x0) / 2;
    const hd = (f.z1 - f.z0) / 2;
    const radius = Math.max(hw, hd);
    const height = ports.heightOf(thing);
    const obstacles = all.filter((b) => b[4] !== thing && b[5] < height);
    const spots = ports.spots();
    const gap = height > 1.2 ? 0.3 : 0.15;
    const { w: W, d: D, upstairs } = ports.floor();

    const fits = (x: number, z: number): boolean => {
      if (!(x - hw > 0.05 && z - hd > 0.05 && x + hw < W - 0.05 && z + hd < D - 0.05)) return false;
      if (upstairs && x + hw > W - 1.7 && z - hd < STAIRS_END_Z + 2.3) return false;
      if (x - hw < 2.4 && Math.abs(z - DOOR_Z) < 1.6) return false;
      const clear = obstacles.every((o) => o[0] >= x + hw + gap || o[2] <= x - hw - gap
        || o[1] >= z + hd + gap || o[3] <= z - hd - gap);
      return clear && spots.every((s) => Math.hypot(s.x - x, s.z - z) > radius + 0.3);
    };

    const first = pair[0] === piece;
    const own_spots = first ? firstPieceSpots(W, D) : secondPieceSpots(W, D);
    const candidates: Point[] = [own_spots[0]];
    const partner = first ? null : thingOf(ports, pair[0]);
    const partnerBoxes = partner ? all.filter((b) => b[4] === partner) : [];
    if (partnerBoxes.length > 0) {
      const p = boundsOf(partnerBoxes);
      const bx = (p.x0 + p.x1) / 2;
      const bz = (p.z0 + p.z1) / 2;
      const bw = (p.x1 - p.x0) / 2;
      const bd = (p.z1 - p.z0) / 2;
      // never closer than the gap the fit asks of every obstacle, the partner too
      const apart = Math.max(0.12, gap) + 0.005;
      for (const [dx, dz] of AROUND) candidates.push({ x: bx + dx * (bw + hw + apart), z: bz + dz * (bd + hd + apart) });
    }
    candidates.push(...own_spots.slice(1));

    const c = { x: (f.x0 + f.x1) / 2, z: (f.z0 + f.z1) / 2 };
    if (fits(c.x, c.z) || ports.isOffFloor(c.x, c.z)) continue;
    const place = candidates
      .map((p) => ({ x: clamp(p.x, hw + 0.08, W - hw - 0.08), z: clamp(p.z, hd + 0.08, D - hd - 0.08) }))
      .find((p) => fits(p.x, p.z));
    if (!place) continue;
    ports.move(thing, c, place);
    all = shifted(all, thing, c, place);
    moved = true;
  }
  return moved;
}
