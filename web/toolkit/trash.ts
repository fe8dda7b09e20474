// The resources one built shop owns (its own textures, materials and
// geometries), freed together when the shop is rebuilt. Shared caches never
// go in here.

export interface Disposable {
  dispose(): void;
}

export type Trash = Disposable[];

/** Adds the resource to the build's trash and answers it. */
export function owned<T extends Disposable>(trash: Trash, resource: T): T {
  trash.push(resource);
  return resource;
}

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

/** Frees every resource of the trash and empties it. */
export function disposeAll(trash: Trash): void {
  for (const r of trash.splice(0)) r.dispose();
}

/** True until the trash is freed: late work of a build (a logo that loads) asks it before drawing. */
export function whileOwned(trash: Trash): () => boolean {
  let live = true;
  trash.push({ dispose: () => { live = false; } });
  return () => live;
}
