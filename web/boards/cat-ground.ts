// What the shop cat needs of the floor plan, handed in by whoever wires the
// shop (the floor plan sits above the boards): its spot by the till and its
// walking paths.
export interface CatSpotByTill {
  x: number;
  z: number;
  /** The yaw the cat faces while it sits there. */
  yaw: number;
}

export interface CatGround {
  /** The free spot by the till on that floor for a cat at (x, z), or null. */
  tillSpot(x: number, z: number, floor: 0 | 1): CatSpotByTill | null;
  /** A walking path from one floor point to another: the points to reach, ending at `to`. */
  path(from: { x: number; z: number }, to: { x: number; z: number }, floor: 0 | 1): { x: number; z: number }[];
}

let ground: CatGround | null = null;

/** Sets the floor the cats walk on (null: none, the cats stay home); answers a taking back. */
export function useCatGround(next: CatGround | null): { dispose(): void } {
  ground = next;
  return { dispose: () => { if (ground === next) ground = null; } };
}

export function catGround(): CatGround | null {
  return ground;
}
