// The catalogue's rows of the live boards, the van, the shop front and the
// comfort pieces: each names its sheet section, surface, first place and
// builder, with the placeholder it shows where the look lacks its model.
import type { LookId } from '../data/types';
import type { Object3D } from 'three';
import type { AccessoryModels, AccessoryRow } from './accessory-row';
import {
  makeCactus, makeCheckedRug, makeFlowers, makeHeartRug, makeLantern, makePennants, makePlant, makeRoundMirror, makeStool,
  modelFirst,
} from './built-props';
import { makeCartRack } from './cart-rack';
import { makeFallbackCat } from './fallbacks';
import { makeCampaignBanner, makeOpenSign, makeRecordBalloons, makeSaleBunting, makeWeatherVane } from './front-signs';
import { makeAnniversaryTree, makeBrandRug, makeFloorLamp } from './keepsakes';
import { makeLiveBoard } from './live-boards';
import { makePlaceholderBoard, mountOnWall } from './placeholder-board';
import { makeQuietShutter } from './quiet-shutter';
import { makeShopCat } from './shop-cat';
import { makeStaffOutfits } from './staff-outfits';

/** The door's place along the left wall. */
const DOOR_Z = 9.5;

type Build = (look: LookId, models: AccessoryModels | null) => Object3D;

/** The builder's piece, else a plain board of that size and colour. */
const orBoard = (build: (look: LookId, models: AccessoryModels | null) => Object3D | null, w: number, h: number, colour: string): Build =>
  (look, models) => build(look, models) ?? makePlaceholderBoard(w, h, colour);

/** The look's model of the row's own name first, else the piece built here. */
const modelOr = (id: string, kind: AccessoryRow['kind'], make: (look: LookId) => Object3D): Build =>
  (look, models) => modelFirst(id, kind, models) ?? make(look);

const ROWS: AccessoryRow[] = [
  {
    id: 'footfall', name: 'Footfall counter', group: 'Live boards', kind: 'left', spot: { z: DOOR_Z + 0.42 },
    build: (look, m) => mountOnWall(orBoard((l, x) => makeLiveBoard(l, 'footfall', x), 0.46, 0.6, '#c9705a')(look, m), 2.6),
  },
  {
    id: 'asked-board', name: '"Most asked" board', group: 'Live boards', kind: 'floor', spot: { x: 12.45, z: 7.75, yaw: 0 }, solid: true,
    build: orBoard((l, m) => makeLiveBoard(l, 'asked', m), 1.15, 1.45, '#7fa39a'),
  },
  {
    id: 'record-board', name: 'Record board', group: 'Live boards', kind: 'back', spot: { x: 10.68 },
    build: (look, m) => mountOnWall(orBoard((l, x) => makeLiveBoard(l, 'record', x), 1.2, 0.82, '#5b7f8f')(look, m), 1.18),
  },
  {
    id: 'cart-rack', name: 'Cart rack', group: 'Problems to fix', kind: 'floor', spot: { x: 10.5, z: 6.2, yaw: Math.PI / 2 }, solid: true,
    build: orBoard(makeCartRack, 1.6, 0.9, '#c9a26a'),
  },
  {
    id: 'balloons', name: 'Record balloons', group: 'Records and milestones', kind: 'floor', spot: { x: 1.95, z: 10.6, yaw: 0 },
    build: (_look, m) => makeRecordBalloons(m),
  },
  {
    id: 'anniversary-tree', name: 'Anniversary tree', group: 'Records and milestones', kind: 'street', spot: { x: 2.45, z: 10.2, fromRight: 1 },
    build: makeAnniversaryTree,
  },
  {
    // in a shop build the shop builder makes the van itself, and only from the model
    id: 'van', name: 'Delivery van', group: 'Shop front', kind: 'street',
    build: orBoard((_look, m) => m?.props.get('van')?.clone(true) ?? null, 2.4, 1.3, '#9fc3bb'),
  },
  { id: 'neon-open', name: 'Open sign', group: 'Shop front', kind: 'left', spot: { z: 6.2 }, build: makeOpenSign },
  { id: 'campaign-banner', name: 'Campaign banner', group: 'Shop front', kind: 'back', spot: { x: 11.1 }, build: makeCampaignBanner },
  { id: 'weather', name: 'Weather and sky', group: 'Shop front', kind: 'back', spot: { x: 1 }, build: makeWeatherVane },
  { id: 'quiet-shutter', name: 'Quiet-hours shutter', group: 'Shop front', kind: 'left', spot: { z: 6.2 }, build: makeQuietShutter },
  {
    id: 'cat', name: 'Shop cat', group: 'Character and comfort', kind: 'floor', spot: { x: 1.55, z: 5.35, yaw: 0.7 }, solid: true,
    build: (_look, m) => makeShopCat(m, makeFallbackCat),
  },
  {
    id: 'plant', name: 'Greenery: potted plant', group: 'Character and comfort', kind: 'floor',
    build: (_look, m) => {
      const model = m?.props.get('plant');
      return model ? model.clone(true) : makePlant();
    },
  },
  { id: 'cactus', name: 'Greenery: cactus', group: 'Character and comfort', kind: 'floor', build: modelOr('cactus', 'floor', makeCactus) },
  { id: 'flowers', name: 'Greenery: flowers', group: 'Character and comfort', kind: 'floor', build: modelOr('flowers', 'floor', makeFlowers) },
  { id: 'rug-rings', name: 'Brand rug', group: 'Character and comfort', kind: 'floor', spot: { x: 10.2, z: 8.9, yaw: 0 }, build: makeBrandRug },
  { id: 'floor-lamp', name: 'Floor lamp', group: 'Character and comfort', kind: 'floor', spot: { x: 13.5, z: 8.45, yaw: 0 }, build: (_look, m) => makeFloorLamp(m) },
  { id: 'bunting', name: 'Sale bunting', group: 'Character and comfort', kind: 'back', spot: { x: 7.5 }, build: (look) => makeSaleBunting(makePennants(look)) },
  {
    id: 'staff-outfits', name: 'Staff outfits', group: 'Character and comfort', kind: 'floor', spot: { x: 11, z: 1.55, yaw: 0 }, solid: true,
    build: orBoard((_look, m) => makeStaffOutfits(m), 0.4, 1.7, '#c9a26a'),
  },
  { id: 'rug-check', name: 'Checked rug', group: 'Character and comfort', kind: 'floor', build: makeCheckedRug },
  { id: 'rug-heart', name: 'Heart rug', group: 'Character and comfort', kind: 'floor', build: makeHeartRug },
  { id: 'mirror-round', name: 'Round mirror', group: 'Character and comfort', kind: 'back', build: modelOr('mirror-round', 'back', makeRoundMirror) },
  { id: 'lantern', name: 'Table lantern', group: 'Character and comfort', kind: 'floor', build: modelOr('lantern', 'floor', makeLantern) },
  { id: 'stool', name: 'Stool', group: 'Character and comfort', kind: 'floor', build: modelOr('stool', 'floor', makeStool) },
];

export const FRONT_ROWS: readonly AccessoryRow[] = Object.freeze(ROWS.map((row) => Object.freeze(row)));
