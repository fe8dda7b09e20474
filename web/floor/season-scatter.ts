// The ground scatter of the seasons that strew the road: confetti, blossom
// petals or autumn leaves, thinning away from the shop. One picture per
// season and floor size, held for the life of the page.
import { CanvasTexture, type Mesh, MeshStandardMaterial, SRGBColorSpace } from 'three';
import { trackDisposable } from '../boards/displays';
import { newDrawing } from '../toolkit/canvas';
import { seededRandom } from '../toolkit/random';
import { dressingArea, falloff, groundPlane } from './dressing-area';
import type { FloorPlan } from './floor-plan';

export interface ScatterSettings {
  colours: readonly string[];
  /** Flake size in metres, smallest and largest. */
  size: readonly [number, number];
  elongation: number;
  tries: number;
}

export const SEASON_SCATTER: Readonly<Record<string, Readonly<ScatterSettings>>> = Object.freeze({
  'new-year': { colours: ['#e8b54a', '#f1d27a', '#d9d4c8', '#e07a6a'], size: [0.03, 0.05], elongation: 2.2, tries: 2600 },
  spring: { colours: ['#f4c2cc', '#f8dde2', '#ffffff', '#eeb0bd'], size: [0.035, 0.06], elongation: 1.4, tries: 3000 },
  halloween: { colours: ['#d9732e', '#c9463a', '#e8a63a', '#a3602e', '#b8862e'], size: [0.07, 0.12], elongation: 1.7, tries: 1500 },
});

// page-wide: one picture per season and floor size
const pictures = new Map<string, CanvasTexture>();

export function scatterPicture(plan: FloorPlan, season: string): CanvasTexture | null {
  const settings = SEASON_SCATTER[season];
  if (!settings) return null;
  const a = dressingArea(plan);
  const key = `${season} ${a.key}`;
  const held = pictures.get(key);
  if (held) return held;
  const { canvas, ctx: c } = newDrawing(a.px, a.pz);
  const r = seededRandom(23);
  const [small, large] = settings.size;
  for (let n = 0; n < settings.tries; n++) {
    const x = a.x0 + r() * a.width;
    const z = a.z0 + r() * a.depth;
    const f = falloff(plan, x, z, 8);
    if (f >= 1 || r() < f) continue;
    const o = small + r() * (large - small);
    if (x - o * settings.elongation < a.x0 || z - o * settings.elongation < a.z0) continue;
    c.fillStyle = settings.colours[Math.floor(r() * settings.colours.length)]!;
    c.globalAlpha = 0.95 - 0.5 * f;
    c.beginPath();
    c.ellipse((x - a.x0) * a.k, (z - a.z0) * a.k, o * settings.elongation * a.k, o * a.k, r() * Math.PI, 0, Math.PI * 2);
    c.fill();
  }
  c.globalAlpha = 1;
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  pictures.set(key, texture);
  return texture;
}

/** The season's scatter decal over the dressing area, or null for a season without one. */
export function makeSeasonScatter(plan: FloorPlan, season: string | null): Mesh | null {
  const map = season ? scatterPicture(plan, season) : null;
  if (!map) return null;
  const material = new MeshStandardMaterial({ map, transparent: true, depthWrite: false, roughness: 0.9 });
  const plane = groundPlane(dressingArea(plan), material, 0.006);
  plane.name = `${season} scatter`;
  plane.renderOrder = -0.5;
  trackDisposable(material, plane.geometry);
  return plane;
}

/** Forgets the held pictures (tests that swap the canvas seam). */
export function forgetScatterPictures(): void {
  pictures.clear();
}
