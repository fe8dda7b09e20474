// The store sign's face: the store's name, with its logo above it when the
// logo is wide or beside it otherwise, on a bordered board.
import { FONT_STACK } from '../data/vocabulary';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';

export const SIGN_SIZE = Object.freeze({ width: 768, height: 256 });
const MIN_TEXT = 20;
const STEP = 4;

export type SignLayout = 'name' | 'wide' | 'beside';

/** What a drawing put on the sign (tests and the dev page read it). */
export interface SignFace {
  layout: SignLayout;
  text: string;
  size: number;
}

type Logo = CanvasImageSource & { width: number; height: number };

/** The largest size from `start` down in 4 px steps, not below 20 px, at which the text fits `room`. */
export function signTextSize(ctx: CanvasRenderingContext2D, text: string, start: number, room: number, weight = 700): number {
  let size = start;
  ctx.font = `${weight} ${size}px ${FONT_STACK}`;
  while (ctx.measureText(text).width > room && size - STEP >= MIN_TEXT) {
    size -= STEP;
    ctx.font = `${weight} ${size}px ${FONT_STACK}`;
  }
  return size;
}

function stud(ctx: CanvasRenderingContext2D, x: number, y: number): void {
  ctx.beginPath();
  ctx.arc(x, y, 7, 0, Math.PI * 2);
  ctx.fillStyle = '#b98a34';
  ctx.fill();
  ctx.beginPath();
  ctx.arc(x - 2, y - 2, 2.6, 0, Math.PI * 2);
  ctx.fillStyle = '#f3d98c';
  ctx.fill();
}

/** Draws the whole sign; `border` is the brand's base colour or the scheme's accent. */
export function drawSign(look: LookId, ctx: CanvasRenderingContext2D, name: string, border: string, logo?: Logo | null): SignFace {
  const village = look === 'village';
  const { width, height } = SIGN_SIZE;
  ctx.save();
  ctx.letterSpacing = '0px';
  ctx.fillStyle = village ? '#fbf1dd' : '#fffaf2';
  ctx.fillRect(0, 0, width, height);
  ctx.strokeStyle = border;
  ctx.lineWidth = 6;
  ctx.beginPath();
  ctx.roundRect(14, 14, 740, 228, 20);
  ctx.stroke();
  if (village) {
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.roundRect(25, 25, 718, 206, 12);
    ctx.stroke();
    for (const [x, y] of [[14, 14], [754, 14], [14, 242], [754, 242]]) stud(ctx, x, y);
  }
  const ink = village ? PALETTE.ink : '#4a3f3c';
  ctx.textBaseline = 'middle';
  let face: SignFace;
  if (!logo || logo.width <= 0 || logo.height <= 0) {
    const size = signTextSize(ctx, name, 120, 648);
    ctx.fillStyle = ink;
    ctx.textAlign = 'center';
    ctx.fillText(name, 384, 134);
    face = { layout: 'name', text: name, size };
  } else if (logo.width / logo.height > 1.8) {
    const r = Math.min(140, (658 * logo.height) / logo.width);
    const lw = (r * logo.width) / logo.height;
    ctx.drawImage(logo, 384 - lw / 2, 32, lw, r);
    const text = name.toUpperCase();
    ctx.letterSpacing = '6px';
    const size = signTextSize(ctx, text, 34, 568);
    ctx.fillStyle = '#857871';
    ctx.textAlign = 'center';
    ctx.fillText(text, 384, 32 + r + (224 - r - 22) / 2);
    face = { layout: 'wide', text, size };
  } else {
    const s = (170 * logo.width) / logo.height;
    const size = signTextSize(ctx, name, 110, width - s - 190);
    const textWidth = ctx.measureText(name).width;
    const left = (width - (s + 40 + textWidth)) / 2;
    ctx.drawImage(logo, left, 43, s, 170);
    ctx.fillStyle = ink;
    ctx.textAlign = 'left';
    ctx.fillText(name, left + s + 40, 134);
    face = { layout: 'beside', text: name, size };
  }
  ctx.restore();
  return face;
}
