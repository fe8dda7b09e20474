// The shop's fixed architecture on the ground: the block it stands on, its
// pavements, the plank floor, the rugs and the ground-floor walls.
import { Group } from 'three';
import type { LookId } from '../data/types';
import { makeBox } from '../toolkit/makers';
import { makeTexturedBox } from '../toolkit/materials';
import { PALETTE } from '../toolkit/palette';
import type { DisposableStore } from '../base/lifecycle';
import type { FloorPlan } from './floor-plan';
import { DOOR_Z } from './plan';
import { makePlankFloor, VILLAGE_PLANK_COLOUR } from './planks';
import { makeRug } from './rugs';
import type { ColourScheme } from './schemes';
import { bareHost, type ShopStore, storeBrand } from './shop-store';
import { mergeBuilt } from './merge-static';
import { registerMovable } from './things';
import { adder, addLeftPieces, buildUpperWalls, DOOR_SPAN, WINDOW_Z } from './walls';

const TRIM = '#f7ead8';

/** The floor's plank colour in the current look. */
export function plankColour(look: LookId, scheme: ColourScheme): string {
  return look === 'village' ? VILLAGE_PLANK_COLOUR : scheme.boards ?? '#f0dab4';
}

function addRugs(plan: FloorPlan, look: LookId, group: Group, store: ShopStore, list: DisposableStore): void {
  const village = look === 'village';
  const brand = storeBrand(look, store);
  const c = village ? PALETTE.cream : '#f0dcc0';
  const rings = brand
    ? [brand.base, c, brand.light, c, brand.dark]
    : village
      ? [PALETTE.terracotta, c, PALETTE.teal, c, PALETTE.mustard]
      : ['#c9705a', '#f0dcc0', '#7fa39a', '#f0dcc0', '#d9a25a'];
  const border = village ? PALETTE.cream : '#f3e7cf';
  const mat = brand?.dark ?? (village ? PALETTE.tealDark : '#7a8f6e');
  const runner = brand?.base ?? (village ? PALETTE.teal : '#3f8f8a');
  const rugs: [id: string, name: string, mesh: ReturnType<typeof makeRug>, x: number, z: number][] = [
    ['rug-round', 'Round rug', makeRug(4.4, 4.4, true, rings, undefined, false, list), 7.5, 5.2],
    ['mat-hello', 'Door mat', makeRug(1.5, 2.2, false, [mat, border], bareHost(store), true, list), 1.15, DOOR_Z],
    ['rug-counter', 'Counter runner', makeRug(2.6, 1.1, false, [runner, border], undefined, false, list), 12.2, 3.75],
  ];
  for (const [id, name, mesh, x, z] of rugs) {
    mesh.position.set(x, 0.018, z);
    group.add(registerMovable(plan, mesh, id, 'floor', name, true, false));
  }
}

/** Block, pavements, floor, rugs and the ground-floor walls for the current floor size and look. */
export function buildShell(plan: FloorPlan, look: LookId, scheme: ColourScheme, store: ShopStore, list: DisposableStore): Group {
  const W = plan.w;
  const D = plan.d;
  const group = new Group();
  group.name = 'shell';
  const add = adder(group);
  const village = look === 'village';
  if (village) {
    add(makeTexturedBox(W + 8.3, 0.55, D + 0.9, 'stoneDark', 0.16), W / 2, -0.34, D / 2, false);
    add(makeTexturedBox(W + 0.1, 0.1, D + 0.1, 'timberDark', 0.04), W / 2, -0.04, D / 2, false);
    for (const x of [-2.05, W + 2.05]) add(makeTexturedBox(3.7, 0.1, D + 0.1, 'stone', 0.04), x, -0.04, D / 2, false);
  } else {
    add(makeBox(W + 8.3, 0.55, D + 0.9, scheme.base, 0.22), W / 2, -0.34, D / 2, false);
    add(makeBox(W + 0.1, 0.1, D + 0.1, scheme.floor, 0.04), W / 2, -0.04, D / 2, false);
    for (const x of [-2.05, W + 2.05]) add(makeBox(3.7, 0.1, D + 0.1, '#bdb8ba', 0.04), x, -0.04, D / 2, false);
  }
  group.add(makePlankFloor(plan, plankColour(look, scheme), list));
  addRugs(plan, look, group, store, list);
  if (village) {
    buildUpperWalls(plan, add, 0, true);
    mergeBuilt(group, list);
    return group;
  }

  add(makeBox(W + 0.3, 3.2, 0.3, scheme.wallBack, 0.12), W / 2 - 0.15, 1.6, -0.15);
  addLeftPieces(add, 0, true, plan.d, (h, d) => makeBox(0.3, h, d, scheme.wallLeft, 0.1));
  add(makeBox(W, 0.2, 0.07, '#b9785f', 0.03), W / 2, 0.1, 0.035, false);
  const skirts: [number, number][] = [[0, WINDOW_Z[0]], [WINDOW_Z[0], WINDOW_Z[1]], [WINDOW_Z[1], DOOR_SPAN[0]], [DOOR_SPAN[1], D]];
  for (const [z0, z1] of skirts) add(makeBox(0.07, 0.2, z1 - z0, '#b9785f', 0.03), 0.035, 0.1, (z0 + z1) / 2, false);
  add(makeBox(W + 0.42, 0.1, 0.42, TRIM), W / 2 - 0.15, 3.23, -0.15, false);
  add(makeBox(0.42, 0.1, D + 0.06, TRIM), -0.15, 3.23, D / 2, false);
  add(makeBox(0.42, 0.09, 2.8, TRIM), -0.15, 0.76, 6.2, false);
  add(makeBox(0.36, 0.08, 2.7, TRIM), -0.15, 2.44, 6.2, false);
  for (const z of [4.94, 6.2, 7.46]) add(makeBox(0.34, 1.66, 0.07, TRIM), -0.15, 1.6, z, false);
  add(makeBox(0.06, 1.7, 2.6, '#e6f2f3', 0.01, 0.4), -0.15, 1.6, 6.2, false);
  add(makeBox(0.36, 0.09, 1.86, TRIM), -0.15, 2.47, DOOR_Z, false);
  for (const z of [8.7, 10.3]) add(makeBox(0.1, 2.45, 0.1, '#a9adb3'), -0.15, 1.22, z, false);
  mergeBuilt(group, list);
  return group;
}
