// A skeleton for the look's walking cat, found from the shape of its legs,
// so that its legs, tail and head move as it walks. The legs are told apart
// by the gap between rear and front feet on each side; their weights spread
// up the leg from the feet over the mesh's own connections.
import {
  Bone, type BufferGeometry, Float32BufferAttribute, Matrix4, type Mesh, type Object3D, Skeleton,
  SkinnedMesh, Uint16BufferAttribute, Vector3,
} from 'three';
import { trackDisposable } from './displays';

export interface CatRig {
  /** Poses the bones for a walk phase. */
  pose(phase: number): void;
}

/** Rounds of weight spreading: enough to reach from the feet to the hip on the look's cats. */
const SPREAD_ROUNDS = 160;
const LEG_OFFSETS = [0, Math.PI, Math.PI, 0] as const;

export function smoothstep(a: number, c: number, x: number): number {
  const r = Math.min(1, Math.max(0, (x - a) / (c - a)));
  return r * r * (3 - 2 * r);
}

interface MeshPoints {
  mesh: Mesh;
  /** Vertex positions in the model's frame, three numbers each. */
  p: Float32Array;
}

const mean = (pts: readonly Vector3[]): Vector3 => {
  const m = new Vector3();
  for (const v of pts) m.add(v);
  return pts.length ? m.divideScalar(pts.length) : m;
};

/** The leg (0 … 3) of a low vertex, by side and by the split along z. */
type LegOf = (x: number, z: number) => number;

/**
 * Spreads each leg's weight from the fixed low vertices up the mesh: vertices at
 * one position are merged and joined through the triangles, and every free
 * vertex takes the mean of its neighbours, round after round.
 */
export function diffuseLegWeights(
  geometry: BufferGeometry, p: Float32Array, low: number, hip: number, legOf: LegOf, rounds = SPREAD_ROUNDS,
): Float32Array {
  const count = p.length / 3;
  const node = new Int32Array(count);
  const ids = new Map<string, number>();
  for (let i = 0; i < count; i++) {
    const key = `${Math.round(p[3 * i] * 1e5)},${Math.round(p[3 * i + 1] * 1e5)},${Math.round(p[3 * i + 2] * 1e5)}`;
    let id = ids.get(key);
    if (id === undefined) ids.set(key, (id = ids.size));
    node[i] = id;
  }
  const n = ids.size;
  const links = Array.from({ length: n }, () => new Set<number>());
  const index = geometry.index;
  const tris = index ? index.count / 3 : count / 3;
  for (let t = 0; t < tris; t++) {
    const a = node[index ? index.getX(3 * t) : 3 * t];
    const b = node[index ? index.getX(3 * t + 1) : 3 * t + 1];
    const c = node[index ? index.getX(3 * t + 2) : 3 * t + 2];
    links[a].add(b).add(c);
    links[b].add(a).add(c);
    links[c].add(a).add(b);
  }
  let w = new Float32Array(4 * n);
  const fixed = new Uint8Array(n);
  for (let i = 0; i < count; i++) {
    const y = p[3 * i + 1];
    const id = node[i];
    if (y < low) {
      fixed[id] = 1;
      w[4 * id + legOf(p[3 * i], p[3 * i + 2])] = 1;
    } else if (y > hip) {
      fixed[id] = 1;
    }
  }
  const neighbours = links.map((s) => Int32Array.from(s));
  for (let round = 0; round < rounds; round++) {
    const next = w.slice();
    for (let id = 0; id < n; id++) {
      if (fixed[id] || neighbours[id].length === 0) continue;
      for (let k = 0; k < 4; k++) {
        let sum = 0;
        for (const j of neighbours[id]) sum += w[4 * j + k];
        next[4 * id + k] = sum / neighbours[id].length;
      }
    }
    w = next;
  }
  const out = new Float32Array(4 * count);
  for (let i = 0; i < count; i++) for (let k = 0; k < 4; k++) out[4 * i + k] = w[4 * node[i] + k];
  return out;
}

