// What the three assistants do together each slice: who serves at the
// counter, when each starts a chore, whom they greet, and who calls for the
// user's attention while the assistant feature has something to report.
import { seams } from '../data/seams';
import { isPieceRemoved, stationSpec, staffPost } from '../floor/arrangement';
import type { FloorPlan } from '../floor/floor-plan';
import { PIECES, STATION_PIECE, type Point } from '../floor/plan';
import { tidySpots } from '../floor/spots';
import type { ShopperAgent } from './shopper-agent';
import { CHORE_SECS, type ChoreKind, type StaffAgent } from './staff';

/** `PIECES` index of the counter. */
export const COUNTER_PIECE = STATION_PIECE.counter;
export const CALL_LABEL = 'Your assistant has noticed something';
const GREET_REACH = 2.2;
const CALL_WAVE_EVERY = 7;

/** A point in normalised device coordinates (each within -1..1 when in view). */
export interface Projected {
  x: number;
  y: number;
  z: number;
}

/** What the crew needs of the scene. */
export interface CrewHost {
  readonly staff: readonly StaffAgent[];
  /** The shoppers, in the order they came in. */
  shoppers(): Iterable<ShopperAgent>;
  readonly arranging: boolean;
  reducedMotion(): boolean;
  /** The shop cat's places on floor 0, when there is a cat. */
  cats?(): Point[];
  /** The floor plan of the shop the crew works in now. */
  plan(): FloorPlan;
  /** A world point through the camera. */
  project?(x: number, y: number, z: number): Projected;
  /** Distance of a world point from the camera, for picking the nearest. */
  cameraDistance?(x: number, y: number, z: number): number;
  /** Where the camera stands, seen on the floor plane. */
  cameraSpot?(): Point;
}

const near = (a: Point, b: Point): number => Math.hypot(a.x - b.x, a.z - b.z);
const uniform = (lo: number, hi: number): number => lo + seams().random() * (hi - lo);

/** The counter takes part when it is on floor 0, stands in this look and was not removed. */
export function counterCounts(plan: FloorPlan): boolean {
  const row = stationSpec(plan, 'counter');
  return row !== undefined && row.floor === 0 && PIECES[COUNTER_PIECE] !== undefined && plan.pieceInLook(COUNTER_PIECE) && !isPieceRemoved(plan, COUNTER_PIECE);
}

export class StaffCrew {
  /** Per post, the scene time of its next chore (kept across builds). */
  readonly choreAt: (number | undefined)[] = [];
  /** Per shopper, the bits of the assistants that have greeted it. */
  greeted = new WeakMap<ShopperAgent, number>();
  calling: string | null = null;
  caller = 0;
  nextWave = 0;

  /** Chooses what each assistant does this slice. */
  chores(host: CrewHost, now: number): void {
    const plan = host.plan();
    const counts = counterCounts(plan);
    const counter = stationSpec(plan, 'counter');
    let customer: ShopperAgent | null = null;
    let server = -1;
    if (counts && counter && counter.spots.length > 0) {
      const first = counter.spots[0];
      for (const a of host.shoppers()) {
        if (a.leaving || a.walking || a.floor !== 0) continue;
        const act = a.current?.activity;
        if (act !== 'checkout' && act !== 'order') continue;
        if (near(a.pos, first) <= 0.8) {
          customer = a;
          break;
        }
      }
      if (customer) {
        let best = Infinity;
        host.staff.forEach((_, i) => {
          const d = near(staffPost(plan, i), counter.look);
          if (d < best) {
            best = d;
            server = i;
          }
        });
        if (best > 2.4) server = -1;
      }
    }
    const calm = host.reducedMotion();
    host.staff.forEach((s, i) => {
      s.now = now;
      s.serving = customer && i === server ? customer.pos : null;
      if (host.arranging) {
        s.endChore(true);
        this.choreAt[i] = now + 4;
        return;
      }
      if (s.serving || (this.calling !== null && i === this.caller)) {
        s.endChore();
        this.choreAt[i] = now + 3 + seams().random() * 3;
        return;
      }
      if (s.away && s.chore?.kind === 'tidy') {
        for (const a of host.shoppers()) {
          if (a.leaving || a.floor !== 0) continue;
          const p = a.pos;
          if (Math.abs(p.x - s.pos.x) < 0.75 && Math.abs(p.z - s.pos.z) < 0.75) {
            s.endChore();
            break;
          }
        }
      }
      if (this.choreAt[i] === undefined) this.choreAt[i] = now + 2 + seams().random() * 6;
      if (!s.free || now < (this.choreAt[i] as number)) return;
      this.startOne(host, s, i, now, calm, counts && counter !== undefined && near(staffPost(plan, i), counter.look) <= 2.2);
    });
  }

