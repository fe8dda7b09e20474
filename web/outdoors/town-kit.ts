// What one build of the town works with: its seeded generator, the twelve
// instance batches every piece goes into, the doorstep spots found for
// townsfolk, and the look's models. Also the facade frame the house builder
// places its pieces in, and the town's disposal.
import {
  BoxGeometry, ConeGeometry, CylinderGeometry, Euler, ExtrudeGeometry, Matrix4, MeshBasicMaterial,
  MeshStandardMaterial, PlaneGeometry, Quaternion, Shape, SphereGeometry, Vector3, type Object3D, type Texture,
} from 'three';
import { RoundedBoxGeometry } from 'three/examples/jsm/geometries/RoundedBoxGeometry.js';
import type { Material, Mesh } from 'three';
import type { LookId } from '../data/types';
import type { ModelSet, PersonModel } from '../toolkit/models';
import { seededRandom } from '../toolkit/random';
import { addWindowGlow } from '../toolkit/glow';
import { InstancedBatch } from './instanced-batch';
import { makeBlobTexture, makeTownPattern, type TownPattern } from './town-patterns';

export const TOWN_SEED = 11;
// Segment counts kept low: the town is a backdrop of thousands of pieces, and
// on a software renderer its triangles would otherwise outweigh the shop.
const ROUNDED_SEGMENTS = 1;
const SPHERE_SEGMENTS = [10, 7] as const;
const FOLIAGE_SEGMENTS = [8, 6] as const;
const ARCH_SEGMENTS = 6;
/** A box at least this thick every way is drawn rounded. */
export const SOLID_MIN = 0.26;

/** A place where a townsperson figure may stand. */
export interface FolkSpot {
  x: number;
  y: number;
  z: number;
  yaw: number;
  pose: string;
}

export interface TownBatches {
  boxes: InstancedBatch;
  rounded: InstancedBatch;
  cylinders: InstancedBatch;
  cones: InstancedBatch;
  arches: InstancedBatch;
  spheres: InstancedBatch;
  shadows: InstancedBatch;
  roofs: InstancedBatch;
  awnings: InstancedBatch;
  lit: InstancedBatch;
  glass: InstancedBatch;
  foliage: InstancedBatch;
}

export type BatchName = keyof TownBatches;

/** The order the batches' meshes go into the town (shadows first, drawn before the rest). */
export const BATCH_ORDER: readonly BatchName[] = Object.freeze([
  'shadows', 'spheres', 'boxes', 'rounded', 'cylinders', 'cones', 'arches', 'roofs', 'awnings', 'lit', 'glass', 'foliage',
]);

export interface TownKit {
  draw: () => number;
  village: boolean;
  models: ModelSet['props'] | null;
  shoppers: readonly PersonModel[];
  spots: FolkSpot[];
  houseModels: Object3D[];
  batches: TownBatches;
  /** Model copies made for this build (trees, lamps, houses), in the order made. */
  copies: Object3D[];
}

const HOUSE_MODELS = ['house-1', 'house-2', 'house-3', 'house-4', 'house-5', 'house-6'];

function plain(): MeshStandardMaterial {
  return new MeshStandardMaterial({ color: '#fff', roughness: 0.95, metalness: 0 });
}

function patterned(kind: TownPattern, rx: number, ry: number, roughness: number): MeshStandardMaterial {
  const map = makeTownPattern(kind);
  map.repeat.set(rx, ry);
  return new MeshStandardMaterial({ color: '#fff', map, roughness, metalness: 0 });
}

/** A half disc of radius 0.5, flat side down at y 0, 1 deep and centred in depth. */
function archGeometry(): ExtrudeGeometry {
  const shape = new Shape();
  shape.moveTo(0.5, 0);
  shape.absarc(0, 0, 0.5, 0, Math.PI, false);
  shape.lineTo(0.5, 0);
  const g = new ExtrudeGeometry(shape, { depth: 1, bevelEnabled: false, curveSegments: ARCH_SEGMENTS });
  g.translate(0, 0, -0.5);
  return g;
}

