// The ground's alpha map: opaque around the shop, fading out towards the
// town on every side so the paving has no hard edge.
import { CanvasTexture } from 'three';
import { newDrawing } from '../toolkit/canvas';

const PX = 256;
/** The far edges fade over this many metres. */
const EDGE_FADE_M = 5;
/** Where the ground rises out of the town on the near sides, world x and z. */
const RISE_X = [-7.2, -4.6] as const;
const RISE_Z = [-3.4, -1] as const;
/** Kept clear of the fade's last texels, which the picture's filtering blends with the fade. */
const FILTER_MARGIN_M = 0.5;

/** 0 at `from`, 1 at `to`, linear between. */
const ramp = (v: number, from: number, to: number): number => Math.min(1, Math.max(0, (v - from) / (to - from)));

/**
 * The fade for a ground square of `size` metres centred on (cx, cz): in world
 * terms it rises over x -7.2 to -4.6 and z -3.4 to -1, and falls over the
 * last 5 m of the far +x and +z edges.
 */
export function makeGroundFade(cx: number, cz: number, size: number): CanvasTexture {
  const { canvas, ctx } = newDrawing(PX, PX);
  const img = ctx.createImageData(PX, PX);
  const x0 = cx - size / 2;
  const z0 = cz - size / 2;
  const farX = x0 + size;
  const farZ = z0 + size;
  const m = size / PX;
  for (let j = 0; j < PX; j++) {
    const z = z0 + (j + 0.5) * m;
    const fz = ramp(z, ...RISE_Z) * ramp(z, farZ, farZ - EDGE_FADE_M);
    for (let i = 0; i < PX; i++) {
      const x = x0 + (i + 0.5) * m;
      const a = Math.round(255 * fz * ramp(x, ...RISE_X) * ramp(x, farX, farX - EDGE_FADE_M));
      const k = (j * PX + i) * 4;
      img.data[k] = img.data[k + 1] = img.data[k + 2] = a;
      img.data[k + 3] = 255;
    }
  }
  ctx.putImageData(img, 0, 0);
  return new CanvasTexture(canvas);
}

/** The part of the same ground square the fade leaves wholly opaque, in world x and z. */
export function opaqueMiddle(cx: number, cz: number, size: number): { x0: number; x1: number; z0: number; z1: number } {
  return {
    x0: RISE_X[1] + FILTER_MARGIN_M,
    x1: cx + size / 2 - EDGE_FADE_M - FILTER_MARGIN_M,
    z0: RISE_Z[1] + FILTER_MARGIN_M,
    z1: cz + size / 2 - EDGE_FADE_M - FILTER_MARGIN_M,
  };
}
