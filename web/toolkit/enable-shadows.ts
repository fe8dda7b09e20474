// Outdoor pieces cast and take shadows, except their unlit glows and glass.
import { type Mesh, MeshBasicMaterial, type Object3D } from 'three';

export function enableShadows(object: Object3D): void {
  object.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    const materials = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
    if (materials.some((m) => m instanceof MeshBasicMaterial)) return;
    mesh.castShadow = true;
    mesh.receiveShadow = true;
  });
}
