// What each place on the street is built from: the plain shop front (one
// shared geometry painted through two 8 × 1 palette textures), a model house
// with its hanging sign and light pool, and the empty plot for adding a store.
import {
  Box3, BoxGeometry, CylinderGeometry, DataTexture, ExtrudeGeometry, type Material, Mesh, MeshStandardMaterial, type Object3D,
  PlaneGeometry, RGBAFormat, SRGBColorSpace, Shape, Vector3, NearestFilter, type BufferGeometry,
} from 'three';
import { RoundedBoxGeometry } from 'three/examples/jsm/geometries/RoundedBoxGeometry.js';
import type { LookId } from '../data/types';
import { brandPalette } from '../toolkit/brand';
import { lightMaterials } from './street-lights';
import type { DisposableStore } from '../base/lifecycle';
import { GeometryMerger } from './street-merger';
import { FRONT_SLOTS as S, frontPalette, paintTexels } from './street-palette';
import { type SignLayout, plateGeometry } from './street-sign';
import type { HouseModel, ShadowSquare, StreetSlot } from './street-slot';
import { type Panes, houseVariant } from './street-wearing';

const rounded = (w: number, h: number, d: number, r: number, segments = 2) => new RoundedBoxGeometry(w, h, d, segments, r);

/** A rounded-rectangle outline centred on the origin, with quadratic corners. */
export function roundedRectShape(w: number, h: number, r: number): Shape {
  const [x, y] = [-w / 2, -h / 2];
  const s = new Shape();
  s.moveTo(x + r, y);
  s.lineTo(x + w - r, y);
  s.quadraticCurveTo(x + w, y, x + w, y + r);
  s.lineTo(x + w, y + h - r);
  s.quadraticCurveTo(x + w, y + h, x + w - r, y + h);
  s.lineTo(x + r, y + h);
  s.quadraticCurveTo(x, y + h, x, y + h - r);
  s.lineTo(x, y + r);
  s.quadraticCurveTo(x, y, x + r, y);
  return s;
}

function pill(): ExtrudeGeometry {
  const s = new Shape();
  s.moveTo(-0.65, -0.3);
  s.lineTo(0.65, -0.3);
  s.absarc(0.65, 0, 0.3, -Math.PI / 2, Math.PI / 2, false);
  s.lineTo(-0.65, 0.3);
  s.absarc(-0.65, 0, 0.3, Math.PI / 2, (3 * Math.PI) / 2, false);
  return new ExtrudeGeometry(s, { depth: 0.12, curveSegments: 6, bevelEnabled: false });
}

let frontShared: BufferGeometry | undefined;
let awningShared: BufferGeometry | undefined;
let plotShared: BufferGeometry | undefined;

/** The body, door, window and sign board of a plain front; made once for the page. */
export function frontGeometry(): BufferGeometry {
  if (frontShared) return frontShared;
  const m = new GeometryMerger();
  const box = (w: number, h: number, d: number) => new BoxGeometry(w, h, d);
  m.add(rounded(2.8, 3.4, 2.4, 0.28), S.wall, 0, 1.7, 0)
    .add(box(2.18, 0.05, 1.78), S.roof, 0, 3.404, 0)
    .add(box(1.08, 0.1, 0.42), S.step, -0.68, 0.05, 1.4)
    .add(box(0.92, 1.9, 0.1), S.frames, -0.68, 0.95, 1.22)
    .add(box(0.7, 1.64, 0.1), S.door, -0.68, 0.94, 1.235)
    .add(box(0.46, 0.92, 0.1), S.glass, -0.68, 1.2, 1.247)
    .add(box(0.05, 0.28, 0.06), S.frames, -0.39, 0.95, 1.3)
    .add(box(1.24, 1.3, 0.1), S.frames, 0.52, 1.25, 1.22)
    .add(box(1.04, 1.1, 0.1), S.glass, 0.52, 1.25, 1.235)
    .add(box(0.05, 1.1, 0.1), S.frames, 0.52, 1.25, 1.247)
    .add(box(1.38, 0.08, 0.22), S.step, 0.52, 0.57, 1.29)
    .add(pill(), S.door, 0, 2.86, 1.2);
  frontShared = m.done();
  return frontShared;
}

/** The striped awning with its scallops; made once for the page. */
export function awningGeometry(): BufferGeometry {
  if (awningShared) return awningShared;
  const m = new GeometryMerger();
  const stripe = (x: number) => (Math.min(4, Math.max(0, Math.floor((x + 1.35) / 0.54))) % 2 === 1 ? S.stripe2 : S.stripe);
  const a = 0.5;
  const board = new BoxGeometry(2.7, 0.05, 0.62, 5, 1, 1).rotateX(a);
  // cut into its stripes while it is still centred on x 0
  m.add(board, stripe, 0, 2.46 - 0.31 * Math.sin(a), 1.2 + 0.31 * Math.cos(a));
  for (let k = 0; k < 5; k++) {
    const scallop = new CylinderGeometry(0.27, 0.27, 0.05, 6, 1, false, -Math.PI / 2, Math.PI).rotateX(Math.PI / 2).scale(1, 0.7, 1);
    m.add(scallop, k % 2 === 1 ? S.stripe2 : S.stripe, (k - 2) * 0.54,
      2.46 - 2 * 0.31 * Math.sin(a) + 0.012, 1.2 + 2 * 0.31 * Math.cos(a) - 0.02);
  }
  awningShared = m.done();
  return awningShared;
}