/** A gable prism one unit each way, its base at y 0 and its ridge along x. */
function roofGeometry(): ExtrudeGeometry {
  const shape = new Shape();
  shape.moveTo(-0.5, 0);
  shape.lineTo(0.5, 0);
  shape.lineTo(0, 1);
  shape.lineTo(-0.5, 0);
  const g = new ExtrudeGeometry(shape, { depth: 1, bevelEnabled: false });
  g.translate(0, 0, -0.5);
  g.rotateY(Math.PI / 2);
  return g;
}

function flatSquare(): PlaneGeometry {
  const g = new PlaneGeometry(1, 1);
  g.rotateX(-Math.PI / 2);
  return g;
}

export function makeTownBatches(): TownBatches {
  const shared = plain();
  const b = (g: ConstructorParameters<typeof InstancedBatch>[0], m: Material = shared) => new InstancedBatch(g, m);
  return {
    boxes: b(new BoxGeometry(1, 1, 1)),
    rounded: b(new RoundedBoxGeometry(1, 1, 1, ROUNDED_SEGMENTS, 0.085)),
    cylinders: b(new CylinderGeometry(0.5, 0.5, 1, 20)),
    cones: b(new ConeGeometry(0.5, 1, 20)),
    arches: b(archGeometry()),
    spheres: b(new SphereGeometry(1, ...SPHERE_SEGMENTS)),
    shadows: b(flatSquare(), new MeshBasicMaterial({
      color: '#fff', map: makeBlobTexture(), transparent: true, opacity: 0.34, depthWrite: false,
    })),
    roofs: b(roofGeometry(), patterned('tiles', 2.2, 1.4, 0.9)),
    awnings: b(new BoxGeometry(1, 1, 1), patterned('stripes', 5, 1, 0.9)),
    lit: b(new BoxGeometry(1, 1, 1), new MeshBasicMaterial({ color: '#fff', fog: false })),
    glass: b(new BoxGeometry(1, 1, 1), new MeshStandardMaterial({ color: '#fff', roughness: 0.25, metalness: 0 })),
    foliage: b(new SphereGeometry(1, ...FOLIAGE_SEGMENTS), patterned('leaves', 5, 3, 0.95)),
  };
}

/** A fresh kit: generator seeded with 11, empty batches and spots; house models get their window glow. */
export function makeTownKit(look: LookId, models: ModelSet | null | undefined, shoppers?: readonly PersonModel[] | null): TownKit {
  const props = models?.props ?? null;
  const houseModels: Object3D[] = [];
  for (const name of HOUSE_MODELS) {
    const m = props?.get(name);
    if (m) houseModels.push(m);
  }
  for (const m of houseModels) addWindowGlow(m);
  return {
    draw: seededRandom(TOWN_SEED),
    village: look === 'village',
    models: props,
    shoppers: shoppers ?? [],
    spots: [],
    houseModels,
    batches: makeTownBatches(),
    copies: [],
  };
}

export function pick<T>(kit: TownKit, list: readonly T[]): T {
  return list[Math.floor(kit.draw() * list.length)];
}

export function chance(kit: TownKit, p: number): boolean {
  return kit.draw() < p;
}

/** A box piece: rounded when thick enough every way, else a plain box. */
export function solid(kit: TownKit, colour: string, sx: number, sy: number, sz: number, x: number, y: number, z: number): void {
  const batch = Math.min(sx, sy, sz) >= SOLID_MIN ? kit.batches.rounded : kit.batches.boxes;
  batch.put(colour, sx, sy, sz, x, y, z);
}

const euler = new Euler();
const turn = new Quaternion();

