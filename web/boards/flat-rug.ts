// A flat printed rug or badge lying on the floor: a 256-pixel picture painted
// by the caller, with a felt finish in the village look.
import { CanvasTexture, Mesh, MeshStandardMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';
import type { LookId } from '../data/types';
import { seededRandom } from '../toolkit/random';
import { trackDisposable } from './displays';

const SIDE = 256;

function roundedSquare(c: CanvasRenderingContext2D, inset: number, across: number, corner: number): void {
  c.beginPath();
  c.roundRect(inset, inset, across, across, corner);
}

export function makeFlatRug(look: LookId, w: number, d: number, draw: (c: CanvasRenderingContext2D, side: number) => void, round = false): Mesh {
  const { canvas, ctx: c } = newDrawing(SIDE, SIDE);
  c.save();
  if (round) {
    c.beginPath();
    c.arc(SIDE / 2, SIDE / 2, 125, 0, Math.PI * 2);
  } else {
    roundedSquare(c, 3, 250, 12);
  }
  c.clip();
  draw(c, SIDE);
  if (look === 'village') {
    const r = seededRandom(9);
    for (let k = 0; k < 2600; k++) {
      const x = r() * SIDE;
      const y = r() * SIDE;
      c.fillStyle = r() < 0.5 ? 'rgba(255, 255, 255, 0.08)' : 'rgba(60, 40, 30, 0.08)';
      c.fillRect(x, y, 2, 2);
    }
    c.setLineDash([6, 6]);
    c.lineWidth = 2;
    c.strokeStyle = 'rgba(255, 250, 238, 0.6)';
    if (round) {
      c.beginPath();
      c.arc(SIDE / 2, SIDE / 2, 116, 0, Math.PI * 2);
    } else {
      roundedSquare(c, 12, 232, 8);
    }
    c.stroke();
  }
  c.restore();
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  texture.anisotropy = 8;
  const geometry = new PlaneGeometry(w, d).rotateX(-Math.PI / 2);
  const material = new MeshStandardMaterial({ map: texture, transparent: true, roughness: 1 });
  trackDisposable(texture, geometry, material);
  const mesh = new Mesh(geometry, material);
  mesh.position.y = 0.019;
  mesh.receiveShadow = true;
  return mesh;
}
