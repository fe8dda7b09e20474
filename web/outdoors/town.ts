// The town behind the shop: four rows of houses, a street line of trees,
// lamps and bunting, vans and manholes on a wide paved ground that fades into
// haze, with townsfolk at doorsteps or strolling. It has a scene of its own,
// drawn with the shop's camera against the shop's depth; its folk live in the
// shop's scene so the shop and the houses both hide them. One tint follows
// the time of day.
import {
  Color, DirectionalLight, Fog, Group, HemisphereLight, Mesh, MeshStandardMaterial, PlaneGeometry, Scene, SkinnedMesh,
  type Camera, type Object3D,
} from 'three';
import type { LookId, Visitor } from '../data/types';
import { releaseBag } from '../toolkit/identity';
import type { ModelSet, PersonModel } from '../toolkit/models';
import { dimWithNight } from '../toolkit/night';

import { SkinnedFigure } from '../toolkit/skinned-figure';

import type { FloorPlan } from '../floor/floor-plan';
import { shopGroundTextures } from './ground';

import { ROAD_Y } from './levels';

import { buildRow } from './town-house';

import { buildBunting, buildLampPost, buildManhole, buildTree, buildVan, groundShadow } from './town-furniture';

import { BATCH_ORDER, disposeTown, makeTownKit, markShared, type BatchName, type FolkSpot, type TownKit } from './town-kit';


const SKY = new Color('#eef2ff');
const SKY_GROUND = new Color('#efc9a6');
const SUN = new Color('#ffe2bd');
const GROUND_M = 400;
const FOG_NEAR = 70;
const FOG_FAR = 135;
/** Doorstep folk stand nearest this point, which the camera looks past. */
const FOLK_FOCUS = { x: 7, z: 5.5 };
const MAX_DOORSTEP_FOLK = 6;

/** What the town asks of a renderer. */
export interface TownRenderer {
  readonly shadowMap: { autoUpdate: boolean };
  setClearColor(colour: Color, alpha?: number): void;
  clear(colour?: boolean, depth?: boolean, stencil?: boolean): void;
  render(scene: Object3D, camera: Camera): void;
}

export interface TownFolk {
  figure: SkinnedFigure;
  from: [number, number];
  to: [number, number];
  /** Phase along the beat, 0 to 2 (past 1 it walks back). */
  at: number;
  /** Metres a second; 0 stands. */
  speed: number;
  clock: number;
  pose: string;
  /** For doorstep folk: the ground they stand on and their turn. */
  y?: number;
  yaw?: number;
}

/** The side in metres of the squares of ground the town's pieces are drawn by, those out of view left out. */
const TOWN_SQUARE = 12;
/** A batch of fewer triangles than this costs less drawn whole than in more calls. */
const SQUARES_ABOVE = 20_000;

/** The rows of houses: from, to, line, depth, lowest and highest, along x. */
const ROWS: readonly [number, number, number, number, number, number, boolean][] = [
  [-18, 34, -8.2, 6, 5.6, 8.6, true],
  [-26, 40, -16.5, 7, 9, 13, true],
  [-5, 28, -11.6, 6, 5.6, 8.6, false],
  [-14, 34, -20, 7, 9, 13, false],
];

/** The village's four townsfolk and their fixed beats. */
const VILLAGE_FOLK: readonly { from: [number, number]; to: [number, number]; speed: number; pose: string }[] = [
  { from: [12.8, -3.3], to: [19.2, -3.3], speed: 0.62, pose: 'walk' },
  { from: [-5.85, 12.4], to: [-5.85, 3], speed: 0.55, pose: 'walk' },
  { from: [24.6, -4.6], to: [24.6, -4.6], speed: 0, pose: 'look' },
  { from: [-6.9, 9.6], to: [-6.9, 9.6], speed: 0, pose: 'phone' },
];

/** Pieces that keep a figure off a doorstep spot (roofs, awnings and shadows hang above or lie flat). */
const BLOCKING: readonly BatchName[] = ['boxes', 'rounded', 'cylinders', 'cones', 'arches', 'spheres', 'foliage', 'lit', 'glass'];

function townsperson(n: number): Visitor {
  return {
    id: `townsperson-${n}`, name: null, email: null, returning: false, device: 'desktop', source: 'direct', vip: false,
    lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false, referrer: null, utm: null,
    look: { skin: '#f0c9a8', hair: '#5a4038', hairStyle: 0, top: '#3f8f8a', bottom: '#4a5a78' },
  };
}

const groundParts = new Map<string, { geometry: PlaneGeometry; material: MeshStandardMaterial }>();

/** Frees the other look's town ground (its pictures go with the shop ground's). */
export function keepOnlyTownGroundOf(village: boolean): void {
  for (const [key, parts] of groundParts) {
    if (key === (village ? 'village' : 'soft')) continue;
    parts.geometry.dispose();
    parts.material.dispose();
    groundParts.delete(key);
  }
}

/** Frees every look's town ground (the scene that drew it ends). */
export function emptyTownGround(): void {
  for (const parts of groundParts.values()) {
    parts.geometry.dispose();
    parts.material.dispose();
  }
  groundParts.clear();
}

