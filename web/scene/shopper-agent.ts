// One figure in the shop: a shopper acting out its visitor's events in order
// (walk to a free spot at the station, pose, bubble, dwell), queueing at the
// counter, looking in the window, resting on a seat, and leaving. Shop
// assistants share the class and bring their own step.
import { SkinnedMesh, type Object3D } from 'three';
import { seams } from '../data/seams';
import type { ActivityEvent, Visitor } from '../data/types';
import { ACTIVITIES, DEFAULT_STATIONS } from '../data/vocabulary';
import { stationSpec } from '../floor/arrangement';
import { findPath, findPathAcrossFloors, stairHeight, type FloorPoint } from '../floor/paths';
import { DOOR_Z, OUTSIDE_POINT, UPSTAIRS_Y, type Point } from '../floor/plan';
import { WINDOW_SPOTS, counterQueue } from '../floor/spots';
import type { Figure } from '../toolkit/figure';
import { releaseBag } from '../toolkit/identity';
import type { AgentPlaces, Seat } from './agent-places';
import { reservedPlaces, ringPlace, stationPlace } from './station-places';

export const WALK_SPEED = 2.4;
export const REST_CHANCE = 0.3;
/** A shopper with nothing more to do leaves after this many seconds. */
export const IDLE_LEAVE_SECS = 180;

export interface Bubble {
  icon: string;
  label: string;
  handle?: string;
  image?: string;
}

export interface BenchVisit {
  seat: Seat;
  phase: 'to' | 'on' | 'sit' | 'off';
  until: number;
}

export type Started<A = ShopperAgent> = (agent: A, event: ActivityEvent) => void;

const WINDOW_SKIPPABLE = new Set(['enter', 'homepage']);

/** Angle wrapped into (-π, π]. */
function wrapAngle(a: number): number {
  let d = a % (2 * Math.PI);
  if (d <= -Math.PI) d += 2 * Math.PI;
  else if (d > Math.PI) d -= 2 * Math.PI;
  return d;
}

const dist = (ax: number, az: number, bx: number, bz: number): number => Math.hypot(bx - ax, bz - az);
const clamp = (v: number, lo: number, hi: number): number => Math.min(Math.max(v, lo), hi);

export class ShopperAgent {
  readonly visitor: Visitor;
  readonly figure: Figure;
  readonly staff: boolean;
  readonly root: Object3D;
  history: ActivityEvent[] = [];
  bubble: Bubble | null = null;
  gone = false;
  leaving = false;
  outBy = 0;
  lastActive = -1;
  current: ActivityEvent | null = null;
  queue: ActivityEvent[] = [];
  path: FloorPoint[] = [];
  floor: 0 | 1 = 0;
  onStairs = false;
  pose = 'idle';
  until = 0;
  clock: number;
  spotKey: string | null = null;
  faceTo: Point | null = null;
  bought = false;
  bubbleUntil = 0;
  ease = 1;
  waveUntil = 0;
  waveTo: Point = { x: 0, z: 0 };
  homeYaw: number | null = null;
  home: Point | null = null;
  cheerUntil = 0;
  clapUntil = 0;
  clapTo: Point = { x: 0, z: 0 };
  bench: BenchVisit | null = null;
  rested = false;
  stopHere = false;
  lineAt = 0;
  shuffle: Point | null = null;
  shuffleBy = 0;
  peeking = false;
  lookUntil = 0;
  onArrive: (() => void) | null = null;
  now = 0;

  /** Where each activity takes it, as the build's look places the stations. */
  private readonly stations: Readonly<Record<string, string>>;
  /** The spots, places and seats this agent shares with the others of its scene. */
  readonly places: AgentPlaces<ShopperAgent>;

  constructor(
    visitor: Visitor, figure: Figure, places: AgentPlaces<ShopperAgent>, staff = false,
    stations: Readonly<Record<string, string>> = DEFAULT_STATIONS,
  ) {
    this.visitor = visitor;
    this.places = places;
    this.stations = stations;
    this.figure = figure;
    this.staff = staff;
    this.root = figure.root;
    this.clock = seams().random() * 10;
    this.root.userData.person = this;
    this.root.position.set(OUTSIDE_POINT.x, 0, OUTSIDE_POINT.z);
    this.root.rotation.y = Math.PI / 2;
  }

