// A store's brand colour calmed to a muted tone of the same hue, a little
// stronger in the village look, for signs, boards, bags and the van.
import type { LookId } from '../data/types';

export interface BrandPalette {
  base: string;
  light: string;
  dark: string;
}

const HEX_RE = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

/** Hue (0 to 1), saturation and lightness of an sRGB colour. */
function toHsl(r: number, g: number, b: number): [number, number, number] {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  const d = max - min;
  if (d === 0) return [0, 0, l];
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h: number;
  if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (max === g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return [h / 6, s, l];
}

function channel(p: number, q: number, t: number): number {
  const u = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
  if (u < 1 / 6) return p + (q - p) * 6 * u;
  if (u < 1 / 2) return q;
  if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
  return p;
}

/** "#" and six lower-case hex digits of an sRGB colour given as hue, saturation and lightness. */
export function hslHex(h: number, s: number, l: number): string {
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const rgb = s === 0 ? [l, l, l] : [channel(p, q, h + 1 / 3), channel(p, q, h), channel(p, q, h - 1 / 3)];
  return '#' + rgb.map((v) => Math.round(Math.min(1, Math.max(0, v)) * 255).toString(16).padStart(2, '0')).join('');
}

/** The brand palette of a colour text, or undefined when it is not "#" and 3 or 6 hex digits. */
export function brandPalette(colour: string | null | undefined, look: LookId): BrandPalette | undefined {
  if (typeof colour !== 'string') return undefined;
  const text = colour.trim();
  if (!HEX_RE.test(text)) return undefined;
  const digits = text.length === 4 ? [...text.slice(1)].map((c) => c + c).join('') : text.slice(1);
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16) / 255);
  const [h, sat, light] = toHsl(r, g, b);
  const village = look === 'village';
  const s = village ? Math.min(0.52, 0.74 * sat) : Math.min(0.36, 0.5 * sat);
  const l = village ? Math.min(0.56, Math.max(0.42, light)) : Math.min(0.58, Math.max(0.46, light));
  return { base: hslHex(h, s, l), light: hslHex(h, 0.7 * s, Math.min(0.86, l + 0.22)), dark: hslHex(h, s, 0.7 * l) };
}
