// The ground around the shop and where loose things may stand outside it: the
// right side pavement and the front strip. The left pavement is kept clear for
// the door, the window shoppers and the way out.
import { clamp, keepOffStairs, thingFloor, thingOffset } from './arrangement';
import { saveLayout, setThingOffset, type Offset } from './layout';
import type { FloorPlan } from './floor-plan';
import { DOOR_Z, type Point } from './plan';

export { setOutdoorBox } from './occupancy';

export const SIDE_WALK_Y = 0.012;
export const FRONT_WALK_Y = -0.36;
const KERB_Y = -0.065;
/** The road, below both pavements. */
export const ROAD_Y = -0.62;

/** Where the two birds sit on the front strip. */
export function birdSpots(plan: FloorPlan): Point[] {
  return [
    { x: 7.3, z: plan.d + 1 },
    { x: 7.85, z: plan.d + 0.8 },
  ];
}

export interface OutdoorZone {
  x0: number;
  z0: number;
  x1: number;
  z1: number;
  y: number;
}

/** The right side pavement, then the front strip. */
export function outdoorZones(plan: FloorPlan): OutdoorZone[] {
  const { w, d } = plan;
  return [
    { x0: w + 0.22, z0: 0.02, x1: w + 3.88, z1: d + 0.02, y: SIDE_WALK_Y },
    { x0: -4, z0: d + 0.47, x1: w + 4, z1: d + 1.33, y: FRONT_WALK_Y },
  ];
}

export function groundHeight(plan: FloorPlan, x: number, z: number): number {
  const { w, d } = plan;
  if (x >= 0 && x <= w && z >= 0 && z <= d) return 0;
  if (((x >= -3.9 && x <= -0.2) || (x >= w + 0.2 && x <= w + 3.9)) && z >= -0.05 && z <= d + 0.05) return SIDE_WALK_Y;
  if (x >= -4.15 && x <= w + 4.15 && z >= -0.45 && z <= d + 0.45) return KERB_Y;
  if (x >= -5.1 && x <= w + 5.1 && z >= -1.25 && z <= d + 1.35) return FRONT_WALK_Y;
  return ROAD_Y;
}

export function isOffFloor(plan: FloorPlan, x: number, z: number): boolean {
  return x < 0 || z < 0 || x > plan.w || z > plan.d;
}

export interface Footprint {
  w: number;
  d: number;
}

interface Range {
  x0: number;
  x1: number;
  z0: number;
  z1: number;
}

/** The centres a thing may take in each zone; null where the zone is too small for it. */
function zoneRanges(plan: FloorPlan, w: number, d: number, foot?: Footprint): (Range | null)[] {
  const fw = foot ? foot.w : 0.8 * w;
  const fd = foot ? foot.d : 0.8 * d;
  const hx = Math.min(w, fw) / 2;
  const hz = Math.min(d, fd) / 2;
  return outdoorZones(plan).map((zone, n) => {
    let x0 = zone.x0 + hx;
    let z0 = zone.z0 + hz;
    // a thing may overhang the shop's edge by at most 0.12 m
    if (n === 0) x0 = Math.max(x0, plan.w + w / 2 - 0.12);
    else z0 = Math.max(z0, plan.d + d / 2 - 0.12);
    const r = { x0, x1: zone.x1 - hx, z0, z1: zone.z1 - hz };
    return r.x0 > r.x1 + 1e-6 || r.z0 > r.z1 + 1e-6 ? null : r;
  });
}

/** The closest point outdoors where a thing of w × d may stand. */
export function nearestOutdoorPoint(plan: FloorPlan, x: number, z: number, w: number, d: number, foot?: Footprint): Point {
  let best: Point | null = null;
  let bestD = Infinity;
  for (const r of zoneRanges(plan, w, d, foot)) {
    if (!r) continue;
    const p = { x: clamp(x, r.x0, r.x1), z: clamp(z, r.z0, r.z1) };
    const dist = Math.hypot(p.x - x, p.z - z);
    if (dist < bestD) {
      best = p;
      bestD = dist;
    }
  }
  if (best) return best;
  const side = outdoorZones(plan)[0];
  return { x: Math.max((side.x0 + side.x1) / 2, plan.w + w / 2 - 0.12), z: clamp(z, side.z0, side.z1) };
}

