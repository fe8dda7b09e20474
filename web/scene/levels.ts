// The floors shown and the building works: which floor the view shows, the
// camera framed to the floor's size, and widening, deepening and the upper
// floor, done and undone, with everything on a removed strip or floor moved
// to clear floor so that nothing is lost.
import type { Object3D } from 'three';
import { BUILDING_WORKS } from '../boards/building-works';
import { hasUpstairs, pieceFloor } from '../floor/arrangement';
import {
  addUpstairs, canGrow, canShrink, findFreeSpot, grow, refitPieces, removeUpstairs, setThingUpstairs, shrink,
  type GrowKind,
} from '../floor/layout';
import { isFreeSpot } from '../floor/occupancy';
import { isOffFloor, placeThing } from '../floor/outdoors';
import { UPSTAIRS_Y } from '../floor/plan';
import { thingBox } from '../floor/thing-box';
import type { Thing } from '../floor/things';
import type { ShopScene } from './shop-scene';

export type LevelScene = Pick<
  ShopScene,
  | 'plan' | 'phases' | 'events' | 'shop' | 'staff' | 'people' | 'camera' | 'controls' | 'level' | 'street' | 'selected'
  | 'view' | 'wide' | 'fit' | 'draw' | 'build' | 'look'
>;

/** What the floors ask of arrange mode and of the accessories. */
export interface LevelParts {
  clearPick(): void;
  showHints(): void;
  settleOutside(): void;
  /** The accessory waiting, hidden, for its fly-in. */
  waiting(): Object3D | null;
}

import type { WorkRow } from './phases';

export const BASE_HALF_HEIGHT = 8.2;
const UPSTAIRS_EXTRA = 1.5;
const TILES: Readonly<Record<string, GrowKind>> = { 'tiles-wide': 'wide', 'tiles-deep': 'deep' };

/** The half-height that shows a floor of w × d, upstairs a little more. */
export function frameHalfHeight(w: number, d: number, up: boolean): number {
  return BASE_HALF_HEIGHT * Math.max(w / 14, d / 11, 1) + (up ? UPSTAIRS_EXTRA : 0);
}

const times = '\u00d7';
const pull = (v: number, lo: number, hi: number): number => Math.min(Math.max(v, lo), hi);

export class Levels {
  private readonly s: LevelScene;
  private readonly parts: LevelParts;

  constructor(scene: LevelScene, parts: LevelParts) {
    this.s = scene;
    this.parts = parts;
  }

  setLevel(level: 0 | 1): void {
    const s = this.s;
    const next: 0 | 1 = level === 1 && hasUpstairs(this.s.plan) && s.shop?.upper ? 1 : 0;
    if (next === s.level) return;
    s.level = next;
    this.parts.clearPick();
    const sel = s.selected;
    if (sel && !sel.onStairs && sel.floor !== next) s.phases.select.run(null);
    this.showLevel();
    this.frame();
    s.events.onLevel?.(next);
    s.draw();
  }

  /** What belongs to each floor shown or hidden, the sign at the floor's height, the marks again. */
  showLevel(): void {
    const shop = this.s.shop;
    if (!shop) return;
    const up = this.s.level === 1;
    if (shop.upper) shop.upper.visible = up;
    if (shop.landing) shop.landing.visible = !up;
    shop.pieces.forEach((holder, i) => {
      if (holder) holder.visible = pieceFloor(this.s.plan, i) === 0 || up;
    });
    const waiting = this.parts.waiting();
    for (const t of shop.loose) {
      if (t.id === 'sign') {
        t.holder.position.y = up ? UPSTAIRS_Y : 0;
        t.holder.updateMatrixWorld(true);
      } else if (t.holder !== waiting) {
        t.holder.visible = t.floor === 0 || up;
      }
    }
    this.parts.showHints();
  }

  /** The camera framed to the floor's size and the floor shown. */
  frame(): void {
    const s = this.s;
    const up = s.level === 1;
    const v = frameHalfHeight(this.s.plan.w, this.s.plan.d, up);
    // street mode keeps its own camera; the shop's comes back with the next build
    if (s.street) return;
    const tx = this.s.plan.w / 2;
    const ty = up ? 2.6 : 0.9;
    const tz = this.s.plan.d / 2 - 1.2;
    const target = s.controls.target;
    s.camera.position.x += tx - target.x;
    s.camera.position.y += ty - target.y;
    s.camera.position.z += tz - target.z;
    target.set(tx, ty, tz);
    s.view = v;
    s.wide = 1.25 * v;
    s.fit();
    s.controls.update();
  }

  canBuild(id: string): boolean {
    if (id === 'upstairs') return !hasUpstairs(this.s.plan);
    const kind = TILES[id];
    return kind !== undefined && canGrow(this.s.plan, kind) > 0;
  }

  canUnbuild(id: string): boolean {
    if (id === 'upstairs') return hasUpstairs(this.s.plan);
    const kind = TILES[id];
    return kind !== undefined && canShrink(this.s.plan, kind) > 0;
  }

  async build_(id: string): Promise<boolean> {
    if (id === 'upstairs') {
      if (hasUpstairs(this.s.plan)) return false;
      addUpstairs(this.s.plan);
    } else {
      const kind = TILES[id];
      if (kind === undefined || !grow(this.s.plan, kind)) return false;
    }
    return this.rebuilt();
  }

