// The accessory catalogue as the shop builder reads it: rows it can build and
// place by kind. The rows themselves come with the catalogue of decorations.
import type { Object3D } from 'three';
import { DECORATION_ROWS } from './decoration-rows';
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

export const ACCESSORIES: AccessoryRow[] = [
  ...DECORATION_ROWS,
  ...SEASON_ROWS,
];

export function accessoryById(id: string): AccessoryRow | undefined {
  return ACCESSORIES.find((row) => row.id === id);
}
