// What the village pieces' screens and printed cards show: the broken-link
// kiosk, the search desk, the offer banner and the "New in" card.
import { formatShortCount } from '../data/quantities';
import { FONT_STACK } from '../data/vocabulary';
import { PALETTE } from '../toolkit/palette';
import { wrapText } from './wrap-text';

export type Ctx = CanvasRenderingContext2D;

const font = (weight: number, size: number) => `${weight} ${size}px ${FONT_STACK}`;

/** The fraction of a number, for the glitch hashes. */
const fract = (v: number) => v - Math.floor(v);

/** The 404 face: mode 0 the big face, mode 1 the path and today's count; a seed ≥ 0 adds a glitch. */
export function draw404(c: Ctx, canvas: HTMLCanvasElement, W: number, H: number, mode: number, seed: number, path: string | null, count: number): void {
  const bg = c.createLinearGradient(0, 0, 0, H);
  bg.addColorStop(0, '#2c2434');
  bg.addColorStop(1, '#3c3044');
  c.fillStyle = bg;
  c.fillRect(0, 0, W, H);
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.shadowColor = 'rgba(255, 128, 110, 0.75)';
  c.fillStyle = '#ff9483';
  if (mode === 0) {
    c.font = font(800, 82);
    c.shadowBlur = 16;
    c.fillText('404', W / 2, 0.42 * H);
    c.shadowBlur = 0;
    c.font = font(600, 15);
    c.fillStyle = '#cbbdd6';
    c.fillText('page not found', W / 2, 0.67 * H);
    c.strokeStyle = '#8f819c';
    c.fillStyle = '#8f819c';
    c.lineWidth = 3;
    c.lineCap = 'round';
    c.beginPath();
    c.arc(W / 2, 0.86 * H, 13, 1.15 * Math.PI, 1.85 * Math.PI);
    c.stroke();
    for (const dx of [-12, 12]) {
      c.beginPath();
      c.arc(W / 2 + dx, 0.775 * H, 1.6, 0, 2 * Math.PI);
      c.fill();
      c.stroke();
    }
  } else {
    c.font = font(800, 34);
    c.shadowBlur = 10;
    c.fillText('404', W / 2, 0.15 * H);
    c.shadowBlur = 0;
    c.font = font(700, 19);
    c.fillStyle = '#ffe9c9';
    const lines = wrapText(c, path ?? '', W - 28, 3, true);
    lines.forEach((line, i) => c.fillText(line, W / 2, 0.44 * H + (i - (lines.length - 1) / 2) * 25));
    c.fillStyle = '#4a3c54';
    c.beginPath();
    c.roundRect(14, 0.72 * H, W - 28, 46, 8);
    c.fill();
    const n = String(Math.max(1, count));
    const words = count === 1 ? ' shopper today' : ' shoppers today';
    c.font = font(800, 22);
    const nw = c.measureText(n).width;
    c.font = font(600, 14);
    const ww = c.measureText(words).width;
    const left = W / 2 - (nw + ww) / 2;
    c.textAlign = 'left';
    c.font = font(800, 22);
    c.fillStyle = '#ffffff';
    c.fillText(n, left, 0.72 * H + 24);
    c.font = font(600, 14);
    c.fillStyle = '#cbbdd6';
    c.fillText(words, left + nw, 0.72 * H + 25);
    c.textAlign = 'center';
  }
  c.fillStyle = 'rgba(0, 0, 0, 0.1)';
  for (let y = 0; y < H; y += 4) c.fillRect(0, y, W, 1);
  if (seed >= 0) glitch(c, canvas, W, H, seed);
}

function glitch(c: Ctx, canvas: HTMLCanvasElement, W: number, H: number, seed: number): void {
  const px = canvas.width / W;
  for (let k = 0; k < 4; k++) {
    const a = fract(Math.abs(Math.sin(seed * 12.9898 + k * 78.233) * 43758.5453));
    const b = fract(Math.abs(Math.sin(seed * 39.346 + k * 11.135) * 24634.6345));
    const top = Math.floor(a * (H - 30));
    const height = 8 + Math.floor(b * 22);
    const shift = Math.round((b - 0.5) * 44);
    c.drawImage(canvas, 0, top * px, canvas.width, height * px, shift, top, W, height);
    if (k === 0) {
      c.fillStyle = 'rgba(160, 240, 230, 0.2)';
      c.fillRect(0, top, W, 3);
    }
  }
}

