// The shown store's identity and the shopping bag that carries it: the bag
// wears the brand colour and the logo (or the store's initial). The bags'
// materials are shared, so they are repainted only when a bag is asked for a
// store, logo, colour, look or bag kind other than the last one painted.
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

let paintedKey: string | null = null;

let bagModel: Object3D | null = null;
let modelBag: Group | null = null;
let modelBagBody: MeshStandardMaterial | null = null;
let modelLogo: { drawing: Drawing; texture: CanvasTexture; material: MeshStandardMaterial } | null = null;

let builtBag: { geometry: BufferGeometry; drawing: Drawing; texture: CanvasTexture; material: MeshStandardMaterial } | null = null;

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

/** Paints every bag with the store's palette and its logo, or its initial without one. */
function redrawBrand(store: Readonly<StoreIdentity>, logo: HTMLCanvasElement | null): void {
  const p = brandPalette(store.color);
  if (modelBagBody && modelLogo) {
    modelBagBody.color.set(p?.base ?? '#ead6b4');
    modelBagBody.emissive.set(p?.base ?? '#ead6b4');
    const { ctx } = modelLogo.drawing;
    ctx.clearRect(0, 0, 64, 64);
    if (logo) {
      roundRect(ctx, 3, 3, 58, 58, 8, '#ffffff');
      drawContain(ctx, logo, 9, 9, 46, 46);
    } else {
      drawInitial(ctx, storeInitial(store), p?.dark ?? '#8a6a58', 44);
    }
    modelLogo.texture.needsUpdate = true;
  }
  if (builtBag) {
    const { ctx } = builtBag.drawing;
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
    builtBag.texture.needsUpdate = true;
  }
}

// Repaints the bags when anything they show differs from the last painting.
function paintBags(store: Readonly<StoreIdentity>, look: LookId): void {
  const key = [store.name, store.logo ?? '', store.color ?? '', look, modelBag ? 'model' : 'built'].join('\n');
  if (key === paintedKey && (modelBag || builtBag)) return;
  paintedKey = key;
  redrawBrand(store, null);
  if (store.logo) {
    loadLogoCanvas(store.logo, (canvas) => {
      if (paintedKey === key) redrawBrand(store, canvas);
    });
  }
}

function srgbTexture(canvas: HTMLCanvasElement): CanvasTexture {
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

function modelLogoParts(): NonNullable<typeof modelLogo> {
  if (!modelLogo) {
    const drawing = newDrawing(64, 64);
    const texture = srgbTexture(drawing.canvas);
    const material = new MeshStandardMaterial({
      map: texture, transparent: true, roughness: 1, metalness: 0,
      polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2,
    });
    modelLogo = { drawing, texture, material };
  }
  return modelLogo;
}

// Prepares the bag made from the village "paper-bag" model, or none to build bags from boxes.
function useBagModel(next: Object3D | null): void {
  if (next === bagModel) return;
  bagModel = next;
  modelBag = null;
  modelBagBody = null;
  paintedKey = null;
  if (!next) return;
  const bag = next.clone();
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
  modelBagBody = body;
  const { material } = modelLogoParts();
  const group = new Group().add(bag);
  for (const side of [1, -1]) {
    const plane = new Mesh(unitPlane(), material);
    plane.scale.setScalar(0.155);
    plane.position.set(0, bag.position.y + 0.15, 0.09 * side);
    plane.rotation.set(-0.09, side < 0 ? Math.PI : 0, 0, 'YXZ');
    group.add(plane);
  }
  modelBag = group;
}

function makeBuiltBag(): NonNullable<typeof builtBag> {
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
  const geometry = mergeGeometries([body, handle]);
  body.dispose();
  handle.dispose();
  const drawing = newDrawing(128, 64);
  const texture = srgbTexture(drawing.canvas);
  const material = new MeshStandardMaterial({ map: texture, roughness: 1, metalness: 0 });
  return { geometry, drawing, texture, material };
}

/** A new shopping bag of that kind for a figure's hand; its origin is the hand and it hangs below. */
export function makeBagMesh(kind: BagKind): Object3D {
  useBagModel(kind.model);
  if (!modelBag && !builtBag) {
    builtBag = makeBuiltBag();
    paintedKey = null;
  }
  paintBags(kind.identity, kind.look);
  if (modelBag) return modelBag.clone();
  const built = builtBag!;
  const mesh = new Mesh(built.geometry, built.material);
  mesh.castShadow = true;
  return mesh;
}

/** The built bag's canvas texture, so a caller can tell when it was repainted (tests). */
export function builtBagTexture(): CanvasTexture | null {
  return builtBag?.texture ?? null;
}

/** The model bag's logo texture (tests). */
export function modelBagLogoTexture(): CanvasTexture | null {
  return modelBag ? modelLogo?.texture ?? null : null;
}

/** Back to no bags made (tests). */
export function dropStoreIdentity(): void {
  paintedKey = null;
  bagModel = null;
  modelBag = null;
  modelBagBody = null;
  builtBag = null;
}
