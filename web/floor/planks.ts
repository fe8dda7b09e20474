// The plank floor: one canvas of boards per colour, drawn once from a fixed
// seed so a colour always gives the same boards, and a plane laid with it.
import { CanvasTexture, Mesh, MeshStandardMaterial, PlaneGeometry, RepeatWrapping, SRGBColorSpace } from 'three';

import { newDrawing } from '../toolkit/canvas';

import { grazingTexture } from '../toolkit/filtering';

import { seededRandom } from '../toolkit/random';

import type { DisposableStore } from '../base/lifecycle';
import type { FloorPlan } from './floor-plan';
import { colourHsl } from './schemes';


export const VILLAGE_PLANK_COLOUR = '#ecc48e';
const SIZE = 1024;
const ROW = 64;

const canvases = new Map<string, HTMLCanvasElement>();

function drawPlanks(colour: string): HTMLCanvasElement {
  const { canvas, ctx } = newDrawing(SIZE, SIZE);
  const r = seededRandom(23);
  const s = colour.toLowerCase() === VILLAGE_PLANK_COLOUR ? 1.7 : 1;
  const { h, s: sa, l } = colourHsl(colour);
  for (let top = 0; top < SIZE; top += ROW) {
    let x = -300 * r();
    while (x < SIZE) {
      const length = 260 + 240 * r();
      const lightness = 100 * l - 5 * s + 7 * s * r();
      const hue = 360 * h + 4 * r() - 2;
      const grain: { alpha: number; width: number; c1: number; c2: number; end: number; y0: number }[] = [];
      for (let i = 0; i < 5; i++) {
        const alpha = (0.05 + 0.06 * r()) * s;
        const width = 0.8 + 1.2 * r();
        const c1 = 6 * r() - 3;
        const c2 = 6 * r() - 3;
        const end = 4 * r() - 2;
        grain.push({ alpha, width, c1, c2, end, y0: top + 6 + 52 * r() });
      }
      // a board running off the right edge comes back in on the left, so the texture tiles
      for (const bx of x + length > SIZE ? [x, x - SIZE] : [x]) {
        ctx.fillStyle = `hsl(${hue}, ${90 * sa}%, ${lightness}%)`;
        ctx.fillRect(bx, top, length, ROW);
        for (const g of grain) {
          ctx.strokeStyle = `rgba(140, 96, 60, ${g.alpha})`;
          ctx.lineWidth = g.width;
          ctx.beginPath();
          ctx.moveTo(bx + 6, g.y0);
          ctx.bezierCurveTo(bx + 0.3 * length, g.y0 + g.c1, bx + 0.7 * length, g.y0 + g.c2, bx + length - 6, g.y0 + g.end);
          ctx.stroke();
        }
        ctx.fillStyle = 'rgba(96, 64, 40, 0.34)';
        ctx.fillRect(bx + length - 1.5, top, 1.5, ROW);
        ctx.fillStyle = 'rgba(255, 248, 235, 0.3)';
        ctx.fillRect(bx, top, 1.2, ROW);
      }
      x += length;
    }
    ctx.fillStyle = 'rgba(96, 64, 40, 0.3)';
    ctx.fillRect(0, top + ROW - 1.5, SIZE, 1.5);
    ctx.fillStyle = 'rgba(255, 248, 235, 0.28)';
    ctx.fillRect(0, top, SIZE, 1.2);
  }
  return canvas;
}

/** A new repeating texture on the colour's board canvas (the canvas is kept for the page). */
export function plankTexture(colour: string): CanvasTexture {
  const key = colour.toLowerCase();
  let canvas = canvases.get(key);
  if (!canvas) canvases.set(key, (canvas = drawPlanks(colour)));
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  t.wrapS = t.wrapT = RepeatWrapping;
  grazingTexture(t);
  return t;
}

/** A matte board material with the colour's planks repeated every 5.6 m. */
export function plankMaterial(colour: string, repeatX: number, repeatY: number, list: DisposableStore): MeshStandardMaterial {
  const texture = list.add(plankTexture(colour));
  texture.repeat.set(repeatX, repeatY);
  return list.add(new MeshStandardMaterial({ map: texture, roughness: 0.5, metalness: 0 }));
}

/** The ground floor's plank plane, just above the slab. */
export function makePlankFloor(plan: FloorPlan, colour: string, list: DisposableStore): Mesh {
  const geometry = list.add(new PlaneGeometry(plan.w - 0.1, plan.d - 0.1));
  const mesh = new Mesh(geometry, plankMaterial(colour, plan.w / 5.6, plan.d / 5.6, list));
  mesh.rotation.x = -Math.PI / 2;
  mesh.position.set(plan.w / 2, 0.012, plan.d / 2);
  mesh.receiveShadow = true;
  return mesh;
}
