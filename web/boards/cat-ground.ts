// What the shop cat needs of the floor plan, handed to the scene's world by
// whoever wires the shop (the floor plan sits above the boards): its spot by
// the till and its walking paths.
export interface CatSpotByTill {
  x: number;
  z: number;
  /** The yaw the cat faces while it sits there. */
  yaw: number;
}

/** Where a cat stands now. */
export interface CatPlace {
  x: number;
  z: number;
  floor: 0 | 1;
}

/** A cat built into a shop, until it has left the scene. */
export interface LiveCat {
  /** Where it is (null while it is not shown). */
  where(): CatPlace | null;
  gone(): boolean;
}

export interface CatGround {
  /** The free spot by the till on that floor for a cat at (x, z), or null. */
  tillSpot(x: number, z: number, floor: 0 | 1): CatSpotByTill | null;
  /** A walking path from one floor point to another: the points to reach, ending at `to`. */
  path(from: { x: number; z: number }, to: { x: number; z: number }, floor: 0 | 1): { x: number; z: number }[];
}
