// The fittings every shop has besides its pieces: pictures, clock and shelf,
// umbrella stand and shoe boxes, the soft-clay panelling, trims, flower boxes,
// the mat outside and the store sign. In the village look a fitting uses its
// model when the look's model set has one; soft clay always builds in code.
import { Box3, CanvasTexture, Group, Mesh, MeshStandardMaterial, type Object3D, SRGBColorSpace, Vector3 } from 'three';
import type { LookId } from '../data/types';
import { makeGlow } from '../toolkit/lamps';
import { makeBox, makeCylinder, makeSphere } from '../toolkit/makers';
import { makeTexturedBox } from '../toolkit/materials';
import { loadLogoCanvas } from '../toolkit/logos';
import { newDrawing } from '../toolkit/canvas';
import { PALETTE } from '../toolkit/palette';
import { unitPlane } from '../toolkit/unit-plane';
import { addedThings, isRemoved, thingFloor } from './arrangement';
import type { DisposableStore } from '../base/lifecycle';
import type { FloorPlan } from './floor-plan';
import { DOOR_Z } from './plan';
import type { ColourScheme } from './schemes';
import { drawSign, SIGN_SIZE, type SignFace } from './sign';
import { type ShopStore, storeBrand } from './shop-store';
import { mergeBuilt } from './merge-static';
import { registerMovable } from './things';
import type { ThingKind } from './outdoors';
import { adder, solidStretches } from './walls';
import {
  buildClock, buildPicture, buildWallShelf, fittingColours, metal, onLeftWall, PICTURES, type PictureRecord,
} from './wall-fittings';
import { makeWoodBox } from './wood';

/** What `buildInterior` reads of a model set: the look's models by name. */
export interface FittingModels {
  props: Map<string, Object3D>;
}

/** The pictures of the last interior built, for `buildShop` to turn into picture slots. */
export const builtPictures: PictureRecord[] = [];

/** The sign's last drawing (the dev page and tests read it). */
export let lastSignFace: SignFace | undefined;

function fittingModel(look: LookId, models: FittingModels | null | undefined, name: string): Object3D | undefined {
  if (look !== 'village') return undefined;
  return models?.props.get(name)?.clone(true);
}

/** Whether a placed rush-clock decoration stands on the ground floor, taking the wall clock's place. */
export function rushClockDownstairs(plan: FloorPlan): boolean {
  return addedThings(plan).some((p) => {
    const id = `acc-${p.n}`;
    return p.id === 'rush-clock' && !isRemoved(plan, id) && thingFloor(plan, id) === 0;
  });
}

function panelling(plan: FloorPlan, look: LookId, group: Group, scheme: ColourScheme): void {
  const add = adder(group);
  const { c } = fittingColours(look);
  const W = plan.w;
  const dadoBack = scheme.dadoBack ?? scheme.wallBack;
  const battenBack = scheme.battenBack ?? scheme.wallBack;
  add(makeBox(W, 0.86, 0.045, dadoBack, 0.02), W / 2, 0.63, 0.022, false);
  add(makeBox(W, 0.07, 0.09, c, 0.02), W / 2, 1.08, 0.04, false);
  for (let x = 0.5; x < W; x += 1) add(makeBox(0.07, 0.8, 0.06, battenBack, 0.02), x, 0.63, 0.035, false);
  const dadoLeft = scheme.dadoLeft ?? scheme.wallLeft;
  const battenLeft = scheme.battenLeft ?? scheme.wallLeft;
  for (const [z0, z1] of solidStretches(true, plan.d)) {
    const mid = (z0 + z1) / 2;
    add(makeBox(0.045, 0.86, z1 - z0, dadoLeft, 0.02), 0.022, 0.63, mid, false);
    add(makeBox(0.09, 0.07, z1 - z0, c, 0.02), 0.04, 1.08, mid, false);
    for (let z = z0 + 0.5; z < z1; z += 1) add(makeBox(0.06, 0.8, 0.07, battenLeft, 0.02), 0.035, 0.63, z, false);
  }
}