  async unbuild_(id: string): Promise<boolean> {
    if (!this.canUnbuild(id)) return false;
    this.setLevel(0);
    this.parts.clearPick();
    const noted = this.noteThings();
    let down: number[] = [];
    if (id === 'upstairs') down = removeUpstairs(this.s.plan).pieces;
    else if (!shrink(this.s.plan, TILES[id]!)) return false;
    refitPieces(this.s.plan, down);
    this.bringThingsIn(noted);
    this.bringFiguresIn();
    return this.rebuilt();
  }

  private async rebuilt(): Promise<boolean> {
    await this.s.build(this.s.look);
    this.parts.settleOutside();
    this.s.events.onLevel?.(this.s.level);
    return true;
  }

  /** The loose things with a body, as they stand before the floor changes. */
  private noteThings(): NotedThing[] {
    const out: NotedThing[] = [];
    for (const t of this.s.shop?.loose ?? []) {
      if (t.kind === 'street' || t.outdoor) continue;
      const box = thingBox(t);
      if (box.isEmpty()) continue;
      const x = (box.min.x + box.max.x) / 2;
      const z = (box.min.z + box.max.z) / 2;
      out.push({
        thing: t, x, z, w: box.max.x - box.min.x, d: box.max.z - box.min.z, up: t.floor === 1,
        outside: t.floor === 0 && isOffFloor(this.s.plan, x, z),
      });
    }
    return out;
  }

  private bringThingsIn(noted: readonly NotedThing[]): void {
    for (const n of noted) {
      const t = n.thing;
      if (n.outside || !(n.up || n.x > this.s.plan.w - 0.3 || n.z > this.s.plan.d - 0.3)) continue;
      setThingUpstairs(this.s.plan, t.id, false);
      let x = Math.min(n.x, this.s.plan.w - 0.5);
      let z = Math.min(n.z, this.s.plan.d - 0.5);
      if (t.solid && t.kind === 'floor') {
        const spot = findFreeSpot(this.s.plan, t.id, x, z, n.w, n.d);
        if (spot) ({ x, z } = spot);
      }
      placeThing(this.s.plan, t.id, t.kind, t.cx, t.cz, x, z);
    }
  }

  /** Shoppers and assistants upstairs, on the stairs or on the removed strip land on free floor inside. */
  private bringFiguresIn(): void {
    const lo = 0.6;
    const inside = (x: number, z: number) => ({ x: pull(x, lo, this.s.plan.w - lo), z: pull(z, lo, this.s.plan.d - lo) });
    for (const a of [...this.s.people.values(), ...this.s.staff]) {
      const p = a.root.position;
      if (p.x < 0) continue;
      if (!(a.floor === 1 || a.onStairs || p.x >= this.s.plan.w - 0.3 || p.z >= this.s.plan.d - 0.3)) continue;
      let spot = inside(p.x, p.z);
      for (let r = 0; !isFreeSpot(this.s.plan, spot.x, spot.z, 0) && r < 6; r += 0.5) {
        const angle = 2.4 * r;
        spot = inside(p.x - 0.6 + r * Math.cos(angle), p.z - 0.6 + r * Math.sin(angle));
      }
      a.land(spot.x, spot.z);
    }
  }

  /** The building works' rows of the shop sheet, for the shop as it is now. */
  rows(): WorkRow[] {
    return BUILDING_WORKS.map((work) => {
      const row = { id: work.id, name: work.name, group: 'Building' as const, building: true as const };
      if (work.id === 'upstairs') {
        return hasUpstairs(this.s.plan)
          ? {
            ...row, done: 'Built', note: 'Carry accessories up and down while arranging.',
            remove: {
              label: 'Remove', ask: 'Take out the upper floor?',
              note: 'Its stairs go too. Everything upstairs moves down to clear floor. Building it again is free.',
            },
          }
          : { ...row, note: 'A second storey with stairs, for your accessories.' };
      }
      const kind = TILES[work.id]!;
      const wide = kind === 'wide';
      const lays = canGrow(this.s.plan, kind);
      const out: WorkRow = lays > 0
        ? { ...row, note: `Lays ${lays} tiles: the shop becomes ${this.s.plan.w + (wide ? 1 : 0)} ${times} ${this.s.plan.d + (wide ? 0 : 1)}.` }
        : { ...row, done: 'Largest size', note: `The shop is ${this.s.plan.w} ${times} ${this.s.plan.d} tiles.` };
      const takes = canShrink(this.s.plan, kind);
      if (takes > 0) {
        out.remove = {
          label: 'Remove a strip',
          ask: `Take out ${takes} tiles?`,
          note: `The shop becomes ${this.s.plan.w - (wide ? 1 : 0)} ${times} ${this.s.plan.d - (wide ? 0 : 1)}. Anything on them moves to clear floor. Laying them again is free.`,
        };
      }
      return out;
    });
  }
}

interface NotedThing {
  thing: Thing;
  x: number;
  z: number;
  w: number;
  d: number;
  up: boolean;
  outside: boolean;
}
