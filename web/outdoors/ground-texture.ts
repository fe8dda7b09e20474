// The paving stones of the outdoor ground: a colour picture and a bump
// picture of domed stones in rows, repeating every 5 m, drawn from a fixed
// seed so the same size always gives the same picture.
import { CanvasTexture, RepeatWrapping, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';
import { grazingTexture } from '../toolkit/filtering';
import { seededRandom } from '../toolkit/random';

export const GROUND_SIZE = 64;
const PX = 1024;
const ROW_H = 64;
const ROWS = 16;
/** Metres of ground one copy of the picture covers. */
const TILE_M = 5;

export interface GroundTextures {
  map: CanvasTexture;
  bump: CanvasTexture;
}

function roundedRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, Math.max(0, Math.min(r, w / 2, h / 2)));
}

interface Stone {
  x: number;
  y: number;
  w: number;
  h: number;
  radius: number;
  fill: string;
  specks: [number, number, boolean][];
}

function stoneColour(village: boolean, o: number, u: number, d: number, f: number): string {
  const odd = o < (village ? 0.09 : 0.03);
  if (village) {
    const hue = odd ? 68 + 22 * u : 30 + 14 * u;
    const sat = odd ? 17 + 8 * d : 10 + 10 * d;
    const light = (o > 0.86 ? 47 : 57) + 12 * f;
    return `hsl(${hue}, ${sat}%, ${light}%)`;
  }
  const hue = odd ? 70 + 16 * u : 20 + 16 * u;
  const sat = odd ? 9 + 5 * d : 6 + 9 * d;
  const light = (o > 0.9 ? 50 : 60) + 9 * f;
  return `hsl(${hue}, ${sat}%, ${light}%)`;
}

function drawStone(ctx: CanvasRenderingContext2D, s: Stone): void {
  ctx.save();
  roundedRect(ctx, s.x, s.y, s.w, s.h, s.radius);
  ctx.clip();
  ctx.fillStyle = s.fill;
  ctx.fillRect(s.x, s.y, s.w, s.h);
  const cx = s.x + s.w / 2;
  const cy = s.y + s.h / 2;
  const light = ctx.createRadialGradient(s.x + 0.35 * s.w, s.y + 0.3 * s.h, 2, cx, cy, 0.75 * Math.max(s.w, s.h));
  light.addColorStop(0, 'rgba(255, 246, 232, 0.24)');
  light.addColorStop(0.6, 'rgba(255, 246, 232, 0)');
  light.addColorStop(1, 'rgba(50, 36, 28, 0.2)');
  ctx.fillStyle = light;
  ctx.fillRect(s.x, s.y, s.w, s.h);
  for (const [sx, sy, pale] of s.specks) {
    ctx.fillStyle = pale ? 'rgba(255, 250, 240, 0.16)' : 'rgba(60, 46, 38, 0.14)';
    ctx.fillRect(s.x + sx * s.w, s.y + sy * s.h, 2.2, 2.2);
  }
  ctx.lineWidth = 3;
  ctx.strokeStyle = 'rgba(255, 250, 240, 0.34)';
  roundedRect(ctx, s.x + 1.5, s.y + 1.5, s.w, s.h, s.radius);
  ctx.stroke();
  ctx.strokeStyle = 'rgba(46, 34, 28, 0.3)';
  roundedRect(ctx, s.x - 1.5, s.y - 1.5, s.w, s.h, s.radius);
  ctx.stroke();
  ctx.restore();
}

const DOME = ['#555', '#8a8a8a', '#c4c4c4', '#fff'];

function drawDome(ctx: CanvasRenderingContext2D, s: Stone): void {
  DOME.forEach((fill, i) => {
    const inset = 1.6 * i;
    ctx.fillStyle = fill;
    roundedRect(ctx, s.x + inset, s.y + inset, s.w - 2 * inset, s.h - 2 * inset, Math.max(2, s.radius - inset));
    ctx.fill();
  });
}

function repeating(canvas: HTMLCanvasElement, size: number, srgb: boolean): CanvasTexture {
  const t = new CanvasTexture(canvas);
  if (srgb) t.colorSpace = SRGBColorSpace;
  t.wrapS = t.wrapT = RepeatWrapping;
  t.repeat.set(size / TILE_M, size / TILE_M);
  grazingTexture(t);
  return t;
}

/** New paving textures for a square of `size` metres (the town makes its own). */
export function makeGroundTexture(size = GROUND_SIZE, village = false): GroundTextures {
  const colour = newDrawing(PX, PX);
  const bump = newDrawing(PX, PX);
  const r = seededRandom(7);
  colour.ctx.fillStyle = village ? '#716b55' : '#857a70';
  colour.ctx.fillRect(0, 0, PX, PX);
  bump.ctx.fillStyle = '#000';
  bump.ctx.fillRect(0, 0, PX, PX);
  for (let row = 0; row < ROWS; row++) {
    let x = -(r() * 60);
    while (x < PX) {
      const w = 46 + r() * 44;
      const o = r();
      const u = r();
      const d = r();
      const f = r();
      const g = 3 + r() * 1.5;
      const radius = 9 + r() * 6;
      const v = r() * 2 - 1;
      const specks: [number, number, boolean][] = [];
      for (let k = 0; k < 10; k++) specks.push([r(), r(), r() < 0.5]);
      const stone: Stone = {
        x: x + g, y: row * ROW_H + g + v, w: w - 2 * g, h: ROW_H - 2 * g, radius, fill: stoneColour(village, o, u, d, f), specks,
      };
      const copies = x + w > PX ? [stone, { ...stone, x: stone.x - PX }] : [stone];
      for (const s of copies) {
        drawStone(colour.ctx, s);
        drawDome(bump.ctx, s);
      }
      x += w;
    }
  }
  return { map: repeating(colour.canvas, size, true), bump: repeating(bump.canvas, size, false) };
}
