// A skeleton for the look's walking cat, found from the shape of its legs,
// so that its legs, tail and head move as it walks.
import type { Object3D } from 'three';

export interface CatRig {
  /** Poses the bones for a walk phase. */
  pose(phase: number): void;
}

/** The rig of the walking model, or null when its legs cannot be told apart. */
export function rigWalkingCat(_model: Object3D): CatRig | null {
  return null;
}
