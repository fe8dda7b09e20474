// The two caches behind the primitive makers: equal arguments share one
// geometry and one material for as long as one built shop lives.
import type { BufferGeometry, Material } from 'three';

const materials = new Map<string, Material>();
const geometries = new Map<string, BufferGeometry>();

/** A key that keeps every argument apart (no separator can collide with a text). */
export function cacheKey(...parts: (string | number | boolean)[]): string {
  return JSON.stringify(parts);
}

export function cachedMaterial<T extends Material>(key: string, make: () => T): T {
  let m = materials.get(key);
  if (!m) materials.set(key, (m = make()));
  return m as T;
}

export function cachedGeometry<T extends BufferGeometry>(key: string, make: () => T): T {
  let g = geometries.get(key);
  if (!g) geometries.set(key, (g = make()));
  return g as T;
}

/** Frees everything the makers hold (a sign's canvas texture with its material). */
export function emptyMakerCaches(): void {
  for (const m of materials.values()) {
    const map = (m as Material & { map?: { dispose(): void } | null }).map;
    map?.dispose();
    m.dispose();
  }
  for (const g of geometries.values()) g.dispose();
  materials.clear();
  geometries.clear();
}
