// The resources one built shop owns (its own textures, materials and
// geometries), freed together when the shop is rebuilt. Shared caches never
// go in here.
export interface Disposable {
  dispose(): void;
}

export type Disposables = Disposable[];

/** Adds the resource to the build's list and answers it. */
export function owned<T extends Disposable>(list: Disposables, resource: T): T {
  list.push(resource);
  return resource;
}

/** Frees every resource of the list and empties it. */
export function disposeAll(list: Disposables): void {
  for (const r of list.splice(0)) r.dispose();
}