function umbrellaStand(look: LookId): Group {
  const village = look === 'village';
  const g = new Group();
  const add = adder(g);
  add(makeCylinder(0.17, 0.14, 0.5, village ? PALETTE.tealDark : '#8d8f96'), 0.55, 0.25, 10.55);
  if (village) for (const y of [0.08, 0.44]) add(metal(look, makeCylinder(0.175, 0.175, 0.03, PALETTE.brass)), 0.55, y, 10.55, false);
  const dark = village ? PALETTE.woodDark : '#5a4640';
  for (const [dx, dz, colour, tilt] of [[-0.04, 0, '#c9573f', 0.1], [0.05, 0.04, '#3f8f8a', -0.12], [0, -0.05, '#e0a63a', 0.05]] as const) {
    const u = new Group();
    u.add(makeCylinder(0.035, 0.025, 0.7, colour));
    const shaft = makeCylinder(0.008, 0.008, 0.2, dark);
    shaft.position.y = 0.45;
    const knob = makeSphere(0.022, dark);
    knob.position.y = 0.56;
    u.add(shaft, knob);
    u.rotation.z = tilt;
    add(u, 0.55 + dx, 0.6, 10.55 + dz);
  }
  return g;
}

function shoeBoxes(look: LookId): Group {
  const village = look === 'village';
  const { c } = fittingColours(look);
  const g = new Group();
  const rows: [number, string, number][] = [
    [0.11, village ? PALETTE.cream : '#e9d8c0', 0],
    [0.33, village ? PALETTE.terracotta : '#c9705a', 0.25],
    [0.53, village ? PALETTE.teal : '#7fa39a', -0.2],
  ];
  for (const [y, colour, turn] of rows) {
    const box = new Group();
    const body = makeBox(0.5, 0.2, 0.34, colour, 0.02);
    const lid = makeBox(0.53, 0.06, 0.37, c, 0.02);
    lid.position.y = 0.09;
    box.add(body, lid);
    box.traverse((o) => { o.castShadow = o.receiveShadow = true; });
    box.rotation.y = turn;
    box.position.set(0.62, y, 0.72);
    g.add(box);
  }
  return g;
}

function trims(plan: FloorPlan, look: LookId, group: Group): void {
  const add = adder(group);
  const { l } = fittingColours(look);
  add(makeBox(0.16, 0.025, 1.7, '#d9b25a', 0.01), -0.12, 0.012, DOOR_Z, false);
  add(makeWoodBox(look, plan.w + 0.1, 0.07, 0.12, l), plan.w / 2, 0.015, plan.d + 0.02, false);
  add(makeWoodBox(look, 0.12, 0.07, plan.d + 0.1, l), plan.w + 0.02, 0.015, plan.d / 2, false);
}

function flowerBoxes(look: LookId, group: Group, models: FittingModels | null | undefined): void {
  const add = adder(group);
  const model = fittingModel(look, models, 'flower-box');
  if (model) {
    for (const z of [5.6, 6.8]) {
      const copy = z === 5.6 ? model : model.clone(true);
      copy.rotation.y = -Math.PI / 2;
      copy.updateMatrixWorld(true);
      const size = new Box3().setFromObject(copy).getSize(new Vector3());
      const depth = size.x;
      add(copy, -0.3 - depth / 2 - 0.01, 0.6, z);
      for (const dz of [-0.36, 0.36]) add(makeTexturedBox(0.3, 0.12, 0.08, 'timberDark', 0.02), -0.45, 0.55, z + dz);
    }
    return;
  }
  add(makeWoodBox(look, 0.3, 0.22, 2.5, '#a8674c'), -0.48, 0.72, 6.2);
  const colours = ['#7fa672', '#8db381', '#e08a9a', '#f0c26a'];
  for (let k = 0; k < 11; k++) {
    const flower = makeSphere(0.11, colours[k % 4], 1, 0.85, 1);
    add(flower, -0.48 + (k % 2 === 0 ? -0.04 : 0.04), 0.9 + 0.03 * (k % 3), 5.1 + 0.22 * k, false);
  }
}

