// Many copies of one unit piece in one draw call: each copy is a placement
// matrix and a colour, collected while a build adds pieces and turned into a
// single instanced mesh at its end.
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

  mesh(): InstancedMesh {
    const mesh = new InstancedMesh(this.geometry, this.material, this.at.length);
    this.at.forEach((m, i) => {
      mesh.setMatrixAt(i, m);
      mesh.setColorAt(i, this.tint[i]);
    });
    mesh.instanceMatrix.needsUpdate = true;
    if (mesh.instanceColor) mesh.instanceColor.needsUpdate = true;
    return mesh;
  }
}
