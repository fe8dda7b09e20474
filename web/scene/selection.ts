// Exploring the shop with the pointer outside arrange mode: hovering reports
// a shopper to the host, a click selects one (or pokes a bird, rings the door
// bell, opens the sign's link or a station's card, waves at an assistant), a
// double click follows one with the camera gliding after it. The selected
// shopper waves, stands in a pulsing ring and may be shown alone.
import { type Object3D, Vector2, Vector3 } from 'three';
import { screenBox, tappableUnder } from '../boards/inspect';
import { seams } from '../data/seams';
import { pieceFloor, stationOfPiece } from '../floor/arrangement';
import { PIECES } from '../floor/plan';
import { stationInfo } from '../floor/station-info';
import type { PokeAnimation } from '../outdoors/poke-animation';
import { HoverThrottle } from './hover-throttle';
import type { ShopScene } from './shop-scene';
import type { ShopperAgent } from './shopper-agent';

/** What selection works on of the scene. */
export type SelectionScene = Pick<
  ShopScene,
  | 'plan' | 'phases' | 'world' | 'events' | 'people' | 'staff' | 'camera' | 'controls' | 'raycaster' | 'renderer' | 'host' | 'ring'
  | 'birds' | 'signBody' | 'shop' | 'built' | 'ready' | 'street' | 'level' | 'now' | 'selected' | 'following' | 'alone'
  | 'draw'
>;

/** A press and release at least this far apart is a drag of the camera. */
export const DRAG_PX = 6;
/** Hover tests run at most this often. */
export { HOVER_EVERY_MS } from './hover-throttle';
/** How near the ray a figure's upright segment must pass to count as under the pointer. */
const TOUCH_M = 0.3;
const WAVE_SECS = 1.6;

interface Hit<T> {
  what: T;
  distance: number;
}

const ndc = new Vector2();
const look = new Vector3();
const foot = new Vector3();
const head = new Vector3();

export class Selection {
  downX = 0;
  downY = 0;
  readonly pointer = new HoverThrottle();
  hoverOn: ShopperAgent | null = null;
  pieceDist = Infinity;
  private readonly s: SelectionScene;

  constructor(scene: SelectionScene) {
    this.s = scene;
  }

  private get arranging(): boolean {
    return this.s.phases.arranging.some();
  }

  private get canvas(): HTMLCanvasElement {
    return this.s.renderer.domElement;
  }

  // ---- selecting, following, alone

  select(agent: ShopperAgent | null): void {
    const s = this.s;
    if (s.following && s.following !== agent) this.follow(null);
    s.selected = agent;
    if (agent) {
      agent.hello(s.now, this.towardCamera(agent), WAVE_SECS);
      s.phases.makeRoom.run(agent);
    } else {
      s.phases.makeRoom.run(null);
      s.alone = false;
    }
    s.events.onSelect(agent);
  }

  follow(agent: ShopperAgent | null): void {
    const s = this.s;
    const next = agent && !agent.gone && !s.street ? agent : null;
    if (next === s.following) return;
    if (next) {
      if (!next.onStairs && next.floor !== s.level && !s.phases.setLevel.run(next.floor)) {
        // without the floors' feature: the level shown and its step
        s.level = next.floor;
        s.phases.showLevel.run();
      }
      if (s.selected !== next) this.select(next);
    }
    s.following = next;
    s.events.onFollow?.(next);
  }

  showAlone(on: boolean): void {
    this.s.alone = on && this.s.selected !== null;
    this.s.draw();
  }

  /** Each drawn frame: the camera glides after the followed shopper, keeping its angle and zoom. */
  glide(dt: number): void {
    const s = this.s;
    const f = s.following;
    if (!f) return;
    const p = f.root.position;
    if (f.gone || (f.leaving && p.x < 0.2) || (!f.onStairs && f.floor !== s.level)) {
      this.follow(null);
      return;
    }
    const k = 1 - Math.exp(-4.5 * dt);
    const target = s.controls.target;
    const dx = (p.x - target.x) * k;
    const dz = (p.z - target.z) * k;
    target.x += dx;
    target.z += dz;
    s.camera.position.x += dx;
    s.camera.position.z += dz;
  }

  /** Each drawn frame: the ring lies pulsing under the selected shopper's feet. */
  placeRing(): void {
    const s = this.s;
    const a = s.selected;
    const ring = s.ring;
    ring.visible = !!a && !a.gone && a.root.visible && (a.floor === s.level || a.onStairs);
    if (!ring.visible || !a) return;
    const p = a.root.position;
    ring.position.set(p.x, p.y + (p.x < 0 ? 0.05 : 0.03), p.z);
    ring.scale.setScalar(1 + 0.035 * Math.sin(3.2 * s.now));
  }

