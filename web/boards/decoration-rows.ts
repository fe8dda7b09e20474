// The catalogue's rows of the decorations that show the store's day: its
// products, the clocks, calendar and map, and the goal and tally boards.
import type { LookId } from '../data/types';
import type { Object3D } from 'three';
import type { AccessoryModels, AccessoryRow } from './accessory-row';
import { makeCalendarWall } from './calendar-wall';
import { makeRushClock, makeWorldClocks } from './clocks';
import { makeFallbackMannequin } from './fallback-mannequin';
import { makeGoalThermometer } from './goal-thermometer';
import { makePlaceholderBoard } from './placeholder-board';
import { makeFramedProduct, makeHeroDisplay, makeNewArrivalsRail, makeSoldOutStand } from './product-displays';
import { makeStockShelves } from './stock-shelves';
import { makeFixPlaques, makeParcelPile, makeRegularsBench, makeReviewWall } from './tally-boards';
import { makeWorldMap } from './world-map';

/** The builder, else a plain board of w × h in the colour when the look lacks its model. */
function orBoard(build: (look: LookId, models: AccessoryModels | null) => Object3D | null, w: number, h: number, colour: string) {
  return (look: LookId, models: AccessoryModels | null): Object3D => build(look, models) ?? makePlaceholderBoard(w, h, colour);
}

export const DECORATION_ROWS: readonly AccessoryRow[] = Object.freeze([
  { id: 'picture', name: 'Framed product', group: 'Your products', kind: 'back', spot: { x: 4.3 }, build: makeFramedProduct },
  {
    id: 'new-arrivals', name: 'New arrivals rail', group: 'Your products', kind: 'floor', spot: { x: 5.15, z: 10.3, yaw: 0 }, solid: true,
    build: orBoard(makeNewArrivalsRail, 1, 1.1, '#c9a26a'),
  },
  {
    id: 'mannequin', name: 'Hero display', group: 'Your products', kind: 'floor', spot: { x: 2.25, z: 7.4, yaw: 0.5 }, solid: true,
    build: (look, models) => makeHeroDisplay(look, models, makeFallbackMannequin),
  },
  { id: 'world-map', name: 'World map wall', group: 'Live boards', kind: 'back', spot: { x: 2.6 }, build: makeWorldMap },
  { id: 'rush-clock', name: 'Rush-hour clock', group: 'Live boards', kind: 'left', spot: { z: 0.85 }, build: makeRushClock },
  { id: 'world-clocks', name: 'World clocks', group: 'Live boards', kind: 'left', spot: { z: 3.7 }, build: makeWorldClocks },
  { id: 'calendar', name: 'Calendar wall', group: 'Live boards', kind: 'back', spot: { x: 1.15 }, build: makeCalendarWall },
  { id: 'goal', name: 'Goal thermometer', group: 'Live boards', kind: 'back', spot: { x: 13.45 }, build: makeGoalThermometer },
  {
    id: 'stock-shelves', name: 'Stock room shelves', group: 'Live boards', kind: 'floor', spot: { x: 12.2, z: 0.42, yaw: 0 }, solid: true,
    build: orBoard((_look, m) => makeStockShelves(m), 1, 1.5, '#c9a26a'),
  },
  { id: 'review-wall', name: 'Review wall', group: 'Live boards', kind: 'back', spot: { x: 10.68 }, build: makeReviewWall },
  {
    id: 'sold-out-stand', name: 'Sold-out stand', group: 'Problems to fix', kind: 'floor', spot: { x: 10.75, z: 8.55, yaw: -0.35 }, solid: true,
    build: orBoard(makeSoldOutStand, 0.8, 1.2, '#d2604a'),
  },
  { id: 'fix-plaques', name: 'Fix plaques', group: 'Problems to fix', kind: 'left', spot: { z: 10.68 }, build: makeFixPlaques },
  { id: 'gifts', name: 'Parcel pile', group: 'Shop front', kind: 'floor', spot: { x: 0.8, z: 7.35, yaw: 0 }, solid: true, build: makeParcelPile },
  {
    id: 'armchair', name: 'Regulars’ bench', group: 'Shop front', kind: 'floor', spot: { x: 12.95, z: 5.9, yaw: Math.PI / 2 }, solid: true,
    build: orBoard(makeRegularsBench, 1.3, 0.9, '#7fa39a'),
  },
] satisfies AccessoryRow[]);
