// Store logos: loaded once, cut to their visible part, kept in a small cache.
import type { LoadedImage } from './images';
import { loadImage } from './images';
import { newDrawing } from './canvas';

export type LogoCallback = (canvas: HTMLCanvasElement) => void;

interface LogoEntry {
  canvas: HTMLCanvasElement | null;
  done: boolean;
  waiting: LogoCallback[];
}

/** The cache is emptied when it holds more than this many logos and a new one is asked for. */
export const LOGO_CACHE_LIMIT = 16;
const LOGO_MAX_SIDE = 768;
const SOLID_ALPHA = 12;

const logos = new Map<string, LogoEntry>();

/** A canvas of the logo (at most 768 pixels a side) cut to the pixels that are not see-through. */
export function trimLogo(img: LoadedImage): HTMLCanvasElement {
  const k = Math.min(1, LOGO_MAX_SIDE / Math.max(img.width, img.height, 1));
  const w = Math.max(1, Math.round(img.width * k));
  const h = Math.max(1, Math.round(img.height * k));
  const { canvas, ctx } = newDrawing(w, h);
  ctx.drawImage(img.image, 0, 0, w, h);
  const data = ctx.getImageData(0, 0, w, h).data;
  let [x0, y0, x1, y1] = [w, h, -1, -1];
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      if (data[(y * w + x) * 4 + 3] <= SOLID_ALPHA) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  }
  // Nothing visible, or a single line of it: keep the whole picture.
  if (x1 < 0 || x1 === x0 || y1 === y0) return canvas;
  const cut = newDrawing(x1 - x0 + 1, y1 - y0 + 1);
  cut.ctx.drawImage(canvas, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0, 0, x1 - x0 + 1, y1 - y0 + 1);
  // the uncut picture's pixels go now, not when the collector comes round
  canvas.width = canvas.height = 0;
  return cut.canvas;
}

/** Calls back with the trimmed logo: now when cached, later when it arrives, never when it fails. */
export function loadLogoCanvas(url: string, callback: LogoCallback): void {
  let entry = logos.get(url);
  if (!entry) {
    if (logos.size > LOGO_CACHE_LIMIT) logos.clear();
    const made: LogoEntry = { canvas: null, done: false, waiting: [] };
    entry = made;
    logos.set(url, made);
    loadImage(url).then(
      (img) => {
        made.done = true;
        try {
          made.canvas = trimLogo(img);
        } catch {
          made.canvas = null;
        }
        const waiting = made.waiting;
        made.waiting = [];
        if (made.canvas) for (const cb of waiting) cb(made.canvas);
      },
      () => {
        made.done = true;
        made.waiting = [];
      },
    );
  }
  if (entry.canvas) callback(entry.canvas);
  else if (!entry.done) entry.waiting.push(callback);
}

/** Forgets every logo (tests). */
export function dropLogos(): void {
  logos.clear();
}

/** Draws the canvas as large as fits in the box, centred, keeping its proportions. */
export function drawContain(ctx: CanvasRenderingContext2D, canvas: CanvasImageSource & { width: number; height: number }, x: number, y: number, w: number, h: number): void {
  const k = Math.min(w / canvas.width, h / canvas.height);
  const dw = canvas.width * k;
  const dh = canvas.height * k;
  ctx.drawImage(canvas, x + (w - dw) / 2, y + (h - dh) / 2, dw, dh);
}
