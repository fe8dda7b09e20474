// The accessory catalogue as the shop builder and the shop sheet read it:
// every row in the sheet's order, each family of pieces bringing its own rows.
import type { AccessoryRow } from './accessory-row';
import { DECORATION_ROWS } from './decoration-rows';
import { FRONT_ROWS } from './front-rows';
import { SEASON_ROWS } from './season-rows';

export { ACCESSORY_GROUPS } from './accessory-row';
export type { AccessoryBuild, AccessoryGroup, AccessoryKind, AccessoryModels, AccessoryRow, AccessorySpot } from './accessory-row';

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
