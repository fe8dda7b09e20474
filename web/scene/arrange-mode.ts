// Arrange mode: the user picks the shop's pieces, the assistants' posts and
// the loose things with the pointer, drags them on a 0.25 m grid, turns,
// removes and carries them between the floors. Every change goes into the
// stored arrangement at once; the scene moves the objects and, on release,
// nudges what now stands in the way.
import { Box3, type Material, type Object3D, Plane, type Sprite, Vector2, Vector3 } from 'three';
import { seams } from '../data/seams';
import { hasUpstairs, pieceFloor, piecePose, staffPost, thingOffset } from '../floor/arrangement';
import { arrangeMarkTexture } from '../floor/arrange-marks';
import {
  moveStaffPost, movePiece, type Offset, removeThing, resetArrangement, saveLayout, setPieceUpstairs, setThingOffset,
  setThingUpstairs, turnPiece, turnStaffPost, turnThing, unblockPiece,
} from '../floor/layout';
import { findOutdoorSpot, groundHeight, isOffFloor, placeThing, ROAD_Y, type PlaceOptions } from '../floor/outdoors';
import type { FloorPlan } from '../floor/floor-plan';
import { PIECES, UPSTAIRS_Y } from '../floor/plan';
import { freeStaffPostSpot } from '../floor/spots';
import { stationInfo } from '../floor/station-info';
import { applyThingPose, type Thing } from '../floor/things';
import { modelBox, standsOnFloor, thingBox, thingModel, thingSolidBox } from '../floor/thing-box';
import { LAYER_SEE_THROUGH } from './layers';
import type { ShopScene } from './shop-scene';
import type { ShopperAgent } from './shopper-agent';

/** What the host's bar shows of a thing picked or pointed at. */
export interface ThingInfo {
  name: string;
  note: string;
  removable: boolean;
  turnable: boolean;
  carry?: 'up' | 'down';
}

/** What the pointer is on: a piece (its index), an assistant's post (its index) or a loose thing. */
export interface PickTarget {
  index: number;
  staff: boolean;
  loose: Thing | null;
  holder: Object3D;
}

/** How a thing on the ground is placed: its body's size and its low part's. */
type Footing = PlaceOptions & { size: { w: number; d: number } };

interface Held {
  target: PickTarget;
  dx: number;
  dz: number;
  y: number;
  how: Footing | null;
  /** Where a loose thing stood when it was taken, to put it back after a refused drop. */
  from: Offset | null;
}

export type ArrangeScene = Pick<
  ShopScene,
  | 'plan' | 'phases' | 'events' | 'shop' | 'staff' | 'staffHints' | 'camera' | 'controls' | 'raycaster' | 'renderer' | 'level'
  | 'street' | 'built' | 'ready' | 'draw' | 'build' | 'look'
>;

/** What arrange mode asks of the floors: switching and reshowing them. */
export interface FloorSwitch {
  setLevel(level: 0 | 1): void;
  showLevel(): void;
}

const GRID = 0.25;
const STAFF_MARK_Y = 1.68;
const DIM = 0.1;
const NOTES = {
  staff: 'Greets shoppers and takes payments. Can be moved and turned, not removed.',
  kerb: 'Parks at the kerb, and drives off with each order. Slide it along the street to move its spot.',
  street: 'Part of your street. It can be moved anywhere on your paving, turned or removed.',
  fixed: 'Shows your store. It can be moved along the wall, not removed.',
  piece: 'It can be moved and turned, but not removed.',
  indoors: 'This one belongs inside the shop, so it went back to its place.',
  taken: 'Something already stands there, so it went back to its place.',
};

const snap = (v: number): number => Math.round(v / GRID) * GRID;
const isSprite = (o: Object3D): boolean => (o as { isSprite?: boolean }).isSprite === true;
const streetThing = (t: Thing): boolean => t.kind === 'street' || !!t.outdoor;

