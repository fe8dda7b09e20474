// A printed rug lying flat on the floor: a canvas clipped to a disc or a
// rounded square, felted and stitched in the village look.
import { CanvasTexture, Mesh, MeshStandardMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';
import { isVillage } from '../toolkit/looks';
import { seededRandom } from '../toolkit/random';
import { roundedPath } from './board-kit';
import { trackDisposable } from './displays';

const SIDE = 256;


/** The rug's picture: `draw` paints the 256-pixel square inside the rug's outline. */
export function drawFlatRug(draw: (c: CanvasRenderingContext2D, side: number) => void, round: boolean): HTMLCanvasElement {
  const { canvas, ctx: c } = newDrawing(SIDE, SIDE);
  c.save();
  if (round) {
    c.beginPath();
    c.arc(SIDE / 2, SIDE / 2, 125, 0, 2 * Math.PI);
  } else {
    roundedPath(c, 3, 3, 250, 250, 12);
  }
  c.clip();
  draw(c, SIDE);
  if (isVillage()) {
    const r = seededRandom(9);
    for (let k = 0; k < 2600; k++) {
      c.fillStyle = r() < 0.5 ? 'rgba(255, 255, 255, 0.08)' : 'rgba(60, 40, 30, 0.08)';
      c.fillRect(Math.floor(r() * SIDE), Math.floor(r() * SIDE), 2, 2);
    }
    c.setLineDash([6, 6]);
    c.lineWidth = 2;
    c.strokeStyle = 'rgba(255, 250, 238, 0.6)';
    if (round) {
      c.beginPath();
      c.arc(SIDE / 2, SIDE / 2, 116, 0, 2 * Math.PI);
    } else {
      roundedPath(c, 12, 12, 232, 232, 8);
    }
    c.stroke();
    c.setLineDash([]);
  }
  c.restore();
  return canvas;
}

export function makeFlatRug(w: number, d: number, draw: (c: CanvasRenderingContext2D, side: number) => void, round = false): Mesh {
  const tex = new CanvasTexture(drawFlatRug(draw, round));
  tex.colorSpace = SRGBColorSpace;
  const material = new MeshStandardMaterial({ map: tex, transparent: true, roughness: 1, metalness: 0 });
  const geometry = new PlaneGeometry(w, d);
  trackDisposable(tex, material, geometry);
  const rug = new Mesh(geometry, material);
  rug.rotation.x = -Math.PI / 2;
  rug.position.y = 0.019;
  rug.receiveShadow = true;
  return rug;
}
