// The holiday season's snowy road as one painted picture: a mask of where
// snow lies (along both kerbs, in patches thinning away from the shop, with
// ragged edges), shaded and sparkled, with footprints; and the van's tyre
// tracks cut to the same snow. Both are held for one floor size.
import { CanvasTexture, SRGBColorSpace } from 'three';

import { newDrawing } from '../toolkit/canvas';

import { seededRandom } from '../toolkit/random';

import { type DressingArea, dressingArea, falloff } from './dressing-area';
import type { FloorPlan } from './floor-plan';


export interface SnowPictures {
  key: string;
  snow: CanvasTexture;
  tracks: CanvasTexture;
}

// page-wide: the pictures of the floor size last asked for
const cache: { pictures: SnowPictures | null } = { pictures: null };

type Ctx = CanvasRenderingContext2D;
type Draw = () => number;

function picture(canvas: HTMLCanvasElement): CanvasTexture {
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  t.anisotropy = 8;
  return t;
}

/**
 * Draws the picture tinted in one colour, shifted and blurred by `blur` px. The
 * web view's 2-D context has no filters, so the copy is drawn as the shadow of
 * the picture held outside the canvas.
 */
export function drawTinted(c: Ctx, image: HTMLCanvasElement, colour: string, dx: number, dy: number, blur: number): void {
  const away = image.width + 64;
  c.save();
  c.shadowColor = colour;
  // a shadow's blur is twice the spread (sigma) of a blur filter of the same number
  c.shadowBlur = 2 * blur;
  c.shadowOffsetX = away + dx;
  c.shadowOffsetY = dy;
  c.drawImage(image, -away, 0);
  c.restore();
}

function ellipse(c: Ctx, a: DressingArea, x: number, z: number, rx: number, rz: number, turn: number): void {
  c.beginPath();
  c.ellipse((x - a.x0) * a.k, (z - a.z0) * a.k, rx * a.k, rz * a.k, turn, 0, Math.PI * 2);
  c.fill();
}

interface Patch {
  x: number;
  z: number;
  size: number;
}

function paintMask(c: Ctx, plan: FloorPlan, a: DressingArea, r: Draw): Patch[] {
  const inside = (x: number, z: number, reach: number) =>
    x - reach >= a.x0 + 0.05 && x + reach <= a.x0 + a.width - 0.05 && z - reach >= a.z0 + 0.05 && z + reach <= a.z0 + a.depth - 0.05;
  const blob = (x: number, z: number, q: number, s = 1, turn = 0) => {
    if (inside(x, z, q * Math.max(1, s))) ellipse(c, a, x, z, q * s, q, turn);
  };
  c.fillStyle = '#ffffff';
  for (let x = a.x0; x < a.rightKerb + 0.5; x += 0.12) {
    if (r() < 0.04) x += 0.6 + r() * 0.8;
    const t = 0.22 + 0.16 * Math.sin(0.9 * x) + r() * 0.12;
    blob(x, a.frontKerb + 0.45 * t, 0.6 * t, 1.6);
  }
  for (let z = a.z0; z < a.frontKerb + 0.4; z += 0.12) {
    if (r() < 0.04) z += 0.6 + r() * 0.8;
    const t = 0.22 + 0.16 * Math.sin(1.1 * z) + r() * 0.12;
    blob(a.rightKerb + 0.45 * t, z, 0.6 * t);
  }
  const patches: Patch[] = [];
  for (let n = 0; n < 260; n++) {
    const x = a.x0 + r() * a.width;
    const z = a.z0 + r() * a.depth;
    const f = falloff(plan, x, z, 9);
    if (f >= 1 || r() < f) continue;
    const size = (0.3 + r() * 0.55) * (1 - 0.4 * f);
    patches.push({ x, z, size });
    for (let b = 0; b < 14; b++) {
      const angle = r() * 2 * Math.PI;
      const dist = Math.sqrt(r()) * 1.4 * size;
      blob(x + Math.cos(angle) * dist * 1.5, z + Math.sin(angle) * dist, size * (0.3 + r() * 0.45), 1.1 + r() * 0.5, r() * Math.PI);
    }
  }
  // ragged edges where snow already lies: the mask is read once, before they are added
  const mask = c.getImageData(0, 0, a.px, a.pz).data;
  const snowAt = (x: number, z: number) => {
    const px = Math.min(a.px - 1, Math.max(0, Math.floor((x - a.x0) * a.k)));
    const pz = Math.min(a.pz - 1, Math.max(0, Math.floor((z - a.z0) * a.k)));
    return mask[(pz * a.px + px) * 4 + 3]! > 0;
  };
  for (let n = 0; n < 2600; n++) {
    const x = a.x0 + r() * a.width;
    const z = a.z0 + r() * a.depth;
    if (r() < falloff(plan, x, z, 9) || !snowAt(x, z)) continue;
    const angle = r() * 2 * Math.PI;
    blob(x + Math.cos(angle) * 0.35, z + Math.sin(angle) * 0.25, 0.03 + r() * 0.06);
  }
  return patches;
}