/** The plot without models: a slab and an upright plus sign; made once for the page. */
export function plotGeometry(): BufferGeometry {
  if (plotShared) return plotShared;
  plotShared = new GeometryMerger()
    .add(rounded(2.6, 0.14, 2.2, 0.06), '#f2b896', 0, 0.07, 0)
    .add(rounded(0.64, 0.15, 0.15, 0.06), '#9a97a0', 0, 0.98, 0)
    .add(rounded(0.15, 0.64, 0.15, 0.06), '#9a97a0', 0, 0.98, 0)
    .done();
  return plotShared;
}

/** What the house makers share during one build of the street. */
export interface HouseKit {
  trash: DisposableStore;
  look: LookId;
  sign: { material: Material; layout: SignLayout };
  solid: Material;
  shadows: ShadowSquare[];
  /** A model of the look (already with the look's prefix), or undefined. */
  model(name: string): Object3D | undefined;
  /** Whether the street has house models. */
  houses: boolean;
}

function own<T extends { dispose(): void }>(kit: HouseKit, thing: T): T {
  kit.trash.add(thing);
  return thing;
}

/** A flat sign face showing cell `index`. */
export function plate(kit: HouseKit, index: number, w: number, h: number): Mesh {
  const mesh = new Mesh(own(kit, plateGeometry(index, w, h, kit.sign.layout)), kit.sign.material);
  mesh.receiveShadow = true;
  return mesh;
}

function paletteTexture(fill: number): DataTexture {
  const t = new DataTexture(new Uint8Array(32).fill(fill), 8, 1, RGBAFormat);
  t.colorSpace = SRGBColorSpace;
  t.magFilter = NearestFilter;
  t.minFilter = NearestFilter;
  t.generateMipmaps = false;
  t.needsUpdate = true;
  return t;
}

/** A slot's ground point in the scene, moved `dx` along its house's x. */
function along(slot: StreetSlot, dx: number): { x: number; z: number } {
  return { x: slot.gx + dx * Math.cos(slot.yaw), z: slot.gz - dx * Math.sin(slot.yaw) };
}

export function front(kit: HouseKit, slot: StreetSlot, index: number, store: { color?: string | null }): void {
  slot.top = 3.64;
  slot.bounds.min.set(-1.4, 0, -1.2);
  slot.bounds.max.set(1.4, 3.4, 1.8);
  slot.base = frontPalette(store, index, kit.look);
  slot.map = own(kit, paletteTexture(255));
  slot.glow = own(kit, paletteTexture(0));
  const material = own(kit, new MeshStandardMaterial({
    map: slot.map, emissiveMap: slot.glow, emissive: '#ffffff', emissiveIntensity: 0.6, roughness: 1, metalness: 0,
  }));
  const body = new Mesh(frontGeometry(), material);
  body.receiveShadow = true;
  const awning = new Mesh(awningGeometry(), material);
  awning.castShadow = awning.receiveShadow = true;
  const face = plate(kit, index, 1.68, 0.42);
  face.position.set(0, 2.86, 1.326);
  slot.group.add(body, awning, face);
  kit.shadows.push({ x: slot.gx, z: slot.gz, yaw: slot.yaw, w: 3.8, d: 3.4 });
}

