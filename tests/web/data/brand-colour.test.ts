import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  COLOUR_KEY_PREFIX, brandColourOfPixels, cachedBrandColour, deriveBrandColour, setLogoPixelReader,
} from '../../../web/data/brand-colour';
import { StorageHub, installSeams } from '../../../web/data/seams';

type Px = [number, number, number, number];

/** A 48 × 48 logo: `fill` everywhere, then the given pixels from the top left. */
function logo(fill: Px, first: Px[] = []): Uint8ClampedArray {
  const out = new Uint8ClampedArray(48 * 48 * 4);
  for (let i = 0; i < 48 * 48; i++) out.set(first[i] ?? fill, i * 4);
  return out;
}
const times = (n: number, px: Px): Px[] => Array.from({ length: n }, () => px);
const clear: Px = [0, 0, 0, 0];

describe('brand colour of pixels', () => {
  it.each<[string, Uint8ClampedArray, string | null]>([
    ['white and grey give none', logo([255, 255, 255, 255], times(1000, [128, 120, 110, 255])), null],
    ['near black and faint pixels give none', logo([50, 0, 0, 255], times(500, [255, 0, 0, 199])), null],
    ['mostly one red', logo([250, 250, 250, 255], [...times(600, [200, 32, 40, 255]), ...times(600, [206, 36, 44, 255])]), '#cb222a'],
    ['11 pixels give none', logo(clear, times(11, [0, 128, 255, 255])), null],
    ['12 pixels give a colour', logo(clear, times(12, [0, 128, 255, 255])), '#0080ff'],
    ['halves round up', logo(clear, [...times(6, [100, 0, 0, 255]), ...times(6, [101, 0, 0, 255])]), '#650000'],
    ['equal buckets: the first met wins', logo(clear, [...times(12, [0, 200, 0, 255]), ...times(12, [0, 0, 200, 255])]), '#00c800'],
  ])('%s', (_name, pixels, colour) => {
    expect(brandColourOfPixels(pixels)).toBe(colour);
  });
});

describe('deriving and caching a brand colour', () => {
  let hub: StorageHub;
  let restore: () => void;
  let reads: string[];
  let putReader: () => void;
  let answer: () => Promise<Uint8ClampedArray>;

  beforeEach(() => {
    hub = new StorageHub();
    restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage });
    reads = [];
    answer = async () => logo([20, 90, 200, 255]);
    putReader = setLogoPixelReader((url) => {
      reads.push(url);
      return answer();
    });
  });
  afterEach(() => {
    putReader();
    restore();
  });

  const url = 'https://cdn.example.com/logo.png';

  it('derives once, stores the verdict and answers it from storage afterwards', async () => {
    expect(cachedBrandColour(url)).toBeUndefined();
    expect(await deriveBrandColour(url)).toBe('#145ac8');
    expect(hub.storage.getItem(COLOUR_KEY_PREFIX + url)).toBe('#145ac8');
    expect(cachedBrandColour(url)).toBe('#145ac8');
    expect(await deriveBrandColour(url)).toBe('#145ac8');
    expect(reads).toEqual([url]);
  });

  it('stores none for a colourless logo', async () => {
    answer = async () => logo([255, 255, 255, 255]);
    expect(await deriveBrandColour(url)).toBeUndefined();
    expect(cachedBrandColour(url)).toBeNull();
    expect(await deriveBrandColour(url)).toBeUndefined();
    expect(reads).toHaveLength(1);
  });

  it('stores nothing when the logo cannot be loaded or read, and tries again', async () => {
    answer = async () => {
      throw new Error('tainted');
    };
    expect(await deriveBrandColour(url)).toBeUndefined();
    expect(cachedBrandColour(url)).toBeUndefined();
    answer = async () => logo([20, 90, 200, 255]);
    expect(await deriveBrandColour(url)).toBe('#145ac8');
    expect(reads).toHaveLength(2);
  });

  it.each([null, '', 'http://cdn.example.com/logo.png', 'javascript:alert(1)'])('gives no colour for the logo %s', async (bad) => {
    expect(cachedBrandColour(bad)).toBeNull();
    expect(await deriveBrandColour(bad)).toBeUndefined();
    expect(reads).toHaveLength(0);
  });

  it('answers not yet derived when storage cannot be read', () => {
    const broken = installSeams({
      storage: { getItem: () => { throw new Error('refused'); }, setItem: () => {}, removeItem: () => {} },
    });
    expect(cachedBrandColour(url)).toBeUndefined();
    broken();
  });
});
