// A small glowing canvas panel laid on a surface (the snowman's sign), drawn
// again whenever what it says changes.
import { CanvasTexture, LinearFilter, Mesh, MeshStandardMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';
import type { LookId } from '../data/types';

export interface SignPanel {
  mesh: Mesh;
  c: CanvasRenderingContext2D;
  canvas: HTMLCanvasElement;
  texture: CanvasTexture;
}

export function makeSignPanel(look: LookId, w: number, h: number, px: number): SignPanel {
  const { canvas, ctx: c } = newDrawing(px, Math.max(1, Math.round((px * h) / w)));
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  // redrawn whenever its text changes: no mipmaps to rebuild, no anisotropy to pay for
  texture.generateMipmaps = false;
  texture.minFilter = LinearFilter;
  const material = new MeshStandardMaterial({
    map: texture, emissiveMap: texture, emissive: '#ffffff', emissiveIntensity: look === 'village' ? 0.3 : 0.18,
    transparent: true, roughness: 1,
    // laid on the surface behind it: never flickers against it
    polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2,
  });
  return { mesh: new Mesh(new PlaneGeometry(w, h), material), c, canvas, texture };
}
