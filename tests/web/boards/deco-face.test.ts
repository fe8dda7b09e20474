// The decoration faces: sizes, the middle cut, and drawing only on a new key.
import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createCanvas } from '@napi-rs/canvas';
import {
  faceSize, fitMiddle, layFace, makeFace, shortenMiddle,
} from '../../../web/boards/deco-face';
import { drawSoldOutFace } from '../../../web/boards/product-displays';
import { useRecordingCanvas } from './support/decorations';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

let canvas: ReturnType<typeof useRecordingCanvas>;
beforeAll(() => (canvas = useRecordingCanvas()));
afterAll(() => canvas.restore());

describe('a face', () => {
  it.each([
    { w: 1.3, h: 0.8, px: 520, logical: [520, 320], pixels: [1040, 640] },
    { w: 2, h: 0.01, px: 100, logical: [100, 8], pixels: [200, 16] },
    { w: 0.36, h: 1.42, px: 150, logical: [150, 592], pixels: [300, 1184] },
  ])('$w × $h m at $px px', ({ w, h, px, logical, pixels }) => {
    expect(faceSize(w, h, px)).toEqual(logical);
    const face = makeFace(look, w, h, px);
    expect([face.W, face.H]).toEqual(logical);
    expect([face.cv.width, face.cv.height]).toEqual(pixels);
    expect(face.said).toBe('\u0000');
    expect([face.mesh.scale.x, face.mesh.scale.y]).toEqual([w, h]);
  });

  it('lies on a slope along its normal, 8 mm proud', () => {
    const face = makeFace(look, 0.5, 0.5, 100);
    layFace(face, [0, 1, 0], 0.4, 0.3, -1);
    const n = Math.SQRT1_2;
    expect(face.mesh.position.y).toBeCloseTo(1 + 0.008 * n, 6);
    expect(face.mesh.position.z).toBeCloseTo(0.008 * n, 6);
    expect([face.mesh.scale.x, face.mesh.scale.y]).toEqual([0.4, 0.3]);
  });

  it('draws two updates with the same figures once', () => {
    const face = makeFace(look, 0.48, 0.65, 300);
    const list = [{ key: 'a', title: 'Linen shirt', image: '', n: 2 }];
    const before = face.tex.version;
    const drawnBefore = canvas.texts.length;
    drawSoldOutFace(face, list);
    const once = canvas.texts.length;
    drawSoldOutFace(face, list.map((p) => ({ ...p })));
    expect(face.tex.version).toBe(before + 1);
    expect(canvas.texts.length).toBe(once);
    expect(once).toBeGreaterThan(drawnBefore);
  });
});

describe('cutting a title in its middle', () => {
  const title32 = 'Handmade ceramic mug, sage glaze';
  it.each([
    { text: title32, max: 26, out: `${title32.slice(0, 12).trimEnd()}…${title32.slice(-13).trimStart()}` },
    { text: 'Short enough', max: 26, out: 'Short enough' },
    { text: 'x'.repeat(26), max: 26, out: 'x'.repeat(26) },
    { text: 'abcdefghij  klmnopqrst', max: 10, out: 'abcd…pqrst' },
  ])('$text to $max', ({ text, max, out }) => {
    expect(shortenMiddle(text, max)).toBe(out);
  });

  it('keeps 12 and 13 characters of 32 around the ellipsis', () => {
    const out = shortenMiddle(title32, 26);
    const [head, tail] = out.split('…');
    expect(head).toBe('Handmade cer');
    expect(tail).toBe(' mug, sage glaze'.slice(-13).trimStart());
  });

  it('fits by cutting, never below six allowed characters', () => {
    const ctx = createCanvas(10, 10).getContext('2d') as unknown as CanvasRenderingContext2D;
    ctx.font = '20px sans-serif';
    expect(fitMiddle(ctx, title32, 1)).toBe(shortenMiddle(title32, 6));
    const fitted = fitMiddle(ctx, title32, 150);
    expect(ctx.measureText(fitted).width).toBeLessThanOrEqual(150);
    expect(fitted).toContain('…');
  });
});