  // ---- the pointer

  /** Every press, in any mode: where it happened, to tell clicks from drags. */
  grab(e: PointerEvent): void {
    this.downX = e.clientX;
    this.downY = e.clientY;
  }

  private moved(e: MouseEvent): number {
    return Math.hypot(e.clientX - this.downX, e.clientY - this.downY);
  }

  /** A pointer move outside arrange mode: a hover test is due; a move with a button down drags instead. */
  move(e: PointerEvent): void {
    if (e.buttons) {
      if (this.s.following && this.moved(e) >= DRAG_PX) this.follow(null);
      this.unhover();
      return;
    }
    if (this.pointer.note(e)) this.hover();
  }

  /** Before a frame: a due hover test once 66 ms have passed since the last. */
  hoverTest(): void {
    if (this.pointer.ready()) this.hover();
  }

  hover(): void {
    const s = this.s;
    this.pointer.ran();
    if (this.arranging || s.street || !s.ready) return;
    this.aim(this.pointer.x, this.pointer.y);
    const shopper = this.touching([...s.people.values()]);
    const clickable = shopper !== null
      || (s.level === 0 && this.touching(s.staff) !== null)
      || this.pieceUnder() !== null
      || this.signUnder() < Infinity
      || this.birdUnder() !== null
      || tappableUnder(s.world.displays, s.raycaster);
    this.canvas.style.cursor = clickable ? 'pointer' : '';
    if (shopper || this.hoverOn) {
      this.hoverOn = shopper;
      s.events.onHover?.(shopper, { x: this.pointer.x, y: this.pointer.y });
    }
  }

  unhover(): void {
    this.pointer.due = false;
    if (this.hoverOn) {
      this.hoverOn = null;
      this.s.events.onHover?.(null, { x: this.pointer.x, y: this.pointer.y });
    }
    if (!this.arranging) this.canvas.style.cursor = '';
  }

  /** A double click outside arrange mode follows the shopper under it. */
  followAt(e: MouseEvent): void {
    const s = this.s;
    if (s.street || !s.ready) return;
    this.aim(e.clientX, e.clientY);
    const a = this.touching([...s.people.values()]);
    if (a) this.follow(a);
  }

  pick(e: MouseEvent): void {
    const s = this.s;
    // the street's houses answer clicks once street mode is there
    if (s.street || this.arranging || !s.ready) return;
    this.aim(e.clientX, e.clientY);
    const click = this.moved(e) < DRAG_PX;

    const caller = s.phases.caller.ask();
    if (caller && s.level === 0 && this.hitOn(caller.root) < Infinity) {
      s.events.onAssistant?.();
      return;
    }
    const person = this.personAt();
    const bird = click ? this.birdUnder() : null;
    if (bird && (!person || bird.distance < person.distance)) {
      bird.what.poke(seams().reducedMotion());
      s.events.onDelight?.('chirp');
      return;
    }
    if (person) {
      this.select(person.what);
      return;
    }
    if (click && this.pickThing(e)) return;
    this.select(null);
  }

  /** A click's step 7: an assistant, the sign, the door or a station; true when one took it. */
  private pickThing(e: MouseEvent): boolean {
    const s = this.s;
    if (s.level === 0) {
      const helper = this.nearestOf(s.staff.filter((a) => a.root.visible));
      if (helper) {
        if (!helper.what.busy) helper.what.hello(s.now, this.towardCamera(helper.what), WAVE_SECS);
        return true;
      }
    }
    const door = s.level === 0 && s.shop ? Math.min(...s.shop.door.map((leaf) => this.hitOn(leaf))) : Infinity;
    const piece = this.pieceUnder();
    const pieceDist = piece ? piece.distance : Infinity;
    const sign = this.signUnder();
    if (sign < Infinity && sign < door && sign < pieceDist) {
      s.events.onSign?.();
      return true;
    }
    if (door < Infinity && door < pieceDist) {
      s.phases.holdDoor.run();
      s.events.onDelight?.('bell');
      return true;
    }
    if (piece) {
      const { id, name, holder } = piece.what;
      s.events.onStation?.({ id, name }, { x: e.clientX, y: e.clientY, box: screenBox(holder, s.camera, this.canvas) });
      return true;
    }
    return false;
  }

  // ---- what lies under the ray