/** The town's paved ground, made once per look: every build shows the same pictures. */
function townGround(plan: FloorPlan, village: boolean): Mesh {
  const key = village ? 'village' : 'soft';
  let parts = groundParts.get(key);
  if (!parts) {
    const { map, bump } = shopGroundTextures(GROUND_M, village);
    const material = new MeshStandardMaterial({ map, bumpMap: bump, bumpScale: 2.2, roughness: 0.92, metalness: 0 });
    if (village) dimWithNight(material);
    parts = { geometry: new PlaneGeometry(GROUND_M, GROUND_M), material };
    groundParts.set(key, parts);
  }
  const ground = new Mesh(parts.geometry, parts.material);
  ground.rotation.x = -Math.PI / 2;
  ground.position.set(plan.w / 2, ROAD_Y - 0.02, plan.d / 2);
  return markShared(ground) as Mesh;
}

/** Doorstep spots no piece stands on, nearest the focus first, at most six. */
export function freeSpots(kit: TownKit): FolkSpot[] {
  const boxes = BLOCKING.flatMap((name) => kit.batches[name].boxes());
  const free = kit.spots.filter((s) => boxes.every((b) =>
    b.max.y <= s.y + 0.08 || b.min.y >= s.y + 1.6
    || b.min.x > s.x + 0.38 || b.max.x < s.x - 0.38 || b.min.z > s.z + 0.38 || b.max.z < s.z - 0.38));
  const far = (s: FolkSpot) => Math.hypot(s.x - FOLK_FOCUS.x, s.z - FOLK_FOCUS.z);
  return free.sort((a, b) => far(a) - far(b)).slice(0, MAX_DOORSTEP_FOLK);
}

export class Town {
  readonly scene = new Scene();
  readonly sky = new HemisphereLight('#eef2ff', '#efc9a6', 1.5);
  readonly sun = new DirectionalLight('#ffe2bd', 2.2);
  /** The townsfolk's figures; the shop scene holds this group (render layer 4). */
  readonly folkRoot = new Group();
  town: Group | null = null;
  folk: TownFolk[] = [];
  /** The last build's batches, kept for the bench's counts. */
  kit: TownKit | null = null;
  ground: Color | null = null;
  haze: Color | null = null;
  readonly light = new Color(1, 1, 1);
  /** What the standing town was built from. */
  private builtFrom: readonly unknown[] | null = null;

  constructor() {
    this.scene.name = 'town';
    this.folkRoot.name = 'townsfolk';
    this.sun.position.set(16, 17, 6);
    this.sun.castShadow = false;
    this.scene.add(this.sky, this.sun);
  }

  get root(): Scene {
    return this.scene;
  }

  build(plan: FloorPlan, look: LookId, background: string, haze: string, models: ModelSet | null, shoppers: readonly PersonModel[] | null): void {
    // the same inputs make the same town: a shop rebuilt in its look (a piece set out, a
    // season's piece) keeps the town standing, its folk walking and its pictures on the card
    const inputs = [look, background, haze, models, shoppers, plan.w, plan.d];
    if (this.town && this.builtFrom?.every((v, i) => v === inputs[i])) return;
    this.clear();
    this.builtFrom = inputs;
    const group = new Group();
    group.name = 'town-build';
    this.ground = new Color(background);
    this.haze = new Color(haze);
    this.scene.background = this.ground.clone();
    this.scene.fog = new Fog(this.haze.clone(), FOG_NEAR, FOG_FAR);
    this.tint(this.light);

    const kit = makeTownKit(look, models, shoppers);
    this.kit = kit;
    const ground = townGround(plan, kit.village);
    group.add(ground);
    for (const [from, to, line, depth, low, high, alongX] of ROWS) buildRow(kit, from, to, line, depth, low, high, alongX);
    for (let e = -12; e < 30; e += 6.5) {
      buildTree(kit, e + kit.draw() * 2, -4.2);
      buildLampPost(kit, e + 3.2, -4);
      groundShadow(kit, 1.1, 0.8, e + 3, ROAD_Y + 0.2, -4.05);
      if (e + 9.7 < 30) buildBunting(kit, e + 3.2, -4, e + 9.7, -4);
    }
    if (!kit.village) {
      buildVan(kit, 9.5, -2.45, '#e8c26a');
      buildVan(kit, 21, -2.45, '#9fc3bb');
    }
    for (const [x, z] of [[4, -2.2], [15.5, -2.6], [-6, 6], [-6.1, 17]]) buildManhole(kit, x, z);
    for (let e = -2; e < 26; e += 6.5) {
      buildTree(kit, -7.6, e + kit.draw() * 2);
      buildLampPost(kit, -7.4, e + 3.2);
      groundShadow(kit, 1.1, 0.8, -7.6, ROAD_Y + 0.2, e + 3.15);
      if (e + 9.7 < 26) buildBunting(kit, -7.4, e + 3.2, -7.4, e + 9.7);
    }
    if (kit.copies.length > 0) group.add(...kit.copies);
    // an empty batch has no squares, so costs no call
    for (const name of BATCH_ORDER) {
      const batch = kit.batches[name];
      for (const mesh of batch.meshes(batch.triangles() > SQUARES_ABOVE ? TOWN_SQUARE : Infinity)) {
        mesh.name = name;
        if (name === 'shadows') mesh.renderOrder = 1;
        group.add(mesh);
      }
    }
    group.traverse((o) => {
      o.updateMatrix();
      o.matrixAutoUpdate = false;
    });
    this.town = group;
    this.scene.add(group);
    this.makeFolk(kit);
  }

