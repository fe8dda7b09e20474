// The upper floor: a slab with the stairwell cut out, its planks, walls,
// two round windows and glass railings along every open edge.
import {
  CircleGeometry, ExtrudeGeometry, Group, Mesh, MeshStandardMaterial, type Object3D, Shape, ShapeGeometry, TorusGeometry,
} from 'three';
import type { LookId } from '../data/types';
import { makeBox } from '../toolkit/makers';
import { PALETTE } from '../toolkit/palette';
import { makeSoftShadow } from '../toolkit/shadow';
import type { DisposableStore } from '../base/lifecycle';
import { UPSTAIRS_Y } from './plan';
import { mergeBuilt } from './merge-static';
import { plankMaterial } from './planks';
import type { ColourScheme } from './schemes';
import { plankColour } from './shell';
import type { FloorPlan } from './floor-plan';
import { adder, buildUpperWalls } from './walls';

const TRIM = '#f7ead8';
const RAIL = '#c79a6b';
const IRON = '#4a3f3c';
/** The stairwell's opening in the upper floor: x from W − 1.12 to W, z 1 to 5. */
export const STAIRWELL = Object.freeze({ dx: 1.12, z0: 1, z1: 5 });

/** The floor outline in (x, z), from (x0, z0) to (x1, z1), with the stairwell `grow` larger cut from its right edge. */
export function floorOutline(plan: FloorPlan, x0: number, z0: number, x1: number, z1: number, grow: number): [number, number][] {
  const wx = plan.w - STAIRWELL.dx - grow;
  return [
    [x0, z0], [x1, z0], [x1, STAIRWELL.z0 - grow], [wx, STAIRWELL.z0 - grow],
    [wx, STAIRWELL.z1 + grow], [x1, STAIRWELL.z1 + grow], [x1, z1], [x0, z1],
  ];
}

function shapeOf(points: [number, number][], flipZ: boolean): Shape {
  const s = new Shape();
  points.forEach(([x, z], i) => (i === 0 ? s.moveTo(x, flipZ ? -z : z) : s.lineTo(x, flipZ ? -z : z)));
  s.closePath();
  return s;
}

interface Railing {
  from: [number, number];
  to: [number, number];
}

function railings(plan: FloorPlan): Railing[] {
  const W = plan.w;
  const D = plan.d;
  const wx = W - 1.18;
  return [
    { from: [0.06, D - 0.06], to: [W - 0.06, D - 0.06] },
    { from: [W - 0.06, 5.06], to: [W - 0.06, D - 0.06] },
    { from: [W - 0.06, 0.06], to: [W - 0.06, 0.94] },
    { from: [wx, 1], to: [wx, 5.06] },
    { from: [wx, 5.06], to: [W - 0.06, 5.06] },
  ];
}

function addRailing(parent: Object3D, r: Railing, pane: MeshStandardMaterial): void {
  const U = UPSTAIRS_Y;
  const add = adder(parent);
  const [x0, z0] = r.from;
  const [x1, z1] = r.to;
  const length = Math.hypot(x1 - x0, z1 - z0);
  const alongX = Math.abs(x1 - x0) > Math.abs(z1 - z0);
  const size = (l: number, h: number, t: number): [number, number, number] => (alongX ? [l, h, t] : [t, h, l]);
  const [gw, gh, gd] = size(length, 0.82, 0.03);
  const paneMesh = makeBox(gw, gh, gd, '#e6f2f3', 0);
  paneMesh.material = pane;
  paneMesh.renderOrder = 4;
  add(paneMesh, (x0 + x1) / 2, U + 0.5, (z0 + z1) / 2, false);
  add(makeBox(...size(length + 0.06, 0.06, 0.08), RAIL, 0.02), (x0 + x1) / 2, U + 0.97, (z0 + z1) / 2);
  const n = Math.max(1, Math.round(length / 2));
  for (let i = 0; i <= n; i++) {
    const t = i / n;
    add(makeBox(0.05, 0.96, 0.05, IRON), x0 + (x1 - x0) * t, U + 0.48, z0 + (z1 - z0) * t);
  }
}

