// What the scene and the town hold of a figure, whichever kind it is.
import type { Group, Object3D } from 'three';

export interface Figure {
  /** The group the caller places, turns and adds to its scene. */
  readonly root: Group;
  /** Height of the hip above the feet, metres: a seat of height s takes the root to s + 0.03 − hip. */
  readonly hip: number;
  /** The part that bounces and leans. */
  readonly body: Object3D;
  readonly basket: Object3D | null;
  readonly bag: Object3D;
  /** "basket" shows or hides the basket; any other kind the shopping bag. */
  carry(kind: string, on: boolean): void;
  /** Eases towards the pose at clock t over a frame of dt seconds. */
  pose(pose: string, t: number, dt: number): void;
}
