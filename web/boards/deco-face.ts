// What every decoration builder shares: the canvas face its live figures are
// drawn on, the frames, posts and fittings around it, and the small drawing
// and text helpers. A face redraws only when its key changes.
import { type CanvasTexture, Group, Matrix4, Mesh, MeshBasicMaterial, type MeshStandardMaterial, Vector3 } from 'three';
import { liveStats } from '../data/live-stats';
import { FONT_STACK } from '../data/vocabulary';
import { brandPalette } from '../toolkit/brand';
import { newDrawing } from '../toolkit/canvas';
import { clampRadius, makeBox, makeCylinder, makeSphere } from '../toolkit/makers';
import { brassMaterial, makeTexturedBox, namedMaterial, roundedBoxGeometry } from '../toolkit/materials';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';
import { unitPlane } from '../toolkit/unit-plane';
import { boardMaterial, boardPalette, changingCanvasTexture, fitFont } from './board-kit';
import { openRecord, trackDisposable } from './displays';

export interface DecoFace {
  /** Twice the logical size each way. */
  cv: HTMLCanvasElement;
  /** Scaled by 2: drawing uses logical pixels. */
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  mesh: Mesh;
  /** The key of what the canvas shows now; NUL at first, which equals no key. */
  said: string;
  W: number;
  H: number;
  /** The look of the build the face was made for, which its drawings keep. */
  look: LookId;
}

export interface FaceOptions {
  /** Unlit and not tone-mapped: a glowing sign. */
  lit?: boolean;
  /** See-through where nothing is drawn. */
  clear?: boolean;
}

/** The logical canvas size of a face of w × h metres drawn px wide. */
export function faceSize(w: number, h: number, px: number): [number, number] {
  return [px, Math.max(8, Math.round((px * h) / w))];
}

export function makeFace(look: LookId, w: number, h: number, px: number, options: FaceOptions = {}): DecoFace {
  const [W, H] = faceSize(w, h, px);
  const { canvas, ctx } = newDrawing(2 * W, 2 * H);
  ctx.scale(2, 2);
  const tex = changingCanvasTexture(canvas);
  let material: MeshStandardMaterial | MeshBasicMaterial;
  if (options.lit) {
    material = new MeshBasicMaterial({ map: tex, toneMapped: false });
  } else {
    material = boardMaterial(tex, look === 'village' ? 0.34 : 0.18);
  }
  material.transparent = !!options.clear;
  const mesh = new Mesh(unitPlane(), material);
  mesh.scale.set(w, h, 1);
  // the face is redrawn after the build, so the still-parts batch leaves it alone
  mesh.userData.keep = true;
  mesh.updateMatrix();
  trackDisposable(tex, material);
  return { cv: canvas, c: ctx, tex, mesh, said: '\0', W, H, look };
}

// ---- the page font: a face drawn before it arrived is drawn again once it is in

let fontRound = 0;
let fontAsked = false;

/** Asks the document for the page font once; when it arrives every face's key is new. */
function askForFont(): void {
  if (fontAsked) return;
  fontAsked = true;
  const fonts = typeof document !== 'undefined' ? (document as Document & { fonts?: FontFaceSet }).fonts : undefined;
  if (!fonts || typeof fonts.load !== 'function') return;
  const family = FONT_STACK.split(',')[0];
  if (fonts.check(`700 16px ${family}`)) return;
  void Promise.all([fonts.load(`700 16px ${family}`), fonts.load(`800 16px ${family}`), fonts.load(`600 16px ${family}`)])
    .then(() => {
      fontRound += 1;
      liveStats.touch();
    })
    .catch(() => {});
}

/**
 * Takes the drawing's key: answers whether the face must be drawn again (the
 * key is new), and then remembers it. The caller draws and calls `faceDrawn`.
 */
export function faceChanged(face: DecoFace, key: string): boolean {
  askForFont();
  const full = `${key}\u0003${fontRound}`;
  if (full === face.said) return false;
  face.said = full;
  return true;
}

/** Marks the face's drawing for upload. */
export function faceDrawn(face: DecoFace): void {
  face.tex.needsUpdate = true;
}

/** Clears the face (filling it with paper unless `clear`), centres the text; answers the context. */
export function beginFaceDraw(face: DecoFace, clear = false): CanvasRenderingContext2D {
  const c = face.c;
  c.clearRect(0, 0, face.W, face.H);
  if (!clear) {
    c.fillStyle = boardPalette(face.look).paper;
    c.fillRect(0, 0, face.W, face.H);
  }
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  (c as CanvasRenderingContext2D & { letterSpacing?: string }).letterSpacing = '0px';
  return c;
}

/** Lays the face on a sloping surface of a model: upright for dzdy 0, 8 mm proud of the surface. */
export function layFace(face: DecoFace, at: readonly [number, number, number], w: number, h: number, dzdy: number): Mesh {
  const normal = new Vector3(0, -dzdy, 1).normalize();
  const xAxis = new Vector3(1, 0, 0);
  const up = new Vector3().crossVectors(normal, xAxis);
  const mesh = face.mesh;
  mesh.quaternion.setFromRotationMatrix(new Matrix4().makeBasis(xAxis, up, normal));
  mesh.position.set(at[0], at[1], at[2]).addScaledVector(normal, 0.008);
  mesh.scale.set(w, h, 1);
  mesh.updateMatrix();
  return mesh;
}

