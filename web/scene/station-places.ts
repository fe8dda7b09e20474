// Where the shoppers at one station stand: its own spots first, then rings
// of extra places further out. An extra place is handed out only where a
// figure can stand, outside the doorway and clear of every place held or
// reserved, so a crowd at a busy station spreads out instead of stacking the
// extras onto each other, onto other stations' spots or against a wall.
import { spotsByDistance, stationSpec } from '../floor/arrangement';
import type { FloorPlan } from '../floor/floor-plan';
import { isFreeSpot } from '../floor/occupancy';
import { DOOR_Z, STAFF_POSTS, STATIONS, VILLAGE_STATIONS, type Point } from '../floor/plan';
import { counterQueue } from '../floor/spots';

/** Two places closer than this would push their shoppers apart (the crowd's separation). */
const PLACE_GAP = 0.64;
/** Rings looked at for extra places. */
const MAX_RINGS = 24;
/** An extra place further than this from its own spot is no longer at the station. */
const MAX_REACH = 2.6;
/** The step of the grid of places near the station taken once its rings are used up. */
const NEAR_STEP = 0.7;

const clamp = (v: number, lo: number, hi: number): number => Math.min(Math.max(v, lo), hi);

/**
 * A place at a spot for ring u: rings lie 0.8 m further out along the line
 * from the look point through the spot, odd rings 0.4 m to the side.
 */
export function ringPlace(spot: Point, look: Point, u: number): Point {
  let f = spot.x - look.x;
  let p = spot.z - look.z;
  const len = Math.hypot(f, p);
  if (len > 0) {
    f /= len;
    p /= len;
  }
  const side = u % 2 === 1 ? 0.4 : 0;
  return { x: spot.x + f * 0.8 * u - p * side, z: spot.z + p * 0.8 * u + f * side };
}

const onFloor = (plan: FloorPlan, q: Point): Point => ({ x: clamp(q.x, 0.55, plan.w - 0.45), z: clamp(q.z, 0.55, plan.d - 0.45) });

/** The doorway with the doormat inside it: walkers come through here. */
const inDoorway = (q: Point): boolean => q.x < 1.4 && Math.abs(q.z - DOOR_Z) < 1.2;

/**
 * A ring place kept on the floor's margins. Rings run outward, away from what
 * the station faces; where that would put them in the doorway (the doormat's
 * rings point out of the door) they run inward instead: clamped to the door
 * they would stack the extra shoppers there for everyone behind to queue at.
 */
export function indoorRingPlace(plan: FloorPlan, spot: Point, look: Point, u: number): Point {
  const kept = onFloor(plan, ringPlace(spot, look, u));
  if (u === 0 || !inDoorway(kept)) return kept;
  const back = ringPlace(spot, look, u);
  return onFloor(plan, { x: 2 * spot.x - back.x, z: 2 * spot.z - back.z });
}

/**
 * The place of the n-th shopper at a station with these spots: the spots in
 * turn, then the first free extra place, at least the crowd's separation from
 * the station's spots and from every place in `clear` (the places other
 * shoppers hold now, every station's own spots and the assistants' posts), on
 * free floor and out of the doorway. Extra places are the rings within reach
 * of their spot, then the nearest free points of a grid round the spots,
 * then the nearest free points of the whole floor: a busy station's crowd
 * spreads out round it, never onto another shopper's place, into furniture
 * or across the shop.
 */
export function stationPlace(plan: FloorPlan, spots: readonly Point[], look: Point, n: number, floor: 0 | 1, clear: readonly Point[]): Point {
  const m = spots.length;
  if (n < m) return onFloor(plan, spots[n]);
  const kept = [...spots.map((q) => onFloor(plan, q)), ...clear];
  const fits = (p: Point): boolean =>
    !inDoorway(p) && isFreeSpot(plan, p.x, p.z, floor) && !kept.some((q) => Math.hypot(p.x - q.x, p.z - q.z) < PLACE_GAP);
  for (let k = m; k < m * (MAX_RINGS + 1); k++) {
    const spot = spots[k % m];
    const at = indoorRingPlace(plan, spot, look, Math.floor(k / m));
    if (Math.hypot(at.x - spot.x, at.z - spot.z) <= MAX_REACH && fits(at)) return at;
  }
  for (const p of nearGrid(spots)) if (fits(p)) return p;
  const mid = middleOf(spots);
  for (const p of spotsByDistance(plan, mid.x, mid.z)) if (fits(p)) return p;
  return indoorRingPlace(plan, spots[n % m], look, Math.floor(n / m));
}

/**
 * The places no extra place may come near on a floor: every station's own
 * spots, the counter line and the assistants' posts, so a crowd spilling
 * out of one station never stands where another station's shopper or an
 * assistant belongs.
 */
export function reservedPlaces(plan: FloorPlan, floor: 0 | 1): Point[] {
  const out: Point[] = [];
  for (const name of STATION_NAMES) {
    const station = stationSpec(plan, name);
    if (!station || (station.floor ?? 0) !== floor) continue;
    out.push(...station.spots);
  }
  if ((stationSpec(plan, 'counter')?.floor ?? 0) === floor) out.push(...counterQueue(plan));
  if (floor === 0) out.push(...STAFF_POSTS.map((p) => ({ x: p.x, z: p.z })));
  return out;
}

const STATION_NAMES: readonly string[] = [...new Set([...Object.keys(STATIONS), ...Object.keys(VILLAGE_STATIONS)])].filter(
  (name) => name !== 'outside',
);

const middleOf = (spots: readonly Point[]): Point =>
  spots.reduce((s, p) => ({ x: s.x + p.x / spots.length, z: s.z + p.z / spots.length }), { x: 0, z: 0 });

/** Grid points round the spots' middle, nearest first, out to twice the reach. */
function nearGrid(spots: readonly Point[]): Point[] {
  const mid = middleOf(spots);
  const out: Point[] = [];
  const steps = Math.ceil((2 * MAX_REACH) / NEAR_STEP);
  for (let i = -steps; i <= steps; i++) {
    for (let k = -steps; k <= steps; k++) out.push({ x: mid.x + i * NEAR_STEP, z: mid.z + k * NEAR_STEP });
  }
  const far = (p: Point) => Math.hypot(p.x - mid.x, p.z - mid.z);
  return out.filter((p) => far(p) <= 2 * MAX_REACH).sort((a, b) => far(a) - far(b));
}
