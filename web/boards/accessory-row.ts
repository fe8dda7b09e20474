// What one row of the accessory catalogue is, and what its builder is given:
// the models of the look and the build it stands in (the build's store, its
// look, and the list that takes back what the piece made for this build).
import type { Object3D } from 'three';
import type { LookId } from '../data/types';
import type { StoreIdentity } from '../toolkit/identity';
import type { DisposableStore } from '../base/lifecycle';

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

/** The build a decoration is made for. */
export interface AccessoryBuild {
  readonly look: LookId;
  /** The store the shop stands for, with its brand colour. */
  readonly identity: Readonly<StoreIdentity>;
  /** Whether that store is one the user connected (false: a stand-in that keeps no records). */
  readonly stored: boolean;
  /** What the piece makes for this build alone goes here, freed when the build is replaced. */
  readonly own: DisposableStore;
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
  build(look: LookId, models: AccessoryModels | null, build: AccessoryBuild): Object3D;
}
