// Soft contact shadows: transparent brown planes under furniture and along walls.
import { CanvasTexture, Mesh, MeshBasicMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { newDrawing } from './canvas';

let material: MeshBasicMaterial | undefined;

function shadowMaterial(): MeshBasicMaterial {
  if (!material) {
    const { canvas, ctx } = newDrawing(128, 128);
    // nested layers add up: faint at the border, about two-thirds in the middle
    ctx.fillStyle = 'rgba(74, 44, 28, 0.05)';
    for (let i = 0; i < 22; i++) {
      const inset = 6 + 1.6 * i;
      const side = 128 - 2 * inset;
      ctx.beginPath();
      ctx.roundRect(inset, inset, side, side, 22 - 0.4 * i);
      ctx.fill();
    }
    const texture = new CanvasTexture(canvas);
    texture.colorSpace = SRGBColorSpace;
    material = new MeshBasicMaterial({ map: texture, transparent: true, depthWrite: false });
  }
  return material;
}

/** A flat w × d shadow lying on the ground, drawn before everything see-through. */
export function makeSoftShadow(w: number, d: number): Mesh {
  const mesh = new Mesh(new PlaneGeometry(w, d), shadowMaterial());
  mesh.rotation.x = -Math.PI / 2;
  mesh.renderOrder = 1;
  return mesh;
}
