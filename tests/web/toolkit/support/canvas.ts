// Node canvases for the toolkit's drawing, through the page's canvas seam.
import { createCanvas } from '@napi-rs/canvas';
import { installSeams } from '../../../../web/data/seams';

/** Makes every toolkit canvas a Node canvas; returns the restore. */
export function installNodeCanvas(): () => void {
  return installSeams({ canvas: (w: number, h: number) => createCanvas(w, h) as unknown as HTMLCanvasElement });
}