/** The rig of the walking model, or null when its legs cannot be told apart. */
export function rigWalkingCat(model: Object3D): CatRig | null {
  model.updateMatrixWorld(true);
  const toModel = new Matrix4().copy(model.matrixWorld).invert();
  const meshes: MeshPoints[] = [];
  const all: Vector3[] = [];
  model.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh || (mesh as SkinnedMesh).isSkinnedMesh) return;
    const pos = mesh.geometry.getAttribute('position');
    if (!pos) return;
    const m = new Matrix4().multiplyMatrices(toModel, mesh.matrixWorld);
    const p = new Float32Array(pos.count * 3);
    const v = new Vector3();
    for (let i = 0; i < pos.count; i++) {
      v.fromBufferAttribute(pos, i).applyMatrix4(m);
      p.set([v.x, v.y, v.z], 3 * i);
      all.push(v.clone());
    }
    meshes.push({ mesh, p });
  });
  if (all.length === 0) return null;
  const min = new Vector3(Infinity, Infinity, Infinity);
  const max = new Vector3(-Infinity, -Infinity, -Infinity);
  for (const v of all) {
    min.min(v);
    max.max(v);
  }
  const h = max.y - min.y;
  const L = max.z - min.z;
  const b = min.y;
  const cx = (min.x + max.x) / 2;
  const hip = b + 0.4 * h;
  const legs = all.filter((v) => v.y < b + 0.25 * h);
  if (legs.length < 40) return null;

  // each side's rear and front leg, split at the widest gap between low points along z
  const splits: number[] = [];
  for (const side of [0, 1]) {
    const onSide = (v: Vector3) => (side === 0 ? v.x < cx : v.x >= cx);
    const zs = legs.filter((v) => onSide(v) && v.y < b + 0.15 * h).map((v) => v.z).sort((p, q) => p - q);
    if (zs.length < 10) return null;
    let gap = 0;
    let at = 0;
    for (let i = 1; i < zs.length; i++) {
      if (zs[i] - zs[i - 1] > gap) {
        gap = zs[i] - zs[i - 1];
        at = (zs[i] + zs[i - 1]) / 2;
      }
    }
    if (gap < 0.04 * L) return null;
    splits.push(at);
  }
  const legOf: LegOf = (x, z) => {
    const side = x < cx ? 0 : 1;
    return 2 * side + (z < splits[side] ? 0 : 1);
  };
  const legBones: Vector3[] = [0, 1, 2, 3].map((k) => {
    const mine = legs.filter((v) => legOf(v.x, v.z) === k);
    const upperPts = mine.filter((v) => v.y > b + 0.15 * h);
    const upper = mean(upperPts.length ? upperPts : mine);
    let footPts = mine.filter((v) => v.y < b + 0.1 * h);
    if (!footPts.length) footPts = mine.filter((v) => v.y < b + 0.18 * h);
    const foot = mean(footPts.length ? footPts : mine);
    const dy = upper.y - foot.y;
    const t = Math.min(1.6, Math.max(0, dy !== 0 ? (hip - foot.y) / dy : 0));
    const at = foot.clone().lerp(upper, t);
    return new Vector3(at.x, hip, at.z);
  });
  const rearZ = Math.min(legBones[0].z, legBones[2].z);
  const frontZ = Math.max(legBones[1].z, legBones[3].z);

  // the tail: behind where the body first reaches half its widest
  const body = all.filter((v) => v.y > hip);
  const bands = Array.from({ length: 40 }, () => ({ lo: Infinity, hi: -Infinity }));
  for (const v of body) {
    const band = bands[Math.min(39, Math.max(0, Math.floor(((v.z - min.z) / (L || 1)) * 40)))];
    band.lo = Math.min(band.lo, v.x);
    band.hi = Math.max(band.hi, v.x);
  }
  const widths = bands.map((band) => (band.hi > band.lo ? band.hi - band.lo : 0));
  const widest = Math.max(...widths);
  const firstWide = widths.findIndex((wd) => wd >= widest / 2);
  const tailZ = Math.min(min.z + (Math.max(0, firstWide) / 40) * L, rearZ);
  const tail = body.filter((v) => v.z < tailZ);
  const nearBase = tail.filter((v) => Math.abs(v.z - tailZ) < 0.05 * L);
  const tailBone = new Vector3(cx, nearBase.length ? mean(nearBase).y : hip, tailZ);
  const D = Math.max(0.01, ...tail.map((v) => v.distanceTo(tailBone)));
  const middle = tail.filter((v) => Math.abs(v.distanceTo(tailBone) - D / 2) <= 0.1 * D);
  const tipBone = middle.length ? mean(middle) : tailBone.clone().add(new Vector3(0, 0.5 * D, 0));
  const headBone = new Vector3(cx, b + 0.6 * h, frontZ + 0.06 * L);

  // bones: root 0, legs 1–4, tail base 5, tail tip 6, head 7
  const root = new Bone();
  const bones = [root];
  for (const at of [...legBones, tailBone]) {
    const bone = new Bone();
    bone.position.copy(at);
    root.add(bone);
    bones.push(bone);
  }
  const tip = new Bone();
  tip.position.copy(tipBone).sub(tailBone);
  bones[5].add(tip);
  bones.push(tip);
  const head = new Bone();
  head.position.copy(headBone);
  root.add(head);
  bones.push(head);
  model.add(root);
  model.updateMatrixWorld(true);
  const skeleton = new Skeleton(bones);
  trackDisposable(skeleton);

  for (const { mesh, p } of meshes) {
    const spread = diffuseLegWeights(mesh.geometry, p, b + 0.14 * h, hip, legOf);
    const count = p.length / 3;
    const skinIndex = new Uint16Array(4 * count);
    const skinWeight = new Float32Array(4 * count);
    for (let i = 0; i < count; i++) {
      const [x, y, z] = [p[3 * i], p[3 * i + 1], p[3 * i + 2]];
      const w = new Array<number>(8).fill(0);
      for (let k = 0; k < 4; k++) if (spread[4 * i + k] > 0.002) w[1 + k] = spread[4 * i + k];
      if (y > hip - 0.04 * h) {
        const m = smoothstep(tailZ + 0.03 * L, tailZ - 0.05 * L, z) * smoothstep(hip - 0.04 * h, hip + 0.04 * h, y);
        const e = smoothstep(0.35, 0.65, new Vector3(x, y, z).distanceTo(tailBone) / D);
        w[5] = m * (1 - e);
        w[6] = m * e;
      }
      w[7] = smoothstep(frontZ, frontZ + 0.12 * L, z) * smoothstep(b + 0.45 * h, b + 0.58 * h, y);
      const sum = w.reduce((s, v) => s + v, 0);
      if (sum > 1) for (let k = 1; k < 8; k++) w[k] /= sum;
      w[0] = Math.max(0, 1 - w.slice(1).reduce((s, v) => s + v, 0));
      const top = w.map((v, k) => [v, k] as const).sort((q, r) => r[0] - q[0]).slice(0, 4);
      const kept = top.reduce((s, [v]) => s + v, 0) || 1;
      top.forEach(([v, k], j) => {
        skinIndex[4 * i + j] = k;
        skinWeight[4 * i + j] = v / kept;
      });
    }
    const geometry = mesh.geometry.clone();
    geometry.setAttribute('skinIndex', new Uint16BufferAttribute(skinIndex, 4));
    geometry.setAttribute('skinWeight', new Float32BufferAttribute(skinWeight, 4));
    trackDisposable(geometry);
    const skinned = new SkinnedMesh(geometry, mesh.material);
    skinned.name = mesh.name;
    skinned.position.copy(mesh.position);
    skinned.quaternion.copy(mesh.quaternion);
    skinned.scale.copy(mesh.scale);
    skinned.castShadow = mesh.castShadow;
    skinned.receiveShadow = mesh.receiveShadow;
    skinned.frustumCulled = false;
    const parent = mesh.parent!;
    parent.add(skinned);
    parent.remove(mesh);
    skinned.updateMatrixWorld(true);
    skinned.bind(skeleton, skinned.matrixWorld);
  }

  const rest = bones.map((bone) => bone.position.y);
  return {
    pose(phase) {
      for (let k = 0; k < 4; k++) {
        const bone = bones[1 + k];
        bone.rotation.x = -0.36 * Math.sin(phase + LEG_OFFSETS[k]);
        bone.position.y = rest[1 + k] + Math.max(0, Math.cos(phase + LEG_OFFSETS[k])) * 0.05 * h;
      }
      bones[5].rotation.set(0.08 * Math.sin(2 * phase), 0.22 * Math.sin(0.5 * phase), 0);
      bones[6].rotation.set(0, 0.32 * Math.sin(0.5 * phase - 0.9), 0);
      bones[7].rotation.set(0.05 * Math.sin(2 * phase + 0.6), 0.06 * Math.sin(0.25 * phase), 0);
      // the shop's matrices are frozen after its build: what moves recomputes its own
      for (const bone of bones) bone.updateMatrix();
    },
  };
}