/** The middle of a thing's body in x and z (its home middle when it has none). */
export function thingMiddle(plan: FloorPlan, t: Thing): { x: number; z: number } {
  const box = thingBox(t);
  if (box.isEmpty()) {
    const o = thingOffset(plan, t.id);
    return { x: t.cx + o.dx, z: t.cz + o.dz };
  }
  return { x: (box.min.x + box.max.x) / 2, z: (box.min.z + box.max.z) / 2 };
}

function footing(t: Thing): Footing {
  const box = thingBox(t);
  const size = box.isEmpty() ? { w: 0.8, d: 0.8 } : { w: box.max.x - box.min.x, d: box.max.z - box.min.z };
  const low = thingSolidBox(t);
  const foot = box.isEmpty() || low.isEmpty()
    ? undefined
    : { w: Math.max(0.3, low.max.x - low.min.x), d: Math.max(0.3, low.max.z - low.min.z) };
  return { size, foot, outdoor: t.outdoor, kerb: t.kerb };
}

export class ArrangeMode {
  on = false;
  picked: PickTarget | null = null;
  held: Held | null = null;
  hovered: Object3D | null = null;
  private readonly s: ArrangeScene;
  private readonly floors: FloorSwitch;
  private readonly staffMarks = new Map<ShopperAgent, Sprite>();
  private lastFade = 0;
  private readonly ndc = new Vector2();

  constructor(scene: ArrangeScene, floors: FloorSwitch) {
    this.s = scene;
    this.floors = floors;
  }

  private get canvas(): HTMLCanvasElement {
    return this.s.renderer.domElement;
  }

  // ---- the mode

  arrange(on: boolean): void {
    if (on && this.s.street) return;
    if (on === this.on) return;
    this.on = on;
    this.s.controls.enabled = !on;
    this.canvas.style.cursor = on ? 'grab' : '';
    if (!on) {
      this.release();
      this.held = null;
      this.hovered = null;
      this.picked = null;
      this.s.events.onPicked?.(null);
      this.s.events.onThing?.(null);
    }
    this.showHints(true);
    this.s.phases.parkVan.run();
    this.s.draw();
  }

  /** After a build: targets on replaced holders are found again in the new shop, or let go. */
  refreshTargets(): void {
    const again = (t: PickTarget | null): PickTarget | null => {
      if (!t || this.current(t.holder)) return t;
      if (t.staff) return this.staffTarget(t.index);
      if (t.loose) {
        const id = t.loose.id;
        const next = this.s.shop?.loose.find((x) => x.id === id);
        return next ? this.looseTarget(next) : null;
      }
      const holder = this.s.shop?.pieces[t.index];
      return holder ? { index: t.index, staff: false, loose: null, holder } : null;
    };
    if (this.held && !this.current(this.held.target.holder)) this.held = null;
    if (this.hovered && !this.current(this.hovered)) this.hovered = null;
    const before = this.picked;
    this.picked = again(before);
    if (before && !this.picked) this.s.events.onPicked?.(null);
  }

  private current(holder: Object3D): boolean {
    const shop = this.s.shop;
    for (let o: Object3D | null = holder; o; o = o.parent) {
      if (shop && o === shop.root) return true;
      if (this.s.staff.some((a) => a.root === o)) return true;
    }
    return false;
  }

  // ---- what is under the pointer

  private aim(x: number, y: number): void {
    const rect = this.canvas.getBoundingClientRect();
    this.ndc.set(((x - rect.left) / (rect.width || 1)) * 2 - 1, -((y - rect.top) / (rect.height || 1)) * 2 + 1);
    this.s.raycaster.setFromCamera(this.ndc, this.s.camera);
  }

  /** The nearest hit on a body part (not a mark or sprite) under the root; infinity for none. */
  private hitOn(root: Object3D): number {
    for (const hit of this.s.raycaster.intersectObject(root, true)) {
      if (isSprite(hit.object) || hit.object.userData.arrangeHint) continue;
      return hit.distance;
    }
    return Infinity;
  }

  private staffTarget(i: number): PickTarget | null {
    const a = this.s.staff[i];
    return a ? { index: i, staff: true, loose: null, holder: a.root } : null;
  }

  private looseTarget(t: Thing): PickTarget {
    return { index: -1, staff: false, loose: t, holder: t.holder };
  }

