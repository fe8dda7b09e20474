// What lies right around the shop: the paved ground fading out towards the
// town, the pavement slab, the soft-clay kerb joints, the two birds and, in
// the village look, two vans parked in the back street. Made anew on every
// shop build; the paving pictures are drawn once per size and look, and
// kept only while that look is built.
import { Group, Mesh, MeshStandardMaterial, type Material, type Object3D } from 'three';
import type { FloorPlan } from '../floor/floor-plan';
import { birdSpots, FRONT_WALK_Y, ROAD_Y } from '../floor/outdoors';
import type { LookId } from '../data/types';
import type { DisposableStore } from '../base/lifecycle';
import type { ModelSet } from '../toolkit/models';
import { dimWithNight } from '../toolkit/night';
import { PALETTE } from '../toolkit/palette';
import { makeBird } from './bird';
import { makeGroundFade, opaqueMiddle } from './ground-fade';
import { squarePatches, type Patch } from './ground-patches';
import { GROUND_SIZE, makeGroundTexture, type GroundTextures } from './ground-texture';
import { makeKerbJoints, makePavement } from './pavement';
import { enableShadows } from '../toolkit/enable-shadows';

export { GROUND_SIZE, makeGroundTexture } from './ground-texture';
export { ROAD_Y };
/** Where the ground's middle lies from the floor's middle, metres in x and z. */
const GROUND_SHIFT = 6;
const PARKED_VANS: readonly [number, number][] = [[9.5, -2.45], [21, -2.45]];

const groundTextures = new Map<string, GroundTextures>();

/** Frees the paving pictures drawn for the other look; this look's stay for its rebuilds. */
export function keepOnlyGroundTexturesOf(village: boolean): void {
  for (const [key, t] of groundTextures) {
    if (key.endsWith(village ? ':village' : ':soft')) continue;
    t.map.dispose();
    t.bump.dispose();
    groundTextures.delete(key);
  }
}

/** Frees every look's paving pictures (the scene that drew them ends). */
export function emptyGroundTextures(): void {
  for (const t of groundTextures.values()) {
    t.map.dispose();
    t.bump.dispose();
  }
  groundTextures.clear();
}

/** The shop ground's paving, kept per size and look so rebuilds do not redraw it. */
export function shopGroundTextures(size: number, village: boolean): GroundTextures {
  const key = `${size}:${village ? 'village' : 'soft'}`;
  let t = groundTextures.get(key);
  if (!t) groundTextures.set(key, (t = makeGroundTexture(size, village)));
  return t;
}

/**
 * The paved ground: its fading rim drawn see-through, and as its child the
 * middle the fade leaves wholly opaque, drawn with the opaque pieces, so
 * neither what stands on it nor the town's ground beneath it is shaded there
 * for nothing. Both show the one square's pictures.
 */
function makeGround(plan: FloorPlan, village: boolean, own: DisposableStore): Mesh {
  const cx = plan.w / 2 + GROUND_SHIFT;
  const cz = plan.d / 2 + GROUND_SHIFT;
  const { map, bump } = shopGroundTextures(GROUND_SIZE, village);
  const paving = { map, bumpMap: bump, bumpScale: 2.2, roughness: 0.92, metalness: 0 };
  const material = own.add(new MeshStandardMaterial({
    ...paving,
    alphaMap: own.add(makeGroundFade(cx, cz, GROUND_SIZE)),
    transparent: true,
  }));
  const solid = own.add(new MeshStandardMaterial(paving));
  if (village) {
    dimWithNight(material);
    dimWithNight(solid);
  }
  // the square's own coordinates: x across from its middle, y against the world's z
  const half = GROUND_SIZE / 2;
  const m = opaqueMiddle(cx, cz, GROUND_SIZE);
  const middle: Patch = [m.x0 - cx, m.x1 - cx, cz - m.z1, cz - m.z0];
  const [x0, x1, y0, y1] = middle;
  const rim: Patch[] = [[-half, half, y1, half], [-half, half, -half, y0], [-half, x0, y0, y1], [x1, half, y0, y1]];
  const ground = new Mesh(own.add(squarePatches(GROUND_SIZE, rim)), material);
  ground.rotation.x = -Math.PI / 2;
  ground.position.set(cx, ROAD_Y, cz);
  ground.receiveShadow = true;
  ground.renderOrder = -1;
  const inner = new Mesh(own.add(squarePatches(GROUND_SIZE, [middle])), solid);
  inner.name = 'ground-middle';
  inner.receiveShadow = true;
  // after the opaque pieces that stand on it, so it is shaded only where it shows
  inner.renderOrder = 1;
  ground.add(inner);
  return ground;
}

function makeBirds(plan: FloorPlan, models: ModelSet | null | undefined, village: boolean): Object3D[] {
  const model = (name: string): Object3D | undefined => models?.props.get(name)?.clone();
  const looks: [Object3D, number][] = village
    ? [
        [model('bluetit') ?? makeBird(PALETTE.slate, PALETTE.mustard, PALETTE.tealDark), 0.9],
        [model('robin') ?? makeBird('#9a6a48', PALETTE.terracotta, PALETTE.woodDark), -0.35],
      ]
    : [
        [makeBird('#7f8a99'), 2.2],
        [makeBird('#a8785a'), -0.6],
      ];
  const spots = birdSpots(plan);
  return looks.map(([bird, yaw], i) => {
    bird.position.set(spots[i].x, FRONT_WALK_Y, spots[i].z);
    bird.rotation.y = yaw;
    enableShadows(bird);
    return bird;
  });
}

/**
 * The outside group; its user data lists the two birds under `birds`, in
 * spot order. What is made for this build alone goes into `own`, for the
 * owner to free when the outside is replaced (the paving pictures are shared).
 */
export function buildOutside(plan: FloorPlan, look: LookId, models: ModelSet | null, own: DisposableStore): Group {
  const village = look === 'village';
  const group = new Group();
  group.name = 'outside';
  const pavement = makePavement(plan.w, plan.d, village);
  own.add(pavement.geometry);
  if (!village) own.add(pavement.material as Material);
  group.add(makeGround(plan, village, own), pavement);
  if (!village) {
    const joints = makeKerbJoints(plan.w, plan.d);
    own.add(joints.geometry);
    own.add(joints.material as Material);
    group.add(joints);
  }
  const birds = makeBirds(plan, models, village);
  group.add(...birds);
  group.userData.birds = birds;
  const van = village ? models?.props.get('van') : undefined;
  if (van) {
    for (const [x, z] of PARKED_VANS) {
      const copy = van.clone();
      copy.position.set(x, ROAD_Y, z);
      copy.rotation.y = Math.PI;
      enableShadows(copy);
      group.add(copy);
    }
  }
  group.traverse((o) => {
    o.updateMatrix();
    o.matrixAutoUpdate = false;
  });
  return group;
}
