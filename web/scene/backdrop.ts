// The town behind the shop, as the scene draws it: the frame is cleared to
// its sky, and the town goes in inside the shop's own pass, after the shop's
// opaque parts, so every town pixel the shop covers fails the depth test
// before it is shaded.
import type { Color, Object3D } from 'three';
import type { Disposable } from '../base/lifecycle';

export interface Backdrop extends Disposable {
  /** Clears colour to the town's sky, and depth. */
  clear(): void;
  /** Draws the town with the shop's camera over what is drawn, against its depth. */
  draw(): void;
  /** The walking folk's group, which lives in the shop scene (layer 4). */
  readonly folk: Object3D | null;
  stepFolk(dt: number): void;
  setSize(width: number, height: number): void;
  /** The colour the time of day lights the town with (kept across its rebuilds). */
  tint(colour: Color): void;
  readonly roots: Object3D[];
}
