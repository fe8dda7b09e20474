// What the shop-front pieces share: a drawable canvas face, the wooden frames,
// posts and small metal fittings around faces, the soft placeholder line and
// the store's own colour for banners and aprons.
import { type Material, Mesh, MeshBasicMaterial, type MeshStandardMaterial } from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { brandPalette } from '../toolkit/brand';
import { newDrawing } from '../toolkit/canvas';
import { makeBox } from '../toolkit/makers';
import { brassMaterial, makeTexturedBox } from '../toolkit/materials';
import { isVillage } from '../toolkit/looks';
import { PALETTE } from '../toolkit/palette';
import { unitPlane } from '../toolkit/unit-plane';
import type { CanvasTexture } from 'three';
import { boardMaterial, boardPalette, changingCanvasTexture, fitFont } from './board-kit';
import { trackDisposable } from './displays';
import { worldState } from './world-state';

export interface DecoFace {
  /** Twice the logical size each way. */
  cv: HTMLCanvasElement;
  /** Scaled by 2: drawing uses logical pixels. */
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  mesh: Mesh;
  /** The key of what the canvas shows; NUL at first so the first drawing always happens. */
  said: string;
  W: number;
  H: number;
}

export interface FaceOptions {
  /** Unlit and not tone-mapped: a glowing sign. */
  lit?: boolean;
  /** See-through where nothing is drawn. */
  clear?: boolean;
}

/** A face of w × h metres, `px` logical pixels wide. */
export function makeFace(w: number, h: number, px: number, options: FaceOptions = {}): DecoFace {
  const W = px;
  const H = Math.max(8, Math.round((px * h) / w));
  const { canvas, ctx } = newDrawing(2 * W, 2 * H);
  ctx.scale(2, 2);
  const tex = changingCanvasTexture(canvas);
  let mat: Material;
  if (options.lit) {
    mat = new MeshBasicMaterial({ map: tex, toneMapped: false, transparent: !!options.clear });
  } else {
    const std: MeshStandardMaterial = boardMaterial(tex, isVillage() ? 0.34 : 0.18);
    std.transparent = !!options.clear;
    mat = std;
  }
  trackDisposable(tex, mat);
  const mesh = new Mesh(unitPlane(), mat);
  mesh.scale.set(w, h, 1);
  return { cv: canvas, c: ctx, tex, mesh, said: '\0', W, H };
}

/** Clears the face (on paper unless `clear`), centred text on a middle baseline. */
export function beginFaceDraw(face: DecoFace, clear = false): CanvasRenderingContext2D {
  const c = face.c;
  c.clearRect(0, 0, face.W, face.H);
  if (!clear) {
    c.fillStyle = boardPalette().paper;
    c.fillRect(0, 0, face.W, face.H);
  }
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  (c as CanvasRenderingContext2D & { letterSpacing?: string }).letterSpacing = '0px';
  return c;
}

/** Redraws the face when the key changed; answers whether it drew. */
export function redrawFace(face: DecoFace, key: string, draw: (c: CanvasRenderingContext2D) => void): boolean {
  if (face.said === key) return false;
  face.said = key;
  draw(face.c);
  face.tex.needsUpdate = true;
  return true;
}

/** A faint placeholder line centred across at y. */
export function drawSoftNote(c: CanvasRenderingContext2D, W: number, y: number, text: string, size: number): void {
  fitFont(c, text, size, 0.86 * W, 600);
  c.fillStyle = boardPalette().soft;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.fillText(text, W / 2, y);
}

export function makeFrameBox(w: number, h: number, d: number, r = 0.03): Mesh {
  return isVillage() ? makeTexturedBox(w, h, d, 'timber', r) : makeBox(w, h, d, '#c79a6b', r);
}

export function makePostBox(w: number, h: number, d: number, r = 0.03): Mesh {
  return isVillage() ? makeTexturedBox(w, h, d, 'timberDark', r) : makeBox(w, h, d, '#8a6a58', r);
}

/** A small metal part: a nail, a hook, a cap, a wire. */
export function makeFitting(w: number, h: number, d: number, r = 0.01): Mesh {
  if (!isVillage()) return makeBox(w, h, d, '#8d8f96', r);
  const mesh = makeBox(w, h, d, '#d9aa4a', r);
  mesh.material = brassMaterial();
  return mesh;
}

/** The shown store's colour as the boards paint it, else the look's teal. */
export function brandBase(): string {
  return brandPalette(worldState.store?.color)?.base ?? (isVillage() ? PALETTE.tealDark : '#3f8f8a');
}

export const MONTH_NAMES: readonly string[] = Object.freeze([
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
]);

export function setFaceFont(c: CanvasRenderingContext2D, weight: number, size: number): void {
  c.font = `${weight} ${Math.round(size)}px ${FONT_STACK}`;
}