/** Whether a thing's box at (x, z) keeps `gap` from every other outdoor thing and 0.15 from the birds. */
export function isOutdoorFree(plan: FloorPlan, id: string, x: number, z: number, w: number, d: number, gap = 0.08): boolean {
  const x0 = x - w / 2 - gap;
  const x1 = x + w / 2 + gap;
  const z0 = z - d / 2 - gap;
  const z1 = z + d / 2 + gap;
  for (const [other, b] of plan.outdoorBoxes) {
    if (other !== id && x0 < b[2] && x1 > b[0] && z0 < b[3] && z1 > b[1]) return false;
  }
  const m = 0.15;
  return !birdSpots(plan).some((p) => p.x >= x - w / 2 - m && p.x <= x + w / 2 + m && p.z >= z - d / 2 - m && p.z <= z + d / 2 + m);
}

/** Undefined when (x, z) is free already; else the closest free point outdoors on a 0.125 m grid, if any. */
export function findOutdoorSpot(plan: FloorPlan, id: string, x: number, z: number, w: number, d: number, foot?: Footprint): Point | undefined {
  if (isOutdoorFree(plan, id, x, z, w, d)) return undefined;
  let best: Point | undefined;
  let bestD = Infinity;
  for (const r of zoneRanges(plan, w, d, foot)) {
    if (!r) continue;
    for (let i = 0; r.x0 + i * 0.125 <= r.x1 + 1e-6; i++) {
      for (let k = 0; r.z0 + k * 0.125 <= r.z1 + 1e-6; k++) {
        const px = r.x0 + i * 0.125;
        const pz = r.z0 + k * 0.125;
        if (!isOutdoorFree(plan, id, px, pz, w, d)) continue;
        const dist = Math.hypot(px - x, pz - z);
        if (dist < bestD) {
          best = { x: px, z: pz };
          bestD = dist;
        }
      }
    }
  }
  return best;
}

/** Along the kerb only x changes: the free x nearest to the wanted one, or the wanted one when none is free. */
export function kerbSpot(plan: FloorPlan, id: string, x: number, z: number, w: number, d: number): number {
  const lo = -2.5;
  const hi = plan.w + 2.5;
  const want = clamp(x, lo, hi);
  let best = want;
  let bestD = Infinity;
  for (let i = 0; lo + i * 0.125 <= hi + 1e-6; i++) {
    const px = lo + i * 0.125;
    if (!isOutdoorFree(plan, id, px, z, w, d, 0.1)) continue;
    const dist = Math.abs(px - want);
    if (dist < bestD) {
      best = px;
      bestD = dist;
    }
  }
  return best;
}

export type ThingKind = 'floor' | 'street' | 'left' | 'back' | (string & {});

export interface PlaceOptions {
  /** Parks at the kerb (the van). */
  kerb?: boolean;
  size?: Footprint;
  /** Stands outdoors wherever it is dropped. */
  outdoor?: boolean;
  foot?: Footprint;
}

/** Stores where a loose thing now stands, within the rules of its kind, and answers its offset. */
export function placeThing(
  plan: FloorPlan,
  id: string,
  kind: ThingKind,
  homeX: number,
  homeZ: number,
  x: number,
  z: number,
  options: PlaceOptions = {},
): Offset {
  const turns = thingOffset(plan, id).turns;
  let offset: Offset;
  const standing = kind === 'floor' || kind === 'street';
  const floor = thingFloor(plan, id);
  if (options.kerb) {
    const size = options.size ?? { w: 2.6, d: 1.6 };
    offset = { dx: kerbSpot(plan, id, x, homeZ, size.w, size.d) - homeX, dz: 0, turns: 0 };
  } else if (standing && floor === 0 && (options.outdoor || isOffFloor(plan, x, z))) {
    const size = options.size ?? { w: 0.8, d: 0.8 };
    const p = nearestOutdoorPoint(plan, x, z, size.w, size.d, options.foot);
    offset = { dx: p.x - homeX, dz: p.z - homeZ, turns };
  } else {
    let tx = kind === 'left' ? homeX : clamp(x, 0.5, plan.w - 0.5);
    const tz = kind === 'back' ? homeZ : clamp(z, 0.5, plan.d - 0.5);
    if (standing) tx = keepOffStairs(plan, tx, tz, floor);
    // a solid thing never stands in the doorway
    if (standing && floor === 0 && plan.thingTiles.has(id) && Math.abs(tz - DOOR_Z) <= 1.6) tx = Math.max(tx, 2.6);
    offset = { dx: tx - homeX, dz: tz - homeZ, turns };
  }
  setThingOffset(plan, id, offset);
  saveLayout(plan);
  return { ...offset };
}
