// The shown store's identity and the shopping bag that carries it: the bag
// wears the brand colour and the logo (or the store's initial). Each kind of
// bag (store, look, model) has its own canvas and materials, shared by the
// bags of that kind and freed with the last of them, so a bag of one kind
// never repaints another's.
import {
  BoxGeometry, BufferGeometry, CanvasTexture, Group, Mesh, MeshStandardMaterial, SRGBColorSpace, type Material, type Object3D,
} from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import type { LookId, StoreRecord } from '../data/types';
import { FONT_STACK } from '../data/vocabulary';
import { brandPalette } from './brand';
import { newDrawing, type Drawing } from './canvas';
import { drawContain, loadLogoCanvas } from './logos';
import { unitPlane } from './unit-plane';

/** What the shop reads of the shown store. */
export type StoreIdentity = Partial<Pick<StoreRecord, 'logo' | 'color' | 'domain' | 'handle'>> & { name: string };

/** The identity a shop is built for when no store is given. */
export const DEFAULT_IDENTITY: Readonly<StoreIdentity> = Object.freeze({ name: 'My store' });

/** What a bag is made for: the build's store and look, and the look's bag model (none: bags of boxes). */
export interface BagKind {
  readonly identity: Readonly<StoreIdentity>;
  readonly look: LookId;
  readonly model: Object3D | null;
}

/** A plain bag of boxes for the default store. */
export const PLAIN_BAG: BagKind = Object.freeze({ identity: DEFAULT_IDENTITY, look: 'soft-clay', model: null });

/** One bag kind's own paint: its canvas, texture and materials, and how many bags wear it. */
interface BagPaint {
  readonly key: string;
  /** A bag to clone: the kind's model dressed in its materials, or the built bag's mesh. */
  readonly template: Object3D;
  readonly drawing: Drawing;
  readonly texture: CanvasTexture;
  readonly materials: readonly Material[];
  wearers: number;
}

// The kinds in wear, each made at its first bag and freed with its last.
const paints = new Map<string, BagPaint>();
const paintOf = new WeakMap<Object3D, BagPaint>();
// The built bag's shape is the same for every kind; made once for the page.
let builtGeometry: BufferGeometry | null = null;
// A model's own id, so two models of one name paint apart.
const modelIds = new WeakMap<Object3D, number>();
let nextModelId = 1;

/** The upper-cased first character of the trimmed name, "S" when it is empty. */
export function storeInitial(store: Pick<StoreIdentity, 'name'>): string {
  const name = String(store.name ?? '').trim();
  return name ? [...name][0].toUpperCase() : 'S';
}

function roundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number, fill: string): void {
  ctx.fillStyle = fill;
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, r);
  ctx.fill();
}

function drawInitial(ctx: CanvasRenderingContext2D, text: string, colour: string, px: number): void {
  ctx.fillStyle = colour;
  ctx.font = `700 ${px}px ${FONT_STACK}`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(text, 32, 36);
}

/** Paints a kind's bags with the store's palette and its logo, or its initial without one. */
function paintModelBag(body: MeshStandardMaterial, drawing: Drawing, texture: CanvasTexture, kind: BagKind, logo: HTMLCanvasElement | null): void {
  const store = kind.identity;
  const p = brandPalette(store.color, kind.look);
  body.color.set(p?.base ?? '#ead6b4');
  body.emissive.set(p?.base ?? '#ead6b4');
  const { ctx } = drawing;
  ctx.clearRect(0, 0, 64, 64);
  if (logo) {
    roundRect(ctx, 3, 3, 58, 58, 8, '#ffffff');
    drawContain(ctx, logo, 9, 9, 46, 46);
  } else {
    drawInitial(ctx, storeInitial(store), p?.dark ?? '#8a6a58', 44);
  }
  texture.needsUpdate = true;
}

function paintBuiltBag(drawing: Drawing, texture: CanvasTexture, kind: BagKind, logo: HTMLCanvasElement | null): void {
  const store = kind.identity;
  const p = brandPalette(store.color, kind.look);
  const { ctx } = drawing;
  ctx.fillStyle = p?.base ?? '#e3c9a0';
  ctx.fillRect(0, 0, 64, 64);
  ctx.fillStyle = p?.dark ?? '#d2b78c';
  ctx.fillRect(64, 0, 64, 32);
  ctx.fillStyle = p?.dark ?? '#b9966a';
  ctx.fillRect(64, 32, 64, 32);
  if (logo) {
    roundRect(ctx, 8, 12, 48, 44, 6, '#ffffff');
    drawContain(ctx, logo, 12, 16, 40, 36);
  } else {
    drawInitial(ctx, storeInitial(store), p ? '#ffffff' : '#8a6a58', 40);
  }
  texture.needsUpdate = true;
}

