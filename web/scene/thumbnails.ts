// The shop sheet's small pictures: each building work's or accessory's
// model drawn alone into a 192 px square, seen from above (from the front for
// wall things), kept per look, store type and id for the page's life.
import {
  Box3, Color, DirectionalLight, HemisphereLight, NoToneMapping, type Object3D, OrthographicCamera, Scene,
  type ToneMapping, Vector3, WebGLRenderTarget,
} from 'three';
import { accessoryById } from '../boards/accessories';
import { BUILDING_WORKS } from '../boards/building-works';
import { seams } from '../data/seams';
import type { ShopScene } from './shop-scene';

export const THUMB_PX = 192;
const GAMMA = 1 / 2.2;

/** What a picture needs of the renderer beyond the scene's own use of it. */
export interface ThumbRenderer {
  toneMapping: ToneMapping;
  getRenderTarget(): WebGLRenderTarget | null;
  setRenderTarget(target: WebGLRenderTarget | null): void;
  getClearColor(target: Color): Color;
  getClearAlpha(): number;
  setClearColor(colour: Color | number | string, alpha?: number): void;
  clear(): void;
  render(scene: Object3D, camera: OrthographicCamera): void;
  readRenderTargetPixels(target: WebGLRenderTarget, x: number, y: number, w: number, h: number, into: Uint8Array): void;
}

export type ThumbScene = Pick<ShopScene, 'renderer' | 'scene' | 'assets' | 'built' | 'draw'>;

/** The target's rows bottom first, linear colour: the picture's rows top first, in display gamma. */
export function toPicture(pixels: Uint8Array, size: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(size * size * 4);
  const row = size * 4;
  for (let y = 0; y < size; y++) {
    const from = (size - 1 - y) * row;
    for (let i = 0; i < row; i += 4) {
      for (let c = 0; c < 3; c++) out[y * row + i + c] = Math.round(255 * (pixels[from + i + c] / 255) ** GAMMA);
      out[y * row + i + 3] = pixels[from + i + 3];
    }
  }
  return out;
}

/** Where the camera looks from and how far it sees, for a model's box. */
export function thumbView(box: Box3, wall: boolean): { half: number; from: Vector3; at: Vector3 } {
  const c = box.getCenter(new Vector3());
  const s = box.getSize(new Vector3());
  const flat = s.y < 0.1;
  const half = wall ? Math.max(s.x, s.y, 0.4) * 0.58 : Math.max(0.82 * s.x, 0.62 * s.y, 0.82 * s.z, 0.3);
  const from = wall ? c.clone().add(new Vector3(1.6, 0.8, 8)) : c.clone().add(new Vector3(6, flat ? 9 : 5, 6));
  return { half, from, at: c };
}

export class Thumbnails {
  private readonly cache = new Map<string, string>();
  private readonly s: ThumbScene;

  constructor(scene: ThumbScene) {
    this.s = scene;
  }

  thumbnail(id: string): string {
    // a look or store type change rebuilds without a reload, and brings other models
    const key = `${this.s.built.look}|${this.s.built.storeType}|${id}`;
    const cached = this.cache.get(key);
    if (cached !== undefined) return cached;
    const work = BUILDING_WORKS.find((w) => w.id === id);
    const row = work ? undefined : accessoryById(id);
    if (!work && !row) return '';
    const models = this.s.assets ? { props: this.s.assets.props } : null;
    const model = work ? work.build() : row!.build(models);
    const wall = !work && (row!.kind === 'back' || row!.kind === 'left');
    const url = this.draw(model, wall);
    this.cache.set(key, url);
    this.s.draw();
    return url;
  }

  private draw(model: Object3D, wall: boolean): string {
    const r = this.s.renderer as unknown as ThumbRenderer;
    const small = new Scene();
    small.environment = this.s.scene.environment;
    small.environmentIntensity = 0.5;
    const sky = new HemisphereLight('#ffffff', '#f0d8c0', 1.6);
    const sun = new DirectionalLight('#fff2dc', 2.2);
    sun.position.set(4, 7, 6);
    small.add(sky, sun, model);
    model.updateMatrixWorld(true);
    const view = thumbView(new Box3().setFromObject(model), wall);
    const f = view.half;
    const camera = new OrthographicCamera(-f, f, f, -f, 0.1, 100);
    camera.position.copy(view.from);
    camera.lookAt(view.at);
    camera.updateMatrixWorld(true);

    const target = new WebGLRenderTarget(THUMB_PX, THUMB_PX);
    const before = { target: r.getRenderTarget(), tone: r.toneMapping, colour: r.getClearColor(new Color()), alpha: r.getClearAlpha() };
    const pixels = new Uint8Array(THUMB_PX * THUMB_PX * 4);
    try {
      r.setRenderTarget(target);
      r.toneMapping = NoToneMapping;
      r.setClearColor(new Color(0x000000), 0);
      r.clear();
      r.render(small, camera);
      r.readRenderTargetPixels(target, 0, 0, THUMB_PX, THUMB_PX, pixels);
    } finally {
      r.setRenderTarget(before.target);
      r.toneMapping = before.tone;
      r.setClearColor(before.colour, before.alpha);
      target.dispose();
      // the model's geometry and materials are the toolkit's shared caches: only the scene's own parts go
      small.remove(model);
      sun.dispose();
      sky.dispose();
    }
    const canvas = seams().canvas(THUMB_PX, THUMB_PX);
    const ctx = canvas.getContext('2d');
    if (!ctx) return '';
    const image = ctx.createImageData(THUMB_PX, THUMB_PX);
    image.data.set(toPicture(pixels, THUMB_PX));
    ctx.putImageData(image, 0, 0);
    return canvas.toDataURL('image/png');
  }
}