  private makeFolk(kit: TownKit): void {
    const people = kit.shoppers;
    if (people.length === 0) return;
    const add = (figure: SkinnedFigure, folk: Omit<TownFolk, 'figure'>) => {
      this.folk.push({ figure, ...folk });
      this.folkRoot.add(figure.root);
    };
    if (kit.houseModels.length > 0) {
      VILLAGE_FOLK.forEach((beat, n) => {
        const figure = new SkinnedFigure(people[(3 * n + 1) % people.length], townsperson(n), false);
        figure.root.scale.setScalar(1.05);
        add(figure, { from: beat.from, to: beat.to, at: 0.7 * n, speed: beat.speed, clock: 1.3 * n, pose: beat.pose });
      });
    } else {
      freeSpots(kit).forEach((spot, n) => {
        const figure = new SkinnedFigure(people[(3 * n + 2) % people.length], townsperson(n), false);
        const at: [number, number] = [spot.x, spot.z];
        add(figure, { from: at, to: at, at: 0, speed: 0, clock: 1.3 * n, pose: spot.pose, y: spot.y, yaw: spot.yaw });
      });
    }
    this.step(0);
  }

  /** Advances the townsfolk by `s` seconds; a step of 0 puts the standing ones in place. */
  step(s: number): void {
    const slice = s || 1;
    for (const f of this.folk) {
      f.clock += s;
      const root = f.figure.root;
      if (f.speed === 0) {
        if (s === 0) {
          root.position.set(f.from[0], (f.y ?? ROAD_Y) + 0.01, f.from[1]);
          root.rotation.y = f.yaw ?? (f.pose === 'look' ? Math.PI : 0.4);
        }
        f.figure.pose(f.pose, f.clock, slice);
        continue;
      }
      const dx = f.to[0] - f.from[0];
      const dz = f.to[1] - f.from[1];
      const length = Math.hypot(dx, dz);
      f.at = (f.at + (s * f.speed) / length) % 2;
      const back = f.at > 1;
      const share = back ? 2 - f.at : f.at;
      root.position.set(f.from[0] + dx * share, ROAD_Y + 0.01, f.from[1] + dz * share);
      root.rotation.y = Math.atan2(dx, dz) + (back ? Math.PI : 0);
      f.figure.pose('walk', f.clock, slice);
    }
  }

  /** The colour the whole town is lit by, dimmed to `strength` at night (kept for later builds). */
  tint(colour: Color, strength = 1): void {
    const light = this.light.copy(colour).multiplyScalar(strength);
    this.sky.color.copy(SKY).multiply(light);
    this.sky.groundColor.copy(SKY_GROUND).multiply(light);
    this.sun.color.copy(SUN).multiply(light);
    if (this.ground && this.scene.background instanceof Color) this.scene.background.copy(this.ground).multiply(light);
    if (this.haze && this.scene.fog) this.scene.fog.color.copy(this.haze).multiply(light);
  }

  /** The drawing size in device pixels; the town draws with the shop's camera, so nothing changes. */
  resize(_width: number, _height: number): void {}

  /** Clears the frame to the town's sky, depth and stencil with it. */
  clearFrame(renderer: TownRenderer): void {
    if (this.scene.background instanceof Color) renderer.setClearColor(this.scene.background, 1);
    renderer.clear(true, true, true);
  }

  /**
   * Draws the town over what is drawn, against its depth. A colour
   * background would make the renderer clear the frame first, so the sky
   * stays out of this draw (`clearFrame` paints it).
   */
  render(renderer: TownRenderer, camera: Camera): void {
    const auto = renderer.shadowMap.autoUpdate;
    const sky = this.scene.background;
    renderer.shadowMap.autoUpdate = false;
    this.scene.background = null;
    try {
      renderer.render(this.scene, camera);
    } finally {
      this.scene.background = sky;
      renderer.shadowMap.autoUpdate = auto;
    }
  }

  /** Frees the town built last and its figures' skeletons. */
  private clear(): void {
    if (this.town) {
      this.town.removeFromParent();
      disposeTown(this.town);
      this.town = null;
    }
    for (const f of this.folk) {
      f.figure.root.removeFromParent();
      f.figure.root.traverse((o) => {
        if (o instanceof SkinnedMesh) o.skeleton.dispose();
      });
      releaseBag(f.figure.bag);
    }
    this.folk = [];
    this.kit = null;
    this.builtFrom = null;
  }

  dispose(): void {
    this.clear();
    this.folkRoot.removeFromParent();
    this.sun.dispose();
  }
}