export function house(kit: HouseKit, slot: StreetSlot, index: number, store: { color?: string | null }, model: HouseModel): void {
  const copy = model.model.clone();
  copy.scale.multiplyScalar(model.k);
  copy.position.set(-0.6, 0, 0);
  copy.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh || Array.isArray(mesh.material)) return;
    mesh.castShadow = mesh.receiveShadow = true;
    slot.meshes.push({ mesh, lit: mesh.material });
  });
  const { w, h, d } = model;
  const xs = -0.6 + w / 2 - 0.2 + 0.75;
  const zs = d / 2 + 0.34;
  const board = brandPalette(store.color, kit.look)?.base ?? '#7b553c';
  const box = (a: number, b: number, c: number) => new BoxGeometry(a, b, c);
  const post = new Mesh(own(kit, new GeometryMerger()
    .add(box(0.26, 0.09, 0.26), '#5e4030', xs, 0.045, zs - 0.1)
    .add(box(0.11, 2.44, 0.11), '#5e4030', xs, 1.22, zs - 0.1)
    .add(box(0.19, 0.06, 0.19), '#7b553c', xs, 2.47, zs - 0.1)
    .add(box(1.72, 0.09, 0.09), '#5e4030', xs, 2.3, zs - 0.02)
    .add(box(0.03, 0.215, 0.03), '#3d3533', xs - 0.52, 2.1625, zs)
    .add(box(0.03, 0.215, 0.03), '#3d3533', xs + 0.52, 2.1625, zs)
    .add(rounded(1.5, 0.66, 0.08, 0.035), board, xs, 1.74, zs)
    .done()), kit.solid);
  post.castShadow = post.receiveShadow = true;
  const face = plate(kit, index, 1.38, 0.54);
  face.position.set(xs, 1.74, zs + 0.043);
  const pool = new Mesh(own(kit, new PlaneGeometry(3.2, 2.6)), lightMaterials().glowPool);
  pool.rotation.x = -Math.PI / 2;
  pool.position.set(-0.6, 0.016, d / 2 + 0.7);
  pool.renderOrder = 2;
  pool.visible = false;
  slot.pool = pool;
  slot.group.add(copy, post, face, pool);
  const centre = along(slot, -0.6);
  slot.x = centre.x;
  slot.z = centre.z;
  slot.top = h + 0.3;
  slot.bounds.min.set(-0.6 - w / 2, 0, -d / 2);
  slot.bounds.max.set(xs + 0.75, h, zs + 0.1);
  kit.shadows.push({ ...centre, yaw: slot.yaw, w: w + 0.9, d: d + 0.9 });
}

/** The "Add a store" plot: the look's plot model, else a lawn with the look's board, else a slab with a plus. */
export function lot(kit: HouseKit, slot: StreetSlot): void {
  const plotModel = kit.houses ? kit.model('plot') : undefined;
  const boardModel = kit.houses ? kit.model('board') : undefined;
  if (plotModel) {
    const copy = plotModel.clone();
    const size = sizeOf(copy);
    copy.scale.multiplyScalar(2.7 / Math.max(size.x, size.z, 1e-6));
    shadowsOn(copy);
    slot.group.add(copy);
    slot.top = 1.2;
    slot.bounds.min.set(-1.45, 0, -1.2);
    slot.bounds.max.set(1.45, 1.2, 1.2);
  } else if (boardModel) {
    const ground = new Mesh(own(kit, new GeometryMerger()
      .add(rounded(2.9, 0.1, 2.4, 0.05), '#cdbfa8', 0, 0.05, 0)
      .add(rounded(2.66, 0.1, 2.16, 0.05), '#a9c088', 0, 0.085, 0)
      .done()), kit.solid);
    ground.receiveShadow = true;
    const board = boardModel.clone();
    board.scale.multiplyScalar(1.18);
    board.position.set(0, 0.13, 0.1);
    board.rotation.y = 0.16;
    shadowsOn(board);
    slot.group.add(ground, board);
    slot.top = 1.78;
    slot.bounds.min.set(-1.45, 0, -1.2);
    slot.bounds.max.set(1.45, 1.6, 1.2);
  } else {
    const mesh = new Mesh(plotGeometry(), kit.solid);
    mesh.receiveShadow = true;
    slot.group.add(mesh);
    slot.bounds.min.set(-1.3, 0, -1.1);
    slot.bounds.max.set(1.3, 1.4, 1.1);
  }
}

function sizeOf(o: Object3D): Vector3 {
  return new Box3().setFromObject(o).getSize(new Vector3());
}

export function shadowsOn(o: Object3D): void {
  o.traverse((c) => {
    if ((c as Mesh).isMesh) c.castShadow = c.receiveShadow = true;
  });
}

/** Gives a house the look of its state: the front's texels, or the model's variant materials and pool. */
export function paint(slot: StreetSlot, wearing: (m: Material, level: number) => Material): void {
  const level = slot.state === 2 ? 2 : slot.state === 1 ? 1 : 0;
  if (slot.base && slot.map && slot.glow) {
    paintTexels(slot.base, level, slot.map.image.data as Uint8Array, slot.glow.image.data as Uint8Array);
    slot.map.needsUpdate = true;
    slot.glow.needsUpdate = true;
  }
  for (const { mesh, lit } of slot.meshes) mesh.material = wearing(lit, level);
  if (slot.pool) slot.pool.visible = level === 2;
}

/** The variant cache of one street: one copy per material and level. */
export function makeWardrobe(panes: Panes): { wearing(m: Material, level: number): Material; dispose(): void } {
  const worn = new Map<Material, Material[]>();
  return {
    wearing(m, level) {
      let row = worn.get(m);
      if (!row) worn.set(m, (row = []));
      return (row[level] ??= houseVariant(m, level, panes));
    },
    dispose() {
      for (const row of worn.values()) for (const v of row) v?.dispose();
      worn.clear();
    },
  };
}
