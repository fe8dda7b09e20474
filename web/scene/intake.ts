// Where every replayed activity event enters the shop: it is counted for the
// day's statistics and the shop's screens, handed to its visitor's shopper
// (up to the shopper limit), and when it takes effect rings the bell or
// stages the order's small celebration before the host hears of it.
import { Euler, Matrix4, Quaternion, Vector3, type InstancedMesh, type Object3D } from 'three';
import { storeDayKey } from '../data/clock';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { seams } from '../data/seams';
import type { ActivityEvent, Visitor } from '../data/types';
import { OUTSIDE_POINT } from '../floor/plan';
import { COIN_COUNT } from './coins';
import type { ShopperAgent } from './shopper-agent';

/** Visitors remembered per store day for the broken-link screen. */
export const BROKEN_LINK_VISITORS_MAX = 5000;
export const BELL_SWING_SECS = 1.2;
export const COIN_SECS = 1.3;
const COIN_GRAVITY = 6.4;
const LIFT_RISE = 0.12;
const LIFT_FALL = 1.4;
const LIVE_GAP_MS = 250;
const LIVE_FRESH_REDO_MS = 5000;
const APPLAUSE_REACH = 2.5;
/** Seconds between two newcomers coming in off the street, so a burst files in instead of heaping by the door. */
export const ENTRY_GAP = 0.9;
/** How near the point they come in at another figure may stand for the next newcomer to appear there. */
const ARRIVAL_ROOM = 0.7;

/** A visitor whose shopper has not come in off the street yet, with the events it brought. */
interface Arriving {
  visitor: Visitor;
  events: ActivityEvent[];
}

/** Nobody but a leaver stands where newcomers come in. */
function arrivalClear(people: Iterable<ShopperAgent>): boolean {
  for (const a of people) {
    if (a.gone || a.leaving) continue;
    const p = a.root.position;
    if (Math.hypot(p.x - OUTSIDE_POINT.x, p.z - OUTSIDE_POINT.z) < ARRIVAL_ROOM) return false;
  }
  return true;
}

/** What the shop's screens show about the day's broken links, latest search and latest offer. */
export interface ScreenMemory {
  day: string;
  path: string | null;
  met: Set<string>;
  words: string | null;
  results: number | null;
  offer: string | null;
}

export function emptyScreenMemory(): ScreenMemory {
  return { day: '', path: null, met: new Set(), words: null, results: null, offer: null };
}

export interface ShopScreensLike {
  setBroken(path: string | null, count: number): void;
  setSearch(words: string | null, results: number | null): void;
  setOffer(text: string | null): void;
}

export interface LiveDisplayLike {
  update(data: LiveStatsData): void;
}

/** What the intake needs of the scene. */
export interface IntakeHost {
  readonly ready: boolean;
  readonly waiting: ActivityEvent[];
  readonly people: Map<string, ShopperAgent>;
  readonly maxPeople: number;
  /** Makes a shopper for the visitor at the outside point and adds it to the scene. */
  addShopper(visitor: Visitor): ShopperAgent;
  /** The shop assistants in their order; the first one cheers on orders. */
  readonly staff: readonly ShopperAgent[];
  /** Scene time in seconds. */
  readonly now: number;
  readonly street: boolean;
  reducedMotion(): boolean;
  onActivity(event: ActivityEvent, agent: ShopperAgent): void;
  /** An event of a visitor left out because the shop is full. */
  onUnshown?(event: ActivityEvent): void;
  screens?(): ShopScreensLike | null;
  /** Sends the delivery van off on an order, when there is one. */
  vanTrip?(reducedMotion: boolean): void;
}

/** What the order celebration needs of the scene each frame. */
export interface CelebrationHost {
  readonly now: number;
  coins: InstancedMesh | null;
  /** The counter's position and floor, or null when it was removed from the shop. */
  counter(): { at: Vector3; floor: 0 | 1 } | null;
  /** The floor shown. */
  readonly level: 0 | 1;
  /** Brightens the sky, sun and lamps by the lift (0..1). */
  brighten?(lift: number): void;
}

export interface DoorHost {
  readonly people: Map<string, ShopperAgent>;
  openDoor?(amount: number): void;
  bell?(): Object3D | null;
}

const m4 = new Matrix4();
const q4 = new Quaternion();
const e3 = new Euler();
const v3 = new Vector3();
const s3 = new Vector3();

function words(e: ActivityEvent): string | undefined {
  return e.query || e.detail || undefined;
}

