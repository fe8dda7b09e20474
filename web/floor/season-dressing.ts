// The running season's overlay on the shop and the street. No season brings
// dressing yet, so the shop gets an empty group to add.
import { Group, type Object3D } from 'three';

export function buildSeasonDressing(
  _root: Object3D,
  _thingHolders: readonly Object3D[],
  _outdoorHolders: readonly Object3D[],
  _hasVan: boolean,
): Group {
  return new Group();
}