/** A placement matrix: scaled (in the piece's own axes), turned, then moved. */
export function placement(
  x: number, y: number, z: number, sx: number, sy: number, sz: number, rx = 0, ry = 0, rz = 0, order: 'XYZ' | 'YXZ' = 'XYZ',
): Matrix4 {
  turn.setFromEuler(euler.set(rx, ry, rz, order));
  return new Matrix4().compose(new Vector3(x, y, z), turn, new Vector3(sx, sy, sz));
}

/** Marks a model copy so the town's disposal leaves it (and all below it) to its template. */
export function markShared(copy: Object3D): Object3D {
  copy.userData.shared = true;
  return copy;
}

/**
 * The pieces a face of a house is dressed with, in facade terms: along the
 * face, up from the ground and out from the face. Face 0 looks along +z,
 * face 1 along +x, where the along and out sizes swap.
 */
export class Facade {
  constructor(
    readonly kit: TownKit,
    readonly face: 0 | 1,
    /** The frame's origin in the ground plane and the ground's height. */
    readonly ox: number,
    readonly oz: number,
    readonly ground: number,
  ) {}

  x(a: number, o: number): number {
    return this.face === 0 ? this.ox + a : this.ox + o;
  }
  z(a: number, o: number): number {
    return this.face === 0 ? this.oz + o : this.oz + a;
  }

  /** A piece of `batch` sized (along, high, out) centred at (a, u, o). */
  put(batch: InstancedBatch, colour: string, along: number, high: number, out: number, a: number, u: number, o: number): void {
    const [sx, sz] = this.face === 0 ? [along, out] : [out, along];
    batch.put(colour, sx, high, sz, this.x(a, o), this.ground + u, this.z(a, o));
  }

  box(colour: string, along: number, high: number, out: number, a: number, u: number, o: number): void {
    const [sx, sz] = this.face === 0 ? [along, out] : [out, along];
    solid(this.kit, colour, sx, high, sz, this.x(a, o), this.ground + u, this.z(a, o));
  }

  /** An arch of width s (s/2 high) and depth d standing at (a, u, o). */
  arch(colour: string, s: number, d: number, a: number, u: number, o: number): void {
    const m = placement(this.x(a, o), this.ground + u, this.z(a, o), s, s, d, 0, this.face === 0 ? 0 : Math.PI / 2);
    this.kit.batches.arches.place(colour, m);
  }

  /** A piece turned about the face's along axis by `tilt` so that its outer edge drops. */
  tilted(batch: InstancedBatch, colour: string, along: number, high: number, out: number, a: number, u: number, o: number, tilt: number): void {
    const x = this.x(a, o);
    const z = this.z(a, o);
    const m = this.face === 0
      ? placement(x, this.ground + u, z, along, high, out, tilt, 0, 0)
      : placement(x, this.ground + u, z, out, high, along, 0, 0, -tilt);
    batch.place(colour, m);
  }
}

function freeTexture(t: Texture | null | undefined): void {
  if (t && !t.userData.shared) t.dispose();
}

/**
 * Frees what a finished town owns: every mesh's geometry, colour picture and
 * material, once each. Shared model copies and everything below them are
 * left to their templates.
 */
export function disposeTown(group: Object3D): void {
  const freed = new Set<object>();
  const once = (r: { dispose(): void } | null | undefined, free: () => void = () => r?.dispose()) => {
    if (!r || freed.has(r)) return;
    freed.add(r);
    free();
  };
  const walk = (o: Object3D) => {
    if (o.userData.shared) return;
    const mesh = o as Partial<Mesh>;
    if (mesh.geometry) once(mesh.geometry);
    if (mesh.material) {
      for (const m of (Array.isArray(mesh.material) ? mesh.material : [mesh.material]) as (Material & { map?: Texture | null })[]) {
        once(m.map, () => freeTexture(m.map));
        once(m);
      }
    }
    if ((o as { isInstancedMesh?: boolean }).isInstancedMesh) (o as unknown as { dispose(): void }).dispose();
    for (const child of o.children) walk(child);
  };
  walk(group);
}

