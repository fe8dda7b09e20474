// The crowd rules: paths are planned on a 1 m grid that knows the furniture
// but not the figures, so after every slice figures that came too close are
// pushed apart, walkers side-step, the stairs queue, nobody stands on the
// shop cat, stuck walkers replan or give up, neighbours make room around the
// selected shopper and everyone stays on the floor. Also the armchair seats.
import { Box3, Vector3, type Object3D } from 'three';
import type { LookId } from '../data/types';
import { hasUpstairs } from '../floor/arrangement';
import { isFreeSpot, stairEnd } from '../floor/occupancy';
import { DOOR_Z, type Point } from '../floor/plan';
import { counterQueue } from '../floor/spots';
import type { Seat } from './agent-places';
import type { ShopperAgent } from './shopper-agent';
import { StaffAgent } from './staff';
import type { FloorPlan } from '../floor/floor-plan';

export const SEPARATION = 0.64;
const PUSH_SHARE = 0.45;
const CAT_RADIUS = 0.5;
const SIDE_MEMORY_SECS = 1.2;
/** A walker whose way left has not shrunk by this much ... */
const JAM_STEP = 0.35;
/** ... for this long is caught in a jam and passes through the others for a moment. */
const JAM_SECS = 3;
const PASS_SECS = 1.5;
/** How far a shopper standing in the way of one passing through steps aside in a slice. */
const GIVE_WAY_STEP = 0.25;
/** How fast a shopper pushed off its place edges back once the place is clear (m/s). */
const BACK_SPEED = 0.6;
/** On its way back it may pass a neighbour this close; the pushes part them again. */
const BACK_BRUSH = 0.5;
/** Further off than this it stays where it was pushed: the place is no longer its own. */
const BACK_REACH = 2;
/** Straight away, then 60° to either side (cosine and sine of the turn). */
export const SIDE_STEPS: readonly (readonly [number, number])[] = Object.freeze([[1, 0], [0.5, 0.866], [0.5, -0.866]]);

interface StuckMark {
  x: number;
  z: number;
  since: number;
  tried: boolean;
}

/** The least distance left on a walk so far, and when it last shrank by a good step. */
interface Progress {
  left: number;
  since: number;
}

interface SideStep {
  way: 1 | -1;
  until: number;
}

interface RoomRequest {
  from: ShopperAgent;
  until: number;
  who: ShopperAgent[];
  far: number[];
}

/** Where an armchair's two places are in the chair's own frame (x to the side, z forward). */
export const SEAT_GEOMETRY: Readonly<Record<string, { x: number; z: number; front: number; y: number }>> = Object.freeze({
  village: { x: 0.34, z: 0.08, front: 0.66, y: 0.42 },
  other: { x: 0.32, z: 0.08, front: 0.66, y: 0.38 },
});

/** A placed armchair: its thing id and the chair model. */
export interface Armchair {
  id: string;
  floor: 0 | 1;
  model: Object3D;
}

/** A cat's position; on floor 0 unless it says otherwise. */
export type CatSpot = Point & { floor?: 0 | 1 };

export interface CrowdHost {
  shoppers(): Iterable<ShopperAgent>;
  staff(): readonly ShopperAgent[];
  /** Scene time in seconds. */
  now(): number;
  cats(): readonly CatSpot[];
  /** The armchairs placed in the shop (none while there is no shop). */
  armchairs(): readonly Armchair[];
  /** No seats while the user arranges the shop or the street is shown. */
  seatsOff(): boolean;
  look(): LookId;
  /** The floor plan of the shop on show. */
  plan(): FloorPlan;
}

/** The doorway and the doormat inside it, where nobody may stop for good. */
const inDoorway = (x: number, z: number): boolean => x > -0.6 && x < 1.4 && Math.abs(z - DOOR_Z) < 1.2;

const dist = (ax: number, az: number, bx: number, bz: number): number => Math.hypot(ax - bx, az - bz);

function weightOf(a: ShopperAgent): number {
  if (a instanceof StaffAgent) return a.away ? 1 : 2;
  if (a.seated) return 2;
  return a.walking ? 0 : 1;
}

