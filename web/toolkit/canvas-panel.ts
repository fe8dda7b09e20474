// Canvas faces of the shop's fixtures: drawn at twice their logical size for
// sharp text, shown on the shared unit plane.
import { CanvasTexture, type Material, Mesh, MeshBasicMaterial, MeshStandardMaterial, SRGBColorSpace } from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { newDrawing } from './canvas';
import type { DisposableStore } from '../base/lifecycle';
import { unitPlane } from './unit-plane';

export interface CanvasPanel {
  cv: HTMLCanvasElement;
  /** Pre-scaled by 2: drawing uses logical units. */
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  mat: MeshStandardMaterial;
  /** Logical size. */
  w: number;
  h: number;
}

export function makeCanvasPanel(w: number, h: number, trash: DisposableStore, alphaTest = false): CanvasPanel {
  const { canvas, ctx } = newDrawing(2 * w, 2 * h);
  ctx.scale(2, 2);
  const tex = new CanvasTexture(canvas);
  tex.colorSpace = SRGBColorSpace;
  const mat = new MeshStandardMaterial({ map: tex, roughness: 1, metalness: 0 });
  if (alphaTest) mat.alphaTest = 0.5;
  trash.add(tex);
  trash.add(mat);
  return { cv: canvas, c: ctx, tex, mat, w, h };
}

export function makePanelMesh(material: Material, w: number, h: number, x: number, y: number, z: number, ry = 0): Mesh {
  const mesh = new Mesh(unitPlane(), material);
  mesh.scale.set(w, h, 1);
  mesh.position.set(x, y, z);
  mesh.rotation.y = ry;
  mesh.receiveShadow = true;
  return mesh;
}

let waiting: MeshBasicMaterial | null = null;

/** A hidden-until-filled picture plane at (x, y, z), for a `PicSlot` to size and dress. */
export function makePictureMesh(x: number, y: number, z: number, ry = 0): Mesh {
  // one shared stand-in, so an empty plane leaves nothing of its own behind
  waiting ??= new MeshBasicMaterial({ visible: false });
  const m = new Mesh(unitPlane(), waiting);
  m.position.set(x, y, z);
  m.rotation.y = ry;
  return m;
}

/**
 * Sets the font at the first size from `start` down at which the text fits
 * `room`, stopping at 8; answers the size used.
 */
export function fitFont(c: CanvasRenderingContext2D, text: string, weight: number, start: number, room: number): number {
  let size = start;
  c.font = `${weight} ${size}px ${FONT_STACK}`;
  while (c.measureText(text).width > room && size > 8) {
    size -= 1;
    c.font = `${weight} ${size}px ${FONT_STACK}`;
  }
  return size;
}
