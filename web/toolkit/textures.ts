// The village look's painted surfaces, drawn once on small canvases from
// fixed seeds so they look the same on every start. Each picture takes its
// draws in a fixed order; changing that order changes the picture.
import { CanvasTexture, RepeatWrapping, SRGBColorSpace } from 'three';
import { newDrawing } from './canvas';
import { grazingTexture } from './filtering';
import { PALETTE } from './palette';
import { seededRandom } from './random';

export type TextureName = 'timber' | 'plaster' | 'planks' | 'flags';

/** Hue, saturation %, lightness % of a board colour. */
export type Hsl = readonly [number, number, number];

/** The default board colour of the planks. */
export const BASE_PLANKS_HSL: Hsl = Object.freeze([170, 27, 50]) as Hsl;

const TAU = Math.PI * 2;

function ellipse(ctx: CanvasRenderingContext2D, x: number, y: number, rx: number, ry: number): void {
  ctx.beginPath();
  ctx.ellipse(x, y, rx, ry, 0, 0, TAU);
}

function drawTimber(ctx: CanvasRenderingContext2D): void {
  const r = seededRandom(41);
  ctx.fillStyle = '#c88c53';
  ctx.fillRect(0, 0, 256, 256);
  for (let i = 0; i < 9; i++) {
    const y = r() * 256;
    const h = 14 + r() * 34;
    ctx.fillStyle = r() < 0.5 ? 'rgba(255, 214, 150, 0.10)' : 'rgba(120, 66, 28, 0.09)';
    for (const off of [-256, 0, 256]) ctx.fillRect(0, y + off, 256, h);
  }
  for (let i = 0; i < 90; i++) {
    const y0 = r() * 256;
    const waves = 1 + Math.floor(r() * 2);
    const amplitude = 1 + r() * 3.5;
    const phase = r() * TAU;
    ctx.strokeStyle = r() < 0.62
      ? `rgba(112, 62, 26, ${0.07 + r() * 0.15})`
      : `rgba(255, 226, 170, ${0.06 + r() * 0.12})`;
    ctx.lineWidth = 0.7 + r() * 1.5;
    for (const off of [-256, 0, 256]) {
      ctx.beginPath();
      for (let x = 0; x <= 256; x += 8) {
        const y = y0 + off + Math.sin((x / 256) * TAU * waves + phase) * amplitude;
        if (x === 0) ctx.moveTo(x, y);
        else ctx.lineTo(x, y);
      }
      ctx.stroke();
    }
  }
  for (const [kx, ky] of [[70, 86], [190, 196]]) {
    ctx.lineWidth = 1.4;
    for (let k = 0; k < 4; k++) {
      ctx.strokeStyle = `rgba(96, 52, 22, ${0.34 - 0.07 * k})`;
      ellipse(ctx, kx, ky, 4 + 3.4 * k, 2 + 1.8 * k);
      ctx.stroke();
    }
    ctx.fillStyle = 'rgba(92, 50, 22, 0.5)';
    ellipse(ctx, kx, ky, 3, 1.8);
    ctx.fill();
  }
}

function drawPlaster(ctx: CanvasRenderingContext2D): void {
  const r = seededRandom(17);
  ctx.fillStyle = PALETTE.plaster;
  ctx.fillRect(0, 0, 256, 256);
  for (let i = 0; i < 70; i++) {
    const x = r() * 256;
    const y = r() * 256;
    const radius = 18 + r() * 44;
    const rgb = r() < 0.55 ? '255, 251, 240' : '206, 178, 140';
    const alpha = 0.05 + r() * 0.06;
    // repeated across each edge so the texture tiles without seams
    for (const [cx, cy] of [[x, y], [x + 256, y], [x - 256, y], [x, y + 256], [x, y - 256]]) {
      const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, radius);
      g.addColorStop(0, `rgba(${rgb}, ${alpha})`);
      g.addColorStop(1, `rgba(${rgb}, 0)`);
      ctx.fillStyle = g;
      ctx.fillRect(cx - radius, cy - radius, radius * 2, radius * 2);
    }
  }
  for (let i = 0; i < 900; i++) {
    ctx.fillStyle = r() < 0.5 ? 'rgba(255, 255, 250, 0.16)' : 'rgba(170, 140, 104, 0.10)';
    const x = r() * 256;
    const y = r() * 256;
    ctx.fillRect(x, y, 1.4, 1.4);
  }
}

