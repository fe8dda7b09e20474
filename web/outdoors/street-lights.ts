// The toolkit's soft-shadow and light-pool materials, taken once for the
// page from throw-away instances (their geometry freed at once): the street
// merges many squares into one mesh per material.
import type { Material, Mesh } from 'three';
import { makeGlowPool, makeOutdoorPool } from '../toolkit/lamps';
import { makeSoftShadow } from '../toolkit/shadow';

let taken: { softShadow: Material; glowPool: Material; outdoorPool: Material } | undefined;

function materialOf(mesh: Mesh): Material {
  mesh.geometry.dispose();
  return mesh.material as Material;
}

export function lightMaterials(): NonNullable<typeof taken> {
  taken ??= {
    softShadow: materialOf(makeSoftShadow(1, 1)),
    // the pools' 1 × 1 square is the toolkit's cached one: keep it
    glowPool: makeGlowPool(1).material as Material,
    outdoorPool: makeOutdoorPool(1).material as Material,
  };
  return taken;
}