export function buildUpperFloor(plan: FloorPlan, look: LookId, scheme: ColourScheme, list: DisposableStore): Group {
  const W = plan.w;
  const D = plan.d;
  const U = UPSTAIRS_Y;
  const village = look === 'village';
  const group = new Group();
  group.name = 'upper floor';
  const add = adder(group);

  const slabShape = shapeOf(floorOutline(plan, -0.3, -0.3, W, D, 0), false);
  const slabGeometry = list.add(new ExtrudeGeometry(slabShape, { depth: 0.22, bevelEnabled: false }));
  // the outline's second axis becomes z and the extrusion runs downwards
  slabGeometry.rotateX(Math.PI / 2);
  const slabMaterial = list.add(new MeshStandardMaterial({ color: village ? PALETTE.woodDark : TRIM, roughness: 0.9 }));
  add(new Mesh(slabGeometry, slabMaterial), 0, U - 0.012, 0);

  const topGeometry = list.add(new ShapeGeometry(shapeOf(floorOutline(plan, 0.05, 0.05, W - 0.05, D - 0.05, 0.05), true)));
  topGeometry.rotateX(-Math.PI / 2);
  const top = new Mesh(topGeometry, plankMaterial(plankColour(look, scheme), 1 / 5.6, 1 / 5.6, list));
  add(top, 0, U, 0, false);

  if (village) {
    buildUpperWalls(plan, add, U, false);
  } else {
    add(makeBox(W + 0.3, 3.2, 0.3, scheme.wallBack, 0.12), W / 2 - 0.15, U + 1.6, -0.15);
    add(makeBox(0.3, 3.2, D, scheme.wallLeft, 0.1), -0.15, U + 1.6, D / 2);
    add(makeBox(W, 0.2, 0.07, '#b9785f', 0.03), W / 2, U + 0.1, 0.035, false);
    add(makeBox(0.07, 0.2, D, '#b9785f', 0.03), 0.035, U + 0.1, D / 2, false);
    add(makeBox(W, 0.06, 0.05, TRIM, 0.02), W / 2, U + 2.3, 0.025, false);
    add(makeBox(0.05, 0.06, D, TRIM, 0.02), 0.025, U + 2.3, D / 2, false);
    add(makeBox(W + 0.42, 0.1, 0.42, TRIM), W / 2 - 0.15, U + 3.23, -0.15, false);
    add(makeBox(0.42, 0.1, D + 0.06, TRIM), -0.15, U + 3.23, D / 2, false);
    add(makeBox(W, 0.86, 0.045, scheme.dadoBack ?? scheme.wallBack, 0.02), W / 2, U + 0.63, 0.022, false);
    add(makeBox(W, 0.07, 0.09, TRIM, 0.02), W / 2, U + 1.08, 0.04, false);
    for (let x = 0.5; x < W; x += 1) add(makeBox(0.07, 0.8, 0.06, scheme.battenBack ?? scheme.wallBack, 0.02), x, U + 0.63, 0.035, false);
  }

  const frameColour = village ? PALETTE.wood : TRIM;
  const frameMaterial = list.add(new MeshStandardMaterial({ color: frameColour, roughness: 0.8 }));
  const glassMaterial = list.add(new MeshStandardMaterial({ color: '#dff0f4', roughness: 0.15 }));
  const ring = list.add(new TorusGeometry(0.62, 0.07, 12, 40));
  const disc = list.add(new CircleGeometry(0.6, 40));
  for (const z of [3.2, 7.6]) {
    const win = new Group();
    const frame = new Mesh(ring, frameMaterial);
    frame.rotation.y = Math.PI / 2;
    const pane = new Mesh(disc, glassMaterial);
    pane.rotation.y = Math.PI / 2;
    pane.position.x = -0.01;
    win.add(frame, pane, makeBox(0.05, 1.2, 0.05, frameColour, 0.01), makeBox(0.05, 0.05, 1.2, frameColour, 0.01));
    win.traverse((o) => { o.receiveShadow = true; });
    add(win, 0.03, U + 1.75, z, false);
  }

  const pane = list.add(new MeshStandardMaterial({
    color: '#e6f2f3', roughness: 0.1, transparent: true, opacity: 0.26, depthWrite: false,
  }));
  for (const r of railings(plan)) addRailing(group, r, pane);

  const backShadow = makeSoftShadow(W + 1.2, 1.5);
  const leftShadow = makeSoftShadow(1.5, D + 1.2);
  list.add(backShadow.geometry);
  list.add(leftShadow.geometry);
  backShadow.position.set(W / 2, U + 0.02, 0.1);
  leftShadow.position.set(0.1, U + 0.02, D / 2);
  group.add(backShadow, leftShadow);
  mergeBuilt(group, list);
  return group;
}