function drawPlanks(ctx: CanvasRenderingContext2D, [H, S, L]: Hsl): void {
  const r = seededRandom(29);
  const pw = 256 / 6;
  for (let p = 0; p < 6; p++) {
    const x = p * pw;
    const hue = H + r() * 7;
    const sat = S + r() * 8;
    const light = L + r() * 7;
    ctx.fillStyle = `hsl(${hue}, ${sat}%, ${light}%)`;
    ctx.fillRect(x, 0, pw, 256);
    for (let i = 0; i < 9; i++) {
      ctx.strokeStyle = r() < 0.6
        ? `hsla(${H}, 39%, 22%, ${0.08 + r() * 0.12})`
        : `hsla(${H}, 50%, 93%, ${0.07 + r() * 0.1})`;
      ctx.lineWidth = 0.8 + r() * 1.2;
      const x0 = x + 4 + r() * (pw - 8);
      const c1 = x0 + r() * 4 - 2;
      const c2 = x0 + r() * 4 - 2;
      const end = x0 + r() * 3 - 1.5;
      ctx.beginPath();
      ctx.moveTo(x0, 0);
      ctx.bezierCurveTo(c1, 84.48, c2, 168.96, end, 256);
      ctx.stroke();
    }
    for (let i = 0; i < 3; i++) {
      const cx = x + 5 + r() * (pw - 14);
      const cy = r() * 256;
      ctx.fillStyle = `rgba(232, 240, 226, ${0.1 + r() * 0.12})`;
      const across = 2 + r() * 3;
      const along = 8 + r() * 16;
      ellipse(ctx, cx, cy, across, along);
      ctx.fill();
    }
    ctx.fillStyle = `hsla(${H}, 38%, 18%, 0.5)`;
    ctx.fillRect(x, 0, 2, 256);
    ctx.fillStyle = `hsla(${H}, 55%, 92%, 0.32)`;
    ctx.fillRect(x + 2, 0, 1.4, 256);
    ctx.fillStyle = `hsla(${H}, 38%, 18%, 0.14)`;
    ctx.fillRect(x + pw - 3, 0, 3, 256);
    for (const y of [16, 234]) {
      ctx.fillStyle = '#b98a34';
      ellipse(ctx, x + pw / 2, y, 2.6, 2.6);
      ctx.fill();
      ctx.fillStyle = 'rgba(255, 236, 170, 0.8)';
      ellipse(ctx, x + pw / 2 - 0.8, y - 0.8, 1, 1);
      ctx.fill();
    }
  }
  const foot = ctx.createLinearGradient(0, 199.68, 0, 256);
  foot.addColorStop(0, 'rgba(60, 44, 30, 0)');
  foot.addColorStop(1, 'rgba(60, 44, 30, 0.22)');
  ctx.fillStyle = foot;
  ctx.fillRect(0, 199.68, 256, 256 - 199.68);
  const head = ctx.createLinearGradient(0, 0, 0, 18);
  head.addColorStop(0, `hsla(${H}, 37%, 13%, 0.3)`);
  head.addColorStop(1, `hsla(${H}, 37%, 13%, 0)`);
  ctx.fillStyle = head;
  ctx.fillRect(0, 0, 256, 18);
}

function drawFlags(ctx: CanvasRenderingContext2D): void {
  const r = seededRandom(53);
  ctx.fillStyle = '#8f8472';
  ctx.fillRect(0, 0, 512, 512);
  for (let k = 0; k < 4; k++) {
    let x = -r() * 90;
    while (x < 512) {
      const sw = 104 + r() * 96;
      const hue = 30 + r() * 12;
      const sat = 9 + r() * 8;
      const light = 64 + r() * 9;
      const specks: [number, number, boolean][] = [];
      for (let i = 0; i < 26; i++) {
        const u = r();
        const v = r();
        specks.push([u, v, r() < 0.5]);
      }
      // a stone running off the right edge comes back in on the left
      for (const offset of x + sw > 512 ? [0, -512] : [0]) {
        const left = x + offset + 3;
        const top = 128 * k + 3;
        const width = sw - 6;
        const height = 122;
        ctx.save();
        ctx.beginPath();
        ctx.roundRect(left, top, width, height, 9);
        ctx.clip();
        ctx.fillStyle = `hsl(${hue}, ${sat}%, ${light}%)`;
        ctx.fillRect(left, top, width, height);
        const shade = ctx.createLinearGradient(left, top, left + width, top + height);
        shade.addColorStop(0, 'rgba(255, 248, 232, 0.2)');
        shade.addColorStop(1, 'rgba(70, 54, 40, 0.14)');
        ctx.fillStyle = shade;
        ctx.fillRect(left, top, width, height);
        for (const [u, v, light] of specks) {
          ctx.fillStyle = light ? 'rgba(255, 252, 244, 0.2)' : 'rgba(84, 68, 54, 0.15)';
          ctx.fillRect(left + u * width, top + v * height, 2.4, 2.4);
        }
        ctx.lineWidth = 4;
        ctx.strokeStyle = 'rgba(255, 250, 238, 0.36)';
        ctx.beginPath();
        ctx.roundRect(left + 2, top + 2, width, height, 9);
        ctx.stroke();
        ctx.strokeStyle = 'rgba(60, 46, 34, 0.26)';
        ctx.beginPath();
        ctx.roundRect(left - 2, top - 2, width, height, 9);
        ctx.stroke();
        ctx.restore();
      }
      x += sw;
    }
  }
}

/** Draws one of the pictures on a new canvas (planks in the given board colour). */
export function drawTexture(name: TextureName, planks: Hsl = BASE_PLANKS_HSL): HTMLCanvasElement {
  const size = name === 'flags' ? 512 : 256;
  const { canvas, ctx } = newDrawing(size, size);
  if (name === 'timber') drawTimber(ctx);
  else if (name === 'plaster') drawPlaster(ctx);
  else if (name === 'planks') drawPlanks(ctx, planks);
  else drawFlags(ctx);
  return canvas;
}

/** Wraps a picture as a repeating sRGB texture (filtered anisotropically only when it lies on the floor). */
export function tilingTexture(canvas: HTMLCanvasElement): CanvasTexture {
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  t.wrapS = t.wrapT = RepeatWrapping;
  return t;
}

const shared = new Map<TextureName, CanvasTexture>();

/** The pictures that lie on the floor and the paving, seen at a grazing angle. */
export function liesFlat(name: TextureName): boolean {
  return name === 'planks' || name === 'flags';
}

/** Frees every shared picture; the next use draws it anew. */
export function emptySharedTextures(): void {
  for (const t of shared.values()) t.dispose();
  shared.clear();
}

/** The page's one texture of that name (planks in the default board colour), made on first use. */
export function sharedTexture(name: TextureName): CanvasTexture {
  let t = shared.get(name);
  if (!t) {
    t = tilingTexture(drawTexture(name));
    if (liesFlat(name)) grazingTexture(t);
    shared.set(name, t);
  }
  return t;
}
