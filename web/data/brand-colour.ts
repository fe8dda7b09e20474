// A store's brand colour taken from its logo when the store record has none:
// the most common clearly coloured shade among the logo's pixels. A verdict,
// colour or "none", is stored once and never worked out again.
import { safePictureUrl } from './pictures';
import { seams } from './seams';

export const COLOUR_KEY_PREFIX = 'pevex.colour.v1.';
export const LOGO_SIDE = 48;
const NO_COLOUR = 'none';
const MIN_BUCKET = 12;

/** RGBA bytes of the logo drawn at LOGO_SIDE × LOGO_SIDE, row by row from the top left. */
export type LogoPixelReader = (url: string) => Promise<Uint8ClampedArray | ArrayLike<number>>;

/**
 * The colour of the most filled bucket (top four bits of each channel), or
 * null when no bucket holds MIN_BUCKET pixels. Faint, grey and near-black
 * pixels do not count.
 */
export function brandColourOfPixels(rgba: ArrayLike<number>): string | null {
  const count = new Map<number, [number, number, number, number]>(); // bucket -> [n, r, g, b]; Map keeps first-seen order
  for (let i = 0; i + 3 < rgba.length; i += 4) {
    const r = rgba[i];
    const g = rgba[i + 1];
    const b = rgba[i + 2];
    const a = rgba[i + 3];
    const hi = Math.max(r, g, b);
    const lo = Math.min(r, g, b);
    if (a < 200 || hi - lo < 48 || hi < 60) continue;
    const bucket = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    const sums = count.get(bucket);
    if (sums) {
      sums[0]++;
      sums[1] += r;
      sums[2] += g;
      sums[3] += b;
    } else {
      count.set(bucket, [1, r, g, b]);
    }
  }
  let best: [number, number, number, number] | null = null;
  for (const sums of count.values()) if (!best || sums[0] > best[0]) best = sums;
  if (!best || best[0] < MIN_BUCKET) return null;
  const n = best[0];
  const hex = (sum: number) => Math.round(sum / n).toString(16).padStart(2, '0');
  return '#' + hex(best[1]) + hex(best[2]) + hex(best[3]);
}

/** Loads the logo anonymously and reads its pixels through a 2D canvas. */
export const readLogoPixels: LogoPixelReader = (url) =>
  new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => {
      try {
        const canvas = document.createElement('canvas');
        canvas.width = LOGO_SIDE;
        canvas.height = LOGO_SIDE;
        const ctx = canvas.getContext('2d');
        if (!ctx) throw new Error('no 2d canvas');
        ctx.drawImage(img, 0, 0, LOGO_SIDE, LOGO_SIDE);
        resolve(ctx.getImageData(0, 0, LOGO_SIDE, LOGO_SIDE).data);
      } catch (err) {
        reject(err); // another origin's logo that forbids reading
      }
    };
    img.onerror = () => reject(new Error('logo did not load'));
    img.src = url;
  });

let pixelReader: LogoPixelReader = readLogoPixels;

/** Replace the pixel reader (tests, pages without a canvas); returns a function that puts it back. */
export function setLogoPixelReader(reader: LogoPixelReader): () => void {
  const before = pixelReader;
  pixelReader = reader;
  return () => {
    pixelReader = before;
  };
}

function storedVerdict(logo: string): string | null | undefined {
  try {
    return seams().storage.getItem(COLOUR_KEY_PREFIX + logo);
  } catch {
    return undefined;
  }
}

/**
 * At once: the colour, null for no colour, or undefined when not yet derived.
 * A missing logo, or one that may not be drawn, has no colour.
 */
export function cachedBrandColour(logo: string | null | undefined): string | null | undefined {
  if (!logo || safePictureUrl(logo) === undefined) return null;
  const text = storedVerdict(logo);
  if (text === null || text === undefined) return undefined;
  return text === NO_COLOUR ? null : text;
}

/** The logo's colour, worked out once and stored; undefined when there is none. */
export async function deriveBrandColour(logo: string | null | undefined): Promise<string | undefined> {
  if (!logo || safePictureUrl(logo) === undefined) return undefined;
  const stored = storedVerdict(logo);
  if (stored) return stored === NO_COLOUR ? undefined : stored;
  let pixels: ArrayLike<number>;
  try {
    pixels = await pixelReader(logo);
  } catch {
    return undefined; // not loaded or not readable: try again on the next call
  }
  const colour = brandColourOfPixels(pixels);
  try {
    seams().storage.setItem(COLOUR_KEY_PREFIX + logo, colour ?? NO_COLOUR);
  } catch {
    // storage refused: the verdict is worked out again next time
  }
  return colour ?? undefined;
}
