// The street of stores: every connected store as a house on a curved street
// in the user's order, then an empty plot for adding one; label cards over
// the houses; hover lifts, picks and walkers; and the camera shot that
// frames it. The scene's street mode owns one and drives it.
import {
  Box3, type Camera, Group, type Material, Mesh, MeshBasicMaterial, MeshStandardMaterial,
  type Object3D, type OrthographicCamera, Ray, ShapeGeometry, Vector3, DoubleSide,
} from 'three';
import type { LookId } from '../data/types';
import { FONT_STACK } from '../data/vocabulary';
import { loadLogoCanvas } from '../toolkit/logos';
import type { ModelSet, PersonModel } from '../toolkit/models';
import { DisposableStore } from '../base/lifecycle';
import { type IconMarkup, makeCard, refreshCard } from './street-cards';
import { type Furnished, furnish } from './street-furnish';
import { type HouseKit, front, house, lot, makeWardrobe, paint, roundedRectShape } from './street-houses';
import { assignHouseModels, streetAt } from './street-path';
import { drawSign, makeSignCanvas, type SignCanvas } from './street-sign';
import type { HouseModel, ShadowSquare, StreetSlot, StreetStore } from './street-slot';
import { StreetWalkers } from './street-walkers';
import { html } from '../base/markup';

export type { StreetStore } from './street-slot';

const NO_KEY = '\u0000';
const ELEVATION = 0.56;
const LIFT = 0.07;

/** The camera shot that frames the street. */
export interface StreetLook {
  target: Vector3;
  view: number;
  wide: number;
  radius: number;
  phi: number;
  theta: number;
}

export class Street {
  readonly root = new Group();
  readonly look: StreetLook = {
    target: new Vector3(), view: 6, wide: 8, radius: 60, phi: Math.PI / 2 - ELEVATION, theta: Math.PI / 2,
  };
  reach = 12;
  built = new Group();
  slots: StreetSlot[] = [];
  trash = new DisposableStore();
  key = NO_KEY;
  turn = 0;
  overRay = -1;
  overLabel = -1;
  showing = false;
  logoed = new Set<number>();
  readonly solid = new MeshStandardMaterial({ vertexColors: true, roughness: 1, metalness: 0 });
  readonly lantern = new MeshBasicMaterial({ color: '#fff1c9', toneMapped: false });
  readonly clay = new MeshStandardMaterial({ roughness: 1, metalness: 0 });
  readonly markLine = new MeshBasicMaterial({ color: '#3fb1a8', transparent: true, opacity: 0.92, depthWrite: false, toneMapped: false, side: DoubleSide });
  readonly markFill = new MeshBasicMaterial({ color: '#3fb1a8', transparent: true, opacity: 0.12, depthWrite: false, toneMapped: false, side: DoubleSide });
  readonly walkers: StreetWalkers;
  readonly pre: string;
  readonly houses: HouseModel[] = [];
  readonly pitch: number;
  readonly end: number;
  readonly signPy: number;
  tall = 3.4;
  half = 0;
  readonly panes: 'dark' | 'bright';
  sign: SignCanvas | null = null;
  mark: Group | null = null;
  marked = -1;
  room = -1;
  tight = false;
  /** What the last build placed on the street (lamps, trees, benches). */
  furnished: Furnished | null = null;
  private readonly wardrobe: ReturnType<typeof makeWardrobe>;
  private stores: readonly StreetStore[] = [];