  /** The loose things on the floor shown, and the sign, which belongs to both. */
  private looseShown(): Thing[] {
    return (this.s.shop?.loose ?? []).filter((t) => t.holder.visible && (t.id === 'sign' || t.floor === this.s.level));
  }

  under(): PickTarget | null {
    const s = this.s;
    let best: PickTarget | null = null;
    let bestD = Infinity;
    const consider = (t: PickTarget, root: Object3D) => {
      const d = this.hitOn(root);
      if (d < bestD) {
        best = t;
        bestD = d;
      }
    };
    s.shop?.pieces.forEach((holder, i) => {
      if (holder && holder.visible && pieceFloor(this.s.plan, i) === s.level) consider({ index: i, staff: false, loose: null, holder }, holder);
    });
    for (const t of this.looseShown()) consider(this.looseTarget(t), t.holder);
    if (s.level === 0) {
      s.staff.forEach((a, i) => {
        if (!a.root.visible) return;
        const d = this.hitOn(a.root);
        if (d < bestD) {
          best = this.staffTarget(i);
          bestD = d;
        }
      });
    }
    return best;
  }

  /** The thing of a visible turn mark under the pointer. */
  turnAt(): PickTarget | null {
    const marks = this.marks().filter((m) => m.visible && m.userData.turnMark && this.shownUp(m));
    const hit = this.s.raycaster.intersectObjects(marks, false)[0];
    return hit ? this.targetOf(hit.object.parent) : null;
  }

  private shownUp(o: Object3D): boolean {
    for (let p: Object3D | null = o.parent; p; p = p.parent) if (!p.visible) return false;
    return true;
  }

  private targetOf(holder: Object3D | null): PickTarget | null {
    if (!holder) return null;
    const staff = this.s.staff.findIndex((a) => a.root === holder);
    if (staff >= 0) return this.staffTarget(staff);
    if (holder.userData.thing) return this.looseTarget(holder.userData.thing as Thing);
    if (typeof holder.userData.piece === 'number') return { index: holder.userData.piece as number, staff: false, loose: null, holder };
    return null;
  }

  // ---- describing and picking

  describe(t: PickTarget): ThingInfo {
    const up = hasUpstairs(this.s.plan);
    if (t.staff) return { name: 'Shop assistant', note: NOTES.staff, removable: false, turnable: true };
    const thing = t.loose;
    if (thing) {
      const turnable = standsOnFloor(thing);
      const carry = up && thing.removable && !streetThing(thing) ? (thing.floor === 1 ? 'down' : 'up') : undefined;
      const info = (note: string, removable: boolean, turns: boolean): ThingInfo =>
        carry ? { name: thing.name, note, removable, turnable: turns, carry } : { name: thing.name, note, removable, turnable: turns };
      if (!thing.removable) return info(NOTES.fixed, false, turnable);
      if (thing.kerb) return info(NOTES.kerb, true, false);
      if (thing.outdoor) return info(NOTES.street, true, turnable);
      return info('', true, turnable);
    }
    const carry = up ? (pieceFloor(this.s.plan, t.index) === 1 ? 'down' : 'up') : undefined;
    const station = PIECES[t.index] ? stationInfo(PIECES[t.index].piece, this.s.built) : undefined;
    const info: ThingInfo = station
      ? { name: station.name, note: `${station.explanation} ${NOTES.piece}`, removable: false, turnable: true }
      : { name: 'Potted plant', note: '', removable: true, turnable: true };
    return carry ? { ...info, carry } : info;
  }

  setPicked(t: PickTarget | null): void {
    this.picked = t;
    this.lightHints();
    this.s.events.onPicked?.(t ? this.describe(t) : null);
  }

  /** Picks a loose thing of the shop by its id (an accessory just added). */
  pickThing(thing: Thing): void {
    this.setPicked(this.looseTarget(thing));
  }

  clearPick(): void {
    if (this.picked) this.setPicked(null);
  }

  // ---- the pointer