  get busy(): boolean {
    return this.now < this.waveUntil || this.now < this.clapUntil || this.pose === 'celebrate';
  }
  get idle(): boolean {
    return !this.leaving && !this.bench && this.path.length === 0 && !this.onArrive && this.queue.length === 0 && this.now >= this.until;
  }
  get seated(): boolean {
    return this.bench !== null && this.bench.phase !== 'to';
  }
  get walking(): boolean {
    return this.path.length > 0;
  }
  get heading(): Point | null {
    return this.path.length > 0 ? { x: this.path[0].x, z: this.path[0].z } : null;
  }
  get onOneFloor(): boolean {
    return !this.onStairs && this.path.every((p) => p.floor === this.floor);
  }
  get left(): number {
    if (this.path.length === 0) return 0;
    const end = this.path[this.path.length - 1];
    return dist(this.root.position.x, this.root.position.z, end.x, end.z);
  }
  get pos(): Point {
    return { x: this.root.position.x, z: this.root.position.z };
  }

  push(event: ActivityEvent): void {
    this.queue.push(event);
  }

  turn(yaw: number, rate: number): void {
    const d = wrapAngle(yaw - this.root.rotation.y);
    this.root.rotation.y += d * Math.min(1, rate * 10);
  }

  private turnToward(p: Point, rate: number): void {
    const dx = p.x - this.root.position.x;
    const dz = p.z - this.root.position.z;
    if (dx !== 0 || dz !== 0) this.turn(Math.atan2(dx, dz), rate);
  }

  /** Moves toward a point by at most `step`; true once on it. */
  private moveToward(p: Point, step: number): boolean {
    const pos = this.root.position;
    const d = dist(pos.x, pos.z, p.x, p.z);
    if (d <= step) {
      pos.x = p.x;
      pos.z = p.z;
      return true;
    }
    pos.x += ((p.x - pos.x) / d) * step;
    pos.z += ((p.z - pos.z) / d) * step;
    return false;
  }

  update(dt: number, now: number, started: Started): void {
    this.clock += dt;
    this.now = now;
    if (this.lastActive === -1) this.lastActive = now;
    if (this.bench && this.benchStep(dt)) return;
    if (now < this.waveUntil && !this.leaving) {
      this.turnToward(this.waveTo, dt * 1.4);
      this.figure.pose('wave', this.clock, dt);
      return;
    }
    if (now < this.clapUntil) {
      if (this.leaving || this.walking || this.queue.length > 0) this.clapUntil = 0;
      else {
        this.turnToward(this.clapTo, dt * 1.2);
        this.figure.pose('celebrate', this.clock, dt);
        return;
      }
    }
    if (this.staff) {
      this.staffStep(dt, now);
      return;
    }
    const hurry = this.queue.length > 2 ? 1.8 : 1;
    if (!this.peeking && this.root.position.x < -0.6) this.windowShop(now, started);
    if (this.path.length > 0) this.walkStep(dt, now, hurry);
    else if (this.lookUntil) {
      if (this.faceTo) this.turnToward(this.faceTo, dt);
      if (now >= this.lookUntil) {
        this.lookUntil = 0;
        this.release();
        this.path = [{ x: OUTSIDE_POINT.x, z: OUTSIDE_POINT.z, floor: 0 }];
        this.onArrive = () => {
          this.gone = true;
        };
      }
    } else this.standStep(dt, now, hurry, started);
    this.figure.pose(this.pose, this.clock, dt);
  }

  /** A shop assistant's own slice; shoppers never reach it. */
  protected staffStep(dt: number, _now: number): void {
    this.figure.pose(this.pose, this.clock, dt);
  }

  /** Ends a shop assistant's chore when greeted; shoppers have none. */
  protected endChore(): void {}

  private dwellSecs(): number {
    return this.current ? (ACTIVITIES[this.current.activity]?.secs ?? 1) : 1;
  }

  private arrived(now: number, hurry: number): void {
    const run = this.onArrive;
    this.onArrive = null;
    run?.();
    const secs = this.dwellSecs();
    this.until = now + secs / hurry;
    this.bubbleUntil = now + Math.max(secs, 2.5) + 2;
  }