function paintSnow(c: Ctx, plan: FloorPlan, mask: HTMLCanvasElement, a: DressingArea, patches: Patch[], r: Draw): void {
  const blur = Math.max(1, Math.round(0.02 * a.k));
  const o = Math.max(2, Math.round(0.045 * a.k));
  c.globalAlpha = 0.55;
  drawTinted(c, mask, '#7f8fa6', 0.6 * o, 1.2 * o, blur);
  c.globalAlpha = 1;
  drawTinted(c, mask, '#d9e2ec', 0, 0, blur);
  // the rest only over snow already there
  c.globalCompositeOperation = 'source-atop';
  drawTinted(c, mask, '#f9fbfe', -0.5 * o, -o, 0);
  for (let n = 0; n < 9000; n++) {
    const x = r() * a.px;
    const y = r() * a.pz;
    let radius = (0.04 + r() * 0.1) * a.k;
    c.fillStyle = r() < 0.7 ? 'rgba(170, 186, 206, 0.22)' : 'rgba(255, 255, 255, 0.9)';
    if (r() >= 0.7) radius *= 0.18;
    c.beginPath();
    c.arc(x, y, radius, 0, Math.PI * 2);
    c.fill();
  }
  c.fillStyle = 'rgba(140, 156, 178, 0.55)';
  for (let trail = 0; trail < 7; trail++) {
    const from = patches.length > 0 ? patches[Math.floor(r() * patches.length)]! : { x: plan.w / 2, z: plan.d + 3 };
    const x0 = from.x - 2.5;
    const z0 = from.z + (r() - 0.5) * 2;
    const heading = (r() - 0.5) * 0.7;
    const along = [Math.cos(heading), Math.sin(heading)] as const;
    for (let step = 0; step < 26; step++) {
      const side = step % 2 === 0 ? -0.07 : 0.07;
      const x = x0 + along[0] * 0.2 * step - along[1] * side;
      const z = z0 + along[1] * 0.2 * step + along[0] * side;
      ellipse(c, a, x, z, 0.075, 0.04, heading);
    }
  }
  c.globalCompositeOperation = 'source-over';
}

function paintTracks(c: Ctx, plan: FloorPlan, mask: HTMLCanvasElement, a: DressingArea, r: Draw): void {
  for (const line of [plan.d + 4.1 - 0.52, plan.d + 4.1 + 0.52]) {
    const top = (line - 0.085 - a.z0) * a.k;
    const deep = 0.17 * a.k;
    for (let x = a.x0; x < a.x0 + a.width; x += 0.07) {
      c.fillStyle = `rgba(128, 140, 158, ${(0.32 + r() * 0.12).toFixed(2)})`;
      c.fillRect((x - a.x0) * a.k, top, 0.045 * a.k, deep);
    }
    c.fillStyle = 'rgba(150, 162, 178, 0.2)';
    c.fillRect(0, top, a.px, deep);
  }
  c.globalCompositeOperation = 'destination-in';
  c.drawImage(mask, 0, 0);
  c.globalCompositeOperation = 'source-over';
}

/** The snow and tyre-track pictures for the present floor size; a new size frees the old ones. */
export function snowPictures(plan: FloorPlan): SnowPictures {
  const a = dressingArea(plan);
  if (cache.pictures?.key === a.key) return cache.pictures;
  cache.pictures?.snow.dispose();
  cache.pictures?.tracks.dispose();
  const r = seededRandom(11);
  const mask = newDrawing(a.px, a.pz);
  const patches = paintMask(mask.ctx, plan, a, r);
  const snow = newDrawing(a.px, a.pz);
  paintSnow(snow.ctx, plan, mask.canvas, a, patches, r);
  const tracks = newDrawing(a.px, a.pz);
  paintTracks(tracks.ctx, plan, mask.canvas, a, r);
  cache.pictures = { key: a.key, snow: picture(snow.canvas), tracks: picture(tracks.canvas) };
  return cache.pictures;
}

export function makeSnowTexture(plan: FloorPlan): CanvasTexture {
  return snowPictures(plan).snow;
}

/** Forgets the held pictures (tests that swap the canvas seam). */
export function forgetSnowPictures(): void {
  cache.pictures = null;
}
