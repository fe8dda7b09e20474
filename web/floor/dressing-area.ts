// The ground the seasons dress: a rectangle around the shop and its street,
// its picture canvas (2048 px wide) and the flat plane that shows a picture.
import { Mesh, type Material, PlaneGeometry } from 'three';
import { ROAD_Y } from './outdoors';
import type { FloorPlan } from './floor-plan';

export const AREA_X0 = -3.6;
export const AREA_Z0 = -0.4;
const PICTURE_WIDTH = 2048;

export interface DressingArea {
  x0: number;
  z0: number;
  width: number;
  depth: number;
  /** Picture size in pixels, and pixels per metre. */
  px: number;
  pz: number;
  k: number;
  /** The floor size the area was made for, as in 14x11. */
  key: string;
  frontKerb: number;
  rightKerb: number;
}

export function dressingArea(plan: FloorPlan): DressingArea {
  const width = plan.w + 14.6;
  const depth = plan.d + 11.4;
  return {
    x0: AREA_X0, z0: AREA_Z0, width, depth,
    px: PICTURE_WIDTH, pz: Math.round((PICTURE_WIDTH * depth) / width), k: PICTURE_WIDTH / width,
    key: `${plan.w}x${plan.d}`,
    frontKerb: plan.d + 1.35,
    rightKerb: plan.w + 5.1,
  };
}

/** Distance-based falloff from the shop's centre: 0 within `near` metres, 1 from `near` + 9 on. */
export function falloff(plan: FloorPlan, x: number, z: number, near: number): number {
  return Math.max(0, Math.hypot(x - plan.w / 2, z - plan.d / 2) - near) / 9;
}

/** A flat plane over the whole area, just above the road, showing the picture. */
export function groundPlane(area: DressingArea, material: Material, lift: number): Mesh {
  const plane = new Mesh(new PlaneGeometry(area.width, area.depth).rotateX(-Math.PI / 2), material);
  plane.position.set(area.x0 + area.width / 2, ROAD_Y + lift, area.z0 + area.depth / 2);
  plane.receiveShadow = true;
  return plane;
}

