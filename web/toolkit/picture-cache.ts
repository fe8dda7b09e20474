// Product pictures shared by every frame that shows them: one entry, one
// texture and one material per address, freed when the last holder lets go.
import { CanvasTexture, MeshStandardMaterial, SRGBColorSpace } from 'three';
import { pictureAtWidth } from '../data/pictures';
import { newDrawing } from './canvas';
import { loadImage } from './images';

/** Pictures are drawn at most this many pixels a side. */
export const PICTURE_SIZE = 256;

/** 0 loading, 1 ready, 2 failed. */
export type PictureState = 0 | 1 | 2;
export const PictureState = Object.freeze({ Loading: 0, Ready: 1, Failed: 2 } as const);

export interface PictureEntry {
  url: string;
  state: PictureState;
  mat: MeshStandardMaterial | null;
  /** Width over height of the drawn picture; 1 until ready. */
  aspect: number;
  refs: number;
  waiting: (() => void)[];
}

const pictures = new Map<string, PictureEntry>();

function settle(entry: PictureEntry, state: PictureState): void {
  entry.state = state;
  const waiting = entry.waiting;
  entry.waiting = [];
  for (const cb of waiting) cb();
}

function startLoading(entry: PictureEntry): void {
  const current = () => pictures.get(entry.url) === entry;
  loadImage(entry.url, pictureAtWidth(entry.url, PICTURE_SIZE)).then(
    (img) => {
      if (!current()) return;
      try {
        const k = Math.min(1, PICTURE_SIZE / Math.max(img.width, img.height, 1));
        const w = Math.max(1, Math.round(img.width * k));
        const h = Math.max(1, Math.round(img.height * k));
        const { canvas, ctx } = newDrawing(w, h);
        ctx.fillStyle = '#ffffff';
        ctx.fillRect(0, 0, w, h);
        ctx.drawImage(img.image, 0, 0, w, h);
        const texture = new CanvasTexture(canvas);
        texture.colorSpace = SRGBColorSpace;
        entry.aspect = w / h;
        entry.mat = new MeshStandardMaterial({ map: texture, roughness: 1, metalness: 0 });
        settle(entry, PictureState.Ready);
      } catch {
        settle(entry, PictureState.Failed);
      }
    },
    () => {
      if (current()) settle(entry, PictureState.Failed);
    },
  );
}

/** The shared entry of a picture address, with one more holder; loading starts when it is new. */
export function acquirePicture(url: string): PictureEntry {
  let entry = pictures.get(url);
  if (!entry) {
    entry = { url, state: PictureState.Loading as PictureState, mat: null, aspect: 1, refs: 0, waiting: [] };
    pictures.set(url, entry);
    startLoading(entry);
  }
  entry.refs++;
  return entry;
}

/** One holder fewer; the last one frees the picture. */
export function releasePicture(entry: PictureEntry): void {
  entry.refs--;
  if (entry.refs > 0) return;
  if (pictures.get(entry.url) === entry) pictures.delete(entry.url);
  entry.waiting = [];
  entry.mat?.map?.dispose();
  entry.mat?.dispose();
}

/** How many pictures are held (tests). */
export function heldPictures(): number {
  return pictures.size;
}
