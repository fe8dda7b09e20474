// The pictures drawn flat in Node with a 2D canvas, encoded by our own
// writers so that format and alpha are exactly what the page expects.
import { createCanvas, GlobalFonts, type SKRSContext2D } from '@napi-rs/canvas';
import { paintActivity, paintObject, paintReloadDisc } from './activities';
import type { Picture } from './catalogue';
import { paintGuide } from './guide';
import { encodeJpeg } from './jpeg';
import { paintLogo } from './logo';
import { encodePng } from './png';
import { paintProduct } from './products';
import { circle, rr, shade } from './styles';

export const FONT = 'Plus Jakarta Sans';
let fontReady = false;

function useFont(file: string): void {
  if (fontReady || !file) return;
  GlobalFonts.registerFromPath(file, FONT);
  fontReady = true;
}

/** The application's picture: the little shop front on its teal tile, as the window icon shows it. */
export function paintApp(ctx: SKRSContext2D, size: number): void {
  ctx.save();
  ctx.scale(size / 100, size / 100);
  const tileGrad = ctx.createLinearGradient(0, 4, 0, 96);
  tileGrad.addColorStop(0, '#2a9d96');
  tileGrad.addColorStop(1, '#17706b');
  ctx.shadowColor = 'rgba(20, 60, 58, 0.35)';
  ctx.shadowBlur = 3;
  ctx.shadowOffsetY = 1.5;
  ctx.fillStyle = tileGrad;
  ctx.fill(rr(4, 3, 92, 92, 21));
  ctx.shadowColor = 'transparent';
  ctx.strokeStyle = 'rgba(255,255,255,0.25)';
  ctx.lineWidth = 1.2;
  ctx.stroke(rr(5, 4, 90, 90, 20));
  // the shop: cream wall, a window, a door, a striped scalloped awning
  ctx.shadowColor = 'rgba(10, 50, 48, 0.35)';
  ctx.shadowBlur = 2.5;
  ctx.shadowOffsetY = 1.5;
  ctx.fillStyle = '#fff4e2';
  ctx.fill(rr(23, 38, 54, 42, 3));
  ctx.shadowColor = 'transparent';
  ctx.fillStyle = '#9fd6dc';
  ctx.fill(rr(30, 50, 20, 16, 2));
  ctx.fillStyle = 'rgba(255,255,255,0.7)';
  ctx.fill(rr(32, 52, 5, 12, 1.5));
  ctx.fillStyle = '#e0795f';
  ctx.fill(rr(56, 50, 14, 30, 2));
  ctx.fillStyle = '#fff4e2';
  ctx.fill(circle(66, 66, 1.4));
  ctx.fillStyle = '#d7c3a6';
  ctx.fill(rr(20, 79, 60, 4, 2));
  const stripes = 6;
  for (let i = 0; i < stripes; i++) {
    const x = 19 + (62 / stripes) * i;
    ctx.fillStyle = i % 2 ? '#fff4e2' : '#f2a541';
    ctx.beginPath();
    ctx.moveTo(x + 2, 25);
    ctx.lineTo(x + 62 / stripes + 2, 25);
    ctx.lineTo(x + 62 / stripes, 38);
    ctx.arc(x + 31 / stripes, 38, 31 / stripes, 0, Math.PI);
    ctx.closePath();
    ctx.fill();
  }
  ctx.fillStyle = shade('#f2a541', -0.2);
  ctx.fill(rr(19, 22, 64, 4, 2));
  // a coin sign hanging at the corner: the shop takes money
  ctx.fillStyle = '#f6c24a';
  ctx.fill(circle(76, 18, 8));
  ctx.fillStyle = '#fbe08d';
  ctx.fill(circle(76, 18, 5.4));
  ctx.restore();
}

/** The credits coin as a small SVG (drawn by hand, so it stays sharp at any size). */
export function coinSvg(): string {
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">',
    '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">',
    '<stop offset="0" stop-color="#ffd66b"/><stop offset="1" stop-color="#e9a12d"/></linearGradient></defs>',
    '<circle cx="32" cy="34" r="27" fill="#c98218"/>',
    '<circle cx="32" cy="31" r="27" fill="url(#g)"/>',
    '<circle cx="32" cy="31" r="20.5" fill="none" stroke="#c98218" stroke-width="2.5" opacity=".55"/>',
    '<path d="M38.5 23.5c-1.6-1.7-4-2.6-6.5-2.6-3.9 0-6.8 2-6.8 5.1 0 7 13.8 3.7 13.8 10.3 0 3.2-3 5.3-7 5.3-2.8 0-5.4-1-7.2-2.9M32 17.5v27"',
    ' fill="none" stroke="#8a5a10" stroke-width="3.6" stroke-linecap="round"/>',
    '<path d="M15 24a19 19 0 0 1 13-11" fill="none" stroke="#fff6d8" stroke-width="3" stroke-linecap="round" opacity=".8"/>',
    '</svg>',
    '',
  ].join('');
}

/** Draws one flat picture and answers its file's bytes. */
export function drawFlat(p: Picture, fontFile: string): Buffer {
  useFont(fontFile);
  const job = p.job;
  if (job.kind === 'coin') return Buffer.from(coinSvg());
  const canvas = createCanvas(p.w, p.h);
  const ctx = canvas.getContext('2d');
  switch (job.kind) {
    case 'activity': paintActivity(ctx, job.look, job.name, p.w); break;
    case 'object': paintObject(ctx, job.look, job.name, p.w, p.h); break;
    case 'reload-disc': paintReloadDisc(ctx, p.w); break;
    case 'app': paintApp(ctx, p.w); break;
    case 'logo': paintLogo(ctx, p.w, fontReady ? FONT : 'sans-serif'); break;
    case 'product': paintProduct(ctx, job.handle, p.w); break;
    case 'guide': paintGuide(ctx, p.w, p.h, fontReady ? FONT : 'sans-serif'); break;
    default: throw new Error(`${p.key} is not drawn flat`);
  }
  const pixels = ctx.getImageData(0, 0, p.w, p.h).data;
  return p.format === 'jpg' ? encodeJpeg(pixels, p.w, p.h) : encodePng(pixels, p.w, p.h, p.alpha);
}