  private walkStep(dt: number, now: number, hurry: number): void {
    const pos = this.root.position;
    if (this.stopHere) {
      this.path = [{ x: pos.x, z: pos.z, floor: this.floor }];
      this.stopHere = false;
      // the place it stops at is now its place: a newcomer is not handed one beside it
      if (this.spotKey && this.places.heldPlaces.has(this.spotKey)) this.places.heldPlaces.set(this.spotKey, { x: pos.x, z: pos.z, floor: this.floor });
    }
    const next = this.path[0];
    this.onStairs = next.floor !== this.floor;
    const step = WALK_SPEED * hurry * dt * this.ease;
    this.ease = Math.min(1, this.ease + 3 * dt);
    if (dist(pos.x, pos.z, next.x, next.z) <= step) {
      pos.x = next.x;
      pos.z = next.z;
      this.floor = next.floor;
      this.onStairs = false;
      this.path.shift();
    } else {
      const dx = next.x - pos.x;
      const dz = next.z - pos.z;
      this.moveToward(next, step);
      this.turn(Math.atan2(dx, dz), dt);
    }
    pos.y = this.onStairs ? stairHeight(pos.z) : this.floor === 1 ? UPSTAIRS_Y : 0;
    this.pose = 'walk';
    if (this.path.length === 0) {
      this.pose = 'idle';
      this.arrived(now, hurry);
    }
  }

  private standStep(dt: number, now: number, hurry: number, started: Started): void {
    if (this.lineAt > 0 || this.shuffle) this.stepForward(dt, now);
    if (this.onArrive) this.arrived(now, hurry);
    if (this.faceTo) this.turnToward(this.faceTo, dt);
    if (now >= this.until) {
      const seat = this.mayRest();
      if (seat) this.rest(seat);
      else if (this.queue.length > 0) this.begin(this.queue.shift() as ActivityEvent, started);
      else {
        this.pose = !this.staff && this.visitor.device === 'mobile' ? 'phone' : 'idle';
        if (!this.staff && !this.leaving && now - this.lastActive > IDLE_LEAVE_SECS) {
          this.begin({ t: seams().clock.now(), visitor: this.visitor, activity: 'leave' }, started);
        }
      }
    }
    if (this.bubble && now > this.bubbleUntil && this.queue.length === 0) this.bubble = null;
  }

  begin(event: ActivityEvent, started: Started): void {
    const row = ACTIVITIES[event.activity] ?? { label: event.activity, station: 'here', pose: 'idle', secs: 1 };
    this.current = event;
    this.lastActive = this.now;
    this.history.push(event);
    this.faceTo = null;
    const station = Object.prototype.hasOwnProperty.call(this.stations, event.activity) ? this.stations[event.activity] : row.station;
    if (station !== 'here') this.walkTo(station);
    if (event.activity === 'leave') {
      this.leaving = true;
      this.outBy = this.now + this.pathLength() / WALK_SPEED * 1.5 + 6;
      this.bubble = { icon: 'leave', label: this.bought ? 'Left with a purchase' : 'Left without buying' };
      started(this, event);
      this.onArrive = () => {
        this.pose = this.bought ? 'wave' : 'shrug';
        this.gone = true;
        this.release();
      };
      return;
    }
    this.onArrive = () => {
      this.pose = row.pose;
      const bubble: Bubble = { icon: event.activity, label: event.detail ? `${row.label}: ${event.detail}` : row.label };
      if (event.handle !== undefined) bubble.handle = event.handle;
      if (event.image !== undefined) bubble.image = event.image;
      this.bubble = bubble;
      if (event.activity === 'add_to_cart') this.figure.carry('basket', true);
      if (event.activity === 'order') this.markBought();
      started(this, event);
    };
  }

  private markBought(): void {
    this.bought = true;
    this.figure.carry('basket', false);
    this.figure.carry('bag', true);
  }