export class EventIntake {
  said: ScreenMemory = emptyScreenMemory();
  coinSeed: number[] = [];
  coinFrom = new Vector3();
  coinsAt = -1;
  lift = 0;
  liftAt = -1;
  doorOpen = 0;
  doorHeld = 0;
  bellSwing = 0;
  liveSeen = -1;
  liveAt = 0;
  liveRedo = Infinity;
  /** Newcomers still to come in, in the order they arrived. */
  readonly arriving = new Map<string, Arriving>();
  /** Scene time from which the next newcomer may come in. */
  nextEntry = -Infinity;

  /** The one entry for activity events. */
  ingest(host: IntakeHost, e: ActivityEvent): void {
    if (!host.ready) {
      host.waiting.push(e);
      return;
    }
    this.note(host, e);
    const agent = host.people.get(e.visitor.id);
    if (agent) {
      agent.push(e);
      return;
    }
    const coming = this.arriving.get(e.visitor.id);
    if (coming) {
      coming.events.push(e);
      return;
    }
    if (e.activity === 'leave') return;
    // a full shop shows no more shoppers, but their carts and orders still count
    if (host.people.size + this.arriving.size >= host.maxPeople) {
      host.onUnshown?.(e);
      return;
    }
    this.arriving.set(e.visitor.id, { visitor: e.visitor, events: [e] });
    this.letIn(host);
  }

  /**
   * The next newcomer comes in off the street, one gap after the last and
   * once the place it appears at is clear: a burst of visitors (a first
   * check brings minutes of them at once) files in one by one instead of
   * standing in a heap on the pavement. Each simulation slice, and at once
   * for a newcomer when the way is clear.
   */
  letIn(host: Pick<IntakeHost, 'people' | 'addShopper' | 'now'>): void {
    const first = this.arriving.entries().next();
    if (first.done || host.now < this.nextEntry || !arrivalClear(host.people.values())) return;
    const [id, coming] = first.value;
    this.arriving.delete(id);
    const agent = host.addShopper(coming.visitor);
    host.people.set(id, agent);
    for (const e of coming.events) agent.push(e);
    this.nextEntry = host.now + ENTRY_GAP;
  }

  /** Writes what the screens showed onto a new shop's screens (its dressing). */
  dressScreens(screens: ShopScreensLike | null): void {
    if (!screens) return;
    const said = this.said;
    screens.setBroken(said.path, said.met.size);
    screens.setSearch(said.words, said.results);
    screens.setOffer(said.offer);
  }

  /** Counts the event for the statistics and the shop's screens. */
  note(host: Pick<IntakeHost, 'street' | 'reducedMotion' | 'screens' | 'vanTrip'>, e: ActivityEvent): void {
    if (liveStats.note(e) && !host.street) host.vanTrip?.(host.reducedMotion());
    const screens = host.screens?.() ?? null;
    const said = this.said;
    if (e.activity === 'not_found') {
      const day = storeDayKey(e.t);
      if (day !== said.day) {
        said.day = day;
        said.met = new Set();
      }
      if (said.met.size < BROKEN_LINK_VISITORS_MAX) said.met.add(e.visitor.id);
      said.path = e.path || e.detail || said.path;
      screens?.setBroken(said.path, said.met.size);
    } else if (e.activity === 'search' || e.activity === 'instant_search' || e.activity === 'no_results') {
      const w = words(e);
      if (!w) return;
      said.words = w;
      said.results = e.activity === 'no_results' ? 0 : (e.results ?? null);
      screens?.setSearch(said.words, said.results);
    } else if (e.activity === 'promotion' && e.detail) {
      said.offer = e.detail;
      screens?.setOffer(said.offer);
    }
  }

  /** An agent's activity took effect. */
  started(host: IntakeHost & CelebrationHost, agent: ShopperAgent, e: ActivityEvent): void {
    if (e.activity === 'enter' && !agent.peeking) this.bellSwing = BELL_SWING_SECS;
    if (e.activity === 'order') {
      this.orderMoment(host);
      host.staff[0]?.cheer(host.now);
      const at = agent.pos;
      for (const other of host.people.values()) {
        if (other === agent || other.floor !== agent.floor || other.onStairs || !other.idle || other.busy) continue;
        if (Math.hypot(other.pos.x - at.x, other.pos.z - at.z) < APPLAUSE_REACH) other.applaud(host.now, at, 1.5);
      }
    }
    host.onActivity(e, agent);
  }

