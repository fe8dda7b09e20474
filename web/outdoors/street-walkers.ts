// Little figures walking a racetrack loop on the street's pavement: six
// instanced block figures in four draw calls, or, with house and person
// models, six skinned figures in their place.
import {
  CapsuleGeometry, Color, CylinderGeometry, type Group, InstancedMesh, type Material, Matrix4, Quaternion,
  SphereGeometry, Vector3,
} from 'three';
import type { Visitor } from '../data/types';
import { releaseBag } from '../toolkit/identity';
import type { PersonModel } from '../toolkit/models';
import { SkinnedFigure } from '../toolkit/skinned-figure';

export const WALKER_TOPS = ['#d9685c', '#f2e2c4', '#3f8f8a', '#e7a9b8', '#6d7fa6', '#e8b93a'];
export const WALKER_BOTTOMS = ['#4a5a78', '#5a4640', '#3a4a4a', '#7a6a8a', '#4f4441', '#6a5a4a'];
export const WALKER_SKINS = ['#f0c9a8', '#d9a57e', '#b9805c', '#f3d3b8', '#c98f63', '#e6b894'];
export const WALKER_HAIR = ['#5a4038', '#a5583a', '#2f2a30', '#c9a26a', '#6b4a3a', '#3a3338'];
const MAX = 6;
const SPEED = 0.85;
const END_R = 0.275;
const MID_T = 2.775;

let shapes: { torso: CapsuleGeometry; head: SphereGeometry; hair: SphereGeometry; limb: CylinderGeometry } | undefined;

/** The walkers' shapes, made once for the page. */
function walkerShapes(): NonNullable<typeof shapes> {
  if (!shapes) {
    const hair = new SphereGeometry(0.163, 8, 3, 0, Math.PI * 2, 0, Math.PI / 2).rotateX(-0.35);
    const limb = new CylinderGeometry(0.05, 0.042, 0.3, 6, 1, true).translate(0, -0.15, 0);
    shapes = { torso: new CapsuleGeometry(0.14, 0.2, 2, 6), head: new SphereGeometry(0.15, 8, 5), hair, limb };
  }
  return shapes;
}

/** Where a walker is after `along` metres of a loop about a street half `half` long: (s, t) and its heading. */
export function loopPoint(along: number, half: number): { s: number; t: number; heading: number } {
  const L = 2 * (half + 2.9);
  const turn = Math.PI * END_R;
  if (along < L) return { s: -L / 2 + along, t: 2.5, heading: 0 };
  if (along < L + turn) {
    const e = (along - L) / END_R;
    return { s: L / 2 + END_R * Math.sin(e), t: MID_T - END_R * Math.cos(e), heading: e };
  }
  if (along < 2 * L + turn) return { s: L / 2 - (along - L - turn), t: 3.05, heading: Math.PI };
  const e = (along - 2 * L - turn) / END_R;
  return { s: -L / 2 - END_R * Math.sin(e), t: MID_T + END_R * Math.cos(e), heading: Math.PI + e };
}

export function walkerVisitor(k: number): Visitor {
  return {
    id: `walker-${k}`, name: null, email: null, returning: false, device: 'desktop', source: 'direct', vip: false,
    lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false, referrer: null, utm: null,
    look: { skin: WALKER_SKINS[k], hair: WALKER_HAIR[k], hairStyle: k, top: WALKER_TOPS[k], bottom: WALKER_BOTTOMS[k] },
  };
}

export class StreetWalkers {
  readonly torsos: InstancedMesh;
  readonly heads: InstancedMesh;
  readonly hairs: InstancedMesh;
  readonly limbs: InstancedMesh;
  folk: SkinnedFigure[] = [];
  walkers = 0;
  readonly along = new Array<number>(MAX).fill(0);
  clock = 0;
  loop = 0;
  half = 0;
  private readonly m = new Matrix4();
  private readonly part = new Matrix4();
  private readonly q = new Quaternion();
  private readonly v = new Vector3();
  private readonly one = new Vector3(1, 1, 1);

