// The shop cat's ground: the spot 0.78 m in front of the till, facing it,
// when that spot is free, and the tile paths round the pieces.
import type { CatGround } from '../boards/cat-ground';
import { stationSpec } from './arrangement';
import type { FloorPlan } from './floor-plan';
import { isFreeSpot } from './occupancy';
import { isOffFloor } from './outdoors';
import { findPath } from './paths';

const FROM_TILL = 0.78;

/** The cat's ground on the plan the scene holds now; `plan` is asked at each call, so a rebuild's plan counts. */
export function shopCatGround(plan: () => FloorPlan): CatGround {
  return {
    tillSpot(x, z, floor) {
      const shown = plan();
      const station = stationSpec(shown, 'counter');
      if (!station || station.spots.length === 0) return null;
      if (isOffFloor(shown, x, z) || (station.floor ?? 0) !== floor) return null;
      const first = station.spots[0];
      const last = station.spots[station.spots.length - 1];
      const mx = (first.x + last.x) / 2 - station.look.x;
      const mz = (first.z + last.z) / 2 - station.look.z;
      const len = Math.hypot(mx, mz) || 1;
      const spot = { x: station.look.x + (FROM_TILL * mx) / len, z: station.look.z + (FROM_TILL * mz) / len, yaw: Math.atan2(mx, mz) };
      return isFreeSpot(shown, spot.x, spot.z, floor) ? spot : null;
    },
    path: (from, to, floor) => findPath(plan(), from, to, floor),
  };
}
