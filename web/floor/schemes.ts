// The shop's colours for each look and store type: the soft-clay look paints
// its walls, the village look tints its plaster and floor planks instead.
import { Color, SRGBColorSpace } from 'three';
import type { LookId } from '../data/types';
import type { ColourScheme } from '../toolkit/build-context';
import { BASE_PLANKS_HSL, type Hsl } from '../toolkit/textures';

export type { ColourScheme } from '../toolkit/build-context';

export const SCHEME_SOFT_CLAY: Readonly<ColourScheme> = Object.freeze({
  floor: '#f6e8cf',
  wallLeft: '#f2b596',
  wallBack: '#b9c9ab',
  base: '#cd8870',
  wood: '#e8c9a0',
  accent: '#3f8f8a',
  boards: '#f0dab4',
  dadoBack: '#a9b89a',
  battenBack: '#b9c7aa',
  dadoLeft: '#e3a686',
  battenLeft: '#ecb497',
});

export const SCHEME_VILLAGE: Readonly<ColourScheme> = Object.freeze({
  floor: '#e9cfa6',
  wallLeft: '#f3e6cf',
  wallBack: '#8dbab1',
  base: '#b98258',
  wood: '#cf9560',
  accent: '#3f8f8a',
  plaster: '#ffffff',
  planks: BASE_PLANKS_HSL,
});

type TypeRow = readonly [wallLeft: string, wallBack: string, accent: string, boards: string];

export const TYPE_SCHEMES: Readonly<Record<string, TypeRow>> = Object.freeze({
  beauty: ['#f2c3c3', '#d9c0d0', '#b5657a', '#f2dcc2'],
  home: ['#efd9bb', '#a9bcae', '#8a6a4f', '#e9cfa6'],
  electronics: ['#e0d8ce', '#9fb8b3', '#3f7f86', '#ead7bc'],
  food: ['#f5dc9c', '#b9c493', '#c9573f', '#efd3a4'],
  auto: ['#dcd3c6', '#8f9ea3', '#d9833a', '#e6d3b8'],
  music: ['#dccbe2', '#a6a2c8', '#6b5aa6', '#ecd5b4'],
  crafts: ['#f1d6a1', '#a7cbc3', '#d98a3a', '#f0d8b0'],
  jewellery: ['#efe4d8', '#9fbab7', '#b9913a', '#eedfc8'],
  sports: ['#c9e0c3', '#a9c7dd', '#3f8f6a', '#ead7b4'],
  pets: ['#f4dcbf', '#a6d3c4', '#d9833a', '#ecd3aa'],
  toys: ['#f8d987', '#9fcfe0', '#e0623f', '#f2dcb4'],
  general: ['#ecdcc6', '#c3cab9', '#3f8f8a', '#efdbb8'],
});

type VillageRow = readonly [plaster: string, planks: Hsl, accent: string];

export const VILLAGE_TYPE_SCHEMES: Readonly<Record<string, VillageRow>> = Object.freeze({
  beauty: ['#ffe8ea', [350, 30, 62], '#b5657a'],
  home: ['#fff4e6', [96, 20, 52], '#8a6a4f'],
  electronics: ['#edf3fb', [205, 24, 52], '#4d7ea8'],
  food: ['#fff2cc', [14, 44, 55], '#c9573f'],
  auto: ['#f2f2ee', [210, 16, 46], '#d9833a'],
  music: ['#f6eefb', [262, 24, 56], '#6b5aa6'],
  crafts: ['#fff3da', [40, 52, 55], '#d98a3a'],
  jewellery: ['#fbf6ef', [162, 30, 38], '#b9913a'],
  sports: ['#eef8ec', [140, 26, 48], '#3f8f6a'],
  pets: ['#f6f6e4', [84, 22, 52], '#a8744f'],
  toys: ['#fff2c4', [196, 44, 54], '#e0623f'],
  general: ['#fff8ee', [120, 16, 52], '#3f8f8a'],
});

const own = (table: object, key: string): boolean => Object.prototype.hasOwnProperty.call(table, key);

/** Hue, saturation and lightness (all 0 to 1) of an sRGB colour text. */
export function colourHsl(colour: string): { h: number; s: number; l: number } {
  return new Color(colour).getHSL({ h: 0, s: 0, l: 0 }, SRGBColorSpace);
}

/** The colour a little more saturated and `dl` lighter (or darker), as "#rrggbb". */
export function shadeColour(colour: string, dl: number): string {
  const { h, s, l } = colourHsl(colour);
  const clamp01 = (v: number) => Math.min(1, Math.max(0, v));
  const c = new Color().setHSL(h, Math.min(1, s + 0.02), clamp01(l + dl), SRGBColorSpace);
  return '#' + c.getHexString(SRGBColorSpace);
}

/** The scheme of a build; a fresh object each time, so callers may keep it. */
export function colourScheme(look: LookId | string, storeType: string): ColourScheme {
  if (look === 'village') {
    if (!own(VILLAGE_TYPE_SCHEMES, storeType)) return { ...SCHEME_VILLAGE };
    const [plaster, planks, accent] = VILLAGE_TYPE_SCHEMES[storeType];
    return { ...SCHEME_VILLAGE, plaster, planks, accent };
  }
  if (!own(TYPE_SCHEMES, storeType)) return { ...SCHEME_SOFT_CLAY };
  const [wallLeft, wallBack, accent, boards] = TYPE_SCHEMES[storeType];
  return {
    ...SCHEME_SOFT_CLAY,
    wallLeft,
    wallBack,
    accent,
    boards,
    dadoBack: shadeColour(wallBack, -0.06),
    battenBack: shadeColour(wallBack, -0.015),
    dadoLeft: shadeColour(wallLeft, -0.06),
    battenLeft: shadeColour(wallLeft, -0.02),
  };
}