  grab(e: PointerEvent): void {
    const s = this.s;
    if (!this.on || s.street || !s.ready) return;
    this.aim(e.clientX, e.clientY);
    const mark = this.turnAt();
    if (mark) {
      this.setPicked(mark);
      this.turn(mark);
      return;
    }
    const t = this.under();
    this.setPicked(t);
    if (!t) return;
    const thing = t.loose;
    const grip = thing ? thingMiddle(this.s.plan, thing) : { x: t.holder.position.x, z: t.holder.position.z };
    let y = 0;
    if (s.level === 1) y = UPSTAIRS_Y;
    else if (thing && standsOnFloor(thing)) y = groundHeight(this.s.plan, grip.x, grip.z);
    else if (thing?.kerb) y = thing.base ?? 0;
    const meet = s.raycaster.ray.intersectPlane(new Plane(new Vector3(0, 1, 0), -y), new Vector3());
    if (!meet) return;
    const how = thing && (standsOnFloor(thing) || thing.kerb) ? footing(thing) : null;
    const from = thing ? { ...thingOffset(this.s.plan, thing.id) } : null;
    this.held = { target: t, dx: grip.x - meet.x, dz: grip.z - meet.z, y, how, from };
    s.shop?.batch.takeOut(t.holder);
    try {
      this.canvas.setPointerCapture?.(e.pointerId);
    } catch {
      // a synthetic press has no pointer to capture
    }
    this.canvas.style.cursor = 'grabbing';
  }

  /** A pointer move in arrange mode (taken: no hover outside it). */
  drag(e: PointerEvent): boolean {
    const s = this.s;
    if (!this.on || s.street || !s.ready) return false;
    this.aim(e.clientX, e.clientY);
    const held = this.held;
    if (!held) this.canvas.style.cursor = this.turnAt() ? 'pointer' : 'grab';
    const t = held?.target ?? this.under();
    if ((t?.holder ?? null) !== this.hovered) {
      this.hovered = t?.holder ?? null;
      this.lightHints();
      s.draw();
    }
    s.events.onThing?.(t ? this.describe(t) : null, { x: e.clientX, y: e.clientY });
    if (!held) return true;
    const meet = s.raycaster.ray.intersectPlane(new Plane(new Vector3(0, 1, 0), -held.y), new Vector3());
    if (!meet) return true;
    this.moveTo(held, snap(meet.x + held.dx), snap(meet.z + held.dz));
    s.draw();
    return true;
  }

  /** Moves the held target's grip point to (x, z), within the rules of what it is. */
  moveTo(held: Held, x: number, z: number): void {
    const { target } = held;
    const thing = target.loose;
    if (thing) {
      placeThing(this.s.plan, thing.id, thing.kind, thing.cx, thing.cz, x, z, held.how ?? {});
      applyThingPose(this.s.plan, thing);
      if (thing.id === 'sign') this.floors.showLevel();
    } else if (target.staff) {
      const post = moveStaffPost(this.s.plan, target.index, x, z);
      this.s.staff[target.index]?.place(post.x, post.z, post.face);
    } else {
      const p = movePiece(this.s.plan, target.index, x, z);
      target.holder.position.set(p.x, target.holder.position.y, p.z);
      target.holder.updateWorldMatrix(true, true);
    }
  }

  drop(_e?: PointerEvent): void {
    const held = this.held;
    if (!held) return;
    const { target } = held;
    const refused = target.loose && held.from ? this.refusal(target.loose) : null;
    if (refused && target.loose && held.from) this.putThingBack(target.loose, held.from);
    else if (target.loose) this.fitOut(target.loose);
    else if (!target.staff) {
      const p = unblockPiece(this.s.plan, target.index);
      if (p) {
        target.holder.position.set(p.x, target.holder.position.y, p.z);
        target.holder.updateWorldMatrix(true, true);
      }
    }
    this.fitStaff();
    this.held = null;
    this.putBack(target.holder);
    this.release();
    if (this.on) this.canvas.style.cursor = 'grab';
    if (refused && this.picked) this.s.events.onPicked?.({ ...this.describe(this.picked), note: refused });
    this.s.draw();
  }