  /** Takes the lowest free place at the station (the counter line first) and sets out for it. */
  private walkTo(station: string): void {
    this.release();
    const stationInfo = stationSpec(this.places.plan, station);
    const spots = stationInfo?.spots ?? [];
    const look = stationInfo?.look ?? { x: this.root.position.x, z: this.root.position.z };
    const floor = stationInfo?.floor ?? 0;
    let t = 0;
    while (this.places.takenSpots.has(`${station}:${t}`)) t++;
    this.spotKey = `${station}:${t}`;
    this.places.takenSpots.add(this.spotKey);
    let target: Point | null = null;
    const line = station === 'counter' ? counterQueue(this.places.plan) : [];
    if (t < line.length) {
      target = line[t];
      this.lineAt = t;
    } else if (station === 'outside') {
      target = leaverPlace(spots[0] ?? OUTSIDE_POINT, look, t);
    } else if (spots.length > 0) {
      let a = t;
      let m = spots.length;
      let first = 0;
      if (line.length > 0 && spots.length > 1) {
        a = t - line.length;
        m -= 1;
        first = 1;
      }
      const clear = a < m ? [] : [...this.places.placesHeld(floor), ...reservedPlaces(this.places.plan, floor)];
      target = stationPlace(this.places.plan, spots.slice(first, first + m), look, a, floor, clear);
    }
    if (target && station !== 'outside') this.places.heldPlaces.set(this.spotKey, { x: target.x, z: target.z, floor });
    const goal = target ?? { x: this.root.position.x, z: this.root.position.z };
    // a newcomer nudged off the pavement's door row while waiting its turn steps back onto it first
    const from = this.pos;
    const row = this.floor === 0 && from.x < DOOR_ROW_OUTSIDE.maxX ? onDoorRow(from) : from;
    const lead: FloorPoint[] = row.x !== from.x || row.z !== from.z ? [{ x: row.x, z: row.z, floor: 0 }] : [];
    this.path = [...lead, ...findPathAcrossFloors(this.places.plan, row, this.floor, goal, floor)];
    this.faceTo = look;
  }

  /** The length of the way still to walk, from the figure along every waypoint. */
  pathLength(): number {
    let len = 0;
    let x = this.root.position.x;
    let z = this.root.position.z;
    for (const p of this.path) {
      len += dist(x, z, p.x, p.z);
      x = p.x;
      z = p.z;
    }
    return len;
  }

  windowShop(now: number, started: Started): boolean {
    if (this.queue.length === 0 || this.root.position.x > -0.6 || this.leaving || this.staff || this.floor !== 0) return false;
    let k = 0;
    while (k < this.queue.length && WINDOW_SKIPPABLE.has(this.queue[k].activity)) k++;
    if (k >= this.queue.length || this.queue[k].activity !== 'leave') return false;
    if (!this.history.every((e) => WINDOW_SKIPPABLE.has(e.activity))) return false;
    const i = WINDOW_SPOTS.findIndex((_, n) => !this.places.takenSpots.has(`window:${n}`));
    if (i < 0) return false;
    this.peeking = true;
    if (this.current && this.onArrive) started(this, this.current);
    this.onArrive = null;
    for (const e of this.queue.splice(0, k)) {
      this.history.push(e);
      started(this, e);
    }
    const leave = this.queue.shift() as ActivityEvent;
    this.release();
    this.spotKey = `window:${i}`;
    this.places.takenSpots.add(this.spotKey);
    this.current = leave;
    this.history.push(leave);
    this.lastActive = now;
    this.leaving = true;
    const spot = WINDOW_SPOTS[i];
    const pos = this.root.position;
    const there = dist(pos.x, pos.z, spot.x, spot.z) + dist(spot.x, spot.z, OUTSIDE_POINT.x, OUTSIDE_POINT.z);
    this.outBy = now + there / WALK_SPEED * 1.5 + 2 + 6;
    this.path = [{ x: spot.x, z: spot.z, floor: 0 }];
    this.faceTo = { x: 0.5, z: spot.z };
    this.bubble = { icon: 'leave', label: 'Looked in the window and walked on' };
    started(this, leave);
    this.onArrive = () => {
      this.pose = 'look';
      this.lookUntil = this.now + 2;
    };
    return true;
  }

  hello(now: number, at: Point, secs = 1.6): void {
    this.waveUntil = now + secs;
    this.waveTo = { x: at.x, z: at.z };
    if (this.staff) this.endChore();
  }

