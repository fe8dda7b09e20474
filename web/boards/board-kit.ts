// The drawing kit of every canvas face on a board: the two palettes, the
// board canvas and its material, its panel on a model, the font-fitting and
// ellipsis rules and the small marks (star, arrow, magnifier).
import { CanvasTexture, Mesh, MeshStandardMaterial, SRGBColorSpace, Vector3, Matrix4 } from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { newDrawing } from '../toolkit/canvas';
import { liveTexture } from '../toolkit/live-texture';
import type { LookId } from '../data/types';
import { unitPlane } from '../toolkit/unit-plane';
import { BOARD_PLACES, type BoardName, type BoardPlace, type PlaceLook } from './places';

export interface BoardPalette {
  paper: string;
  ink: string;
  soft: string;
  line: string;
  teal: string;
  red: string;
  gold: string;
  tile: string;
}

const PALETTES: Readonly<Record<PlaceLook, Readonly<BoardPalette>>> = Object.freeze({
  village: Object.freeze({
    paper: '#fbf1dd', ink: '#4a3b34', soft: '#8b7a6e', line: '#e3d3b8',
    teal: '#4c857d', red: '#d2604a', gold: '#d9aa4a', tile: '#3f3531',
  }),
  'soft-clay': Object.freeze({
    paper: '#fffaf2', ink: '#4a3f3c', soft: '#8f817a', line: '#e6d6c4',
    teal: '#3f8f8a', red: '#d2604a', gold: '#e2ae3a', tile: '#4a3f3c',
  }),
});

export function boardPalette(look: PlaceLook): Readonly<BoardPalette> {
  return PALETTES[look];
}

/** The board's place in a look. */
export function boardPlace(look: LookId, name: BoardName): BoardPlace {
  return BOARD_PLACES[look][name];
}

export interface BoardCanvas {
  /** Twice the logical size each way. */
  cv: HTMLCanvasElement;
  /** Scaled by 2: drawing uses logical pixels. */
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  mat: MeshStandardMaterial;
  place: BoardPlace;
  /** The content key of the last drawing; NUL at first so the first drawing always happens. */
  said: string;
  /** The look of the build the board was made for. */
  look: LookId;
}

/**
 * A canvas texture for a face that is redrawn now and then: no mipmaps and no
 * anisotropy, so an upload is one plain copy on the software renderer.
 */
export function changingCanvasTexture(canvas: HTMLCanvasElement): CanvasTexture {
  // redrawn while the shop runs: unmipmapped, and its uploads counted with the others
  const tex = liveTexture(new CanvasTexture(canvas));
  tex.colorSpace = SRGBColorSpace;
  return tex;
}

/** The face material: lit, and glowing a little by its own picture so text reads in the shade. */
export function boardMaterial(tex: CanvasTexture, glow: number): MeshStandardMaterial {
  return new MeshStandardMaterial({
    map: tex, emissiveMap: tex, emissive: 0xffffff, emissiveIntensity: glow, roughness: 1, metalness: 0,
    polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2,
  });
}

export function makeBoardCanvas(look: LookId, place: BoardPlace): BoardCanvas {
  const [w, h] = place.px;
  const { canvas, ctx } = newDrawing(2 * w, 2 * h);
  ctx.scale(2, 2);
  const tex = changingCanvasTexture(canvas);
  const mat = boardMaterial(tex, look === 'village' ? 0.34 : 0.18);
  return { cv: canvas, c: ctx, tex, mat, place, said: '\0', look };
}

/** The board's face on its model: on the (possibly sloping) face, 6 mm proud of it. */
export function makeBoardPanel(board: BoardCanvas): Mesh {
  const { at, w, h, dzdy } = board.place;
  const normal = new Vector3(0, -dzdy, 1).normalize();
  const xAxis = new Vector3(1, 0, 0);
  const up = new Vector3().crossVectors(normal, xAxis);
  const mesh = new Mesh(unitPlane(), board.mat);
  mesh.quaternion.setFromRotationMatrix(new Matrix4().makeBasis(xAxis, up, normal));
  mesh.position.set(at[0], at[1], at[2]).addScaledVector(normal, 0.006);
  mesh.scale.set(w, h, 1);
  mesh.updateMatrix();
  return mesh;
}

export interface ClearedBoard {
  c: CanvasRenderingContext2D;
  W: number;
  H: number;
  pal: Readonly<BoardPalette>;
}

export function clearBoard(board: BoardCanvas): ClearedBoard {
  const [W, H] = board.place.px;
  const c = board.c;
  const pal = boardPalette(board.look);
  c.clearRect(0, 0, W, H);
  c.fillStyle = pal.paper;
  c.fillRect(0, 0, W, H);
  c.textBaseline = 'middle';
  return { c, W, H, pal };
}