/** Places a part and freezes its matrix (the shop's parts do not update their own). */
export function put<T extends Mesh | Group>(part: T, x: number, y: number, z: number): T {
  part.position.set(x, y, z);
  part.updateMatrix();
  return part;
}

export function makeFrameBox(look: LookId, w: number, h: number, d: number, r = 0.03): Mesh {
  return look === 'village' ? makeTexturedBox(w, h, d, 'timber', r) : makeBox(w, h, d, '#c79a6b', r);
}

export function makePostBox(look: LookId, w: number, h: number, d: number, r = 0.03): Mesh {
  return look === 'village' ? makeTexturedBox(w, h, d, 'timberDark', r) : makeBox(w, h, d, '#8a6a58', r);
}

/** A small metal part: a nail, hook, cap or wire. */
export function makeFitting(look: LookId, w: number, h: number, d: number, r = 0.01): Mesh {
  return look === 'village' ? roundedBoxGeometry(w, h, d, clampRadius(w, h, d, r)) : makeBox(w, h, d, '#8d8f96', r);
}

/** A face of w × h in a wooden frame hung with its centre at y. */
export function makeFramedFace(look: LookId, w: number, h: number, px: number, y: number, border = 0.06): { group: Group; face: DecoFace } {
  const group = new Group();
  const face = makeFace(look, w, h, px);
  group.add(put(makeFrameBox(look, w + 2 * border, h + 2 * border, 0.06, 0.025), 0, y, 0.03));
  face.mesh.position.set(0, y, 0.062);
  face.mesh.updateMatrix();
  group.add(face.mesh);
  return { group, face };
}

/** A see-through round face of radius r in a wooden rim, with a cap at its centre. */
export function makeRoundFace(look: LookId, r: number, y: number, px: number): { group: Group; face: DecoFace } {
  const group = new Group();
  const village = look === 'village';
  const rim = makeCylinder(r + 0.05, r + 0.05, 0.07, '#c79a6b');
  if (village) rim.material = namedMaterial('timber');
  rim.rotation.x = Math.PI / 2;
  group.add(put(rim, 0, y, 0.035));
  const face = makeFace(look, 2 * r, 2 * r, px, { clear: true });
  face.mesh.position.set(0, y, 0.072);
  face.mesh.updateMatrix();
  group.add(face.mesh);
  const cap = makeSphere(0.025, '#5a4640');
  if (village) cap.material = brassMaterial();
  group.add(put(cap, 0, y, 0.08));
  return { group, face };
}

/** A clock hand for a fraction of a turn (0 up, clockwise), a little past the centre behind. */
export function drawHand(c: CanvasRenderingContext2D, x: number, y: number, length: number, turn: number, width: number, colour: string): void {
  const a = turn * 2 * Math.PI - Math.PI / 2;
  c.strokeStyle = colour;
  c.lineWidth = width;
  c.lineCap = 'round';
  c.beginPath();
  c.moveTo(x - Math.cos(a) * 0.15 * length, y - Math.sin(a) * 0.15 * length);
  c.lineTo(x + Math.cos(a) * length, y + Math.sin(a) * length);
  c.stroke();
  c.lineCap = 'butt';
}

/** A quiet placeholder line, centred. */
export function drawSoftNote(look: LookId, c: CanvasRenderingContext2D, W: number, y: number, text: string, size: number): void {
  c.fillStyle = boardPalette(look).soft;
  c.textAlign = 'center';
  fitFont(c, text, size, 0.86 * W, 600);
  c.fillText(text, W / 2, y);
}

/** A text fitted from a size, drawn at (x, y) in the colour and weight. */
export function fitText(c: CanvasRenderingContext2D, text: string, x: number, y: number, size: number, width: number, weight: number, colour: string): void {
  c.fillStyle = colour;
  fitFont(c, text, size, width, weight);
  c.fillText(text, x, y);
}

/** The store's muted brand colour (the shown store's of the build running unless given), else the look's teal. */
export function brandBase(look: LookId, colour: string | null | undefined = openRecord().state.store?.color): string {
  const base = brandPalette(colour, look)?.base;
  if (base) return base;
  return look === 'village' ? PALETTE.tealDark : '#3f8f8a';
}

export const MONTH_NAMES: readonly string[] = Object.freeze([
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
]);

export function shortMonth(m: number): string {
  return MONTH_NAMES[(((m - 1) % 12) + 12) % 12].slice(0, 3);
}

/** A text over `max` characters cut in its middle with "…"; a shorter one unchanged. */
export function shortenMiddle(text: string, max: number): string {
  const chars = Array.from(text);
  if (chars.length <= max) return text;
  const head = chars.slice(0, Math.ceil(max / 2) - 1).join('').trimEnd();
  const tail = chars.slice(chars.length - Math.floor(max / 2)).join('').trimStart();
  return `${head}…${tail}`;
}

/** The text cut in its middle until it fits the width, never to fewer than 6 allowed characters. */
export function fitMiddle(c: CanvasRenderingContext2D, text: string, width: number): string {
  let allowed = Array.from(text).length;
  let out = text;
  while (c.measureText(out).width > width && allowed > 6) {
    allowed -= 1;
    out = shortenMiddle(text, allowed);
  }
  return out;
}

/** "s" unless the count is one. */
export function plural(n: number): string {
  return n === 1 ? '' : 's';
}