  applaud(now: number, at: Point, secs = 1.5): void {
    this.clapUntil = now + secs;
    this.clapTo = { x: at.x, z: at.z };
  }

  cheer(now: number): void {
    this.pose = 'celebrate';
    this.until = now + 2.2;
  }

  place(x: number, z: number, faceAt: Point, floor: 0 | 1 = 0): void {
    this.root.position.set(x, floor === 1 ? UPSTAIRS_Y : 0, z);
    this.floor = floor;
    this.onStairs = false;
    const dx = faceAt.x - x;
    const dz = faceAt.z - z;
    if (dx !== 0 || dz !== 0) this.root.rotation.y = Math.atan2(dx, dz);
    this.homeYaw = this.root.rotation.y;
    if (this.staff) this.home = { x, z };
  }

  land(x: number, z: number): void {
    this.stopHere = false;
    const end = this.path.length > 0 ? this.path[this.path.length - 1] : null;
    this.place(x, z, { x, z: z + 1 }, 0);
    this.path = this.leaving && end ? findPath(this.places.plan, { x, z }, end, 0).map((p) => ({ x: p.x, z: p.z, floor: 0 as const })) : [];
  }

  takeOver(old: ShopperAgent): void {
    const pending = old.current && old.onArrive && !old.leaving ? old.current : null;
    for (const e of old.history) {
      if (e === pending) continue;
      this.history.push(e);
      if (e.activity === 'add_to_cart') this.figure.carry('basket', true);
      if (e.activity === 'order') this.markBought();
    }
    if (pending) this.queue.push(pending);
    this.queue.push(...old.queue);
    this.lastActive = old.lastActive;
    this.rested = old.rested;
  }

  release(): void {
    if (this.spotKey) {
      this.places.takenSpots.delete(this.spotKey);
      this.places.heldPlaces.delete(this.spotKey);
    }
    this.spotKey = null;
    this.lineAt = 0;
    this.shuffle = null;
  }

  reroute(): void {
    if (this.path.length === 0 || !this.onOneFloor) return;
    const end = this.path[this.path.length - 1];
    const next = findPath(this.places.plan, this.pos, end, this.floor).map((p) => ({ x: p.x, z: p.z, floor: this.floor }));
    if (next.length > 1 && dist(next[0].x, next[0].z, this.root.position.x, this.root.position.z) <= 0.75) next.shift();
    this.path = next;
  }

  settle(): void {
    if (this.walking && this.onOneFloor) this.stopHere = true;
  }

  /** Steps up the counter line when the place ahead comes free. */
  private stepForward(dt: number, now: number): void {
    if (this.lineAt > 0 && !this.shuffle && !this.places.takenSpots.has(`counter:${this.lineAt - 1}`)) {
      const line = counterQueue(this.places.plan);
      const counterFloor = stationSpec(this.places.plan, 'counter')?.floor ?? 0;
      const t = this.lineAt - 1;
      if (t < line.length && counterFloor === this.floor) {
        this.release();
        this.lineAt = t;
        this.spotKey = `counter:${t}`;
        this.places.takenSpots.add(this.spotKey);
        this.shuffle = line[t];
        this.places.heldPlaces.set(this.spotKey, { x: line[t].x, z: line[t].z, floor: counterFloor });
        this.shuffleBy = now + 1.5;
      } else this.lineAt = 0;
    }
    if (this.shuffle) {
      if (this.moveToward(this.shuffle, WALK_SPEED * 0.55 * dt) || now > this.shuffleBy) this.shuffle = null;
    }
  }

  private mayRest(): Seat | null {
    const finders = this.places.seatFinders;
    if (this.staff || !this.visitor.returning || this.rested || this.leaving || this.peeking) return null;
    if (this.floor !== 0 || this.onStairs || this.lineAt > 0 || this.shuffle) return null;
    if (this.queue.length === 0 || this.queue.length > 2 || this.queue[0].activity === 'leave') return null;
    if (this.history.length < 2 || this.root.position.x < 0.6 || finders.size === 0) return null;
    if (seams().random() >= REST_CHANCE) return null;
    return finders.ask(this);
  }

