// The scene's render layers and the depth-only material. Passes pick what
// they draw by layer: the shop's body, figures, transparent parts, and the
// town's folk, which must be hidden by both the shop and the town's houses.
import { Light, Mesh, Sprite, type Material, type Object3D } from 'three';

export const LAYER_LIGHTS = 0;
export const LAYER_BODY = 1;
export const LAYER_FIGURES = 2;
export const LAYER_SEE_THROUGH = 3;
export const LAYER_FOLK = 4;

function seeThrough(o: Object3D): boolean {
  if (o instanceof Sprite) return true;
  if (!(o instanceof Mesh)) return false;
  const m = o.material as Material | Material[];
  return Array.isArray(m) ? m.some((x) => x.transparent) : m.transparent;
}

/** Every descendant except lights goes on the layer; on the body layer, sprites and transparent meshes go to layer 3. */
export function setLayers(object: Object3D, layer: number): void {
  object.traverse((o) => {
    if (o instanceof Light) return;
    o.layers.set(layer === LAYER_BODY && seeThrough(o) ? LAYER_SEE_THROUGH : layer);
  });
}

