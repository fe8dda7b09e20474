// Places figures stand at besides the station spots: the queue at the
// counter, the spots staff tidy from, a new spot for a blocked staff post, and
// the window-shopping spots outside.
import { stationSpec, staffPost } from './arrangement';
import type { FloorPlan } from './floor-plan';
import { isFreeSpot, isStairBayTile, stairEnd } from './occupancy';
import { findPath } from './paths';
import { DOOR_Z, STAFF_POSTS, STATION_PIECE, tileKey, type Point } from './plan';

/** Window shoppers' spots on the left side pavement, in order of use. */
export const WINDOW_SPOTS: readonly Readonly<Point>[] = Object.freeze(
  [[-1.25, 6.2], [-1.25, 5.45], [-1.25, 6.95], [-2, 5.85], [-2, 6.6], [-2, 5.1], [-2, 7.35]].map(([x, z]) =>
    Object.freeze({ x, z }),
  ),
);

const QUEUE_STEP = 0.75;
const QUEUE_PLACES = 4;

// each plan's queue, with the occupancy version it was worked out for
const queues = new WeakMap<FloorPlan, { version: number; queue: Point[] }>();

/** The counter spot and the free places behind it; cached per plan and occupancy version. */
export function counterQueue(plan: FloorPlan): Point[] {
  const cached = queues.get(plan);
  if (cached && cached.version === plan.occupancyVersion) return cached.queue.map((p) => ({ ...p }));
  const queue = computeQueue(plan);
  queues.set(plan, { version: plan.occupancyVersion, queue });
  return queue.map((p) => ({ ...p }));
}

function computeQueue(plan: FloorPlan): Point[] {
  const stationInfo = stationSpec(plan, 'counter');
  if (!stationInfo || stationInfo.spots.length === 0) return [];
  const floor = stationInfo.floor ?? 0;
  const { x: sx, z: sz } = stationInfo.spots[0];
  const ax = sx - stationInfo.look.x;
  const az = sz - stationInfo.look.z;
  const straight: [number, number] = Math.abs(ax) > Math.abs(az) ? [Math.sign(ax), 0] : [0, az < 0 ? -1 : 1];
  const [dx, dz] = straight;
  const directions: [number, number][] = [straight, [-dz, dx], [dz, -dx]];
  let best: [number, number] = straight;
  let bestCount = 0;
  for (const [ux, uz] of directions) {
    let count = 0;
    for (let k = 1; k <= QUEUE_PLACES; k++) {
      if (!isFreeSpot(plan, sx + ux * QUEUE_STEP * k, sz + uz * QUEUE_STEP * k, floor)) break;
      count = k;
    }
    if (count > bestCount) {
      bestCount = count;
      best = [ux, uz];
    }
  }
  if (bestCount === 0) return [];
  const out: Point[] = [];
  for (let k = 0; k <= bestCount; k++) out.push({ x: sx + best[0] * QUEUE_STEP * k, z: sz + best[1] * QUEUE_STEP * k });
  return out;
}

/** Tiles kept clear for standing: every ground-floor station spot and the counter queue. */
export function stationSpotTiles(plan: FloorPlan): Set<string> {
  const tiles = new Set<string>();
  for (const name of ['doormat', ...Object.keys(STATION_PIECE)]) {
    if (!plan.hasStation(name)) continue;
    const stationInfo = stationSpec(plan, name);
    if (!stationInfo || stationInfo.floor !== 0) continue;
    for (const p of stationInfo.spots) tiles.add(tileKey(Math.floor(p.x), Math.floor(p.z)));
  }
  for (const p of counterQueue(plan)) tiles.add(tileKey(Math.floor(p.x), Math.floor(p.z)));
  return tiles;
}

export interface TidySpot {
  at: Point;
  face: Point;
  path: Point[];
}

const pathLength = (from: Point, path: Point[]): number => {
  let len = 0;
  let prev = from;
  for (const p of path) {
    len += Math.hypot(p.x - prev.x, p.z - prev.z);
    prev = p;
  }
  return len;
};

/** Free tiles near `from` beside a taken one, from which staff can tidy a piece. */
export function tidySpots(plan: FloorPlan, from: Point, maxDist = 3.4): TidySpot[] {
  const fx = Math.floor(from.x);
  const fz = Math.floor(from.z);
  const reserved = stationSpotTiles(plan);
  const postTiles = new Set<string>();
  for (let i = 0; i < STAFF_POSTS.length; i++) {
    const p = staffPost(plan, i);
    postTiles.add(tileKey(Math.floor(p.x), Math.floor(p.z)));
  }
  const out: TidySpot[] = [];
  for (let ox = -2; ox <= 2; ox++) {
    for (let oz = -2; oz <= 2; oz++) {
      const tx = fx + ox;
      const tz = fz + oz;
      if (ox === 0 && oz === 0) continue;
      if (reserved.has(tileKey(tx, tz)) || !isFreeSpot(plan, tx + 0.5, tz + 0.5, 0)) continue;
      const side = ([[1, 0], [-1, 0], [0, 1], [0, -1]] as const)
        .map(([dx, dz]) => [tx + dx, tz + dz] as const)
        .find(([nx, nz]) => plan.occupancy[0].has(tileKey(nx, nz)) && !postTiles.has(tileKey(nx, nz)) && !isStairBayTile(plan, nx, nz));
      if (!side) continue;
      const at = { x: tx + 0.5, z: tz + 0.5 };
      const path = findPath(plan, from, at, 0);
      if (pathLength(from, path) <= maxDist) out.push({ at, face: { x: side[0] + 0.5, z: side[1] + 0.5 }, path });
    }
  }
  return out;
}

/** A new spot for a staff post that something now stands on, or undefined when it may stay. */
export function freeStaffPostSpot(plan: FloorPlan, post: number, isBlocked: (x: number, z: number) => boolean): Point | undefined {
  const reserved = stationSpotTiles(plan);
  const others = STAFF_POSTS.map((_, i) => i).filter((i) => i !== post).map((i) => staffPost(plan, i));
  const w = plan.w;
  const d = plan.d;
  const acceptable = (x: number, z: number): boolean => {
    if (x < 0.5 || x > w - 0.4 || z < 0.5 || z > d - 0.4) return false;
    if (x < 1.4 && Math.abs(z - DOOR_Z) < 1) return false;
    if (plan.arrangement.upstairs) {
      const foot = stairEnd(plan, false);
      if (Math.hypot(x - foot.x, z - foot.z) < 1.8) return false;
      if (x >= w - 1 && z >= 1 && z < 5) return false;
    }
    if (reserved.has(tileKey(Math.floor(x), Math.floor(z)))) return false;
    if (others.some((p) => Math.hypot(x - p.x, z - p.z) < 0.7)) return false;
    return !isBlocked(x, z);
  };
  const here = staffPost(plan, post);
  if (acceptable(here.x, here.z)) return undefined;
  const candidates: { p: Point; d: number }[] = [];
  for (let i = 0; 0.5 + i * 0.25 <= w - 0.4; i++) {
    for (let k = 0; 0.5 + k * 0.25 <= d - 0.4; k++) {
      const p = { x: 0.5 + i * 0.25, z: 0.5 + k * 0.25 };
      const dist = Math.hypot(p.x - here.x, p.z - here.z);
      if (dist <= 4) candidates.push({ p, d: dist });
    }
  }
  candidates.sort((a, b) => a.d - b.d);
  return candidates.find((c) => acceptable(c.p.x, c.p.z))?.p;
}
