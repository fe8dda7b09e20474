// The plan of the shop on show. The scene makes a plan for each build and
// puts it here for the shoppers and the staff, which are not handed it yet.
import type { FloorPlan } from './floor-plan';
import { makeFloorPlan } from './occupancy';
import { stationPlan } from './plan';

// before any build: the home arrangement in the default look
let shown: FloorPlan = makeFloorPlan({ look: 'soft-clay', stations: stationPlan('soft-clay') });

export function shownPlan(): FloorPlan {
  return shown;
}

/** Puts a build's plan on show; the scene calls it at every build. */
export function showPlan(plan: FloorPlan): void {
  shown = plan;
}