  constructor(
    readonly layer: HTMLElement,
    readonly cx: number,
    readonly cz: number,
    readonly onPick: (id: string) => void,
    readonly lookId: LookId = 'soft-clay',
    readonly models: ModelSet | null = null,
    shoppers: readonly PersonModel[] | null = null,
    private readonly icons: IconMarkup = () => html``,
  ) {
    this.pre = lookId === 'village' ? '' : 'street-';
    for (let i = 1; i <= 6; i++) {
      const name = `${this.pre}house-${i}`;
      const model = models?.props.get(`${name}-hd`) ?? models?.props.get(name);
      if (!model) continue;
      const size = new Box3().setFromObject(model).getSize(new Vector3());
      if (!(size.x > 0) || !(size.y > 0)) continue;
      const k = Math.min(4 / size.y, 2.7 / size.x);
      this.houses.push({ model, k, w: size.x * k, h: size.y * k, d: size.z * k });
    }
    const withHouses = this.houses.length > 0;
    this.pitch = withHouses ? 4.6 : 3.7;
    this.end = withHouses ? 4.6 : 3.9;
    this.signPy = withHouses ? 125 : 80;
    this.panes = lookId === 'village' ? 'dark' : 'bright';
    this.wardrobe = makeWardrobe(this.panes);
    this.walkers = new StreetWalkers(this.root, this.clay, (s, t) => this.at(s, t));
    this.root.add(this.built);
    if (withHouses && shoppers && shoppers.length > 0) this.walkers.useFigures(this.root, shoppers);
  }

  /** The scene point of street coordinates (s, t) and the yaw that faces the road there. */
  at(s: number, t: number): { x: number; z: number; yaw: number } {
    return streetAt(this.cx, this.cz, s, t);
  }

  spot(s: number, t: number, y: number): [number, number, number, number] {
    const p = this.at(s, t);
    return [p.x, y, p.z, p.yaw];
  }

  /** The look's model of a name when house models are present, or undefined. */
  private model(name: string): Object3D | undefined {
    if (this.houses.length === 0) return undefined;
    return this.models?.props.get(this.pre + name);
  }

  // ---- show

  show(stores: readonly StreetStore[]): boolean {
    const key = stores.map((s) => [s.id, s.name, s.logo ?? '', s.color ?? ''].join('\u0001')).join('\u0002');
    const rebuilt = key !== this.key;
    this.stores = stores;
    if (rebuilt) {
      this.key = key;
      this.build(stores);
    }
    stores.forEach((store, i) => this.refresh(i, store));
    this.pointOut(stores.findIndex((s) => s.active));
    if (!this.showing) {
      this.showing = true;
      for (const slot of this.slots) slot.el.hidden = false;
    }
    return rebuilt;
  }

  private refresh(i: number, store: StreetStore): void {
    const slot = this.slots[i];
    if (!slot) return;
    if (refreshCard(slot, i, store, this.tight)) paint(slot, this.wardrobe.wearing);
  }

  hide(): void {
    this.showing = false;
    this.overRay = this.overLabel = -1;
    for (const slot of this.slots) {
      slot.el.hidden = true;
      if (slot.lift !== 0) this.lift(slot, 0);
    }
  }

  // ---- build

