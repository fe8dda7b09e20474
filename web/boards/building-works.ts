// The building works the shop sheet offers beside the accessories: the shop's
// enlargements, each with the thumbnail model the sheet shows for it.
import { Group, type Object3D } from 'three';
import { makeBox, placeAt } from '../toolkit/makers';

export type BuildingWorkId = 'tiles-wide' | 'tiles-deep' | 'upstairs';

export interface BuildingWork {
  id: BuildingWorkId;
  name: string;
  /** The thumbnail model of the work. */
  build(): Object3D;
}

const SLAB = '#ecd3aa';
const BACK = '#b9c9ab';
const LEFT = '#f2b596';
const NEW_TILES = ['#6fcdc5', '#4dbdb4'] as const;

/** A corner of the shop with the new row of tiles along its right (`wide`) or front (`deep`) edge. */
export function makeTilesModel(which: 'wide' | 'deep'): Group {
  const g = new Group().add(
    placeAt(makeBox(2.4, 0.12, 1.8, SLAB, 0.04), 0, 0.06, 0),
    placeAt(makeBox(2.5, 0.9, 0.1, BACK, 0.04), 0, 0.45, -0.95),
    placeAt(makeBox(0.1, 0.9, 1.9, LEFT, 0.04), -1.25, 0.45, 0),
  );
  const count = which === 'wide' ? 4 : 5;
  for (let k = 0; k < count; k++) {
    const tile = makeBox(0.42, 0.14, 0.42, NEW_TILES[k % 2], 0.04);
    if (which === 'wide') tile.position.set(1.45, 0.07, -0.69 + 0.46 * k);
    else tile.position.set(-0.98 + 0.49 * k, 0.07, 1.15);
    g.add(tile);
  }
  return g;
}

/** Two storeys and the stair between them. */
export function makeUpstairsModel(): Group {
  const g = new Group();
  for (const [storey, slab] of [[0, SLAB], [1.05, NEW_TILES[0]]] as const) {
    g.add(
      placeAt(makeBox(2.2, 0.12, 1.7, slab, 0.04), 0, storey + 0.06, 0),
      placeAt(makeBox(2.3, 0.95, 0.1, BACK, 0.04), 0, storey + 0.55, -0.9),
      placeAt(makeBox(0.1, 0.95, 1.8, LEFT, 0.04), -1.15, storey + 0.55, 0),
    );
  }
  for (let k = 0; k < 6; k++) g.add(placeAt(makeBox(0.36, 0.06, 0.2, '#c79a6b', 0.02), 1.32, 0.18 + 0.175 * k, 0.75 - 0.2 * k));
  return g;
}

export const BUILDING_WORKS: readonly BuildingWork[] = [
  { id: 'tiles-wide', name: 'Floor tiles: wider shop', build: () => makeTilesModel('wide') },
  { id: 'tiles-deep', name: 'Floor tiles: deeper shop', build: () => makeTilesModel('deep') },
  { id: 'upstairs', name: 'Upper floor', build: makeUpstairsModel },
];
