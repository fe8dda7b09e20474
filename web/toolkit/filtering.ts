// Texture filtering fitted to a software renderer, where every extra texel
// read costs: mipmapped and trilinear everywhere, anisotropic filtering only
// on what is seen at a grazing angle (the floor and the ground), and that
// only at the best render level.
import type { Texture } from 'three';

/** The most anisotropic filtering anything gets. */
export const GRAZING_ANISOTROPY = 4;

const grazing = new Set<Texture>();
let allowed = GRAZING_ANISOTROPY;

/** Marks a texture as seen at a grazing angle: it is filtered anisotropically while the level allows. */
export function grazingTexture<T extends Texture>(texture: T): T {
  if (!grazing.has(texture)) {
    grazing.add(texture);
    texture.addEventListener('dispose', () => grazing.delete(texture));
  }
  texture.anisotropy = allowed;
  return texture;
}

/** The anisotropy of the grazing textures (1: none); a change uploads each once more, as filtering is set on upload. */
export function setGrazingAnisotropy(level: number): void {
  const n = Math.max(1, Math.min(GRAZING_ANISOTROPY, Math.round(level)));
  if (n === allowed) return;
  allowed = n;
  for (const t of grazing) {
    t.anisotropy = n;
    t.needsUpdate = true;
  }
}

export function grazingAnisotropy(): number {
  return allowed;
}
