// The shoppers' soft ground shadows, drawn as one instanced mesh: each
// figure keeps its own blob (hidden) as the place the shadow lies, and every
// frame the blobs of the figures shown are copied into the batch.
import { InstancedMesh, Matrix4, type Object3D } from 'three';
import { SHADOW_BLOB, shadowBlobParts } from '../toolkit/figure-parts';
import { LAYER_FIGURES } from './layers';

const blobs = new WeakMap<Object3D, Object3D | null>();

/** The figure's own blob, hidden from drawing so the batch stands in for it. */
export function handOverBlob(root: Object3D): Object3D | null {
  let blob = blobs.get(root);
  if (blob === undefined) {
    blob = root.getObjectByName(SHADOW_BLOB) ?? null;
    if (blob) blob.visible = false;
    blobs.set(root, blob);
  }
  return blob;
}

/** Shown when it and every parent up to the scene are visible. */
function shown(o: Object3D): boolean {
  for (let p: Object3D | null = o; p; p = p.parent) if (!p.visible) return false;
  return true;
}

const m = new Matrix4();

export class GroundShadows {
  mesh: InstancedMesh;

  constructor(private readonly scene: Object3D, capacity = 32) {
    this.mesh = this.make(capacity);
  }

  private make(capacity: number): InstancedMesh {
    const { geometry, material } = shadowBlobParts();
    const mesh = new InstancedMesh(geometry, material, capacity);
    mesh.name = 'ground shadows';
    mesh.count = 0;
    // the instances move every frame; bounds would be stale
    mesh.frustumCulled = false;
    mesh.layers.set(LAYER_FIGURES);
    this.scene.add(mesh);
    return mesh;
  }

  /** Takes the batch out of the scene (its blob parts are shared). */
  dispose(): void {
    this.mesh.removeFromParent();
    this.mesh.dispose();
  }

  /** Lays a shadow under each figure root shown that is in the scene. */
  place(roots: Iterable<Object3D>): void {
    const list: Object3D[] = [];
    for (const root of roots) {
      const blob = handOverBlob(root);
      if (blob && root.parent && shown(root)) list.push(root);
    }
    if (list.length > this.mesh.instanceMatrix.count) {
      this.mesh.removeFromParent();
      this.mesh.dispose();
      this.mesh = this.make(Math.max(list.length, 2 * this.mesh.instanceMatrix.count));
    }
    list.forEach((root, i) => {
      const blob = handOverBlob(root)!;
      root.updateWorldMatrix(true, false);
      blob.updateMatrix();
      this.mesh.setMatrixAt(i, m.multiplyMatrices(root.matrixWorld, blob.matrix));
    });
    this.mesh.count = list.length;
    this.mesh.visible = list.length > 0;
    this.mesh.instanceMatrix.needsUpdate = true;
  }
}
