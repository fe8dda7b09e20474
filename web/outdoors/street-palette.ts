// The colours of a plain shop front: eight palette cells per store, taken
// from its brand colour or from a fixed list by its place in the street, and
// the look of each house state (visitors now, none, not known).
import type { LookId } from '../data/types';
import { brandPalette } from '../toolkit/brand';

/** Palette cells of a plain front. */
export const FRONT_SLOTS = Object.freeze({ wall: 0, roof: 1, stripe: 2, stripe2: 3, frames: 4, glass: 5, door: 6, step: 7 });

/** Main and second colours of stores without a usable brand colour, by position. */
export const FRONT_COLOURS: readonly (readonly [string, string])[] = Object.freeze([
  ['#eeaa8a', '#86ad84'], ['#5c9a98', '#ead6b2'], ['#b59ad2', '#efd679'], ['#e5806a', '#9cc8e8'],
  ['#abcbaa', '#c47a5c'], ['#ecc77c', '#5c9a98'], ['#93b6dc', '#e88f78'], ['#dba0b4', '#8c6a9e'],
]);

/** By house state: 2 visitors now, 1 none, 0 not known. */
export const HOUSE_STATE_LOOKS: readonly { grey: number; shade: number; glow: number }[] = Object.freeze([
  { grey: 0.62, shade: 0.8, glow: 0 },
  { grey: 0.34, shade: 0.88, glow: 0.05 },
  { grey: 0, shade: 1, glow: 1 },
]);

const GLASS: readonly (readonly [number, number, number])[] = [[96, 96, 102], [84, 84, 92], [247, 227, 180]];
const GLASS_GLOW = [255, 198, 120] as const;

/** RGB of "#rgb" or "#rrggbb"; anything else reads as black. */
export function rgbOf(text: string): [number, number, number] {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!m) return [0, 0, 0];
  const d = m[1].length === 3 ? [...m[1]].map((c) => c + c).join('') : m[1];
  return [0, 2, 4].map((i) => parseInt(d.slice(i, i + 2), 16)) as [number, number, number];
}

/** Colour a moved toward b by f, per channel, rounded. */
export function mixRgb(a: string, b: string, f: number): [number, number, number] {
  const x = rgbOf(a);
  const y = rgbOf(b);
  return x.map((v, i) => Math.round(v + (y[i] - v) * f)) as [number, number, number];
}

/** The 24 bytes (RGB of the eight cells) of a store's front; the glass cell is left for `paintTexels`. */
export function frontPalette(store: { color?: string | null }, index: number, look: LookId = 'soft-clay'): Uint8Array {
  const b = brandPalette(store.color, look);
  const [main, second] = b ? [b.base, b.dark] : FRONT_COLOURS[((index % 8) + 8) % 8];
  const cells: [number, number, number][] = [
    rgbOf(main),
    mixRgb(main, '#3b3340', 0.2),
    rgbOf(second),
    b ? rgbOf('#fbf3e6') : mixRgb(main, '#ffffff', 0.58),
    b ? rgbOf(b.light) : mixRgb(second, '#ffffff', 0.42),
    [0, 0, 0],
    rgbOf(second),
    rgbOf('#d8d0cc'),
  ];
  const out = new Uint8Array(24);
  cells.forEach((c, i) => out.set(c, i * 3));
  return out;
}

/** Writes a front's colour and glow texels (RGBA, 8 × 1) for a house state. */
export function paintTexels(base: Uint8Array, state: number, map: Uint8Array, glow: Uint8Array): void {
  const look = HOUSE_STATE_LOOKS[state] ?? HOUSE_STATE_LOOKS[0];
  for (let i = 0; i < 8; i++) {
    const [r, g, b] = [base[i * 3], base[i * 3 + 1], base[i * 3 + 2]];
    const y = 0.3 * r + 0.59 * g + 0.11 * b;
    for (let k = 0; k < 3; k++) {
      const c = base[i * 3 + k];
      map[i * 4 + k] = state === 2 ? c : Math.round((c + (y - c) * look.grey) * look.shade);
      glow[i * 4 + k] = 0;
    }
    map[i * 4 + 3] = 255;
    glow[i * 4 + 3] = 255;
  }
  const glass = FRONT_SLOTS.glass * 4;
  map.set(GLASS[state] ?? GLASS[0], glass);
  if (state === 2) glow.set(GLASS_GLOW, glass);
}
