// The three shop assistants: their visitor records, their chores and their
// own slice step (walking to tidy, serving, cheering, whistling a tune).
import type { Object3D } from 'three';
import { visitorFor } from '../data/feed';
import type { Visitor } from '../data/types';
import { findPath, type FloorPoint } from '../floor/paths';
import type { Point } from '../floor/plan';
import type { Figure } from '../toolkit/figure';
import { seams } from '../data/seams';
import type { AgentPlaces } from './agent-places';
import { ShopperAgent, WALK_SPEED } from './shopper-agent';

const STAFF_LOOK = { top: '#f2e6d0', bottom: '#3a4a4a' };

function assistant(id: string, skin: string, hair: string, hairStyle: number): Visitor {
  return { ...visitorFor(id, null), name: 'Shop assistant', look: { skin, hair, hairStyle, ...STAFF_LOOK } };
}

export const STAFF: readonly Visitor[] = Object.freeze([
  assistant('staff-1', '#f0c9a8', '#a5583a', 3),
  assistant('staff-2', '#d9a57e', '#5a4038', 1),
  assistant('staff-3', '#a8724f', '#2b2427', 0),
]);

export type ChoreKind = 'clasp' | 'drum' | 'sway' | 'stretch' | 'look' | 'whistle' | 'tidy' | 'wipe';

/** The pose struck while doing each chore. */
export const CHORES: Readonly<Record<ChoreKind, string>> = Object.freeze({
  clasp: 'clasp',
  drum: 'drum',
  sway: 'sway',
  stretch: 'stretch',
  look: 'look',
  whistle: 'whistle',
  tidy: 'tidy',
  wipe: 'wipe',
});

/** Shortest and longest length of each chore in seconds. */
export const CHORE_SECS: Readonly<Record<ChoreKind, readonly [number, number]>> = Object.freeze({
  clasp: [3, 5],
  drum: [2.5, 4],
  sway: [4, 6],
  stretch: [2.2, 3],
  look: [4, 6],
  whistle: [4, 6.5],
  tidy: [4, 6],
  wipe: [3.5, 5],
});

/** How long past its length a walk to tidy may take before the assistant snaps home. */
export const TIDY_GRACE_SECS = 14;
/** How long a walk home may take before the assistant snaps home. */
export const WALK_HOME_SECS = 8;
export const CHEER_SECS = 2.2;
const NOTE_PERIOD = 1.5;

export interface Chore {
  kind: ChoreKind;
  phase: 'go' | 'do' | 'back';
  until: number;
  secs: number;
  face: Point | null;
  by: number;
  turn: number;
  notes: boolean;
  from: number;
}

export interface TidyTarget {
  at: Point;
  face: Point;
  path: Point[];
}

/** A sprite-like object: positioned in the figure's frame and faded by its material. */
export type NoteSprite = Object3D & { material: { opacity: number; dispose(): void } };

export class StaffAgent extends ShopperAgent {
  chore: Chore | null = null;
  serving: Point | null = null;
  note: NoteSprite | null = null;

  constructor(visitor: Visitor, figure: Figure, places: AgentPlaces<ShopperAgent>) {
    super(visitor, figure, places, true);
  }

  /** Nothing to do: no chore, no path, not busy, not serving and not cheering. */
  get free(): boolean {
    return !this.chore && this.path.length === 0 && !this.busy && !this.serving && this.now >= this.cheerUntil;
  }

  /** Standing more than 0.05 m (|dx| + |dz|) from its post. */
  get away(): boolean {
    if (!this.home) return false;
    const p = this.root.position;
    return Math.abs(p.x - this.home.x) + Math.abs(p.z - this.home.z) > 0.05;
  }

  get doing(): ChoreKind | null {
    return this.chore?.kind ?? null;
  }

  /** The point 1 m in front of its post, along its home yaw. */
  serveFace(): Point {
    const h = this.home ?? this.pos;
    const yaw = this.homeYaw ?? 0;
    return { x: h.x + Math.sin(yaw), z: h.z + Math.cos(yaw) };
  }

  attachNote(sprite: NoteSprite): void {
    this.note = sprite;
    sprite.visible = false;
    this.root.add(sprite);
  }

  /** The figure, and the note's own material (its picture is shared by every note). */
  override dispose(): void {
    super.dispose();
    this.note?.material.dispose();
    this.note = null;
  }