  /** Why a dropped thing may not stand where it is, or null when it may. */
  private refusal(thing: Thing): string | null {
    if (!standsOnFloor(thing)) return null;
    const mid = thingMiddle(this.s.plan, thing);
    // an indoor piece never stands out on the paving
    if (thing.kind === 'floor' && !thing.outdoor && thing.floor === 0 && isOffFloor(this.s.plan, mid.x, mid.z)) return NOTES.indoors;
    if (!thing.solid || isOffFloor(this.s.plan, mid.x, mid.z)) return null;
    const own = thingSolidBox(thing);
    if (own.isEmpty()) return null;
    return this.standingBoxes(thing.floor, thing).some((b) => overlaps(own, b, 0.05)) ? NOTES.taken : null;
  }

  /** The boxes of what stands on a floor: its visible pieces and solid floor things (but one left out). */
  private standingBoxes(floor: number, except?: Thing): Box3[] {
    const shop = this.s.shop;
    const boxes: Box3[] = [];
    if (!shop) return boxes;
    shop.pieces.forEach((holder, i) => {
      if (!holder || !holder.visible || pieceFloor(this.s.plan, i) !== floor) return;
      // a moved holder's frozen parts follow only once its world matrices are brought up to date
      holder.updateWorldMatrix(true, true);
      const box = modelBox(holder.children[0]);
      if (!box.isEmpty()) boxes.push(box);
    });
    for (const t of shop.loose) {
      if (t === except || !t.solid || t.kind !== 'floor' || t.floor !== floor || !t.holder.visible) continue;
      const box = thingBox(t);
      if (!box.isEmpty() && box.min.y < 0.6) boxes.push(box);
    }
    return boxes;
  }

  private putThingBack(thing: Thing, from: Offset): void {
    setThingOffset(this.s.plan, thing.id, from);
    saveLayout(this.s.plan);
    applyThingPose(this.s.plan, thing);
  }

  private release(): void {
    // the capture ends with the press anyway; this only tidies a cancelled hold
    this.canvas.style.cursor = this.on ? 'grab' : '';
  }

  private putBack(holder: Object3D): void {
    holder.updateMatrixWorld(true);
    this.s.shop?.batch.putBack(holder);
  }

  /** A double click in arrange mode turns what is under it (or the picked thing); it never follows. */
  spin(e: MouseEvent): boolean {
    if (!this.on) return false;
    this.aim(e.clientX, e.clientY);
    if (this.turnAt()) return true;
    const t = this.under() ?? this.picked;
    if (t) this.turn(t);
    return true;
  }

  // ---- the bar's buttons

  turnPicked(): void {
    if (this.picked) this.turn(this.picked);
  }

  turn(t: PickTarget): void {
    const thing = t.loose;
    if (thing) {
      if (!standsOnFloor(thing)) return;
      turnThing(this.s.plan, thing.id);
      applyThingPose(this.s.plan, thing);
      this.fitOut(thing);
    } else if (t.staff) {
      const post = turnStaffPost(this.s.plan, t.index);
      this.s.staff[t.index]?.place(post.x, post.z, post.face);
    } else {
      t.holder.rotation.y = turnPiece(this.s.plan, t.index);
      t.holder.updateWorldMatrix(true, true);
    }
    this.putBack(t.holder);
    this.s.draw();
  }

  removePicked(): boolean {
    const t = this.picked;
    if (!t || !this.describe(t).removable) return false;
    removeThing(this.s.plan, t.loose ? t.loose.id : `piece-${t.index}`);
    this.setPicked(null);
    void this.s.build(this.s.look);
    return true;
  }

  carryPicked(): void {
    const t = this.picked;
    if (!t || !this.describe(t).carry) return;
    let floor: 0 | 1;
    const thing = t.loose;
    if (thing) {
      floor = thing.floor === 1 ? 0 : 1;
      const middle = thingMiddle(this.s.plan, thing);
      setThingUpstairs(this.s.plan, thing.id, floor === 1);
      if (floor === 1) placeThing(this.s.plan, thing.id, thing.kind, thing.cx, thing.cz, middle.x, middle.z);
      applyThingPose(this.s.plan, thing);
    } else {
      floor = pieceFloor(this.s.plan, t.index) === 1 ? 0 : 1;
      setPieceUpstairs(this.s.plan, t.index, floor === 1);
      const pose = piecePose(this.s.plan, t.index);
      const p = movePiece(this.s.plan, t.index, pose.x, pose.z);
      t.holder.position.set(p.x, (PIECES[t.index].y ?? 0) + (floor === 1 ? UPSTAIRS_Y : 0), p.z);
      t.holder.updateWorldMatrix(true, true);
    }
    this.putBack(t.holder);
    this.floors.setLevel(floor);
    this.floors.showLevel();
    this.setPicked(t);
    this.s.draw();
  }

