// The app's own icon files as textures, loaded straight from the page's folder.
import { SRGBColorSpace, Texture } from 'three';
import type { LookId } from '../data/types';
import { iconUrl } from './looks';

/** The look's icon of that name; blank until its file has loaded. The caller owns and frees it. */
export function iconTexture(look: LookId, name: string): Texture {
  const texture = new Texture();
  texture.colorSpace = SRGBColorSpace;
  if (typeof Image !== 'undefined') {
    const img = new Image();
    img.onload = () => {
      texture.image = img;
      texture.needsUpdate = true;
    };
    img.src = iconUrl(look, name);
  }
  return texture;
}
