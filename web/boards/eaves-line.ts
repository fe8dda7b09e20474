// Where pieces hung along the top of the back wall sit: the wall top, the
// offset in front of the wall and the line just under the eaves.
import { isVillage } from '../toolkit/looks';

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
export function eavesLine(storeyFloor = 0): EavesLine {
  const top = storeyFloor + WALL_HEIGHT;
  return isVillage()
    ? { y: top + 0.18, front: 0.09, under: top - 0.02 }
    : { y: top + 0.08, front: 0.06, under: top - 0.02 };
}

/** The colour of snow solids: on the wall tops, the drifts, the snowman. */
export const SNOW_WHITE = '#f3f6fa';