  resetLayout(): void {
    resetArrangement(this.s.plan);
    const shop = this.s.shop;
    shop?.pieces.forEach((holder, i) => {
      if (!holder) return;
      const pose = piecePose(this.s.plan, i);
      holder.position.set(pose.x, (PIECES[i].y ?? 0) + (pieceFloor(this.s.plan, i) === 1 ? UPSTAIRS_Y : 0), pose.z);
      holder.rotation.y = pose.yaw;
    });
    this.s.staff.forEach((agent, i) => {
      const post = staffPost(this.s.plan, i);
      agent.place(post.x, post.z, post.face);
    });
    this.setPicked(null);
    void this.s.build(this.s.look);
  }

  // ---- fitting after a move

  /** Moves each assistant whose post something now stands on to the nearest free point within 4 m. */
  fitStaff(): void {
    if (!this.s.shop) return;
    const boxes = this.standingBoxes(0);
    const m = 0.05;
    const blocked = (x: number, z: number) =>
      boxes.some((b) => x > b.min.x + m && x < b.max.x - m && z > b.min.z + m && z < b.max.z - m);
    this.s.staff.forEach((agent, i) => {
      const spot = freeStaffPostSpot(this.s.plan, i, blocked);
      if (!spot) return;
      const post = moveStaffPost(this.s.plan, i, spot.x, spot.z);
      agent.place(post.x, post.z, post.face);
    });
  }

  /** A thing on the ground outside the floor goes to the nearest free paving spot when its own is taken. */
  fitOut(thing: Thing): void {
    if (!standsOnFloor(thing) || thing.floor !== 0 || !thingModel(thing)) return;
    if (thingBox(thing).isEmpty()) return;
    const mid = thingMiddle(this.s.plan, thing);
    if (!isOffFloor(this.s.plan, mid.x, mid.z)) return;
    const how = footing(thing);
    const spot = findOutdoorSpot(this.s.plan, thing.id, mid.x, mid.z, how.size.w, how.size.d, how.foot);
    if (!spot) return;
    placeThing(this.s.plan, thing.id, thing.kind, thing.cx, thing.cz, spot.x, spot.z, { ...how, outdoor: true });
    applyThingPose(this.s.plan, thing);
    this.s.draw();
  }

  /** A loose thing the plan moved, posed where it now stands and drawn in the batch there. */
  poseThing(id: string): void {
    const thing = this.s.shop?.loose.find((t) => t.id === id);
    if (!thing) return;
    applyThingPose(this.s.plan, thing);
    this.putBack(thing.holder);
    this.s.draw();
  }

  /** Moved outdoor things placed again: a new look brings models of other sizes. */
  settleOutside(): void {
    for (const t of this.s.shop?.loose ?? []) {
      if (!standsOnFloor(t) || t.floor !== 0 || !t.holder.visible || !thingModel(t)) continue;
      const o = thingOffset(this.s.plan, t.id);
      if (o.dx === 0 && o.dz === 0 && o.turns === 0) continue;
      if (thingBox(t).isEmpty()) continue;
      const mid = thingMiddle(this.s.plan, t);
      if (!isOffFloor(this.s.plan, mid.x, mid.z) || groundHeight(this.s.plan, mid.x, mid.z) === ROAD_Y) continue;
      placeThing(this.s.plan, t.id, t.kind, t.cx, t.cz, mid.x, mid.z, { ...footing(t), outdoor: true });
      applyThingPose(this.s.plan, t);
      this.fitOut(t);
    }
  }