export class Crowd {
  readonly stuck = new Map<ShopperAgent, StuckMark>();
  readonly through = new Map<ShopperAgent, number>();
  readonly sides = new Map<ShopperAgent, SideStep>();
  readonly progress = new Map<ShopperAgent, Progress>();
  room: RoomRequest | null = null;
  private readonly host: CrowdHost;

  constructor(host: CrowdHost) {
    this.host = host;
  }

  /** Once per simulation slice, after the staff's chores. */
  keepApart(dt: number): void {
    const now = this.host.now();
    const shoppers = [...this.host.shoppers()];
    const figures = [...shoppers, ...this.host.staff()];
    const upstairs = hasUpstairs(this.host.plan());
    this.roomStep(dt, now);
    const exempt = new Set<ShopperAgent>();
    const passing = new Set<ShopperAgent>();
    for (const a of figures) {
      if ((this.through.get(a) ?? -Infinity) > now) {
        exempt.add(a);
        passing.add(a);
      } else if (upstairs && a.walking && !a.onStairs) {
        const end = stairEnd(this.host.plan(), a.floor === 1);
        if (dist(a.root.position.x, a.root.position.z, end.x, end.z) < 1.7) exempt.add(a);
      }
    }
    if (upstairs) this.stairQueue(figures);
    this.pairs(figures, exempt, passing, now);
    this.backToPlaces(shoppers, figures, dt);
    this.roundCats(figures, exempt, now, upstairs);
    this.unstick(shoppers, now);
    this.unjam(shoppers, now);
    this.cleanUp(figures, now);
    this.bound(shoppers);
  }

  /** Figures on the stairs slow behind whoever is just ahead of them. */
  private stairQueue(figures: readonly ShopperAgent[]): void {
    figures.forEach((a, i) => {
      const next = a.heading;
      if (!a.onStairs || !next) return;
      const dir = Math.sign(next.z - a.root.position.z);
      figures.forEach((o, j) => {
        if (o === a || !o.onStairs || Math.abs(o.root.position.x - a.root.position.x) >= 0.2) return;
        const ahead = (o.root.position.z - a.root.position.z) * dir;
        if ((ahead > 0.02 && ahead < 0.62) || (Math.abs(ahead) <= 0.02 && j < i)) a.ease = Math.min(a.ease, 0.2);
      });
    });
  }

  /**
   * Pushes apart every pair too close. A figure by the stair ends is left
   * alone; one passing through the others (a jam, a doorway or a floor
   * change held it up) keeps going while whoever stands in its way steps
   * aside, and two passing figures keep apart as any two walkers do.
   */
  private pairs(figures: readonly ShopperAgent[], exempt: ReadonlySet<ShopperAgent>, passing: ReadonlySet<ShopperAgent>, now: number): void {
    const still = (a: ShopperAgent): boolean => exempt.has(a) && !passing.has(a);
    const free = (a: ShopperAgent): boolean => !a.onStairs && !(a.leaving && !a.staff) && !a.gone;
    for (let i = 0; i < figures.length; i++) {
      const a = figures[i];
      if (!free(a)) continue;
      for (let j = i + 1; j < figures.length; j++) {
        const b = figures[j];
        if (b.floor !== a.floor || !free(b)) continue;
        const pa = a.root.position;
        const pb = b.root.position;
        const d = dist(pa.x, pa.z, pb.x, pb.z);
        if (d >= SEPARATION) continue;
        if (still(a) || still(b)) continue;
        if (passing.has(a) !== passing.has(b)) {
          if (passing.has(a)) this.giveWay(a, b, d, now);
          else this.giveWay(b, a, d, now);
          continue;
        }
        let dx: number;
        let dz: number;
        if (d > 1e-9) {
          dx = (pb.x - pa.x) / d;
          dz = (pb.z - pa.z) / d;
        } else {
          const angle = 2.4 * i + j;
          dx = Math.cos(angle);
          dz = Math.sin(angle);
        }
        const push = (SEPARATION - d) * PUSH_SHARE;
        const wa = weightOf(a);
        const wb = weightOf(b);
        const shareA = wa === wb ? 0.5 : wa < wb ? 1 : 0;
        const shareB = 1 - shareA;
        const sideBy = (SEPARATION - d) * 0.5;
        if (shareA > 0) {
          pa.x -= dx * push * shareA;
          pa.z -= dz * push * shareA;
          this.sideStep(a, dx, dz, sideBy, now);
        }
        if (shareB > 0) {
          pb.x += dx * push * shareB;
          pb.z += dz * push * shareB;
          this.sideStep(b, -dx, -dz, sideBy, now);
        }
      }
    }
  }

