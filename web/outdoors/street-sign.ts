// The street's one sign canvas: two cells a row, one per store, each showing
// the store's logo or its name fitted to the card (smaller, then on two
// lines, then cut). Plates are flat faces whose texture coordinates show one cell.
import { type BufferAttribute, CanvasTexture, MeshStandardMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { newDrawing } from '../toolkit/canvas';

export const SIGN_WIDTH = 652;
const CELL_W = 320;
const GAP = 6;

/** The layout of the canvas for `count` stores with cells `cell` px high. */
export interface SignLayout {
  cell: number;
  height: number;
}

export function signLayout(count: number, cell: number): SignLayout {
  return { cell, height: Math.max(1, Math.ceil(count / 2)) * (cell + GAP) };
}

/** The top-left corner of cell k. */
export function cellAt(k: number, layout: SignLayout): { x: number; y: number } {
  return { x: (k % 2) * (CELL_W + GAP) + 3, y: Math.floor(k / 2) * (layout.cell + GAP) + 3 };
}

/** A w × h face showing cell `index`. */
export function plateGeometry(index: number, w: number, h: number, layout: SignLayout): PlaneGeometry {
  const g = new PlaneGeometry(w, h);
  const { x, y } = cellAt(index, layout);
  const [u0, u1] = [x / SIGN_WIDTH, (x + CELL_W) / SIGN_WIDTH];
  const [vTop, vBottom] = [1 - y / layout.height, 1 - (y + layout.cell) / layout.height];
  const uv = g.getAttribute('uv') as BufferAttribute;
  for (let i = 0; i < uv.count; i++) uv.setXY(i, u0 + uv.getX(i) * (u1 - u0), vBottom + uv.getY(i) * (vTop - vBottom));
  return g;
}

export interface SignCanvas {
  canvas: HTMLCanvasElement;
  ctx: CanvasRenderingContext2D;
  texture: CanvasTexture;
  material: MeshStandardMaterial;
  layout: SignLayout;
}

export function makeSignCanvas(count: number, cell: number): SignCanvas {
  const layout = signLayout(count, cell);
  const { canvas, ctx } = newDrawing(SIGN_WIDTH, layout.height);
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  // redrawn when logos and fonts arrive: no mipmaps to rebuild on each upload
  texture.generateMipmaps = false;
  const material = new MeshStandardMaterial({ map: texture, alphaTest: 0.5, roughness: 1, metalness: 0 });
  return { canvas, ctx, texture, material, layout };
}

/** Width of a text at a size, in px. */
export type Measure = (text: string, size: number) => number;

/** How a name fits a box: its font size and one or two lines. */
export function fitName(name: string, measure: Measure, boxW: number, boxH: number, start: number): { size: number; lines: string[] } {
  const text = name.replace(/\s+/g, ' ').trim() || 'Store';
  let size = start;
  while (measure(text, size) > boxW && size > 22) size -= 1;
  if (measure(text, size) <= boxW) return { size, lines: [text] };
  let [first, second] = splitName(text);
  size = Math.min(start, Math.floor(boxH / 2.2));
  const wider = () => Math.max(measure(first, size), measure(second, size));
  while (wider() > boxW && size > 15) size -= 1;
  while (measure(second, size) > boxW && second.length > 1) {
    if (second.endsWith('…')) second = second.slice(0, -1);
    second = second.slice(0, -1).trimEnd() + '…';
  }
  while (measure(first, size) > boxW && first.length > 1) first = first.slice(0, -1);
  return { size, lines: [first, second] };
}

/** At the word boundary nearest half the length (the first on a tie), or a single word after ceil(len / 2). */
function splitName(text: string): [string, string] {
  let best = -1;
  for (let i = 0; i < text.length; i++) {
    if (text[i] !== ' ') continue;
    if (best < 0 || Math.abs(i - text.length / 2) < Math.abs(best - text.length / 2)) best = i;
  }
  if (best < 0) {
    const k = Math.ceil(text.length / 2);
    return [text.slice(0, k), text.slice(k)];
  }
  return [text.slice(0, best).trim(), text.slice(best + 1).trim()];
}

export interface SignStyle {
  village: boolean;
  /** Model houses hang framed boards; plain fronts a pill. */
  houses: boolean;
}

/** Redraws cell k with a logo, or with the name; true when a logo was drawn. */
export function drawSign(sign: SignCanvas, k: number, name: string, logo: HTMLCanvasElement | null, style: SignStyle): boolean {
  const { ctx, layout } = sign;
  const ch = layout.cell;
  const { x, y } = cellAt(k, layout);
  ctx.clearRect(x - 3, y - 3, CELL_W + GAP, ch + GAP);
  ctx.fillStyle = style.village ? '#fbf3e3' : '#ffffff';
  ctx.beginPath();
  ctx.roundRect(x, y, CELL_W, ch, style.houses ? 10 : ch / 2);
  ctx.fill();
  if (style.houses) {
    ctx.strokeStyle = 'rgba(94, 64, 48, 0.28)';
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.roundRect(x + 7, y + 7, CELL_W - 14, ch - 14, 6);
    ctx.stroke();
  }
  const [bw, bh] = style.houses ? [272, 89] : [248, 54];
  const cx = x + CELL_W / 2;
  const cy = y + ch / 2;
  if (logo && logo.width > 0 && logo.height > 0) {
    const s = Math.min(bw / logo.width, bh / logo.height);
    ctx.drawImage(logo, cx - (logo.width * s) / 2, cy - (logo.height * s) / 2, logo.width * s, logo.height * s);
  } else {
    const font = (size: number) => `700 ${size}px ${FONT_STACK}`;
    const measure: Measure = (text, size) => {
      ctx.font = font(size);
      return ctx.measureText(text).width;
    };
    const fit = fitName(name, measure, bw, bh, style.houses ? 44 : 38);
    ctx.font = font(fit.size);
    ctx.fillStyle = '#4a3f3c';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const step = 1.12 * fit.size;
    const top = cy + 2 - (step * (fit.lines.length - 1)) / 2;
    fit.lines.forEach((line, i) => ctx.fillText(line, cx, top + i * step));
  }
  sign.texture.needsUpdate = true;
  return !!logo;
}
