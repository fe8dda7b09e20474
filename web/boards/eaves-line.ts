// Where pieces hung along the top of the back wall sit: the wall top, the
// offset in front of the wall and the line just under the eaves.
import type { Object3D } from 'three';
import type { LookId } from '../data/types';

export const WALL_HEIGHT = 3.2;
export const WALL_THICKNESS = 0.3;

export interface EavesLine {
  /** The top of the walls. */
  y: number;
  /** The offset in front of the back wall. */
  front: number;
  /** Just under the eaves. */
  under: number;
}

/** The line for the top storey, whose floor lies at `storeyFloor`. */
export function eavesLine(look: LookId, storeyFloor = 0): EavesLine {
  const top = storeyFloor + WALL_HEIGHT;
  return look === 'village'
    ? { y: top + 0.18, front: 0.09, under: top - 0.02 }
    : { y: top + 0.08, front: 0.06, under: top - 0.02 };
}

/** Marks a piece built on `eavesLine` () to hang under the top storey's eaves, whichever floor holds it. */
export function markHungAtEaves(piece: Object3D): void {
  piece.userData.hangsAtEaves = true;
}

/** Whether the holder's piece hangs under the top storey's eaves. */
export function hangsAtEaves(holder: Object3D): boolean {
  return holder.children[0]?.userData.hangsAtEaves === true;
}

/** The colour of snow solids: on the wall tops, the drifts, the snowman. */
export const SNOW_WHITE = '#f3f6fa';