  private build(stores: readonly StreetStore[]): void {
    this.clear();
    const turn = this.turn;
    const n = stores.length;
    const H = (n / 2) * this.pitch;
    this.half = H;
    this.reach = Math.min(26, H + this.end + 1.5);
    this.tall = 3.4;
    const sign = makeSignCanvas(n, this.signPy);
    this.sign = sign;
    this.trash.add(sign.texture);
    this.trash.add(sign.material);
    const assigned = this.houses.length > 0 ? assignHouseModels(stores.map((s) => s.id), this.houses.length) : [];
    const shadows: ShadowSquare[] = [];
    const kit: HouseKit = {
      trash: this.trash, look: this.lookId, sign: { material: sign.material, layout: sign.layout }, solid: this.solid,
      shadows, model: (name) => this.model(name), houses: this.houses.length > 0,
    };
    const style = { village: this.lookId === 'village', houses: this.houses.length > 0 };
    for (let i = 0; i <= n; i++) {
      const store = stores[i] ?? null;
      const p = this.at(H - i * this.pitch, 0);
      const group = new Group();
      group.position.set(p.x, 0, p.z);
      group.rotation.y = p.yaw;
      const slot: StreetSlot = {
        id: store ? store.id : 'add', group, gx: p.x, gz: p.z, yaw: p.yaw, x: p.x, z: p.z, top: 1.56, lift: 0, inv: null,
        bounds: new Box3(), base: null, map: null, glow: null, meshes: [], pool: null, state: -1,
        el: null as unknown as HTMLElement, button: null as unknown as HTMLElement, count: null, note: null, shown: '',
        px: NaN, py: NaN, ps: NaN,
      };
      makeCard(this.layer, slot, i, store, this.icons, {
        pick: (id) => this.onPick(id),
        enter: (k) => (this.overLabel = k),
        leave: (k) => {
          if (this.overLabel === k) this.overLabel = -1;
        },
      }, this.showing);
      if (store) {
        if (this.houses.length > 0) house(kit, slot, i, store, this.houses[assigned[i]]);
        else front(kit, slot, i, store);
        this.tall = Math.max(this.tall, slot.top);
        drawSign(sign, i, store.name, null, style);
        if (store.logo) {
          loadLogoCanvas(store.logo, (canvas) => {
            if (this.turn !== turn) return;
            drawSign(sign, i, store.name, canvas, style);
            this.logoed.add(i);
          });
        }
      } else {
        lot(kit, slot);
      }
      group.updateMatrix();
      slot.inv = group.matrix.clone().invert();
      this.built.add(group);
      this.slots.push(slot);
    }
    // a name first drawn in a fallback font is drawn again once the page's font is in
    const fonts = (this.layer.ownerDocument as Document & { fonts?: { load(font: string): Promise<unknown> } }).fonts;
    fonts?.load?.(`700 30px ${FONT_STACK}`).then(() => {
      if (this.turn !== turn) return;
      stores.forEach((store, i) => {
        if (!this.logoed.has(i)) drawSign(sign, i, store.name, null, style);
      });
    }, () => {});
    this.furnished = furnish({
      look: this.lookId, trash: this.trash, solid: this.solid, lantern: this.lantern, pitch: this.pitch, end: this.end,
      houses: this.houses.length > 0, model: (name) => this.model(name), at: (s, t) => this.at(s, t),
    }, n, H, shadows);
    for (const o of this.furnished.objects) this.built.add(o);
    this.frame(n, H);
    this.makeMark();
    this.walkers.start(n, H);
    this.built.traverse((o) => {
      o.updateMatrix();
      o.matrixAutoUpdate = false;
    });
    this.built.updateMatrixWorld(true);
  }

  private makeMark(): void {
    const p = this.pitch;
    const ring = roundedRectShape(p - 0.34, 3.9, 0.42);
    ring.holes.push(roundedRectShape(p - 0.49, 3.75, 0.35));
    const lineGeo = new ShapeGeometry(ring, 5).rotateX(-Math.PI / 2).translate(0, 0, 0.38);
    const fillGeo = new ShapeGeometry(roundedRectShape(p - 0.49, 3.75, 0.35), 5).rotateX(-Math.PI / 2).translate(0, 0, 0.38);
    this.trash.add(lineGeo);
    this.trash.add(fillGeo);
    const mark = new Group();
    for (const [g, m] of [[lineGeo, this.markLine], [fillGeo, this.markFill]] as const) {
      const mesh = new Mesh(g, m);
      mesh.renderOrder = 3;
      mark.add(mesh);
    }
    mark.visible = false;
    this.mark = mark;
    this.marked = -1;
    this.built.add(mark);
  }

  /** The shot from the +x side, 0.56 rad up, framing the street (its first eight houses when longer). */
  frame(n: number, H: number): void {
    const far = H + this.end + 0.25;
    const from = far;
    const to = n > 8 ? H - 7.5 * this.pitch : -far;
    const [sin, cos] = [Math.sin(ELEVATION), Math.cos(ELEVATION)];
    let [zmin, zmax, vmin, vmax] = [Infinity, -Infinity, Infinity, -Infinity];
    for (let i = 0; i < 9; i++) {
      const s = from + ((to - from) * i) / 8;
      for (const [t, y] of [[-2.35, this.tall + 3.1], [6.6, -0.7]]) {
        const p = this.at(s, t);
        const v = -p.x * sin + y * cos;
        zmin = Math.min(zmin, p.z);
        zmax = Math.max(zmax, p.z);
        vmin = Math.min(vmin, v);
        vmax = Math.max(vmax, v);
      }
    }
    this.look.target.set((1.5 * cos - (vmin + vmax) / 2) / sin, 1.5, (zmin + zmax) / 2);
    this.look.view = (vmax - vmin) / 2;
    this.look.wide = (zmax - zmin) / 2 + 0.9;
  }

