// The shop sheet's small pictures: each building work's or accessory's
// model in its own 192 px square, seen from above (from the front for wall
// things). The pictures asked for before a frame, topped up with the sheet's
// other rows, are drawn together on that frame into one target (one camera
// per square) and read back once, without waiting for the frames queued
// before; each is then kept (see thumbnail-store).
import {
  ArrayCamera, Box3, Color, DirectionalLight, HemisphereLight, NoToneMapping, type Object3D, OrthographicCamera,
  Scene, type ToneMapping, Vector3, Vector4, WebGLRenderTarget,
} from 'three';
import { DisposableStore } from '../base/lifecycle';
import { accessoryById } from '../boards/accessories';
import { BUILDING_WORKS } from '../boards/building-works';
import { buildPreview, type Disposable } from '../boards/displays';
import { seams } from '../data/seams';
import { makeRoomLight } from '../toolkit/room-light';
import type { ShopScene } from './shop-scene';
import { ThumbnailStore, thumbKey } from './thumbnail-store';

export const THUMB_PX = 192;
/** Pictures drawn together: one layer each (layer 0 holds the lights). */
export const THUMB_BATCH = 30;
const THUMB_COLUMNS = 6;
/** How far apart the pieces of one batch stand, so no square sees another's piece. */
const THUMB_SPACING = 100;
/**
 * Encoding the read pixels yields to the page after this much work. Each yield lets a whole
 * frame of the shop through, which on a busy software-drawn page costs far more than a
 * batch's encoding (about 100 ms for thirty pictures).
 */
const ENCODE_SLICE_MS = 50;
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
  /** Where the renderer has it: the pieces' shaders made ready without holding the page. */
  compileAsync?(scene: Object3D, camera: OrthographicCamera): Promise<unknown>;
  /** Where the renderer has it: a read that waits for the target's own drawing only. */
  readRenderTargetPixelsAsync?(target: WebGLRenderTarget, x: number, y: number, w: number, h: number, into: Uint8Array): Promise<unknown>;
}

export type ThumbScene = Pick<ShopScene, 'renderer' | 'scene' | 'assets' | 'built' | 'draw' | 'ready' | 'world'>;

const GAMMA_TABLE = Uint8ClampedArray.from({ length: 256 }, (_, v) => Math.round(255 * (v / 255) ** GAMMA));

/**
 * One square of the target (rows bottom first, linear colour, `stride` pixels a
 * row; the square's lower left corner at `left`, `bottom`): the picture's rows
 * top first, in display gamma.
 */
