// Frees a mesh made for one use whole, with the pictures on its materials.
import type { Disposable } from '../base/lifecycle';

/** Frees a mesh's own geometry, materials and their pictures (for meshes that share none of them). */
export function disposeMesh(mesh: { geometry: Disposable; material: unknown }): void {
  mesh.geometry.dispose();
  const materials = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
  for (const m of materials as (Disposable & { map?: Disposable | null; alphaMap?: Disposable | null })[]) {
    m.map?.dispose();
    m.alphaMap?.dispose();
    m.dispose();
  }
}
