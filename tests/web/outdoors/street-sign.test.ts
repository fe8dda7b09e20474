// A store's name drawn on the street's sign stays inside its card: the real
// canvas draws it, and the dark ink of the text is found within the content box.
import { afterEach, beforeEach, expect, it } from 'vitest';
import { createCanvas } from '@napi-rs/canvas';
import { installSeams } from '../../../web/data/seams';
import { cellAt, drawSign, makeSignCanvas } from '../../../web/outdoors/street-sign';

let restore: () => void;
beforeEach(() => {
  restore = installSeams({ canvas: (w, h) => createCanvas(w, h) as unknown as HTMLCanvasElement });
});
afterEach(() => restore());

/** The left and right edge of the text's ink (#4a3f3c-ish pixels) in cell k. */
function inkSpan(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number): [number, number] {
  const px = ctx.getImageData(x, y, w, h).data;
  let lo = Infinity;
  let hi = -Infinity;
  for (let i = 0; i < px.length; i += 4) {
    const dark = px[i + 3] > 128 && px[i] < 140 && px[i + 1] < 130 && px[i + 2] < 130;
    if (!dark) continue;
    const col = (i / 4) % w;
    lo = Math.min(lo, col);
    hi = Math.max(hi, col);
  }
  return [lo, hi];
}

it.each([
  ['a model house', true, 125, 272],
  ['a plain front', false, 80, 248],
])('on %s, "Bramble and Button" and a very long name stay within the card', (_what, houses, cell, box) => {
  for (const name of ['Bramble and Button', 'The Bramble and Button Haberdashery of Fine Things']) {
    const sign = makeSignCanvas(1, cell);
    drawSign(sign, 0, name, null, { village: false, houses });
    const { x, y } = cellAt(0, sign.layout);
    const [lo, hi] = inkSpan(sign.ctx, x, y, 320, cell);
    expect(hi).toBeGreaterThan(lo);
    // the border line of a model house's card is light: only the text is dark
    expect(lo).toBeGreaterThanOrEqual((320 - box) / 2 - 1);
    expect(hi).toBeLessThanOrEqual((320 + box) / 2 + 1);
  }
});