export function toPicture(pixels: Uint8Array, size: number, stride = size, left = 0, bottom = 0): Uint8ClampedArray {
  const out = new Uint8ClampedArray(size * size * 4);
  const row = size * 4;
  for (let y = 0; y < size; y++) {
    const from = ((bottom + size - 1 - y) * stride + left) * 4;
    for (let i = 0; i < row; i += 4) {
      for (let c = 0; c < 3; c++) out[y * row + i + c] = GAMMA_TABLE[pixels[from + i + c]];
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

interface Wanted {
  key: string;
  id: string;
  done: ((url: string) => void)[];
}

interface Piece {
  wanted: Wanted;
  model: Object3D;
  wall: boolean;
  trash: DisposableStore;
}

export class Thumbnails {
  private readonly store: ThumbnailStore;
  private readonly s: ThumbScene;
  private readonly others: () => readonly string[];
  private readonly wanted = new Map<string, Wanted>();
  /** The batch being drawn. */
  private readonly inFlight = new Map<string, Wanted>();
  private waiting: Disposable | null = null;
  private drawing = false;
  /** Batches drawn (each one render and one read-back), for the page's own checks. */
  batches = 0;

  /** `others`: the rows a batch tops itself up with (the sheet's). */
  constructor(scene: ThumbScene, others: () => readonly string[] = () => [], store = new ThumbnailStore()) {
    this.s = scene;
    this.others = others;
    this.store = store;
  }

  /** A kept picture (or "" for an unknown id) at once; otherwise the picture once its batch is drawn. */
  thumbnail(id: string): string | Promise<string> {
    // a look or store type change rebuilds without a reload, and brings other models
    const key = this.keyOf(id);
    const kept = this.store.get(key);
    if (kept !== undefined) return kept;
    if (!isRow(id)) return '';
    return new Promise<string>((resolve) => {
      this.want(id, key).done.push(resolve);
      this.soon();
    });
  }

  /** Stops waiting for a frame; the pictures asked for are answered "". */
  dispose(): void {
    this.waiting?.dispose();
    this.waiting = null;
    const left = [...this.wanted.values()];
    this.wanted.clear();
    this.inFlight.clear();
    for (const w of left) for (const done of w.done) done('');
  }

  private keyOf(id: string): string {
    return thumbKey(this.s.built.look, this.s.built.storeType, id);
  }

  private want(id: string, key: string): Wanted {
    let w = this.inFlight.get(key) ?? this.wanted.get(key);
    if (!w) {
      w = { key, id, done: [] };
      this.wanted.set(key, w);
    }
    return w;
  }

  private soon(): void {
    if (this.waiting || this.drawing || this.wanted.size === 0) return;
    this.waiting = seams().schedule.frame(() => {
      this.waiting = null;
      // before the first build the look's models are not in yet: a picture then would be a stand-in board, kept for good
      if (!this.s.ready) this.soon();
      else void this.drawBatch();
    });
  }

  /** The asked pictures of the current look first, then the other rows not kept yet. */
  private nextBatch(): Wanted[] {
    const batch: Wanted[] = [];
    for (const [key, w] of this.wanted) {
      if (batch.length === THUMB_BATCH) break;
      if (key !== this.keyOf(w.id)) {
        // asked under another look or store type: that sheet is gone
        this.wanted.delete(key);
        for (const done of w.done) done('');
        continue;
      }
      batch.push(w);
    }
    for (const id of this.others()) {
      if (batch.length === THUMB_BATCH) break;
      const key = this.keyOf(id);
      if (this.store.get(key) === undefined && !this.wanted.has(key) && isRow(id)) batch.push(this.want(id, key));
    }
    for (const w of batch) {
      this.wanted.delete(w.key);
      this.inFlight.set(w.key, w);
    }
    return batch;
  }

  private async drawBatch(): Promise<void> {
    const batch = this.nextBatch();
    if (batch.length === 0) return;
    this.drawing = true;
    const answers: [string, string][] = [];
    try {
      const pictures = await this.draw(batch.map((w) => this.build(w)));
      batch.forEach((w, i) => answers.push([w.key, pictures[i] ?? '']));
    } catch {
      for (const w of batch) answers.push([w.key, '']);
    } finally {
      this.drawing = false;
      this.inFlight.clear();
    }
    this.store.keep(answers.filter(([, url]) => url !== ''));
    batch.forEach((w, i) => { for (const done of w.done) done(answers[i][1]); });
    this.s.draw();
    this.soon();
  }

  private build(wanted: Wanted): Piece {
    const work = BUILDING_WORKS.find((w) => w.id === wanted.id);
    const row = work ? undefined : accessoryById(wanted.id)!;
    const models = this.s.assets ? { props: this.s.assets.props } : null;
    // a picture keeps no records of the store: what the piece makes for itself goes with the picture
    const own = new DisposableStore();
    const build = { look: this.s.built.look, identity: this.s.built.identity, stored: false, own };
    const { value: model, trash } = buildPreview(() => (work ? work.build() : row!.build(build.look, models, build)), this.s.world.displays.record);
    const wall = !work && (row!.kind === 'back' || row!.kind === 'left');
    for (const d of trash) own.add(d);
    return { wanted, model, wall, trash: own };
  }

  /** Every piece into its square of one target, drawn and read back once. */
  private async draw(pieces: Piece[]): Promise<string[]> {
    const r = this.s.renderer as unknown as ThumbRenderer;
    const small = new Scene();
    small.environmentIntensity = 0.5;
    small.add(makeRoomLight());
    const sky = new HemisphereLight('#ffffff', '#f0d8c0', 1.6);
    const sun = new DirectionalLight('#fff2dc', 2.2);
    sun.position.set(4, 7, 6);
    small.add(sky, sun);
    const columns = Math.min(THUMB_COLUMNS, pieces.length);
    const rows = Math.ceil(pieces.length / columns);
    const width = columns * THUMB_PX;
    const height = rows * THUMB_PX;
    const cameras = pieces.map((piece, i) => {
      // the lights shine the same way everywhere, so a piece set aside looks as it would alone
      piece.model.position.x += i * THUMB_SPACING;
      small.add(piece.model);
      piece.model.updateMatrixWorld(true);
      piece.model.traverse((o) => o.layers.set(i + 1));
      const view = thumbView(new Box3().setFromObject(piece.model), piece.wall);
      const f = view.half;
      const camera = new OrthographicCamera(-f, f, f, -f, 0.1, 100);
      camera.position.copy(view.from);
      camera.lookAt(view.at);
      camera.updateMatrixWorld(true);
      camera.layers.set(i + 1);
      const left = (i % columns) * THUMB_PX;
      const bottom = height - (Math.floor(i / columns) + 1) * THUMB_PX;
      (camera as unknown as { viewport: Vector4 }).viewport = new Vector4(left, bottom, THUMB_PX, THUMB_PX);
      return { camera, left, bottom };
    });
    const all = new ArrayCamera(cameras.map((c) => c.camera as unknown as ArrayCamera['cameras'][number]));
    all.layers.enableAll();
    // the small scene's lights are not the shop's: its shaders are new, and made beforehand where the renderer can
    try {
      await r.compileAsync?.(small, all as unknown as OrthographicCamera);
    } catch {
      // drawn all the same; the render makes what is missing
    }

    const target = new WebGLRenderTarget(width, height);
    const before = { target: r.getRenderTarget(), tone: r.toneMapping, colour: r.getClearColor(new Color()), alpha: r.getClearAlpha() };
    const pixels = new Uint8Array(width * height * 4);
    let read: Promise<unknown> | undefined;
    try {
      r.setRenderTarget(target);
      r.toneMapping = NoToneMapping;
      r.setClearColor(new Color(0x000000), 0);
      r.clear();
      r.render(small, all as unknown as OrthographicCamera);
      this.batches += 1;
      if (r.readRenderTargetPixelsAsync) read = r.readRenderTargetPixelsAsync(target, 0, 0, width, height, pixels);
      else r.readRenderTargetPixels(target, 0, 0, width, height, pixels);
    } finally {
      r.setRenderTarget(before.target);
      r.toneMapping = before.tone;
      r.setClearColor(before.colour, before.alpha);
      // the models' own geometry and materials are the toolkit's shared caches: only what the preview made goes
      for (const piece of pieces) {
        small.remove(piece.model);
        piece.trash.dispose();
      }
      sun.dispose();
      sky.dispose();
    }
    try {
      await read;
    } finally {
      target.dispose();
    }
    const out: string[] = [];
    let slice = seams().clock.perf();
    // one canvas for the batch's pictures, emptied after: only the encoded pictures stay
    const canvas = seams().canvas(THUMB_PX, THUMB_PX);
    try {
      for (const { left, bottom } of cameras) {
        out.push(encode(canvas, toPicture(pixels, THUMB_PX, width, left, bottom)));
        if (seams().clock.perf() - slice > ENCODE_SLICE_MS) {
          await new Promise<void>((resolve) => seams().schedule.after(0, resolve));
          slice = seams().clock.perf();
        }
      }
    } finally {
      canvas.width = canvas.height = 0;
    }
    return out;
  }
}

function isRow(id: string): boolean {
  return BUILDING_WORKS.some((w) => w.id === id) || accessoryById(id) !== undefined;
}

function encode(canvas: HTMLCanvasElement, picture: Uint8ClampedArray): string {
  const ctx = canvas.getContext('2d');
  if (!ctx) return '';
  const image = ctx.createImageData(THUMB_PX, THUMB_PX);
  image.data.set(picture);
  ctx.putImageData(image, 0, 0);
  return canvas.toDataURL('image/png');
}