  /**
   * A shopper standing in the way of one passing through steps out of its
   * line, by at most a short step a slice, onto free floor: the passer goes
   * on, yet nobody stands inside another; a walker is pushed off and steps
   * round as beside anyone standing. Seated shoppers and assistants at their
   * posts keep their place.
   */
  private giveWay(passer: ShopperAgent, other: ShopperAgent, d: number, now: number): void {
    if (other.seated || (other instanceof StaffAgent && !other.away)) return;
    const p = passer.root.position;
    const o = other.root.position;
    if (other.walking) {
      // a walker takes the whole push and steps round, as beside anyone standing
      const ux = d > 1e-9 ? (o.x - p.x) / d : 1;
      const uz = d > 1e-9 ? (o.z - p.z) / d : 0;
      const push = (SEPARATION - d) * PUSH_SHARE;
      o.x += ux * push;
      o.z += uz * push;
      this.sideStep(other, -ux, -uz, (SEPARATION - d) * 0.5, now);
      return;
    }
    const next = passer.heading;
    let hx = next ? next.x - p.x : 0;
    let hz = next ? next.z - p.z : 0;
    const hl = Math.hypot(hx, hz);
    if (hl < 1e-9) {
      hx = o.x - p.x;
      hz = o.z - p.z;
      const l = Math.hypot(hx, hz) || 1;
      hx = -hz / l;
      hz = hx === 0 ? 1 : (o.x - p.x) / l;
    } else {
      hx /= hl;
      hz /= hl;
    }
    // across the passer's way, on the side the other already stands
    const nx = -hz;
    const nz = hx;
    const lat = (o.x - p.x) * nx + (o.z - p.z) * nz;
    const side = lat >= 0 ? 1 : -1;
    const move = Math.min(GIVE_WAY_STEP, SEPARATION - Math.abs(lat));
    if (move <= 0) return;
    const x = o.x + nx * side * move;
    const z = o.z + nz * side * move;
    if (!isFreeSpot(this.host.plan(), x, z, other.floor) && isFreeSpot(this.host.plan(), o.x, o.z, other.floor)) return;
    o.x = x;
    o.z = z;
  }

  /** A figure heading toward (tx, tz) slows and steps aside, keeping its side for a moment. */
  private sideStep(a: ShopperAgent, tx: number, tz: number, by: number, now: number, slow = true): void {
    const next = a.heading;
    if (!next) return;
    const p = a.root.position;
    const hx = next.x - p.x;
    const hz = next.z - p.z;
    const hl = Math.hypot(hx, hz);
    if (hl < 1e-9 || (hx * tx + hz * tz) / hl < 0.2) return;
    if (slow) a.ease = Math.min(a.ease, 0.3);
    // the perpendicular to the way toward the other, on the side the heading leans to
    const nx = -tz;
    const nz = tx;
    const kept = this.sides.get(a);
    const way: 1 | -1 = kept && kept.until > now ? kept.way : hx * nx + hz * nz >= 0 ? 1 : -1;
    this.sides.set(a, { way, until: kept && kept.until > now ? kept.until : now + SIDE_MEMORY_SECS });
    p.x += nx * way * by;
    p.z += nz * way * by;
  }