  /** Casts the scene's ray from the camera through a client point. */
  private aim(x: number, y: number): void {
    const s = this.s;
    const rect = this.canvas.getBoundingClientRect();
    const w = rect.width || 1;
    const h = rect.height || 1;
    ndc.set(((x - rect.left) / w) * 2 - 1, -((y - rect.top) / h) * 2 + 1);
    s.raycaster.setFromCamera(ndc, s.camera);
  }

  /** The nearest hit on a visible, non-sprite part under `root` (infinity for none). */
  private hitOn(root: Object3D): number {
    for (const hit of this.s.raycaster.intersectObject(root, true)) {
      if (hit.object.visible && !(hit.object as { isSprite?: boolean }).isSprite) return hit.distance;
    }
    return Infinity;
  }

  private nearestOf<T extends { root: Object3D }>(list: readonly T[]): Hit<T> | null {
    let best: Hit<T> | null = null;
    for (const what of list) {
      const distance = this.hitOn(what.root);
      if (distance < (best?.distance ?? Infinity)) best = { what, distance };
    }
    return best;
  }

  private onShownFloor(a: ShopperAgent): boolean {
    return a.root.visible && !a.gone && a.floor === this.s.level;
  }

  /** The shopper (`personAt`) the ray hits on the floor shown, nearest first. */
  private personAt(): Hit<ShopperAgent> | null {
    return this.nearestOf([...this.s.people.values()].filter((a) => this.onShownFloor(a)));
  }

  /** Of the figures on the floor shown, the one whose upright segment the ray passes nearest along it, within 0.3 m. */
  private touching(list: readonly ShopperAgent[]): ShopperAgent | null {
    const ray = this.s.raycaster.ray;
    let best: ShopperAgent | null = null;
    let bestAlong = Infinity;
    const onRay = new Vector3();
    for (const a of list) {
      if (!this.onShownFloor(a)) continue;
      const p = a.root.position;
      foot.set(p.x, p.y + 0.15, p.z);
      head.set(p.x, p.y + 1.25, p.z);
      if (ray.distanceSqToSegment(foot, head, onRay) > TOUCH_M * TOUCH_M) continue;
      const along = onRay.distanceTo(ray.origin);
      if (along < bestAlong) {
        best = a;
        bestAlong = along;
      }
    }
    return best;
  }

  /** The nearest station piece on the floor shown; its distance is kept as `pieceDist`. */
  private pieceUnder(): Hit<{ id: string; name: string; holder: Object3D }> | null {
    const s = this.s;
    const pieces = s.shop?.pieces ?? [];
    let best: Hit<{ id: string; name: string; holder: Object3D }> | null = null;
    pieces.forEach((holder, i) => {
      if (!holder || pieceFloor(this.s.plan, i) !== s.level || holder.children.length === 0) return;
      const row = PIECES[i];
      const info = row ? stationInfo(row.piece, s.built) : undefined;
      if (!info) return;
      const distance = this.hitOn(holder);
      if (distance < (best?.distance ?? Infinity)) {
        best = { what: { id: stationOfPiece(i) ?? row.piece, name: info.name, holder }, distance };
      }
    });
    this.pieceDist = best ? (best as Hit<unknown>).distance : Infinity;
    return best;
  }

  /** The sign's distance; without `onSign` the sign is not clickable. */
  private signUnder(): number {
    const s = this.s;
    return s.signBody && s.events.onSign ? this.hitOn(s.signBody) : Infinity;
  }

  /** The nearest bird whose point 0.14 m above it lies within 0.22 m of the ray (ground floor shown only). */
  private birdUnder(): Hit<PokeAnimation> | null {
    const s = this.s;
    if (s.level !== 0) return null;
    const ray = s.raycaster.ray;
    let best: Hit<PokeAnimation> | null = null;
    const at = new Vector3();
    for (const bird of s.birds) {
      bird.obj.getWorldPosition(at);
      at.y += 0.14;
      if (ray.distanceSqToPoint(at) > 0.22 * 0.22) continue;
      const distance = ray.closestPointToPoint(at, at).distanceTo(ray.origin);
      if (distance < (best?.distance ?? Infinity)) best = { what: bird, distance };
    }
    return best;
  }

  /** The point 10 m from the figure, away from the camera's view direction (it waves at the camera). */
  private towardCamera(a: ShopperAgent): { x: number; z: number } {
    this.s.camera.getWorldDirection(look);
    const p = a.root.position;
    return { x: p.x - look.x * 10, z: p.z - look.z * 10 };
  }
}