function srgbTexture(canvas: HTMLCanvasElement): CanvasTexture {
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

function kindKey(kind: BagKind): string {
  const { identity: store, look, model } = kind;
  let model_ = 'built';
  if (model) {
    if (!modelIds.has(model)) modelIds.set(model, nextModelId++);
    model_ = `model ${modelIds.get(model)}`;
  }
  return [store.name, store.logo ?? '', store.color ?? '', look, model_].join('\n');
}

// The village "paper-bag" model dressed for one kind: its body in the brand colour, the logo on both sides.
function modelBagPaint(key: string, model: Object3D): Omit<BagPaint, 'wearers'> & { body: MeshStandardMaterial } {
  const bag = model.clone();
  bag.updateMatrixWorld(true);
  let top = 0;
  bag.traverse((o) => {
    if (o instanceof Mesh) {
      o.geometry.computeBoundingBox();
      top = Math.max(top, o.geometry.boundingBox!.clone().applyMatrix4(o.matrixWorld).max.y);
    }
  });
  // The bag's top sits 0.03 above the hand that holds it.
  bag.position.y -= top - 0.03;
  let body: MeshStandardMaterial | null = null;
  bag.traverse((o) => {
    if (!(o instanceof Mesh)) return;
    if (!body) {
      const first = (Array.isArray(o.material) ? o.material[0] : o.material) as Material;
      body = first instanceof MeshStandardMaterial ? first.clone() : new MeshStandardMaterial({ roughness: 1, metalness: 0 });
    }
    o.material = body;
    o.castShadow = true;
  });
  const drawing = newDrawing(64, 64);
  const texture = srgbTexture(drawing.canvas);
  const logo = new MeshStandardMaterial({
    map: texture, transparent: true, roughness: 1, metalness: 0,
    polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2,
  });
  const template = new Group().add(bag);
  for (const side of [1, -1]) {
    const plane = new Mesh(unitPlane(), logo);
    plane.scale.setScalar(0.155);
    plane.position.set(0, bag.position.y + 0.15, 0.09 * side);
    plane.rotation.set(-0.09, side < 0 ? Math.PI : 0, 0, 'YXZ');
    template.add(plane);
  }
  const bodyMaterial = body ?? new MeshStandardMaterial({ roughness: 1, metalness: 0 });
  return { key, template, drawing, texture, materials: [bodyMaterial, logo], body: bodyMaterial };
}

function builtBagGeometry(): BufferGeometry {
  if (builtGeometry) return builtGeometry;
  const body = new BoxGeometry(0.3, 0.34, 0.14).translate(0, -0.2, 0);
  const uv = body.getAttribute('uv');
  // Faces run +x, -x, +y, -y, +z, -z with four corners each: front and back take the canvas's left half.
  for (let i = 0; i < uv.count; i++) {
    if (i >= 16) uv.setX(i, uv.getX(i) / 2);
    else uv.setXY(i, 0.75, 0.75);
  }
  const handle = new BoxGeometry(0.16, 0.1, 0.02).translate(0, 0.01, 0);
  const huv = handle.getAttribute('uv');
  for (let i = 0; i < huv.count; i++) huv.setXY(i, 0.75, 0.25);
  builtGeometry = mergeGeometries([body, handle]);
  body.dispose();
  handle.dispose();
  return builtGeometry;
}

// A kind's paint, made and painted on its first bag; the logo is painted on when it arrives.
function paintFor(kind: BagKind): BagPaint {
  const key = kindKey(kind);
  const worn = paints.get(key);
  if (worn) return worn;
  const store = kind.identity;
  let paint: BagPaint;
  let repaint: (logo: HTMLCanvasElement | null) => void;
  if (kind.model) {
    const made = modelBagPaint(key, kind.model);
    paint = { ...made, wearers: 0 };
    repaint = (logo) => paintModelBag(made.body, made.drawing, made.texture, kind, logo);
  } else {
    const drawing = newDrawing(128, 64);
    const texture = srgbTexture(drawing.canvas);
    const material = new MeshStandardMaterial({ map: texture, roughness: 1, metalness: 0 });
    const mesh = new Mesh(builtBagGeometry(), material);
    mesh.castShadow = true;
    paint = { key, template: mesh, drawing, texture, materials: [material], wearers: 0 };
    repaint = (logo) => paintBuiltBag(drawing, texture, kind, logo);
  }
  paints.set(key, paint);
  repaint(null);
  if (store.logo) {
    loadLogoCanvas(store.logo, (canvas) => {
      if (paints.get(key) === paint) repaint(canvas);
    });
  }
  return paint;
}

/** A new shopping bag of that kind for a figure's hand; its origin is the hand and it hangs below. */
export function makeBagMesh(kind: BagKind): Object3D {
  const paint = paintFor(kind);
  const bag = paint.template.clone();
  paint.wearers++;
  paintOf.set(bag, paint);
  return bag;
}

/** Gives a bag back; the last bag of its kind frees the kind's canvas, texture and materials. */
export function releaseBag(bag: Object3D): void {
  const paint = paintOf.get(bag);
  if (!paint) return;
  paintOf.delete(bag);
  if (--paint.wearers > 0) return;
  paints.delete(paint.key);
  paint.texture.dispose();
  for (const m of paint.materials) m.dispose();
}

/** The canvas texture a bag wears, so a caller can tell when it was repainted (tests). */
export function bagTexture(bag: Object3D): CanvasTexture | null {
  return paintOf.get(bag)?.texture ?? null;
}

/** How many bag kinds are in wear (tests: none may outlive its last bag). */
export function bagKindsInWear(): number {
  return paints.size;
}

/** Back to no bags made (tests). */
export function dropStoreIdentity(): void {
  for (const paint of paints.values()) {
    paint.texture.dispose();
    for (const m of paint.materials) m.dispose();
  }
  paints.clear();
}
