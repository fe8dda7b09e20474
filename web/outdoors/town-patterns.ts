// The town's small repeating pictures (roof tiles, awning stripes, leaves)
// and the soft blob its ground shadows are drawn with. White where the
// piece's own colour shows, so one picture serves every tint.
import { CanvasTexture, RepeatWrapping, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';
import { seededRandom } from '../toolkit/random';

export type TownPattern = 'tiles' | 'stripes' | 'leaves';

const PX = 64;

function lowerHalfDisc(ctx: CanvasRenderingContext2D, x: number, y: number, r: number, fill: string): void {
  ctx.fillStyle = fill;
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI);
  ctx.closePath();
  ctx.fill();
}

function leafMark(ctx: CanvasRenderingContext2D, x: number, y: number, angle: number): void {
  ctx.beginPath();
  ctx.ellipse(x, y, 4.6, 2.4, angle, 0, 2 * Math.PI);
  ctx.fill();
}

export function makeTownPattern(kind: TownPattern): CanvasTexture {
  const { canvas, ctx } = newDrawing(PX, PX);
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, PX, PX);
  if (kind === 'tiles') {
    for (let r = 0; r < 4; r++) {
      for (let c = -1; c <= 3; c++) {
        const x = 16 * c + 8 + (r % 2 ? 8 : 0);
        lowerHalfDisc(ctx, x, 16 * r + 2, 9, 'rgba(0, 0, 0, 0.18)');
        lowerHalfDisc(ctx, x, 16 * r, 8, '#fff');
      }
    }
  } else if (kind === 'stripes') {
    ctx.fillStyle = '#9a9a9a';
    ctx.fillRect(0, 0, PX / 2, PX);
  } else {
    const draw = seededRandom(3);
    for (let i = 0; i < 80; i++) {
      const x = draw() * PX;
      const y = draw() * PX;
      const angle = draw() * Math.PI;
      ctx.fillStyle = draw() < 0.5 ? 'rgba(0, 0, 0, 0.065)' : 'rgba(0, 0, 0, 0.03)';
      // drawn in place and a picture's width away on each side, so it wraps
      for (const [dx, dy] of [[0, 0], [PX, 0], [-PX, 0], [0, PX], [0, -PX]]) leafMark(ctx, x + dx, y + dy, angle);
    }
  }
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  t.wrapS = t.wrapT = RepeatWrapping;
  return t;
}

export function makeBlobTexture(): CanvasTexture {
  const { canvas, ctx } = newDrawing(PX, PX);
  const g = ctx.createRadialGradient(PX / 2, PX / 2, 4, PX / 2, PX / 2, 32);
  g.addColorStop(0, 'rgba(58, 42, 32, 1)');
  g.addColorStop(0.55, 'rgba(58, 42, 32, 0.55)');
  g.addColorStop(1, 'rgba(58, 42, 32, 0)');
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, PX, PX);
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}
