// Outdoor pieces cast and receive shadows, except unlit parts (glows, glass).
import { Mesh, MeshBasicMaterial, type Material, type Object3D } from 'three';

const isBasic = (m: Material | Material[]): boolean =>
  Array.isArray(m) ? m.every((x) => x instanceof MeshBasicMaterial) : m instanceof MeshBasicMaterial;

export function enableShadows(object: Object3D): void {
  object.traverse((o) => {
    if (o instanceof Mesh && !isBasic(o.material)) {
      o.castShadow = true;
      o.receiveShadow = true;
    }
  });
}