function setFont(c: CanvasRenderingContext2D, weight: number, size: number): void {
  c.font = `${weight} ${size}px ${FONT_STACK}`;
}

/** Sets the font at the first whole size from `size` down that fits `maxWidth`, never below 9; answers it. */
export function fitFont(c: CanvasRenderingContext2D, text: string, size: number, maxWidth: number, weight = 700): number {
  let s = Math.round(size);
  setFont(c, weight, s);
  while (c.measureText(text).width > maxWidth && s > 9) {
    s -= 1;
    setFont(c, weight, s);
  }
  return s;
}

/** Sets the font at a whole size. */
export function useFont(c: CanvasRenderingContext2D, size: number, weight: number): number {
  const s = Math.round(size);
  setFont(c, weight, s);
  return s;
}

/** The text, or as much of it as fits with "…" after it, cut between whole characters. */
export function ellipsize(c: CanvasRenderingContext2D, text: string, maxWidth: number): string {
  if (c.measureText(text).width <= maxWidth) return text;
  // by code points, so a surrogate pair is never split
  const chars = Array.from(text);
  while (chars.length > 1 && c.measureText(`${chars.join('')}…`).width > maxWidth) chars.pop();
  return `${chars.join('').trimEnd()}…`;
}

export function drawStar(c: CanvasRenderingContext2D, x: number, y: number, r: number, colour: string): void {
  c.beginPath();
  for (let k = 0; k < 10; k++) {
    const a = (k / 10) * 2 * Math.PI - Math.PI / 2;
    const radius = k % 2 === 0 ? r : 0.45 * r;
    const px = x + radius * Math.cos(a);
    const py = y + radius * Math.sin(a);
    if (k === 0) c.moveTo(px, py);
    else c.lineTo(px, py);
  }
  c.closePath();
  c.fillStyle = colour;
  c.fill();
}

export function drawArrow(c: CanvasRenderingContext2D, x: number, y: number, a: number, up: boolean, colour: string): void {
  const base = up ? y + 0.6 * a : y - 0.6 * a;
  const tip = up ? y - 0.7 * a : y + 0.7 * a;
  c.beginPath();
  c.moveTo(x - a, base);
  c.lineTo(x + a, base);
  c.lineTo(x, tip);
  c.closePath();
  c.fillStyle = colour;
  c.fill();
}

export function drawMagnifier(c: CanvasRenderingContext2D, x: number, y: number, r: number, colour: string): void {
  c.strokeStyle = colour;
  c.lineWidth = 0.42 * r;
  c.lineCap = 'round';
  c.beginPath();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.stroke();
  c.beginPath();
  c.moveTo(x + 0.75 * r, y + 0.75 * r);
  c.lineTo(x + 1.65 * r, y + 1.65 * r);
  c.stroke();
  c.lineCap = 'butt';
}

/** A rounded rectangle as the current path (no `roundRect` needed). */
export function roundedPath(c: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  const k = Math.max(0, Math.min(r, w / 2, h / 2));
  c.beginPath();
  c.moveTo(x + k, y);
  c.arcTo(x + w, y, x + w, y + h, k);
  c.arcTo(x + w, y + h, x, y + h, k);
  c.arcTo(x, y + h, x, y, k);
  c.arcTo(x, y, x + w, y, k);
  c.closePath();
}

/** Filled rounded rectangle. */
export function fillRounded(c: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  roundedPath(c, x, y, w, h, r);
  c.fill();
}

/**
 * Centred text with extra space between its letters: the canvas's own
 * `letterSpacing` where it has one, else letter by letter (WebKitGTK).
 */
export function fillSpaced(c: CanvasRenderingContext2D, text: string, x: number, y: number, spacing: number): void {
  const spaced = c as CanvasRenderingContext2D & { letterSpacing?: string };
  c.textAlign = 'center';
  if (typeof spaced.letterSpacing === 'string') {
    spaced.letterSpacing = `${spacing}px`;
    // the spacing after the last letter would shift the centre
    c.fillText(text, x + spacing / 2, y);
    spaced.letterSpacing = '0px';
    return;
  }
  const chars = Array.from(text);
  const widths = chars.map((ch) => c.measureText(ch).width);
  const total = widths.reduce((a, b) => a + b, 0) + spacing * (chars.length - 1);
  let at = x - total / 2;
  c.textAlign = 'left';
  chars.forEach((ch, i) => {
    c.fillText(ch, at, y);
    at += widths[i] + spacing;
  });
  c.textAlign = 'center';
}
