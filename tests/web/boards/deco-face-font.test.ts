// A face drawn before the page font arrived is drawn again once it is in.
import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { faceChanged, makeFace } from '../../../web/boards/deco-face';
import { liveStats } from '../../../web/data/live-stats';
import { useRecordingCanvas } from './support/decorations';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

let canvas: ReturnType<typeof useRecordingCanvas>;
let arrive: () => void = () => {};
const asked: string[] = [];
beforeAll(() => {
  canvas = useRecordingCanvas();
  const arrived = new Promise<void>((resolve) => (arrive = resolve));
  vi.stubGlobal('document', {
    fonts: {
      check: () => false,
      load: (font: string) => {
        asked.push(font);
        return arrived.then(() => []);
      },
    },
  });
});
afterAll(() => {
  vi.unstubAllGlobals();
  canvas.restore();
});

describe('the page font', () => {
  it('asks for it once, and takes every key as new when it arrives', async () => {
    const touch = vi.spyOn(liveStats, 'touch');
    const a = makeFace(look, 1, 1, 64);
    const b = makeFace(look, 1, 1, 64);
    expect(faceChanged(a, 'k')).toBe(true);
    expect(faceChanged(b, 'k')).toBe(true);
    expect(faceChanged(a, 'k')).toBe(false);
    expect(asked.every((f) => f.includes('Plus Jakarta Sans'))).toBe(true);
    const count = asked.length;
    arrive();
    await vi.waitFor(() => expect(touch).toHaveBeenCalled());
    expect(faceChanged(a, 'k')).toBe(true);
    expect(faceChanged(b, 'k')).toBe(true);
    expect(faceChanged(a, 'k')).toBe(false);
    expect(asked.length).toBe(count);
  });
});
