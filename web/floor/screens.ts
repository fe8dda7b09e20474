// The small screens and printed cards on the village pieces, fed by the
// scene from the activity events and ticked on every frame.
import {
  CanvasTexture, type Material, Matrix4, Mesh, MeshBasicMaterial, MeshStandardMaterial, SRGBColorSpace, Vector3,
} from 'three';
import type { Displays } from '../boards/displays';
import { newDrawing } from '../toolkit/canvas';
import { liveTexture } from '../toolkit/live-texture';
import type { DisposableStore } from '../base/lifecycle';
import { unitPlane } from '../toolkit/unit-plane';
import { draw404, drawNewIn, drawOffer, drawSearch } from './screen-faces';

export { wrapText } from './wrap-text';

export interface ScreenSpot {
  /** Centre of the screen's surface in the piece model's own frame. */
  at: readonly [number, number, number];
  w: number;
  h: number;
  /** Slope of the surface; its normal is the unit vector of (−dzdx, −dzdy, 1). */
  dzdx: number;
  dzdy: number;
  /** How far the screen stands off the surface. */
  out: number;
  /** Drawing size in canvas units (the canvas has twice the pixels each way). */
  px: readonly [number, number];
  /** Glows unlit, or is printed and lit like the model. */
  lit: boolean;
}

export const SCREEN_SPOTS: Readonly<Record<string, ScreenSpot>> = Object.freeze({
  cone: { at: [-0.012, 1.065, -0.12], w: 0.47, h: 0.61, dzdx: 0, dzdy: -0.394, out: 0.014, px: [192, 248], lit: true },
  kiosk: { at: [0.3525, 0.9068, -0.1471], w: 0.396, h: 0.25, dzdx: 0, dzdy: -0.34, out: 0.012, px: [256, 168], lit: true },
  banner: { at: [0, 0.86, 0.04], w: 0.84, h: 0.74, dzdx: 0, dzdy: 0, out: 0.04, px: [256, 224], lit: false },
  'feature-table': { at: [0, 0.905, -0.004], w: 0.17, h: 0.19, dzdx: 0, dzdy: -0.317, out: 0.01, px: [128, 144], lit: false },
});

export interface Screen {
  cv: HTMLCanvasElement;
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
}

/** The part of a brand palette the offer needs. */
export interface ScreenBrand {
  base: string;
}

const CYCLE_S = 4.6;
const UP = new Vector3(0, 1, 0);

function units(s: Screen): [number, number] {
  return [s.cv.width / 2, s.cv.height / 2];
}

export class Screens {
  kiosk: Screen | null = null;
  search: Screen | null = null;
  offer: Screen | null = null;
  broken: { path: string | null; count: number } = { path: null, count: 0 };
  searched: { words: string | null; results: number | null } = { words: null, results: null };
  offered: string | null = null;
  brand: ScreenBrand | null = null;
  shown = '';
  /** The registry whose frame callbacks tick with the screens (none for screens made alone). */
  private readonly displays: Displays | null;

  constructor(displays: Displays | null = null) {
    this.displays = displays;
  }

  /** The screen of a piece, or null when the kind has none or already has its one. */
  add(kind: string, trash: DisposableStore): Mesh | null {
    const spot = SCREEN_SPOTS[kind];
    if (!spot) return null;
    if ((kind === 'cone' && this.kiosk) || (kind === 'kiosk' && this.search) || (kind === 'banner' && this.offer)) return null;
    const { canvas, ctx } = newDrawing(2 * spot.px[0], 2 * spot.px[1]);
    ctx.scale(2, 2);
    const tex = new CanvasTexture(canvas);
    tex.colorSpace = SRGBColorSpace;
    // the printed card is drawn once; the others change with the feed and the glitches
    if (kind !== 'feature-table') liveTexture(tex);
    const material: Material = spot.lit
      ? new MeshBasicMaterial({ map: tex, toneMapped: false })
      : new MeshStandardMaterial({
          map: tex, transparent: true, depthWrite: false, roughness: 1, metalness: 0,
          polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2,
        });
    trash.add(tex);
    trash.add(material);
    const mesh = new Mesh(unitPlane(), material);
    const n = new Vector3(-spot.dzdx, -spot.dzdy, 1).normalize();
    const xAxis = new Vector3().crossVectors(UP, n).normalize();
    const yAxis = new Vector3().crossVectors(n, xAxis);
    mesh.quaternion.setFromRotationMatrix(new Matrix4().makeBasis(xAxis, yAxis, n));
    mesh.position.set(...spot.at).addScaledVector(n, spot.out);
    mesh.scale.set(spot.w, spot.h, 1);
    mesh.renderOrder = spot.lit ? 0 : 2;
    const screen: Screen = { cv: canvas, c: ctx, tex };
    if (kind === 'cone') {
      this.kiosk = screen;
      this.shown = '';
      this.draw404(0, -1);
    } else if (kind === 'kiosk') {
      this.search = screen;
      this.drawSearch();
    } else if (kind === 'banner') {
      this.offer = screen;
      this.drawOffer();
    } else {
      drawNewIn(ctx, ...units(screen));
      tex.needsUpdate = true;
    }
    return mesh;
  }

  setBroken(path: string | null, count: number): void {
    if (path === this.broken.path && count === this.broken.count) return;
    this.broken = { path, count };
    this.shown = '';
  }

  setSearch(words: string | null, results: number | null): void {
    if (words === this.searched.words && results === this.searched.results) return;
    this.searched = { words, results };
    this.drawSearch();
  }

  setOffer(text: string | null): void {
    if (text === this.offered) return;
    this.offered = text;
    this.drawOffer();
  }

  setBrand(palette: ScreenBrand | null): void {
    if ((palette?.base ?? null) === (this.brand?.base ?? null)) return;
    this.brand = palette;
    this.drawOffer();
  }

  tick(seconds: number, reducedMotion: boolean): void {
    this.displays?.tick(seconds, reducedMotion);
    if (!this.kiosk) return;
    const r = Math.floor(seconds / CYCLE_S);
    const i = seconds - CYCLE_S * r;
    const mode = this.broken.path ? r % 2 : 0;
    const second = 1.4 + ((r * 7919) % 23) / 10;
    const glitching = !reducedMotion && (i < 0.24 || (i > second && i < second + 0.14));
    const seed = glitching ? Math.floor(seconds * 14) : -1;
    const key = `${mode}|${seed}`;
    if (key === this.shown) return;
    this.shown = key;
    this.draw404(mode, seed);
  }

  private draw404(mode: number, seed: number): void {
    const s = this.kiosk;
    if (!s) return;
    draw404(s.c, s.cv, ...units(s), mode, seed, this.broken.path, this.broken.count);
    s.tex.needsUpdate = true;
  }

  private drawSearch(): void {
    const s = this.search;
    if (!s) return;
    drawSearch(s.c, ...units(s), this.searched.words, this.searched.results);
    s.tex.needsUpdate = true;
  }

  private drawOffer(): void {
    const s = this.offer;
    if (!s) return;
    drawOffer(s.c, ...units(s), this.offered, !!this.brand);
    s.tex.needsUpdate = true;
  }
}