  private roundCats(figures: readonly ShopperAgent[], exempt: ReadonlySet<ShopperAgent>, now: number, upstairs: boolean): void {
    for (const cat of this.host.cats()) {
      const floor = cat.floor ?? 0;
      if (floor === 0 && cat.x < 1.4 && Math.abs(cat.z - DOOR_Z) < 1.2) continue;
      if (upstairs) {
        const end = stairEnd(this.host.plan(), floor === 1);
        if (dist(cat.x, cat.z, end.x, end.z) < 1.8) continue;
      }
      for (const a of figures) {
        if (a.floor !== floor || a.onStairs || exempt.has(a) || !a.root.visible || a.gone) continue;
        if (a.seated || (a instanceof StaffAgent && !a.away)) continue;
        const p = a.root.position;
        const d = dist(p.x, p.z, cat.x, cat.z);
        if (d >= CAT_RADIUS) continue;
        const next = a.heading;
        if (a.leaving && next && dist(next.x, next.z, cat.x, cat.z) < CAT_RADIUS) continue;
        const overlap = CAT_RADIUS - d;
        const ux = d > 1e-9 ? (p.x - cat.x) / d : 1;
        const uz = d > 1e-9 ? (p.z - cat.z) / d : 0;
        const oldX = p.x;
        const oldZ = p.z;
        p.x += ux * overlap * PUSH_SHARE;
        p.z += uz * overlap * PUSH_SHARE;
        this.sideStep(a, -ux, -uz, overlap * 0.5, now, !a.leaving);
        if (!isFreeSpot(this.host.plan(), p.x, p.z, a.floor) && isFreeSpot(this.host.plan(), oldX, oldZ, a.floor)) {
          p.x = oldX;
          p.z = oldZ;
        }
      }
    }
  }

  /**
   * A standing shopper pushed off its place by passers-by edges back onto it
   * once nobody else stands there, so a busy station keeps one shopper to a
   * spot and its extra shoppers on their own places instead of drifting into
   * one another's. One pushed round a piece of furniture, or whose place
   * someone else now stands on, stays and takes where it stands as its place.
   */
  private backToPlaces(shoppers: readonly ShopperAgent[], figures: readonly ShopperAgent[], dt: number): void {
    for (const a of shoppers) {
      if (a.walking || a.leaving || a.gone || a.onStairs || a.seated || a.bench || a.shuffle || !a.spotKey) continue;
      if (this.room?.who.includes(a)) continue;
      const place = a.places.heldPlaces.get(a.spotKey);
      if (!place || place.floor !== a.floor) continue;
      const p = a.root.position;
      const off = dist(p.x, p.z, place.x, place.z);
      if (off < 0.02 || off > BACK_REACH) continue;
      const step = Math.min(off, BACK_SPEED * dt);
      const x = p.x + ((place.x - p.x) / off) * step;
      const z = p.z + ((place.z - p.z) / off) * step;
      const others = figures.filter((o) => o !== a && !o.gone && o.floor === a.floor);
      const onPlace = others.filter((o) => dist(o.root.position.x, o.root.position.z, place.x, place.z) < SEPARATION);
      if (onPlace.some((o) => !o.walking)) {
        // someone has come to stand there: where it was pushed to becomes its place
        a.places.heldPlaces.set(a.spotKey, { x: p.x, z: p.z, floor: a.floor });
        continue;
      }
      // the place is clear and it never edges into anyone; brushing a neighbour is left to the pushes
      const inWay = onPlace.length > 0 || others.some((o) => {
        const q = o.root.position;
        const next = dist(q.x, q.z, x, z);
        return next < BACK_BRUSH && next <= dist(q.x, q.z, p.x, p.z);
      });
      if (inWay) continue;
      // a station's spot may lie on its piece's tile: only the way there must be open floor
      const onPlaceTile = Math.floor(x) === Math.floor(place.x) && Math.floor(z) === Math.floor(place.z);
      if (!onPlaceTile && !isFreeSpot(this.host.plan(), x, z, a.floor) && isFreeSpot(this.host.plan(), p.x, p.z, a.floor)) {
        // furniture stands between: where it was pushed to becomes its place, so nobody is handed one beside it
        a.places.heldPlaces.set(a.spotKey, { x: p.x, z: p.z, floor: a.floor });
        continue;
      }
      p.x = x;
      p.z = z;
    }
  }

