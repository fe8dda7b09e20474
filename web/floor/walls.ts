// The shop's walls: sizes, the ground floor's window and door in the left
// wall, and the village look's plastered, timber-framed walls.
import type { Mesh, Object3D } from 'three';
import { WALL_HEIGHT, WALL_THICKNESS } from '../boards/eaves-line';
import { makeBox } from '../toolkit/makers';
import { makeTexturedBox, worldUvPlane } from '../toolkit/materials';
import { TIMBER_POST, timberPostSpots } from '../toolkit/palette';
import type { FloorPlan } from './floor-plan';
import { DOOR_Z } from './plan';

export { WALL_HEIGHT, WALL_THICKNESS };
export const WINDOW_Z: readonly [number, number] = [4.9, 7.5];
export const WINDOW_Y: readonly [number, number] = [0.75, 2.45];
export const DOOR_SPAN: readonly [number, number] = [DOOR_Z - 0.85, DOOR_Z + 0.85];
export const DOOR_TOP = 2.45;

/** Places a mesh into a builder's group: casting shadows unless told, always receiving them. */
export type AddMesh = (mesh: Mesh | Object3D, x: number, y: number, z: number, cast?: boolean) => void;

export function adder(parent: Object3D): AddMesh {
  return (mesh, x, y, z, cast = true) => {
    mesh.position.set(x, y, z);
    mesh.castShadow = cast;
    mesh.receiveShadow = true;
    parent.add(mesh);
  };
}

/** A stretch of the left wall: z from z0 to z1, height from y0 to y1. */
export interface WallPiece {
  z0: number;
  z1: number;
  y0: number;
  y1: number;
}

/** The left wall in pieces around the window and the door (one whole piece without openings). */
export function leftWallPieces(openings: boolean, depth: number): WallPiece[] {
  const H = WALL_HEIGHT;
  if (!openings) return [{ z0: 0, z1: depth, y0: 0, y1: H }];
  const [w0, w1] = WINDOW_Z;
  const [d0, d1] = DOOR_SPAN;
  return [
    { z0: 0, z1: w0, y0: 0, y1: H },
    { z0: w0, z1: w1, y0: 0, y1: WINDOW_Y[0] },
    { z0: w0, z1: w1, y0: WINDOW_Y[1], y1: H },
    { z0: w1, z1: d0, y0: 0, y1: H },
    { z0: d0, z1: d1, y0: DOOR_TOP, y1: H },
    { z0: d1, z1: depth, y0: 0, y1: H },
  ];
}

/** The left wall's solid full-height stretches: where panelling and skirting run. */
export function solidStretches(openings: boolean, depth: number): [number, number][] {
  return openings ? [[0, WINDOW_Z[0]], [WINDOW_Z[1], DOOR_SPAN[0]], [DOOR_SPAN[1], depth]] : [[0, depth]];
}

/** Builds a left-wall piece's box with the given maker, centred in its stretch. */
export function addLeftPieces(add: AddMesh, baseY: number, openings: boolean, depth: number, make: (h: number, d: number) => Mesh): void {
  for (const p of leftWallPieces(openings, depth)) {
    add(make(p.y1 - p.y0, p.z1 - p.z0), -0.15, baseY + (p.y0 + p.y1) / 2, (p.z0 + p.z1) / 2);
  }
}

/** The village walls at height b: plaster in a timber frame, with the ground floor's window and door when asked. */
export function buildUpperWalls(plan: FloorPlan, add: AddMesh, b: number, openings: boolean): void {
  const W = plan.w;
  const D = plan.d;
  const tex = makeTexturedBox;
  add(tex(W + 0.3, 3.2, 0.3, 'plaster', 0.06), W / 2 - 0.15, b + 1.6, -0.15);
  addLeftPieces(add, b, openings, D, (h, d) => tex(0.3, h, d, 'plaster', 0.05));

  // wainscot: planks, a dado rail and skirting
  const back = worldUvPlane(W, 0.92);
  add(back, W / 2, b + 0.62, 0.014, false);
  add(tex(W, 0.09, 0.1, 'timber'), W / 2, b + 1.11, 0.05, false);
  for (const [z0, z1] of solidStretches(openings, D)) {
    const panel = worldUvPlane(z1 - z0, 0.92);
    panel.rotation.y = Math.PI / 2;
    add(panel, 0.014, b + 0.62, (z0 + z1) / 2, false);
    add(tex(0.1, 0.09, z1 - z0, 'timber'), 0.05, b + 1.11, (z0 + z1) / 2, false);
  }
  add(tex(W, 0.18, 0.08, 'timberDark'), W / 2, b + 0.09, 0.04, false);
  const skirts: [number, number][] = openings ? [[0, DOOR_SPAN[0]], [DOOR_SPAN[1], D]] : [[0, D]];
  for (const [z0, z1] of skirts) add(tex(0.08, 0.18, z1 - z0, 'timberDark'), 0.04, b + 0.09, (z0 + z1) / 2, false);

  // frame: posts, corner posts and top beams
  add(tex(0.16, 3.2, 0.16, 'timber'), 0.08, b + 1.6, 0.08, false);
  const spots = timberPostSpots(W, D);
  for (const x of spots.back) add(tex(TIMBER_POST.w, 3.2, TIMBER_POST.d, 'timber'), x, b + 1.6, TIMBER_POST.d / 2, false);
  for (const z of spots.left) add(tex(TIMBER_POST.d, 3.2, TIMBER_POST.w, 'timber'), TIMBER_POST.d / 2, b + 1.6, z, false);
  add(tex(0.26, 3.24, 0.42, 'timber'), W - 0.08, b + 1.62, -0.15);
  add(tex(0.42, 3.24, 0.26, 'timber'), -0.15, b + 1.62, D - 0.08);
  add(tex(0.4, 3.24, 0.4, 'timber'), -0.15, b + 1.62, -0.15);
  add(tex(W + 0.5, 0.2, 0.48, 'timber', 0.06), W / 2 - 0.15, b + 3.28, -0.15);
  add(tex(0.48, 0.2, D + 0.14, 'timber', 0.06), -0.15, b + 3.28, D / 2);

  if (!openings) return;
  add(tex(0.52, 0.1, 2.86, 'timber'), -0.12, 0.77, 6.2);
  for (const z of [5.25, 7.15]) add(tex(0.1, 0.16, 0.09, 'timberDark'), 0.06, 0.65, z, false);
  add(tex(0.4, 0.14, 2.86, 'timber'), -0.15, 2.47, 6.2, false);
  for (const z of [4.93, 7.47]) add(tex(0.36, 1.66, 0.14, 'timber'), -0.15, 1.6, z, false);
  add(tex(0.2, 1.62, 0.07, 'timber'), -0.15, 1.6, 6.2, false);
  add(tex(0.2, 0.06, 2.46, 'timber'), -0.15, 2.02, 6.2, false);
  add(makeBox(0.06, 1.7, 2.6, '#dcecee', 0.01, 0.4), -0.15, 1.6, 6.2, false);
  add(tex(0.4, 0.16, 1.98, 'timber'), -0.15, 2.5, DOOR_Z, false);
  for (const z of [8.7, 10.3]) add(tex(0.34, 2.45, 0.1, 'timber'), -0.15, 1.22, z, false);
}
