// What lies right around the shop: the paved ground fading out towards the
// town, the pavement slab, the soft-clay kerb joints, the two birds and, in
// the village look, two vans parked in the back street. Made anew on every
// shop build; the paving pictures are drawn once per size and look, and
// kept only while that look is built.
import { Group, Mesh, MeshStandardMaterial, PlaneGeometry, type Material, type Object3D } from 'three';
import type { FloorPlan } from '../floor/floor-plan';
import { birdSpots, FRONT_WALK_Y, ROAD_Y } from '../floor/outdoors';
import type { LookId } from '../data/types';
import type { DisposableStore } from '../base/lifecycle';
import type { ModelSet } from '../toolkit/models';
import { dimWithNight } from '../toolkit/night';
import { PALETTE } from '../toolkit/palette';
import { makeBird } from './bird';
import { makeGroundFade } from './ground-fade';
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

function makeGround(plan: FloorPlan, village: boolean, own: DisposableStore): Mesh {
  const cx = plan.w / 2 + GROUND_SHIFT;
  const cz = plan.d / 2 + GROUND_SHIFT;
  const { map, bump } = shopGroundTextures(GROUND_SIZE, village);
  const material = own.add(new MeshStandardMaterial({
    map,
    bumpMap: bump,
    bumpScale: 2.2,
    alphaMap: own.add(makeGroundFade(cx, cz, GROUND_SIZE)),
    transparent: true,
    roughness: 0.92,
    metalness: 0,
  }));
  if (village) dimWithNight(material);
  const ground = new Mesh(own.add(new PlaneGeometry(GROUND_SIZE, GROUND_SIZE)), material);
  ground.rotation.x = -Math.PI / 2;
  ground.position.set(cx, ROAD_Y, cz);
  ground.receiveShadow = true;
  ground.renderOrder = -1;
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
