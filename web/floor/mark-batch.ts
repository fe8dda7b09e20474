// Arrange mode shows a ground outline under every piece and thing, all of one
// material and one square: drawn one by one they cost a call each. They are
// drawn instead as one instanced mesh; each outline stays in place, showing,
// hiding and moving with its holder as before, but draws nothing itself.
import { InstancedMesh, Matrix4, type Material, type Mesh, MeshBasicMaterial, type Object3D } from 'three';

/** What an outline wears while the batch draws it: nothing of its own. */
const DRAWN_ELSEWHERE = new MeshBasicMaterial({ visible: false });

/** Whether `o` and everything above it up to `root` is shown. */
export function shown(o: Object3D, root: Object3D): boolean {
  for (let p: Object3D | null = o; p; p = p.parent) {
    if (!p.visible) return false;
    if (p === root) return true;
  }
  return false;
}

/**
 * Has `read` run whenever the renderer asks whether the mesh is visible, which it does after the
 * world matrices are set: the batch reads what it draws then, and draws only when `read` says so.
 */
export function readBeforeDrawing(mesh: Object3D, read: () => boolean): void {
  let visible = true;
  Object.defineProperty(mesh, 'visible', {
    get: () => visible && read(),
    set: (v: boolean) => {
      visible = v;
    },
  });
}

export interface MarkBatch {
  /** The instanced mesh (under the shop's root). */
  readonly mesh: InstancedMesh | null;
  /** How many outlines it drew at the last frame. */
  readonly drawn: number;
  dispose(): void;
}

/** Draws the outlines (meshes of one geometry and material under `root`) as one call. */
export function batchOutlines(root: Object3D, outlines: readonly Mesh[]): MarkBatch {
  if (outlines.length < 2) return { mesh: null, drawn: 0, dispose: () => {} };
  const first = outlines[0];
  const material = first.material as Material;
  const mesh = new InstancedMesh(first.geometry, material, outlines.length);
  mesh.name = 'arrange outlines';
  mesh.renderOrder = first.renderOrder;
  mesh.matrixAutoUpdate = false;
  mesh.frustumCulled = false;
  mesh.count = 0;
  // picking goes to the pieces themselves
  mesh.raycast = () => {};
  for (const o of outlines) o.material = DRAWN_ELSEWHERE;

  const toRoot = new Matrix4();
  const at = new Matrix4();
  let drawn = 0;
  // the renderer asks whether the mesh is visible after the world matrices are set: the outlines are read then
  const sync = (): boolean => {
    let n = 0;
    toRoot.copy(root.matrixWorld).invert();
    for (const o of outlines) {
      if (!shown(o, root)) continue;
      mesh.setMatrixAt(n++, at.multiplyMatrices(toRoot, o.matrixWorld));
    }
    mesh.count = n;
    mesh.instanceMatrix.needsUpdate = true;
    drawn = n;
    return n > 0;
  };
  readBeforeDrawing(mesh, sync);
  root.add(mesh);
  return {
    mesh,
    get drawn() {
      return drawn;
    },
    dispose() {
      mesh.removeFromParent();
      for (const o of outlines) o.material = material;
      mesh.dispose();
    },
  };
}
