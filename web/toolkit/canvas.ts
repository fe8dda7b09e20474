// Every canvas the toolkit draws on comes from the page's canvas seam, so
// the same drawing runs in the web view and in Node tests.
import { seams } from '../data/seams';

export interface Drawing {
  canvas: HTMLCanvasElement;
  ctx: CanvasRenderingContext2D;
}

export function newDrawing(width: number, height: number): Drawing {
  const canvas = seams().canvas(width, height);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('no 2D drawing on this canvas');
  return { canvas, ctx };
}
