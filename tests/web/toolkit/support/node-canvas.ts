// Gives the toolkit real 2D canvases in Node through the canvas seam.
import { createCanvas } from '@napi-rs/canvas';
import { installSeams } from '../../../../web/data/seams';

export function useNodeCanvas(): () => void {
  return installSeams({ canvas: (w, h) => createCanvas(w, h) as unknown as HTMLCanvasElement });
}

/** The RGBA pixels of a canvas the toolkit drew. */
export function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  const ctx = canvas.getContext('2d') as CanvasRenderingContext2D;
  return ctx.getImageData(0, 0, canvas.width, canvas.height).data;
}
