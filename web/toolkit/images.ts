// Loading a picture from an address: anonymously, without a referrer, and
// only from addresses that may be drawn at all. Tests put in their own loader.
import { safePictureUrl } from '../data/pictures';

/** A loaded picture ready to be drawn on a canvas. */
export interface LoadedImage {
  image: CanvasImageSource;
  width: number;
  height: number;
}

/** Loads the picture at an address; rejects when it cannot be loaded. */
export type ImageLoader = (url: string) => Promise<LoadedImage>;

const browserLoader: ImageLoader = (url) =>
  new Promise((resolve, reject) => {
    if (typeof Image === 'undefined') {
      reject(new Error('no pictures here'));
      return;
    }
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.decoding = 'async';
    img.referrerPolicy = 'no-referrer';
    img.onload = () => resolve({ image: img, width: img.naturalWidth, height: img.naturalHeight });
    img.onerror = () => reject(new Error('picture did not load'));
    img.src = url;
  });

let loader: ImageLoader = browserLoader;

/** Puts in another loader; returns the restore. */
export function setImageLoader(next: ImageLoader): () => void {
  const before = loader;
  loader = next;
  return () => {
    loader = before;
  };
}

/**
 * Loads the picture at `url`, which must be a safe picture address (checked
 * here, before anything is asked); `request` is what is really fetched, such
 * as the same address asking for a smaller size.
 */
export function loadImage(url: string, request: string = url): Promise<LoadedImage> {
  if (!safePictureUrl(url)) return Promise.reject(new Error('not a picture address'));
  try {
    return loader(request);
  } catch (e) {
    return Promise.reject(e);
  }
}