function magnifier(c: Ctx, x: number, y: number, r: number, width: number): void {
  c.strokeStyle = PALETTE.tealDark;
  c.lineWidth = width;
  c.lineCap = 'round';
  c.beginPath();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.stroke();
  c.beginPath();
  c.moveTo(x + 0.72 * r, y + 0.72 * r);
  c.lineTo(x + 1.7 * r, y + 1.7 * r);
  c.stroke();
}

/** Placeholder bars 20 units apart from `top`. */
function bars(c: Ctx, top: number, widths: number[]): void {
  c.fillStyle = '#d3e6e0';
  widths.forEach((w, i) => {
    c.beginPath();
    c.roundRect(22, top + 20 * i, w, 9, 4.5);
    c.fill();
  });
}

/** The search desk: the last words and how many results they found (null: not told). */
export function drawSearch(c: Ctx, W: number, H: number, words: string | null, results: number | null): void {
  c.fillStyle = '#eef7f3';
  c.fillRect(0, 0, W, H);
  if (!words) {
    magnifier(c, W / 2 - 8, 0.4 * H, 30, 10);
    bars(c, 0.8 * H, [W - 44]);
    return;
  }
  c.fillStyle = '#ffffff';
  c.strokeStyle = PALETTE.teal;
  c.lineWidth = 4;
  c.beginPath();
  c.roundRect(12, 14, W - 24, 58, 12);
  c.fill();
  c.stroke();
  magnifier(c, 38, 40, 10, 4.5);
  let size = 30;
  c.font = font(700, size);
  while (size > 17 && c.measureText(words).width > W - 92) c.font = font(700, --size);
  c.fillStyle = PALETTE.ink;
  c.textAlign = 'left';
  c.textBaseline = 'middle';
  c.fillText(wrapText(c, words, W - 92, 1)[0] ?? '', 66, 45);
  c.font = font(700, 23);
  // a count no search can find (endless, negative, absurd) shows as no count
  const count = results === null ? null : formatShortCount(results);
  if (count === '0') {
    c.fillStyle = '#d2604a';
    c.fillText('No results', 22, 104);
    bars(c, 128, [W - 120]);
  } else if (count !== null) {
    c.fillStyle = PALETTE.tealDark;
    c.fillText(`${count} ${count === '1' ? 'result' : 'results'}`, 22, 104);
    bars(c, 126, [W - 70, W - 130]);
  } else {
    bars(c, 96, [W - 60, W - 110, W - 150]);
  }
}

/** The offer banner's text at the largest size that fits uncut; answers the size used. */
export function drawOffer(c: Ctx, W: number, H: number, text: string | null, branded: boolean): number {
  const o = branded ? '#fffaf0' : '#c9573f';
  c.clearRect(0, 0, W, H);
  c.save();
  c.globalAlpha = 0.55;
  c.strokeStyle = o;
  c.lineWidth = 3;
  c.setLineDash([9, 8]);
  c.beginPath();
  c.roundRect(10, 10, W - 20, H - 20, 10);
  c.stroke();
  c.restore();
  c.fillStyle = o;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  const said = (text ?? '').trim();
  if (!said) {
    c.font = font(800, 150);
    c.fillText('%', W / 2, H / 2 + 8);
    return 150;
  }
  let size = 22;
  let lines: string[] = [];
  for (let s = 54; s >= 22; s -= 4) {
    c.font = font(800, s);
    const tried = wrapText(c, said, W - 44, 4);
    if (tried.length * s * 1.12 <= H - 50 && !tried.some((l) => l.endsWith('…'))) {
      size = s;
      lines = tried;
      break;
    }
  }
  if (!lines.length) {
    c.font = font(800, 22);
    lines = wrapText(c, said, W - 44, 4);
  }
  c.font = font(800, size);
  lines.forEach((line, i) => c.fillText(line, W / 2, H / 2 + 3 + (i - (lines.length - 1) / 2) * 1.12 * size));
  return size;
}

export function drawNewIn(c: Ctx, W: number, H: number): void {
  c.clearRect(0, 0, W, H);
  c.fillStyle = PALETTE.tealDark;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.font = font(800, 46);
  c.fillText('New', W / 2, 0.36 * H);
  c.fillText('in', W / 2, 0.68 * H);
  c.strokeStyle = PALETTE.mustard;
  c.lineWidth = 5;
  c.lineCap = 'round';
  c.beginPath();
  c.moveTo(0.3 * W, 0.9 * H);
  c.lineTo(0.7 * W, 0.9 * H);
  c.stroke();
}
