// The building works the shop sheet offers beside the accessories: the shop's
// enlargements, each with the thumbnail model the sheet shows for it.
import { Group, type Object3D } from 'three';

export type BuildingWorkId = 'tiles-wide' | 'tiles-deep' | 'upstairs';

export interface BuildingWork {
  id: BuildingWorkId;
  name: string;
  /** The thumbnail model of the work. */
  build(): Object3D;
}

export const BUILDING_WORKS: readonly BuildingWork[] = [
  { id: 'tiles-wide', name: 'Floor tiles: wider shop', build: () => new Group() },
  { id: 'tiles-deep', name: 'Floor tiles: deeper shop', build: () => new Group() },
  { id: 'upstairs', name: 'Upper floor', build: () => new Group() },
];
