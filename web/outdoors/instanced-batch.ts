// Many copies of one unit piece in few draw calls: each copy is a placement
// matrix and a colour, collected while a build adds pieces and turned at its
// end into one instanced mesh per square of ground, so the renderer leaves
// out the squares the camera does not see.
import { Box3, Color, InstancedMesh, Matrix4, type BufferGeometry, type Material } from 'three';

export class InstancedBatch {
  /** One placement matrix per instance. */
  readonly at: Matrix4[] = [];
  /** One colour per instance, in the same order. */
  readonly tint: Color[] = [];
  private bounds: Box3 | null = null;

  constructor(readonly geometry: BufferGeometry, readonly material: Material) {}

  get count(): number {
    return this.at.length;
  }

  /** An instance scaled by (sx, sy, sz) and moved to (x, y, z), unturned. */
  put(colour: string, sx: number, sy: number, sz: number, x: number, y: number, z: number): void {
    this.place(colour, new Matrix4().set(sx, 0, 0, x, 0, sy, 0, y, 0, 0, sz, z, 0, 0, 0, 1));
  }

  place(colour: string, matrix: Matrix4): void {
    this.at.push(matrix);
    this.tint.push(new Color(colour));
  }

  /** Each instance's world-aligned box, in instance order. */
  boxes(): Box3[] {
    if (!this.bounds) {
      if (!this.geometry.boundingBox) this.geometry.computeBoundingBox();
      this.bounds = (this.geometry.boundingBox ?? new Box3()).clone();
    }
    const unit = this.bounds;
    return this.at.map((m) => unit.clone().applyMatrix4(m));
  }

  /** The triangles of all its copies. */
  triangles(): number {
    const g = this.geometry;
    return (this.count * (g.index ? g.index.count : g.attributes.position.count)) / 3;
  }

  /**
   * One mesh per `cell` × `cell` metres of ground its copies stand on (by
   * their placement's x and z), each bounded by its copies, for the
   * renderer's view test; an endless cell gives one mesh of them all.
   */
  meshes(cell: number): InstancedMesh[] {
    const squares = new Map<string, number[]>();
    this.at.forEach((m, i) => {
      const key = Number.isFinite(cell) ? `${Math.floor(m.elements[12] / cell)},${Math.floor(m.elements[14] / cell)}` : 'all';
      const square = squares.get(key);
      if (square) square.push(i);
      else squares.set(key, [i]);
    });
    return [...squares.values()].map((square) => {
      const mesh = this.meshOf(square);
      mesh.computeBoundingSphere();
      return mesh;
    });
  }

  private meshOf(copies: readonly number[]): InstancedMesh {
    const mesh = new InstancedMesh(this.geometry, this.material, copies.length);
    copies.forEach((c, i) => {
      mesh.setMatrixAt(i, this.at[c]);
      mesh.setColorAt(i, this.tint[c]);
    });
    mesh.instanceMatrix.needsUpdate = true;
    if (mesh.instanceColor) mesh.instanceColor.needsUpdate = true;
    return mesh;
  }
}
