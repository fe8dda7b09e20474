// The app's own icon files as textures, loaded straight from the page's folder.
import { SRGBColorSpace, Texture } from 'three';
import { iconUrl } from './looks';

/** The look's icon of that name; blank until its file has loaded. The caller owns and frees it. */
export function iconTexture(name: string): Texture {
  const texture = new Texture();
  texture.colorSpace = SRGBColorSpace;
  if (typeof Image !== 'undefined') {
    const img = new Image();
    img.onload = () => {
      texture.image = img;
      texture.needsUpdate = true;
    };
    img.src = iconUrl(name);
  }
  return texture;
}