  pointOut(index: number): void {
    const mark = this.mark;
    if (!mark || index === this.marked) return;
    this.marked = index;
    const slot = this.slots[index];
    mark.visible = !!slot;
    if (!slot) return;
    mark.position.set(slot.gx, 0.02, slot.gz);
    mark.rotation.y = slot.yaw;
    mark.updateMatrix();
    mark.updateMatrixWorld(true);
  }

  // ---- pointing

  private readonly local = new Ray();
  private readonly hit = new Vector3();

  private under(ray: Ray): number {
    let best = -1;
    let bestD = Infinity;
    this.slots.forEach((slot, i) => {
      if (!slot.inv) return;
      this.local.copy(ray).applyMatrix4(slot.inv);
      if (!this.local.intersectBox(slot.bounds, this.hit)) return;
      const d = this.hit.distanceToSquared(this.local.origin);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    });
    return best;
  }

  hover(ray: Ray | null | undefined): boolean {
    this.overRay = ray ? this.under(ray) : -1;
    return this.overRay >= 0;
  }

  pick(ray: Ray): string | undefined {
    const i = this.under(ray);
    return i >= 0 ? this.slots[i].id : undefined;
  }

  // ---- each frame

  step(dt: number): void {
    const f = Math.min(1, 12 * dt);
    this.slots.forEach((slot, i) => {
      const target = i === this.overRay || i === this.overLabel ? LIFT : 0;
      if (slot.lift === target) return;
      this.lift(slot, Math.abs(target - slot.lift) <= 0.002 ? target : slot.lift + (target - slot.lift) * f);
    });
    this.walkers.walk(dt);
  }

  private lift(slot: StreetSlot, lift: number): void {
    slot.lift = lift;
    slot.group.position.y = lift;
    slot.group.updateMatrix();
    slot.group.updateMatrixWorld(true);
  }

  private readonly projected = new Vector3();

  place(camera: Camera, width: number, height: number): void {
    const cam = camera as OrthographicCamera;
    const r = (height * (cam.zoom ?? 1)) / ((cam.top ?? 1) - (cam.bottom ?? -1));
    const scale = Math.round(Math.min(1.3, Math.max(0.92, r / 34)) * 100) / 100;
    const spacing = r * this.pitch;
    const tight = spacing / scale < 128;
    if (tight !== this.tight) {
      this.tight = tight;
      this.slots.forEach((slot, i) => {
        if (i % 2 === 1) slot.el.classList.toggle('up', tight);
      });
    }
    const room = Math.round(Math.min(148, Math.max(52, (tight ? 1.6 : 1) * (spacing / scale) - 32)));
    if (room !== this.room) {
      this.room = room;
      this.layer.style.setProperty('--lot-room', `${room}px`);
      this.layer.classList.toggle('lots-narrow', room < 96);
    }
    for (const slot of this.slots) {
      this.projected.set(slot.x, slot.top + slot.lift, slot.z).project(camera);
      const px = Math.round(((this.projected.x + 1) / 2) * width * 10) / 10;
      const py = Math.round(((1 - this.projected.y) / 2) * height * 10) / 10;
      if (px === slot.px && py === slot.py && scale === slot.ps) continue;
      slot.px = px;
      slot.py = py;
      slot.ps = scale;
      slot.el.style.transform = `translate(${px}px, ${py}px) scale(${scale})`;
    }
  }

  // ---- ending

  private clear(): void {
    this.turn += 1;
    this.built.clear();
    this.trash.dispose();
    this.trash = new DisposableStore();
    for (const slot of this.slots) slot.el.remove();
    this.slots = [];
    this.sign = null;
    this.logoed.clear();
    this.overRay = this.overLabel = -1;
    this.mark = null;
    this.marked = -1;
    this.tight = false;
  }

  dispose(): void {
    this.clear();
    this.key = NO_KEY;
    for (const m of [this.solid, this.lantern, this.clay, this.markLine, this.markFill] as Material[]) m.dispose();
    this.wardrobe.dispose();
    this.walkers.dispose();
    this.root.removeFromParent();
  }
}

