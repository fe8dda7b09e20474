// The accessory catalogue as the shop builder and the shop sheet read it:
// every row in the sheet's order, each family of pieces bringing its own rows.
import type { Object3D } from 'three';
import { DECORATION_ROWS } from './decoration-rows';
import { FRONT_ROWS } from './front-rows';
import { SEASON_ROWS } from './season-rows';

export type AccessoryKind = 'floor' | 'left' | 'back' | 'street';

/** The shop sheet's sections, in the sheet's order. */
export const ACCESSORY_GROUPS = [
  'Your products',
  'Live boards',
  'Problems to fix',
  'Records and milestones',
  'Shop front',
  'Character and comfort',
  'Seasonal',
] as const;
export type AccessoryGroup = (typeof ACCESSORY_GROUPS)[number];

/** Where a decoration stands, by its kind. */
export type AccessorySpot =
  | { x: number; z: number; yaw?: number } // floor
  | { z: number } // left wall
  | { x: number } // back wall
  | { x: number; z: number; fromRight: 0 | 1 }; // street; fromRight 1 measures x from the floor's right edge

/** The model set as a decoration builder sees it: shared models by name. */
export interface AccessoryModels {
  props: Map<string, Object3D>;
}

export interface AccessoryRow {
  id: string;
  name: string;
  /** The shop sheet's section the row is listed in. */
  group: AccessoryGroup;
  kind: AccessoryKind;
  spot?: AccessorySpot;
  solid?: boolean;
  /** The decoration's object, built around its own origin; `models` is null before any model set has loaded. */
  build(models: AccessoryModels | null): Object3D;
}

/** The sheet's order of the catalogue: by section, and within a section as listed here. */
export const ACCESSORY_ORDER: readonly string[] = Object.freeze([
  'picture', 'new-arrivals', 'mannequin',
  'footfall', 'asked-board', 'record-board', 'world-map', 'rush-clock', 'world-clocks', 'calendar', 'goal',
  'stock-shelves', 'review-wall',
  'cart-rack', 'sold-out-stand', 'fix-plaques',
  'balloons', 'anniversary-tree',
  'van', 'gifts', 'neon-open', 'campaign-banner', 'weather', 'quiet-shutter', 'armchair',
  'cat', 'plant', 'cactus', 'flowers', 'rug-rings', 'floor-lamp', 'bunting', 'staff-outfits',
  'xmas-tree', 'wreath', 'garland', 'gift-stack', 'snowman',
  'sale-bin', 'party-star', 'star-tinsel', 'bag-pile', 'balloon-column',
  'rose-cart', 'heart-wreath', 'heart-string', 'heart-boxes', 'heart-topiary',
  'flower-stand', 'hanging-basket', 'flower-garland', 'tulip-pots', 'flower-barrow',
  'globe', 'school-bell', 'crayon-row', 'book-pile', 'backpacks',
  'scarecrow', 'ghost-lantern', 'leaf-garland', 'pumpkins', 'pumpkin-cart',
  'rug-check', 'rug-heart', 'mirror-round', 'lantern', 'stool',
]);

/** The families' rows laid out in the sheet's order; a row the order does not name is left out. */
export function inSheetOrder(rows: readonly AccessoryRow[]): AccessoryRow[] {
  const byId = new Map(rows.map((row) => [row.id, row]));
  return ACCESSORY_ORDER.flatMap((id) => byId.get(id) ?? []);
}

export const ACCESSORIES: AccessoryRow[] = inSheetOrder([
  ...DECORATION_ROWS,
  ...FRONT_ROWS,
  ...SEASON_ROWS,
]);

export function accessoryById(id: string): AccessoryRow | undefined {
  return ACCESSORIES.find((row) => row.id === id);
}