  private startOne(host: CrewHost, s: StaffAgent, i: number, now: number, calm: boolean, byCounter: boolean): void {
    const pool: ChoreKind[] = calm ? ['clasp', 'sway', 'look', 'whistle'] : ['clasp', 'sway', 'stretch', 'look', 'whistle', 'tidy', 'tidy'];
    if (byCounter) pool.push(...(calm ? ['drum'] : ['drum', 'wipe', 'wipe']) as ChoreKind[]);
    let kind = pool[Math.floor(seams().random() * pool.length)] ?? 'clasp';
    let to: ReturnType<typeof tidySpots>[number] | undefined;
    if (kind === 'tidy') {
      const spots = tidySpots(host.plan(), staffPost(host.plan(), i)).filter((t) => this.tidyFree(host, s, t.at));
      to = spots.length > 0 ? spots[Math.floor(seams().random() * spots.length)] : undefined;
      if (!to) kind = 'clasp';
    }
    const [lo, hi] = CHORE_SECS[kind];
    const secs = uniform(lo, hi);
    s.startChore(kind, now, secs, to ? { to, notes: !calm } : { notes: !calm });
    this.choreAt[i] = now + secs + (to ? 4 : 0) + 5 + seams().random() * 9;
  }

  private tidyFree(host: CrewHost, me: StaffAgent, at: Point): boolean {
    for (const a of host.shoppers()) if (a.floor === 0 && near(a.pos, at) < 1.3) return false;
    for (const o of host.staff) if (o !== me && near(o.pos, at) < 1) return false;
    for (const c of host.cats?.() ?? []) if (near(c, at) < 0.8) return false;
    return true;
  }

  /** Each assistant not busy waves at the first nearby shopper it has not greeted yet. */
  greet(host: CrewHost, now: number): void {
    host.staff.forEach((s, i) => {
      s.now = now;
      if (s.busy) return;
      const bit = 1 << i;
      for (const a of host.shoppers()) {
        if (a.leaving || !a.root.visible || a.floor !== 0 || a.onStairs) continue;
        const marks = this.greeted.get(a) ?? 0;
        if (marks & bit) continue;
        if (near(a.pos, s.pos) > GREET_REACH) continue;
        this.greeted.set(a, marks | bit);
        s.hello(now, a.pos, 1.5);
        return;
      }
    });
  }

  /** Starts, changes or ends the call for attention. */
  call(host: CrewHost, icon: string | null): void {
    if (icon === this.calling) return;
    if (this.calling === null) {
      const old = host.staff[this.caller];
      if (old) old.bubble = null;
      this.caller = this.bestSeen(host);
    }
    this.calling = icon;
    this.nextWave = 0;
    if (icon === null) {
      const c = host.staff[this.caller];
      if (c) c.bubble = null;
    }
  }

  /** While a call is on, the caller shows the call's bubble and waves every 7 s. */
  callStep(host: CrewHost, now: number): void {
    if (this.calling === null) return;
    const c = host.staff[this.caller];
    if (!c) return;
    c.now = now;
    c.bubble = { icon: this.calling, label: CALL_LABEL };
    if (now > this.nextWave && !c.busy) {
      const cam = host.cameraSpot?.();
      let at: Point = { x: c.pos.x, z: c.pos.z + 10 };
      if (cam) {
        const d = near(cam, c.pos) || 1;
        at = { x: c.pos.x + ((cam.x - c.pos.x) / d) * 10, z: c.pos.z + ((cam.z - c.pos.z) / d) * 10 };
      }
      c.hello(now, at, 1.8);
      this.nextWave = now + CALL_WAVE_EVERY;
    }
  }

  /** The assistant nearest to the camera among those seen in the middle of the view; 0 when none. */
  bestSeen(host: CrewHost): number {
    if (!host.project) return 0;
    let best = 0;
    let bestD = Infinity;
    host.staff.forEach((s, i) => {
      const p = s.root.position;
      const q = host.project!(p.x, p.y + 1, p.z);
      if (Math.abs(q.x) > 0.8 || Math.abs(q.y) > 0.8 || q.z < -1 || q.z > 1) return;
      const d = host.cameraDistance ? host.cameraDistance(p.x, p.y + 1, p.z) : q.z;
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    });
    return best;
  }

  /** The assistant whose post is nearest to the shopper (the first on ties). */
  staffNear(host: Pick<CrewHost, 'staff' | 'plan'>, agent: ShopperAgent): number {
    let best = 0;
    let bestD = Infinity;
    host.staff.forEach((_, i) => {
      const d = near(staffPost(host.plan(), i), agent.pos);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    });
    return best;
  }

  /** The caller, when the click hit it during a call. */
  isCaller(host: Pick<CrewHost, 'staff'>, agent: ShopperAgent): boolean {
    return this.calling !== null && host.staff[this.caller] === agent;
  }
}
