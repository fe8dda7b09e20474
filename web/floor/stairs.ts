// The stairs up the right-hand side and the landing at their top; built only
// while the shop has its upper floor.
import { Group } from 'three';
import type { LookId } from '../data/types';
import { makeBox, makeSphere } from '../toolkit/makers';
import { brassMaterial } from '../toolkit/materials';
import { makeSoftShadow } from '../toolkit/shadow';
import type { DisposableStore } from '../base/lifecycle';
import type { FloorPlan } from './floor-plan';
import { mergeBuilt } from './merge-static';
import { UPSTAIRS_Y } from './plan';
import { adder } from './walls';
import { makeWoodBox } from './wood';

const RAIL = '#c79a6b';
const IRON = '#4a3f3c';
const STRINGER = '#8a6a58';
const STEPS = 16;
/** The hand rail's side of the flight's centre line: the floor's open right edge. */
const RAIL_SIDE = 0.47;

export function buildStairs(plan: FloorPlan, look: LookId, list: DisposableStore): Group {
  const group = new Group();
  group.name = 'stairs';
  const add = adder(group);
  const c = plan.w - 0.58;
  const rise = UPSTAIRS_Y;
  const slope = Math.atan2(3.5, 4);
  const flight = Math.hypot(3.5, 4);
  for (let k = 0; k < STEPS; k++) {
    const tread = makeWoodBox(look, 0.92, 0.06, 4 / STEPS + 0.05, k % 2 === 0 ? '#ecd3aa' : '#f0dab4', 0.02);
    add(tread, c, ((k + 1) / STEPS) * rise - 0.03, 5 - (k + 0.5) * 0.25);
  }
  for (const dx of [-0.4, 0.4]) {
    const stringer = makeBox(0.07, 0.22, flight + 0.1, STRINGER);
    stringer.rotation.x = slope;
    add(stringer, c + dx, 1.59, 3);
  }
  // the rail runs along the open edge of the floor, so from the shop's camera it never crosses the counter behind the flight
  const railX = c + RAIL_SIDE;
  const rail = makeBox(0.07, 0.07, flight + 0.2, RAIL);
  rail.rotation.x = slope;
  add(rail, railX, 2.67, 3);
  for (const t of [0, 0.25, 0.5, 0.75, 1]) add(makeBox(0.05, 0.95, 0.05, IRON), railX, 3.5 * t + 0.45, 5 - 4 * t);
  add(makeBox(0.12, 1.1, 0.12, RAIL), railX, 0.55, 5.06);
  const knob = makeSphere(0.085, RAIL);
  if (look === 'village') knob.material = brassMaterial();
  add(knob, railX, 1.14, 5.06);
  const shadow = makeSoftShadow(1.5, 4.8);
  list.add(shadow.geometry);
  shadow.position.set(c, 0.022, 3);
  group.add(shadow);
  mergeBuilt(group, list);
  return group;
}

/** The landing between the back wall and the top of the stairs. */
export function buildStairBay(plan: FloorPlan, look: LookId, list: DisposableStore): Group {
  const W = plan.w;
  const U = UPSTAIRS_Y;
  const group = new Group();
  group.name = 'stair bay';
  const add = adder(group);
  add(makeBox(1.16, 0.22, 1.3, look === 'village' ? STRINGER : '#f7ead8'), W - 0.56, U - 0.122, 0.35);
  add(makeBox(1.04, 0.03, 0.94, '#ecd3aa'), W - 0.56, U + 0.004, 0.5);
  for (const x of [W - 1.1, W - 0.03]) {
    add(makeBox(0.07, 0.06, 1, RAIL), x, U + 0.97, 0.5);
    for (const z of [0.06, 0.96]) add(makeBox(0.05, 0.96, 0.05, IRON), x, U + 0.48, z);
  }
  for (const x of [W - 1, W - 0.12]) add(makeBox(0.07, 0.5, 0.07, STRINGER), x, U - 0.45, 0.06);
  mergeBuilt(group, list);
  return group;
}