  // ---- the marks

  private marks(): Object3D[] {
    return [...(this.s.shop?.hints ?? []), ...this.staffMarks.values()];
  }

  /** Each assistant of this build carries its turn mark; gone assistants' marks are given back. */
  private ensureStaffMarks(): void {
    for (const [agent, mark] of this.staffMarks) {
      if (this.s.staff.includes(agent)) continue;
      mark.removeFromParent();
      (mark.material as Material).dispose();
      this.staffMarks.delete(agent);
    }
    for (const agent of this.s.staff) {
      if (this.staffMarks.has(agent)) continue;
      const mark = arrangeMarkTexture();
      mark.position.set(0, STAFF_MARK_Y, 0);
      mark.layers.set(LAYER_SEE_THROUGH);
      mark.userData.arrangeHint = true;
      mark.visible = false;
      agent.root.add(mark);
      this.staffMarks.set(agent, mark);
    }
    this.s.staffHints.length = 0;
    this.s.staffHints.push(...this.staffMarks.values());
  }

  private onShownFloor(mark: Object3D): boolean {
    const owner = mark.parent;
    if (!owner) return false;
    if (this.staffMarks.get(this.s.staff.find((a) => a.root === owner)!) === mark) return this.s.level === 0;
    const thing = owner.userData.thing as Thing | undefined;
    if (thing) return thing.id === 'sign' || thing.floor === this.s.level;
    if (typeof owner.userData.piece === 'number') return pieceFloor(this.s.plan, owner.userData.piece as number) === this.s.level;
    return false;
  }

  /** Marks shown in arrange mode on the floor shown; newly shown ones start dim. */
  showHints(fresh = false): void {
    this.ensureStaffMarks();
    for (const mark of this.marks()) {
      const show = this.on && this.onShownFloor(mark);
      if (show && (!mark.visible || fresh)) setOpacity(mark, DIM);
      mark.visible = show;
    }
    this.lightHints();
  }

  /** The hovered, picked and held things' marks are wanted bright, all others dim. */
  lightHints(): void {
    const bright = new Set<Object3D | null>([this.hovered, this.picked?.holder ?? null, this.held?.target.holder ?? null]);
    for (const mark of this.marks()) mark.userData.to = bright.has(mark.parent) ? 1 : DIM;
  }

  /** Each drawn frame: the marks ease toward their wanted brightness. */
  fadeMarks(): void {
    const now = seams().clock.perf();
    const dt = Math.min(0.1, Math.max(0, (now - this.lastFade) / 1000));
    this.lastFade = now;
    if (!this.on) return;
    // a build makes its assistants after the level is shown: theirs are marked on the next frame
    if (this.s.staff.length !== this.staffMarks.size || this.s.staff.some((a) => !this.staffMarks.has(a))) {
      this.refreshTargets();
      this.showHints();
    }
    const k = Math.min(1, 8 * dt);
    for (const mark of this.marks()) {
      if (!mark.visible || !mark.userData.turnMark) continue;
      const m = (mark as Sprite).material;
      const to = (mark.userData.to as number | undefined) ?? DIM;
      const next = m.opacity + (to - m.opacity) * k;
      m.opacity = Math.abs(to - next) < 0.01 ? to : next;
    }
  }

  dispose(): void {
    for (const mark of this.staffMarks.values()) {
      mark.removeFromParent();
      (mark.material as Material).dispose();
    }
    this.staffMarks.clear();
    this.s.staffHints.length = 0;
    if (this.on) {
      this.s.controls.enabled = true;
      this.canvas.style.cursor = '';
    }
    this.on = false;
  }
}

/** Whether two boxes overlap in x and z by more than a margin. */
function overlaps(a: Box3, b: Box3, m: number): boolean {
  return a.min.x < b.max.x - m && a.max.x > b.min.x + m && a.min.z < b.max.z - m && a.max.z > b.min.z + m;
}

// Only turn marks have a material of their own; the outlines and dots share theirs.
function setOpacity(mark: Object3D, value: number): void {
  if (mark.userData.turnMark) (mark as Sprite).material.opacity = value;
}
