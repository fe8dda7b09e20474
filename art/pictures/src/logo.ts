// The demo store's logo: a plum round badge with a bramble berry whose
// middle is a sewing button, the name set round the edge. Plum (#7F2F53) is
// the store's colour and fills most of the badge, so the colour the page
// derives from a logo comes out as the store's own.
import type { SKRSContext2D } from '@napi-rs/canvas';
import { circle } from './styles';

export const STORE_COLOUR = '#7F2F53';
const CREAM = '#fbeedd';

function arcText(ctx: SKRSContext2D, text: string, cx: number, cy: number, r: number, middle: number, top: boolean): void {
  const widths = [...text].map((ch) => ctx.measureText(ch).width);
  const total = widths.reduce((a, b) => a + b, 0) + (text.length - 1) * r * 0.012;
  let angle = middle - ((top ? 1 : -1) * total) / (2 * r);
  for (let i = 0; i < text.length; i++) {
    const step = (widths[i] / 2) / r;
    angle += top ? step : -step;
    ctx.save();
    ctx.translate(cx + Math.cos(angle) * r, cy + Math.sin(angle) * r);
    ctx.rotate(angle + (top ? Math.PI / 2 : -Math.PI / 2));
    ctx.fillText(text[i], -widths[i] / 2, 0);
    ctx.restore();
    angle += (top ? 1 : -1) * (step + 0.012);
  }
}

export function paintLogo(ctx: SKRSContext2D, size: number, font: string): void {
  const u = size / 512;
  ctx.save();
  ctx.scale(u, u);
  ctx.fillStyle = STORE_COLOUR;
  ctx.fill(circle(256, 256, 244));
  ctx.lineWidth = 6;
  ctx.strokeStyle = CREAM;
  ctx.stroke(circle(256, 256, 222));
  ctx.setLineDash([14, 12]);
  ctx.lineWidth = 3;
  ctx.stroke(circle(256, 256, 150));
  ctx.setLineDash([]);

  ctx.fillStyle = CREAM;
  ctx.font = `800 46px "${font}"`;
  ctx.textBaseline = 'middle';
  arcText(ctx, 'BRAMBLE', 256, 256, 186, -Math.PI / 2, true);
  arcText(ctx, 'AND BUTTON', 256, 256, 186, Math.PI / 2, false);
  for (const a of [Math.PI, 0]) ctx.fill(circle(256 + Math.cos(a) * 186, 256, 7));

  // two leaves and a stalk
  ctx.fillStyle = '#cfe3b5';
  for (const [dx, rot] of [[-1, -0.6], [1, 0.6]]) {
    ctx.save();
    ctx.translate(256 + dx * 30, 150);
    ctx.rotate(rot);
    ctx.beginPath();
    ctx.ellipse(0, 0, 46, 20, 0, 0, Math.PI * 2);
    ctx.fill();
    ctx.restore();
  }
  ctx.strokeStyle = '#cfe3b5';
  ctx.lineWidth = 8;
  ctx.lineCap = 'round';
  ctx.beginPath();
  ctx.moveTo(256, 180);
  ctx.lineTo(256, 128);
  ctx.stroke();

  // the berry: drupelets round a button
  const drupes: [number, number][] = [];
  for (const [ring, n, r] of [[0, 1, 0], [1, 6, 46], [2, 11, 88]] as const) {
    for (let i = 0; i < n; i++) {
      const a = (i / n) * Math.PI * 2 + ring * 0.3;
      drupes.push([256 + Math.cos(a) * r, 272 + Math.sin(a) * r * 0.92]);
    }
  }
  for (const [x, y] of drupes.slice(1)) {
    ctx.fillStyle = '#f3c9d6';
    ctx.fill(circle(x, y, 24));
    ctx.fillStyle = 'rgba(255,255,255,0.75)';
    ctx.fill(circle(x - 8, y - 8, 6));
  }
  ctx.fillStyle = CREAM;
  ctx.fill(circle(256, 272, 34));
  ctx.fillStyle = STORE_COLOUR;
  for (const [dx, dy] of [[-10, -10], [10, -10], [-10, 10], [10, 10]]) ctx.fill(circle(256 + dx, 272 + dy, 6));
  ctx.restore();
}
