// The town behind the shop, as the scene draws it: first (it clears the
// frame), with its walking folk, before the shop.
import type { Color, Object3D } from 'three';
import type { Disposable } from '../base/lifecycle';

export interface Backdrop extends Disposable {
  /** Draws the town with its own camera; clears colour and depth first. */
  draw(): void;
  /** The walking folk's group, which lives in the shop scene (layer 4). */
  readonly folk: Object3D | null;
  stepFolk(dt: number): void;
  setSize(width: number, height: number): void;
  /** The colour the time of day lights the town with (kept across its rebuilds). */
  tint(colour: Color): void;
  readonly roots: Object3D[];
}
