// The coins an order throws: one instanced mesh, hidden until a burst.
import { CylinderGeometry, InstancedMesh, MeshStandardMaterial } from 'three';
import { LAYER_FIGURES } from './layers';

export const COIN_COUNT = 12;

export function makeCoins(): InstancedMesh {
  const geometry = new CylinderGeometry(0.075, 0.075, 0.024, 10);
  const material = new MeshStandardMaterial({
    color: '#f5c542', emissive: '#a8741a', emissiveIntensity: 0.55, roughness: 0.35, metalness: 0,
  });
  const coins = new InstancedMesh(geometry, material, COIN_COUNT);
  coins.name = 'coins';
  coins.visible = false;
  // instances fly far from the mesh's own bounds
  coins.frustumCulled = false;
  coins.layers.set(LAYER_FIGURES);
  return coins;
}