  constructor(root: Group, clay: Material, private readonly place: (s: number, t: number) => { x: number; z: number; yaw: number }) {
    const s = walkerShapes();
    const make = (g: CylinderGeometry | SphereGeometry | CapsuleGeometry, count: number) => {
      const mesh = new InstancedMesh(g, clay, count);
      mesh.receiveShadow = true;
      mesh.frustumCulled = false;
      mesh.matrixAutoUpdate = false;
      mesh.count = 0;
      root.add(mesh);
      return mesh;
    };
    this.torsos = make(s.torso, MAX);
    this.torsos.castShadow = true;
    this.heads = make(s.head, MAX);
    this.hairs = make(s.hair, MAX);
    this.limbs = make(s.limb, 4 * MAX);
    const c = new Color();
    for (let k = 0; k < MAX; k++) {
      this.torsos.setColorAt(k, c.set(WALKER_TOPS[k]));
      this.heads.setColorAt(k, c.set(WALKER_SKINS[k]));
      this.hairs.setColorAt(k, c.set(WALKER_HAIR[k]));
      // the two legs, then the two arms
      for (const [j, colour] of [[0, WALKER_BOTTOMS[k]], [1, WALKER_BOTTOMS[k]], [2, WALKER_TOPS[k]], [3, WALKER_TOPS[k]]] as const) {
        this.limbs.setColorAt(4 * k + j, c.set(colour));
      }
    }
  }

  /** Six skinned figures take the instanced ones' place for good. */
  useFigures(root: Group, shoppers: readonly PersonModel[]): void {
    if (shoppers.length === 0) return;
    for (const mesh of this.instanced) mesh.visible = false;
    for (let k = 0; k < MAX; k++) {
      const figure = new SkinnedFigure(shoppers[(5 * k + 2) % shoppers.length], walkerVisitor(k), false);
      figure.root.scale.setScalar(1.05);
      figure.root.visible = false;
      root.add(figure.root);
      this.folk.push(figure);
    }
  }

  get instanced(): InstancedMesh[] {
    return [this.torsos, this.heads, this.hairs, this.limbs];
  }

  /** A new street of half-length `half` for `n` stores. */
  start(n: number, half: number): void {
    this.half = half;
    this.walkers = Math.min(MAX, n + 2);
    this.loop = 4 * (half + 2.9) + 0.55 * Math.PI;
    for (let k = 0; k < MAX; k++) this.along[k] = ((k + ((37 * k) % 10) * 0.035) / this.walkers) * this.loop;
    this.torsos.count = this.heads.count = this.hairs.count = this.walkers;
    this.limbs.count = 4 * this.walkers;
    for (const mesh of this.instanced) if (mesh.instanceColor) mesh.instanceColor.needsUpdate = true;
    this.folk.forEach((f, k) => (f.root.visible = k < this.walkers));
    this.walk(0);
  }

  walk(dt: number): void {
    if (this.walkers === 0) return;
    this.clock += dt;
    for (let k = 0; k < this.walkers; k++) {
      const along = (this.along[k] = (this.along[k] + SPEED * dt) % this.loop);
      const at = loopPoint(along, this.half);
      const p = this.place(at.s, at.t);
      const yaw = at.s / 40 + at.heading;
      const figure = this.folk[k];
      if (figure) {
        figure.root.position.set(p.x, 0, p.z);
        figure.root.rotation.y = yaw;
        figure.pose('walk', this.clock + 0.37 * k, dt || 1);
        continue;
      }
      const bob = Math.abs(Math.cos(7.4 * along)) * 0.03;
      const w = Math.sin(7.4 * along);
      this.q.setFromAxisAngle(this.v.set(0, 1, 0), yaw);
      this.m.compose(this.v.set(p.x, bob, p.z), this.q, this.one.set(1.3, 1.3, 1.3));
      const put = (mesh: InstancedMesh, i: number, x: number, y: number, swing: number) => {
        this.part.makeRotationX(swing).setPosition(x, y, 0);
        mesh.setMatrixAt(i, this.part.premultiply(this.m));
      };
      put(this.torsos, k, 0, 0.56, 0);
      put(this.heads, k, 0, 0.93, 0);
      put(this.hairs, k, 0, 0.935, 0);
      put(this.limbs, 4 * k, -0.066, 0.34, 0.55 * w);
      put(this.limbs, 4 * k + 1, 0.066, 0.34, -0.55 * w);
      put(this.limbs, 4 * k + 2, -0.19, 0.74, -0.42 * w);
      put(this.limbs, 4 * k + 3, 0.19, 0.74, 0.42 * w);
    }
    for (const mesh of this.instanced) mesh.instanceMatrix.needsUpdate = true;
  }

  dispose(): void {
    for (const mesh of this.instanced) {
      mesh.removeFromParent();
      mesh.dispose();
    }
    for (const f of this.folk) {
      f.root.traverse((o) => (o as { skeleton?: { dispose(): void } }).skeleton?.dispose());
      f.root.removeFromParent();
      releaseBag(f.bag);
    }
    this.folk = [];
  }
}