  private rest(seat: Seat): void {
    this.rested = true;
    this.places.takenSeats.add(seat.key);
    this.release();
    this.bench = { seat, phase: 'to', until: 0 };
    this.faceTo = null;
    this.onArrive = null;
    this.path = findPath(this.places.plan, this.pos, seat.front, 0).map((p) => ({ x: p.x, z: p.z, floor: 0 as const }));
  }

  /** One slice of a bench visit; true when it took the whole slice. */
  private benchStep(dt: number): boolean {
    const b = this.bench as BenchVisit;
    const now = this.now;
    const pos = this.root.position;
    const seat = b.seat;
    if (b.phase === 'to') {
      if (this.path.length > 0) return false;
      if (dist(pos.x, pos.z, seat.front.x, seat.front.z) > 1 || this.queue[0]?.activity === 'leave') {
        this.leaveBench();
        return false;
      }
      b.phase = 'on';
      b.until = now + 1.2;
    }
    if (b.phase === 'on') {
      this.turn(seat.yaw, dt * 0.8);
      if (this.moveToward(seat.at, 1.1 * dt) || now > b.until) {
        b.phase = 'sit';
        b.until = now + 4 + seams().random() * 3;
      }
      this.figure.pose('idle', this.clock, dt);
      return true;
    }
    if (b.phase === 'sit') {
      pos.x = seat.at.x;
      pos.z = seat.at.z;
      this.turn(seat.yaw, dt);
      const h = seat.y + 0.03 - this.figure.hip;
      pos.y += (h - pos.y) * Math.min(1, dt * 6);
      if (now >= b.until || this.queue.length > 3 || this.queue.some((e) => e.activity === 'leave')) {
        b.phase = 'off';
        b.until = now + 1.5;
      }
      this.figure.pose('sit', this.clock, dt);
      return true;
    }
    pos.y += (0 - pos.y) * Math.min(1, dt * 8);
    if (Math.abs(pos.y) > 0.02 && now < b.until - 1.2) {
      this.figure.pose('idle', this.clock, dt);
      return true;
    }
    pos.y = 0;
    if (this.moveToward(seat.front, 1.1 * dt) || now > b.until) {
      this.leaveBench();
      return false;
    }
    this.figure.pose('idle', this.clock, dt);
    return true;
  }

  private leaveBench(): void {
    if (this.bench) this.places.takenSeats.delete(this.bench.seat.key);
    this.bench = null;
    this.root.position.y = 0;
    this.until = this.now;
  }

  dispose(): void {
    this.release();
    if (this.bench) this.places.takenSeats.delete(this.bench.seat.key);
    this.bench = null;
    this.root.removeFromParent();
    this.root.traverse((o) => {
      if (o instanceof SkinnedMesh) o.skeleton.dispose();
    });
    releaseBag(this.figure.bag);
  }
}

/** Leavers walk out along the door's row; its outdoor cells span x -4 to 0. */
const DOOR_ROW_OUTSIDE = { minX: -3.9, maxX: -0.1 };
const LEAVER_RING_PLACES = 5;

/**
 * A leaver's place for slot t. Rings run from the outside point toward the
 * door, so only five fit on the pavement; later leavers take the same five
 * places in a second lane of the door's row, never a place indoors where a
 * figure would vanish on arrival.
 */
/** The nearest point of the door row's outdoor cells. */
function onDoorRow(p: Point): Point {
  const row = Math.floor(DOOR_Z);
  return { x: clamp(p.x, DOOR_ROW_OUTSIDE.minX, DOOR_ROW_OUTSIDE.maxX), z: clamp(p.z, row + 0.05, row + 0.95) };
}

export function leaverPlace(spot: Point, look: Point, t: number): Point {
  const along = t % LEAVER_RING_PLACES;
  const lane = Math.floor(t / LEAVER_RING_PLACES) % 2;
  const p = ringPlace(spot, look, along);
  const row = Math.floor(DOOR_Z);
  return {
    x: clamp(p.x, DOOR_ROW_OUTSIDE.minX, DOOR_ROW_OUTSIDE.maxX),
    z: clamp(p.z - lane * 0.35, row + 0.05, row + 0.95),
  };
}