  orderMoment(host: IntakeHost & CelebrationHost): void {
    if (host.street || host.reducedMotion()) return;
    this.liftAt = host.now;
    const counter = host.counter();
    if (!counter) return;
    this.coinFrom.copy(counter.at).add(new Vector3(0, 1.32, 0));
    const r = seams().random;
    this.coinSeed = [];
    for (let i = 0; i < COIN_COUNT; i++) {
      this.coinSeed.push(((i + r() * 0.8) / COIN_COUNT) * 2 * Math.PI, 0.22 + r() * 0.5, 3 + r() * 0.6, r() * 0.12);
    }
    this.coinsAt = host.now;
  }

  get celebrating(): boolean {
    return this.liftAt >= 0 || this.coinsAt >= 0;
  }

  /** Runs the light lift and the coin burst; called by each drawn frame while celebrating. */
  celebrate(host: CelebrationHost): void {
    const now = host.now;
    if (this.liftAt >= 0) {
      const e = now - this.liftAt;
      const k = e < 0 ? 0 : e < LIFT_RISE ? e / LIFT_RISE : Math.max(0, 1 - (e - LIFT_RISE) / LIFT_FALL);
      this.lift = e < 0 ? 0 : k * k;
      if (e >= LIFT_RISE && k <= 0) {
        this.lift = 0;
        this.liftAt = -1;
      }
      host.brighten?.(this.lift);
    }
    if (this.coinsAt < 0 || !host.coins) return;
    const coins = host.coins;
    const e = now - this.coinsAt;
    if (e < 0 || e > COIN_SECS) {
      coins.visible = false;
      this.coinsAt = -1;
      return;
    }
    const counter = host.counter();
    if (counter && counter.floor === 1 && host.level === 0) {
      coins.visible = false;
      return;
    }
    for (let i = 0; i < COIN_COUNT; i++) {
      const [angle, out, up, delay] = this.coinSeed.slice(i * 4, i * 4 + 4);
      const a = e - delay;
      const h = up * a - (COIN_GRAVITY / 2) * a * a;
      const d = out * Math.max(0, a);
      v3.set(this.coinFrom.x + Math.cos(angle) * d, this.coinFrom.y + Math.max(0, h), this.coinFrom.z + Math.sin(angle) * d);
      e3.set(a * (8 + i), angle, 1.2);
      q4.setFromEuler(e3);
      const rising = up - COIN_GRAVITY * a > 0 ? 1 : 0;
      const s = a <= 0 || h <= 0 ? 0 : Math.min(1, a / 0.08, h / 0.14 + rising);
      s3.setScalar(s);
      m4.compose(v3, q4, s3);
      coins.setMatrixAt(i, m4);
    }
    coins.instanceMatrix.needsUpdate = true;
    coins.visible = true;
  }

  /** A click on the door holds it open for 0.9 s and swings the bell. */
  holdDoor(now: number): void {
    this.doorHeld = now + 0.9;
    this.bellSwing = BELL_SWING_SECS;
  }

  /** Opens the door for people in the doorway and swings the bell; each simulation slice. */
  doorStep(host: DoorHost, dt: number, now: number): void {
    let wanted = now < this.doorHeld;
    if (!wanted) {
      for (const a of host.people.values()) {
        const p = a.root.position;
        if (p.x > -2 && p.x < 1.7 && Math.abs(p.z - 9.5) < 1.3) {
          wanted = true;
          break;
        }
      }
    }
    const goal = wanted ? 1 : 0;
    this.doorOpen += (goal - this.doorOpen) * Math.min(1, dt * (wanted ? 9 : 4));
    host.openDoor?.(this.doorOpen);
    if (this.bellSwing > 0) {
      this.bellSwing = Math.max(0, this.bellSwing - dt);
      const bell = host.bell?.();
      if (bell) bell.rotation.x = Math.sin(this.bellSwing * 22) * 0.5 * this.bellSwing;
    }
  }

  /** Refreshes the live boards when the statistics changed, at most every 250 ms. */
  liveStep(displays: readonly LiveDisplayLike[], pageMs: number): void {
    const version = liveStats.version;
    if (version === this.liveSeen && pageMs < this.liveRedo) return;
    if (pageMs - this.liveAt <= LIVE_GAP_MS) return;
    this.liveAt = pageMs;
    this.liveSeen = version;
    this.liveRedo = Infinity;
    if (displays.length === 0) return;
    const data = liveStats.data();
    for (const d of displays) d.update(data);
    if (data.fresh.day || data.fresh.hour || data.fresh.once) this.liveRedo = pageMs + LIVE_FRESH_REDO_MS;
  }

  /** A rebuild forces the boards to refresh and stops any coin burst. */
  rebuilt(coins: InstancedMesh | null): void {
    this.liveSeen = -1;
    this.coinsAt = -1;
    if (coins) coins.visible = false;
  }
}