function storeSign(plan: FloorPlan, look: LookId, scheme: ColourScheme, store: ShopStore, list: DisposableStore): Group {
  const village = look === 'village';
  const { l } = fittingColours(look);
  const border = storeBrand(look, store)?.base ?? scheme.accent;
  const { canvas, ctx } = newDrawing(SIGN_SIZE.width, SIGN_SIZE.height);
  lastSignFace = drawSign(look, ctx, store.name, border);
  const texture = list.add(new CanvasTexture(canvas));
  texture.colorSpace = SRGBColorSpace;
  const live = () => !list.isDisposed;
  if (store.logo) {
    loadLogoCanvas(store.logo, (logo) => {
      if (!live()) return;
      lastSignFace = drawSign(look, ctx, store.name, border, logo);
      texture.needsUpdate = true;
    });
  }
  const sign = new Group();
  const add = adder(sign);
  add(makeWoodBox(look, 3.5, 1.3, 0.14, l), 0, 0, 0);
  const face = new Mesh(unitPlane(), list.add(new MeshStandardMaterial({ map: texture, roughness: 0.9, metalness: 0 })));
  face.scale.set(3.3, 1.1, 1);
  add(face, 0, 0, 0.075, false);
  for (const x of [-1.4, 1.4]) add(makeBox(0.1, 0.34, 0.1, village ? '#8a6a58' : l, 0.02), x, -0.8, 0);
  const arm = (w: number, h: number, d: number) =>
    (village ? metal(look, makeBox(w, h, d, PALETTE.brass, 0.01)) : makeBox(w, h, d, '#4a3f3c', 0.01));
  for (const x of [-1.26, 1.26]) {
    add(arm(0.04, 0.3, 0.04), x, 0.79, 0.01, false);
    add(arm(0.04, 0.04, 0.26), x, 0.93, 0.01, false);
    const shade = makeCylinder(0.05, 0.11, 0.1, '#4a3f3c');
    add(village ? metal(look, shade) : shade, x, 0.88, 0.27, false);
    const glow = makeGlow(0.7);
    glow.position.set(x, 0.81, 0.28);
    sign.add(glow);
  }
  sign.position.set(plan.w / 2 - 0.4, 4.26, -0.15);
  return sign;
}

/** Every fitting of the shop; the movable ones inside their holders. The pictures go to `builtPictures`. */
export function buildInterior(
  plan: FloorPlan,
  look: LookId,
  scheme: ColourScheme, store: ShopStore, models: FittingModels | null, list: DisposableStore,
): Group {
  builtPictures.length = 0;
  const group = new Group();
  group.name = 'interior';
  const place = (id: string, kind: ThingKind, name: string, build: () => Object3D, removable = true) => {
    // a removed fitting is not even built
    if (isRemoved(plan, id)) return;
    group.add(registerMovable(plan, build(), id, kind, name, removable, false));
  };
  if (look !== 'village') panelling(plan, look, group, scheme);

  for (const framed of PICTURES) {
    place(framed.id, 'back', 'Framed picture', () => {
      const { group: picture, record } = buildPicture(look, framed, list);
      builtPictures.push(record);
      return picture;
    });
  }
  if (!rushClockDownstairs(plan)) {
    place('clock', 'left', 'Clock', () => {
      const model = fittingModel(look, models, 'clock');
      return model ? onLeftWall(model, 2.06, 0.85) : buildClock(look, scheme, list);
    });
  }
  place('shelf', 'left', 'Wall shelf', () => {
    const model = fittingModel(look, models, 'wall-shelf');
    return model ? onLeftWall(model, 1.32, 0.85) : buildWallShelf(look);
  });
  place('umbrellas', 'floor', 'Umbrella stand', () => {
    const model = fittingModel(look, models, 'umbrella-tub');
    if (!model) return umbrellaStand(look);
    model.position.set(0.55, 0, 10.55);
    return model;
  });
  place('shoe-boxes', 'floor', 'Shoe boxes', () => {
    const model = fittingModel(look, models, 'shoe-boxes');
    if (!model) return shoeBoxes(look);
    model.rotation.y = 0.35;
    model.position.set(0.66, 0, 0.74);
    return model;
  });
  trims(plan, look, group);
  place('sign', 'back', 'Store sign', () => storeSign(plan, look, scheme, store, list), false);
  flowerBoxes(look, group, models);
  const mat = makeBox(1, 0.04, 1.5, look === 'village' ? '#b08f5f' : '#8a6a58', 0.015);
  adder(group)(mat, -1, 0.03, DOOR_Z, false);
  for (const o of group.children) o.traverse((m) => { if ((m as Mesh).isMesh) m.receiveShadow = true; });
  mergeBuilt(group, list);
  return group;
}
