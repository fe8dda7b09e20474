// What a shopper or assistant needs of the posable figure it moves: the root
// to place and turn, the hip height to seat it, poses and carried items. The
// toolkit's skinned and block figures both offer this.
import type { Object3D } from 'three';

export type CarryItem = 'basket' | 'bag';

export interface AgentFigure {
  readonly root: Object3D;
  /** Height of the hips above the root; seating lowers the root by it. */
  readonly hip: number;
  /** Blend toward a named pose, with the figure's animation clock and the slice length. */
  pose(name: string, clock: number, dt: number): void;
  carry(item: CarryItem, on: boolean): void;
}
