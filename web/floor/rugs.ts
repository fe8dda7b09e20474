// Rugs and mats: a flat textured plane drawn with rings or a bordered field,
// optionally a word, and a fine speckle that gives it a woven feel.
import { CanvasTexture, Mesh, MeshStandardMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { newDrawing } from '../toolkit/canvas';
import { grazingTexture } from '../toolkit/filtering';
import { seededRandom } from '../toolkit/random';
import type { DisposableStore } from '../base/lifecycle';

/** The largest font size (from `start`, down by 1, not below 12) at which the text fits `room`. */
export function fitText(ctx: CanvasRenderingContext2D, text: string, start: number, room: number, font: (px: number) => string): number {
  let size = start;
  ctx.font = font(size);
  while (ctx.measureText(text).width > room && size > 12) {
    size -= 1;
    ctx.font = font(size);
  }
  return size;
}

export function drawRug(w: number, d: number, round: boolean, colours: readonly string[], text?: string, vertical = false): HTMLCanvasElement {
  const width = 256;
  const height = round ? 256 : Math.round((256 * d) / w);
  const { canvas, ctx } = newDrawing(width, height);
  if (round) {
    const n = colours.length;
    colours.forEach((c, k) => {
      const radius = 125 * (1 - k / n);
      ctx.beginPath();
      ctx.arc(128, 128, radius, 0, Math.PI * 2);
      ctx.fillStyle = c;
      ctx.fill();
      ctx.beginPath();
      ctx.arc(128, 128, Math.max(0, radius - 5), 0, Math.PI * 2);
      ctx.setLineDash([5, 5]);
      ctx.strokeStyle = 'rgba(255, 250, 240, 0.5)';
      ctx.lineWidth = 1.5;
      ctx.stroke();
      ctx.setLineDash([]);
    });
  } else {
    ctx.beginPath();
    ctx.roundRect(2, 2, 252, height - 4, 10);
    ctx.fillStyle = colours[0];
    ctx.fill();
    const border = colours[1] ?? '#ffffff';
    ctx.beginPath();
    ctx.roundRect(14, 14, 228, height - 28, 6);
    ctx.strokeStyle = border;
    ctx.lineWidth = 6;
    ctx.stroke();
    if (text) {
      const font = (px: number) => `700 ${px}px ${FONT_STACK}`;
      const size = fitText(ctx, text, Math.round(Math.min(0.3 * height, 76.8)), (vertical ? height : 256) - 60, font);
      ctx.fillStyle = border;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.save();
      ctx.translate(128, height / 2 + (vertical ? 0 : 2));
      if (vertical) ctx.rotate(-Math.PI / 2);
      ctx.fillText(text, 0, 0.04 * size);
      ctx.restore();
    }
  }
  const r = seededRandom(5);
  ctx.globalCompositeOperation = 'source-atop';
  for (let i = 0; i < 2600; i++) {
    ctx.fillStyle = r() < 0.5 ? 'rgba(255, 255, 255, 0.07)' : 'rgba(60, 40, 30, 0.07)';
    const x = r() * width;
    const y = r() * height;
    ctx.fillRect(x, y, 2, 2);
  }
  ctx.globalCompositeOperation = 'source-over';
  return canvas;
}

/** A w × d rug lying flat, its canvas top towards the back wall. */
export function makeRug(
  w: number, d: number, round: boolean, colours: readonly string[], text: string | undefined, vertical: boolean, list: DisposableStore,
): Mesh {
  const texture = list.add(new CanvasTexture(drawRug(w, d, round, colours, text, vertical)));
  texture.colorSpace = SRGBColorSpace;
  grazingTexture(texture);
  const material = list.add(new MeshStandardMaterial({ map: texture, transparent: true, roughness: 1, metalness: 0 }));
  const mesh = new Mesh(list.add(new PlaneGeometry(w, d)), material);
  mesh.rotation.x = -Math.PI / 2;
  mesh.receiveShadow = true;
  return mesh;
}