  startChore(kind: ChoreKind, now: number, secs: number, options: { to?: TidyTarget; notes?: boolean } = {}): void {
    if (!this.home) return;
    const chore: Chore = {
      kind,
      phase: 'do',
      until: now + secs,
      secs,
      face: null,
      by: 0,
      turn: 0,
      notes: options.notes ?? false,
      from: now,
    };
    if (kind === 'tidy' && options.to) {
      chore.phase = 'go';
      chore.face = options.to.face;
      chore.by = now + secs + TIDY_GRACE_SECS;
      this.path = options.to.path.map((p) => ({ x: p.x, z: p.z, floor: 0 as const }));
    } else if (kind === 'look') {
      chore.turn = (seams().random() < 0.5 ? -1 : 1) * (0.55 + seams().random() * 0.45);
    } else if (kind === 'wipe') {
      chore.face = this.serveFace();
    }
    this.chore = chore;
  }

  /** Ends the chore: forced (or at home) it snaps onto the post; otherwise it walks home. */
  override endChore(force = false): void {
    if (!this.chore && this.path.length === 0 && !force) return;
    if (this.note) this.note.visible = false;
    if (force || !this.away) {
      if (this.away && this.home) {
        this.root.position.x = this.home.x;
        this.root.position.z = this.home.z;
        if (this.homeYaw !== null) this.root.rotation.y = this.homeYaw;
      }
      this.chore = null;
      this.path = [];
      return;
    }
    if (this.chore?.phase === 'back') return;
    const now = this.now;
    const home = this.home as Point;
    this.path = findPath(this.places.plan, this.pos, home, 0).map((p): FloorPoint => ({ x: p.x, z: p.z, floor: 0 }));
    this.chore = {
      kind: this.chore?.kind ?? 'tidy',
      phase: 'back',
      until: 0,
      secs: 0,
      face: null,
      by: now + WALK_HOME_SECS,
      turn: 0,
      notes: false,
      from: now,
    };
  }

  override cheer(now: number): void {
    this.now = now;
    this.pose = 'celebrate';
    this.cheerUntil = now + CHEER_SECS;
    this.endChore();
  }

  private faceToward(p: Point, rate: number): void {
    const dx = p.x - this.root.position.x;
    const dz = p.z - this.root.position.z;
    if (dx !== 0 || dz !== 0) this.turn(Math.atan2(dx, dz), rate);
  }

  protected override staffStep(dt: number, now: number): void {
    const c0 = this.chore;
    if (c0 && c0.by > 0 && now > c0.by) this.endChore(true);
    let pose = 'idle';
    const homeYaw = this.homeYaw ?? this.root.rotation.y;
    if (now < this.cheerUntil) pose = 'celebrate';
    else if (this.path.length > 0) {
      pose = 'walk';
      this.walkOn(dt, now);
    } else if (this.serving) {
      this.faceToward(this.serving, dt * 0.8);
      pose = 'tap';
    } else if (this.chore && this.chore.phase === 'do') {
      const c = this.chore;
      if (now >= c.until) {
        this.endChore();
        if (this.chore) pose = 'walk';
      } else {
        if (c.face) this.faceToward(c.face, dt * 0.8);
        else if (c.kind === 'look') {
          const first = now - c.from < c.secs / 2;
          this.turn(homeYaw + (first ? c.turn : -0.6 * c.turn), dt * 0.22);
        } else this.turn(homeYaw, dt * 0.6);
        pose = CHORES[c.kind];
      }
    } else this.turn(homeYaw, dt * 0.6);
    this.pose = pose;
    this.figure.pose(pose, this.clock, dt);
    this.placeNote(now);
  }

  private walkOn(dt: number, now: number): void {
    const pos = this.root.position;
    const next = this.path[0];
    const step = WALK_SPEED * 0.55 * this.ease * dt;
    this.ease = Math.min(1, this.ease + 3 * dt);
    const d = Math.hypot(next.x - pos.x, next.z - pos.z);
    if (d <= step) {
      pos.x = next.x;
      pos.z = next.z;
      this.path.shift();
    } else {
      const dx = next.x - pos.x;
      const dz = next.z - pos.z;
      pos.x += (dx / d) * step;
      pos.z += (dz / d) * step;
      this.turn(Math.atan2(dx, dz), dt * 0.8);
    }
    if (this.path.length > 0 || !this.chore) return;
    if (this.chore.phase === 'go') {
      this.chore.phase = 'do';
      this.chore.until = now + this.chore.secs;
    } else if (this.chore.phase === 'back') this.chore = null;
  }

  /** The music note rises and fades every 1.5 s while whistling with notes. */
  private placeNote(now: number): void {
    const note = this.note;
    if (!note) return;
    const on = this.pose === 'whistle' && this.chore?.notes === true;
    note.visible = on;
    if (!on) return;
    const from = this.chore?.from ?? 0;
    const k = (((now - from) % NOTE_PERIOD) + NOTE_PERIOD) % NOTE_PERIOD / NOTE_PERIOD;
    note.position.set(0.24 + 0.05 * Math.sin(2 * Math.PI * k), 1.18 + 0.42 * k, 0.06);
    note.material.opacity = 0.95 * Math.sin(Math.PI * k);
  }
}