  /** Walkers that make no progress replan once, then stop where they are. */
  private unstick(shoppers: readonly ShopperAgent[], now: number): void {
    for (const a of shoppers) {
      if (a.leaving) continue;
      if (!a.walking) {
        this.stuck.delete(a);
        continue;
      }
      const p = a.root.position;
      const mark = this.stuck.get(a);
      if (!mark || dist(p.x, p.z, mark.x, mark.z) > 0.35) {
        this.stuck.set(a, { x: p.x, z: p.z, since: now, tried: false });
        continue;
      }
      const long = now - mark.since;
      if (a.onOneFloor && inDoorway(p.x, p.z)) {
        // settling here would heap later arrivals on the doormat behind it
        if (long > 1) {
          this.through.set(a, now + 1.5);
          this.stuck.delete(a);
        }
      } else if (a.onOneFloor) {
        if ((long > 0.45 && a.left < 1.3) || long > 2.5) {
          a.settle();
          this.stuck.delete(a);
        } else if (long > 1 && !mark.tried) {
          a.reroute();
          mark.tried = true;
        }
      } else if (long > 1.5) {
        this.through.set(a, now + 1.5);
        this.stuck.delete(a);
      }
    }
  }

  /**
   * Walkers jostled to and fro in a crowd keep moving, so they never count as
   * stuck, yet their way left does not shrink: after a few seconds of that
   * they pass through the others for a moment, so a knot of walkers and the
   * shoppers standing in their way comes undone instead of heaping for good.
   */
  private unjam(shoppers: readonly ShopperAgent[], now: number): void {
    for (const a of shoppers) {
      if (a.leaving || !a.walking || !a.onOneFloor) {
        this.progress.delete(a);
        continue;
      }
      const left = a.pathLength();
      const seen = this.progress.get(a);
      if (!seen || left < seen.left - JAM_STEP) {
        this.progress.set(a, { left, since: now });
      } else if (now - seen.since > JAM_SECS && !((this.through.get(a) ?? -Infinity) > now)) {
        this.through.set(a, now + PASS_SECS);
        this.progress.set(a, { left, since: now + PASS_SECS });
      }
    }
  }

  private cleanUp(figures: readonly ShopperAgent[], now: number): void {
    const here = new Set(figures);
    for (const a of [...this.stuck.keys()]) if (a.gone || !here.has(a)) this.stuck.delete(a);
    for (const a of [...this.sides.keys()]) if (a.gone || !here.has(a) || !a.walking) this.sides.delete(a);
    for (const a of [...this.progress.keys()]) if (a.gone || !here.has(a)) this.progress.delete(a);
    for (const [a, until] of [...this.through]) if (until <= now || a.gone || !here.has(a)) this.through.delete(a);
  }

  /** Everyone inside stays on the floor; the doorway keeps to the door. */
  private bound(shoppers: readonly ShopperAgent[]): void {
    for (const a of shoppers) {
      if (a.leaving || a.onStairs || a.seated) continue;
      const p = a.root.position;
      if (a.floor === 1) {
        p.x = clamp(p.x, 0.45, this.host.plan().w - 0.35);
        p.z = clamp(p.z, 0.3, this.host.plan().d - 0.35);
      } else if (p.x > 0.3) {
        p.x = Math.min(p.x, this.host.plan().w - 0.35);
        if (Math.abs(p.z - DOOR_Z) > 0.8) p.x = Math.max(p.x, 0.55);
        p.z = clamp(p.z, 0.55, this.host.plan().d - 0.35);
      } else if (p.x > -0.6) {
        p.z = clamp(p.z, DOOR_Z - 0.5, DOOR_Z + 0.5);
      }
    }
  }

  // ---- making room around the selected shopper

  makeRoom(agent: ShopperAgent | null): void {
    this.room = null;
    if (!agent || agent.staff || agent.leaving || agent.onStairs || agent.root.position.x < 0.55) return;
    const from = agent.root.position;
    const who: ShopperAgent[] = [];
    const far: number[] = [];
    for (const o of this.host.shoppers()) {
      if (o === agent || o.floor !== agent.floor || o.leaving || o.onStairs || !o.onOneFloor || o.seated) continue;
      const d = dist(o.root.position.x, o.root.position.z, from.x, from.z);
      if (d > 0.9) continue;
      who.push(o);
      far.push(Math.min(d + 0.5, 1.3));
    }
    if (who.length > 0) this.room = { from: agent, until: this.host.now() + 1.2, who, far };
  }

