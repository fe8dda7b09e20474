// Collects a model's parts, each a three.js geometry in one flat colour,
// optionally bound to one bone, into one mesh with one texture.
import { BufferAttribute, BufferGeometry, Euler, Matrix4, Quaternion, Vector3 } from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { ColourAtlas } from './atlas';

export type Vec3 = readonly [number, number, number];

export interface Place {
  at?: Vec3;
  rot?: Vec3;
  scale?: Vec3 | number;
}

export function placeMatrix(place: Place = {}): Matrix4 {
  const s = place.scale ?? 1;
  const scale = typeof s === 'number' ? new Vector3(s, s, s) : new Vector3(...s);
  const q = new Quaternion().setFromEuler(new Euler(...(place.rot ?? [0, 0, 0])));
  return new Matrix4().compose(new Vector3(...(place.at ?? [0, 0, 0])), q, scale);
}

export class ModelMesh {
  readonly atlas = new ColourAtlas();
  private readonly parts: BufferGeometry[] = [];
  /** Bones by index; parts name theirs. */
  boneIndex = new Map<string, number>();

  /** Adds a geometry in one colour, placed by `place`, moving with `bone` when skinned. */
  add(geometry: BufferGeometry, colour: string, place: Place = {}, bone?: string): this {
    return this.addMatrix(geometry, colour, placeMatrix(place), bone);
  }

  addMatrix(geometry: BufferGeometry, colour: string, matrix: Matrix4, bone?: string): this {
    let g = geometry.index ? geometry.clone() : geometry.clone();
    for (const name of Object.keys(g.attributes)) if (name !== 'position' && name !== 'normal') g.deleteAttribute(name);
    if (!g.index) {
      const n = g.attributes.position.count;
      g.setIndex(Array.from({ length: n }, (_, i) => i));
    }
    g.applyMatrix4(matrix);
    // A mirroring scale turns the faces inside out; wind them back.
    if (matrix.determinant() < 0) {
      const idx = g.index!;
      for (let i = 0; i < idx.count; i += 3) {
        const b = idx.getX(i + 1);
        idx.setX(i + 1, idx.getX(i + 2));
        idx.setX(i + 2, b);
      }
    }
    const n = g.attributes.position.count;
    const [u, v] = this.atlas.uv(colour);
    const uv = new Float32Array(n * 2);
    for (let i = 0; i < n; i++) { uv[i * 2] = u; uv[i * 2 + 1] = v; }
    g.setAttribute('uv', new BufferAttribute(uv, 2));
    if (bone !== undefined) {
      const j = this.boneIndex.get(bone);
      if (j === undefined) throw new Error(`no bone ${bone}`);
      const joints = new Uint16Array(n * 4);
      const weights = new Float32Array(n * 4);
      for (let i = 0; i < n; i++) { joints[i * 4] = j; weights[i * 4] = 1; }
      g.setAttribute('skinIndex', new BufferAttribute(joints, 4));
      g.setAttribute('skinWeight', new BufferAttribute(weights, 4));
    }
    this.parts.push(g);
    return this;
  }

  /** All parts as one indexed geometry. */
  merged(): BufferGeometry {
    if (this.parts.length === 0) throw new Error('a model without parts');
    const g = mergeGeometries(this.parts, false);
    if (!g) throw new Error('parts do not merge (mixed skinned and rigid parts?)');
    return g;
  }

  /** Turns everything built so far, as the loader's yaw will turn it back. */
  turn(yaw: number): void {
    const m = new Matrix4().makeRotationY(yaw);
    for (const p of this.parts) p.applyMatrix4(m);
  }
}
