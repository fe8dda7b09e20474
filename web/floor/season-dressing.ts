// The running season's overlay on the shop and the street: in the holiday
// season snow on the wall tops, a snowy road with footprints and tyre tracks,
// drifts along the kerbs, caps on the outdoor things and lights under the
// eaves; in the seasons that strew the road, their scatter. Built once per shop.
import { Box3, Group, Mesh, MeshStandardMaterial, type Object3D, Vector3 } from 'three';
import { trackDisposable } from '../boards/displays';
import { eavesLine, SNOW_WHITE, WALL_HEIGHT } from '../boards/eaves-line';
import { isHolidaySeason, seasonState } from '../data/season-calendar';
import type { LookId } from '../data/types';
import { boxGeometry } from '../toolkit/makers';
import { TIMBER_POST, timberPostSpots } from '../toolkit/palette';
import { hasUpstairs } from './arrangement';
import { dressingArea, groundPlane } from './dressing-area';
import type { FloorPlan } from './floor-plan';
import { makeFairyLights } from './fairy-lights';
import { UPSTAIRS_Y } from './plan';
import { makeSeasonScatter } from './season-scatter';
import { snowPictures } from './snow-picture';
import { addSnowCaps, makeSnowDrifts, shownBox } from './snow-solids';

/** The floor of the top storey, where the wall tops are. */
export function topStoreyFloor(plan: FloorPlan): number {
  return hasUpstairs(plan) ? UPSTAIRS_Y : 0;
}

function snowRoll(w: number, h: number, d: number): Mesh {
  const geometry = boxGeometry(w, h, d, 0.48 * Math.min(w, h, d));
  const material = new MeshStandardMaterial({ color: SNOW_WHITE, roughness: 1 });
  trackDisposable(geometry, material);
  const mesh = new Mesh(geometry, material);
  mesh.receiveShadow = true;
  return mesh;
}

function roadPicture(plan: FloorPlan, map: MeshStandardMaterial['map'], lift: number, order: number, glow: boolean): Mesh {
  const material = new MeshStandardMaterial({ map, transparent: true, depthWrite: false, color: '#ffffff', roughness: 1 });
  if (glow) {
    material.emissive.set('#dfe8f2');
    material.emissiveIntensity = 0.32;
  }
  const plane = groundPlane(dressingArea(plan), material, lift);
  plane.renderOrder = order;
  trackDisposable(material, plane.geometry);
  return plane;
}

/** The village's timber posts of the top storey, as boxes the lights keep clear of. */
function timberPosts(plan: FloorPlan, storey: number): Box3[] {
  const box = (x0: number, x1: number, z0: number, z1: number) =>
    new Box3(new Vector3(x0, storey, z0), new Vector3(x1, storey + WALL_HEIGHT, z1));
  const spots = timberPostSpots(plan.w, plan.d);
  const half = TIMBER_POST.w / 2;
  return [
    box(0, 0.16, 0, 0.16),
    ...spots.back.map((x) => box(x - half, x + half, 0, TIMBER_POST.d)),
    ...spots.left.map((z) => box(0, TIMBER_POST.d, z - half, z + half)),
  ];
}

export function buildSeasonDressing(
  plan: FloorPlan,
  look: LookId,
  root: Object3D,
  obstacles: readonly Object3D[] = [],
  outdoorThings: readonly Object3D[] = [],
  hasVan = false,
): Group {
  const group = new Group();
  group.name = 'season dressing';
  if (!isHolidaySeason()) {
    const scatter = makeSeasonScatter(plan, seasonState.season);
    if (scatter) group.add(scatter);
    return group;
  }
  const storey = topStoreyFloor(plan);
  const eaves = eavesLine(look, storey);
  const back = snowRoll(plan.w + 0.6, 0.15, 0.6);
  back.position.set(plan.w / 2 - 0.15, eaves.y + 0.06, -0.15);
  const left = snowRoll(0.6, 0.15, plan.d + 0.26);
  left.position.set(-0.15, eaves.y + 0.06, plan.d / 2);
  group.add(back, left);

  const pictures = snowPictures(plan);
  group.add(roadPicture(plan, pictures.snow, 0.006, -0.5, true));
  if (hasVan) group.add(roadPicture(plan, pictures.tracks, 0.008, -0.4, false));
  group.add(makeSnowDrifts(plan));
  // the caps' rays and the lights' boxes read where everything stands now
  root.updateMatrixWorld(true);
  addSnowCaps(outdoorThings);
  const boxes = obstacles.filter((o) => o.visible).map(shownBox).filter((b) => !b.isEmpty());
  if (look === 'village') boxes.push(...timberPosts(plan, storey));
  group.add(makeFairyLights(plan, look, eaves.under - 0.05, boxes));
  return group;
}