  private roomStep(dt: number, now: number): void {
    const room = this.room;
    if (!room) return;
    if (now >= room.until) {
      this.room = null;
      return;
    }
    const k = Math.min(1, dt * 5);
    const from = room.from.root.position;
    room.who.forEach((o, i) => {
      if (o.floor !== room.from.floor || o.gone || o.leaving || o.onStairs || !o.onOneFloor) return;
      const p = o.root.position;
      const d = dist(p.x, p.z, from.x, from.z);
      const gap = room.far[i] - d;
      if (gap < 0.01) return;
      const move = Math.min(gap, Math.max(gap * k, 0.01));
      const angle = 2.4 * i;
      const ax = d > 1e-9 ? (p.x - from.x) / d : Math.cos(angle);
      const az = d > 1e-9 ? (p.z - from.z) / d : Math.sin(angle);
      if (o.walking) o.ease = Math.min(o.ease, 0.3);
      for (const [c, s] of SIDE_STEPS) {
        const wx = ax * c - az * s;
        const wz = ax * s + az * c;
        if (!isFreeSpot(this.host.plan(), p.x + wx * (move + 0.2), p.z + wz * (move + 0.2), o.floor)) continue;
        p.x += wx * move;
        p.z += wz * move;
        return;
      }
    });
  }

  // ---- seats

  /** The armchair places resting shoppers may use. */
  seats(): Seat[] {
    if (this.host.seatsOff()) return [];
    const g = SEAT_GEOMETRY[this.host.look() === 'village' ? 'village' : 'other'];
    const line = counterQueue(this.host.plan());
    const out: Seat[] = [];
    for (const chair of this.host.armchairs()) {
      if (chair.floor !== 0) continue;
      const model = chair.model;
      model.updateWorldMatrix(true, true);
      const origin = model.localToWorld(new Vector3(0, 0, 0));
      const ahead = model.localToWorld(new Vector3(0, 0, 1));
      const yaw = Math.atan2(ahead.x - origin.x, ahead.z - origin.z);
      const box = new Box3().setFromObject(model);
      [-1, 1].forEach((side, index) => {
        const at = model.localToWorld(new Vector3(side * g.x, 0, g.z));
        const front = model.localToWorld(new Vector3(side * g.x * 0.8, 0, g.front));
        if (!frontUsable(this.host.plan(), front.x, front.z, box)) return;
        if (line.some((q) => dist(q.x, q.z, front.x, front.z) < 0.7)) return;
        out.push({ key: `${chair.id}:${index}`, at: { x: at.x, z: at.z }, front: { x: front.x, z: front.z }, yaw, y: g.y });
      });
    }
    return out;
  }

  /** The nearest free seat within 8 m of the agent (by its front point), or null. */
  freeSeat(agent: ShopperAgent): Seat | null {
    const p = agent.root.position;
    let best: Seat | null = null;
    let bestD = 8;
    for (const s of this.seats()) {
      if (!agent.places.isSeatFree(s.key)) continue;
      const d = dist(s.front.x, s.front.z, p.x, p.z);
      if (d < bestD) {
        best = s;
        bestD = d;
      }
    }
    return best;
  }
}

/** Free floor, or the chair's own tile (it covers it by 0.2 m each way) well inside the walls. */
function frontUsable(plan: FloorPlan, x: number, z: number, box: Box3): boolean {
  if (isFreeSpot(plan, x, z, 0)) return true;
  const tx = Math.floor(x);
  const tz = Math.floor(z);
  const overX = Math.min(tx + 1, box.max.x) - Math.max(tx, box.min.x);
  const overZ = Math.min(tz + 1, box.max.z) - Math.max(tz, box.min.z);
  if (overX < 0.2 || overZ < 0.2) return false;
  if (x < 0.55 || z < 0.55 || x > plan.w - 0.35 || z > plan.d - 0.35) return false;
  if (x < 1.4 && Math.abs(z - DOOR_Z) < 1) return false;
  if (hasUpstairs(plan)) {
    const foot = stairEnd(plan, false);
    if (dist(x, z, foot.x, foot.z) < 1.8) return false;
  }
  return true;
}

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}
