// Fittings on the walls: framed pictures, the clock and the little shelf.
import { Box3, Group, Mesh, MeshStandardMaterial, type Object3D, type Texture } from 'three';
import { iconTexture } from '../toolkit/icon-texture';
import type { LookId } from '../data/types';
import { makeBox, makeCylinder, makeSphere } from '../toolkit/makers';
import { brassMaterial, namedMaterial, recolouredMaterial } from '../toolkit/materials';
import { PALETTE } from '../toolkit/palette';
import { makePictureCard } from '../toolkit/pic-slot';
import { unitPlane } from '../toolkit/unit-plane';
import type { DisposableStore } from '../base/lifecycle';
import type { ColourScheme } from './schemes';
import { makeWoodBox } from './wood';

/** The look's fitting colours: trim, wood, metal and dark. */
export function fittingColours(look: LookId): { c: string; l: string; u: string; d: string } {
  const v = look === 'village';
  return { c: v ? PALETTE.cream : '#f7ead8', l: '#c79a6b', u: v ? PALETTE.brass : '#8d8f96', d: v ? PALETTE.ink : '#5a4640' };
}

/** A metal part: the shared brass in the village look, plain grey metal otherwise. */
export function metal<T extends Mesh>(look: LookId, mesh: T): T {
  if (look === 'village') mesh.material = brassMaterial();
  return mesh;
}

/** A picture a product picture may later replace: `buildShop` turns it into a slot. */
export interface PictureRecord {
  id: string;
  mesh: Mesh;
  drawing: Texture;
  card: Mesh;
  w: number;
  h: number;
  side: number;
}


export interface PictureRecipe {
  id: string;
  x: number;
  icon: string;
  mount: string;
  w?: number;
  h?: number;
}

export const PICTURES: readonly PictureRecipe[] = Object.freeze([
  { id: 'picture-1', x: 5.9, icon: 'wishlist', mount: '#fbeee0' },
  { id: 'picture-2', x: 7.5, icon: 'collection', mount: '#eef3ea', w: 1, h: 0.72 },
  { id: 'picture-3', x: 9.1, icon: 'best_sellers', mount: '#fbeee0' },
]);

/** A framed picture on the back wall, and the record of its picture. */
export function buildPicture(look: LookId, framed: PictureRecipe, list: DisposableStore): { group: Group; record: PictureRecord } {
  const { c, l, u } = fittingColours(look);
  const w = framed.w ?? 0.86;
  const h = framed.h ?? 0.72;
  const side = Math.min(w, h) - 0.3;
  const group = new Group();
  const frame = makeWoodBox(look, w, h, 0.06, l);
  const mount = makeBox(w - 0.14, h - 0.14, 0.02, look === 'village' ? c : framed.mount, 0.005);
  mount.position.z = 0.035;
  const card = makePictureCard(w - 0.14, h - 0.14);
  card.position.z = 0.042;
  const drawing = list.add(iconTexture(look, framed.icon));
  const material = list.add(new MeshStandardMaterial({ map: drawing, transparent: true, roughness: 1, metalness: 0 }));
  const picture = new Mesh(unitPlane(), material);
  picture.scale.set(side, side, 1);
  picture.position.z = 0.045;
  const nail = metal(look, makeSphere(0.025, u));
  nail.position.set(0, h / 2 + 0.16, 0.01);
  group.add(frame, mount, card, picture, nail);
  for (const s of [-1, 1]) {
    const cord = makeBox(0.012, 0.3, 0.012, '#8a6a58', 0);
    cord.rotation.z = 0.9 * s;
    cord.position.set(0.12 * s, h / 2 + 0.08, 0.01);
    group.add(cord);
  }
  group.traverse((o) => { o.castShadow = false; o.receiveShadow = true; });
  group.position.set(framed.x, 2.28, 0.05);
  return { group, record: { id: framed.id, mesh: picture, drawing, card, w: w - 0.2, h: h - 0.2, side } };
}

/** A wall model turned to face into the shop and set just off the left wall. */
export function onLeftWall(model: Object3D, y: number, z: number): Object3D {
  model.rotation.y = Math.PI / 2;
  model.position.set(0, y, z);
  model.updateMatrixWorld(true);
  const box = new Box3().setFromObject(model);
  model.position.x += 0.005 - box.min.x;
  return model;
}

export function buildClock(look: LookId, scheme: ColourScheme, list: DisposableStore): Group {
  const { c, l, u, d } = fittingColours(look);
  const village = look === 'village';
  const clock = new Group();
  const face = makeCylinder(0.34, 0.34, 0.06, l);
  if (village) {
    face.material = list.add(recolouredMaterial('timber', PALETTE.tealDark));
  }
  face.rotation.x = Math.PI / 2;
  const dial = makeCylinder(0.29, 0.29, 0.012, c);
  dial.rotation.x = Math.PI / 2;
  dial.position.z = 0.034;
  clock.add(face, dial);
  for (let k = 0; k < 12; k++) {
    const a = (k / 12) * Math.PI * 2;
    const mark = k % 3 === 0 ? metal(look, makeSphere(0.02, u)) : makeSphere(0.012, d);
    mark.position.set(0.24 * Math.sin(a), 0.24 * Math.cos(a), 0.042);
    clock.add(mark);
  }
  for (const [w, len, turn] of [[0.025, 0.15, 0.9], [0.018, 0.22, -0.6]] as const) {
    const hand = makeBox(w, len, 0.012, d, 0);
    hand.position.set(0, len / 2, 0);
    const pivot = new Group();
    pivot.add(hand);
    pivot.rotation.z = -turn;
    pivot.position.z = 0.05;
    clock.add(pivot);
  }
  const centre = village ? metal(look, makeSphere(0.022, u)) : makeSphere(0.022, scheme.accent);
  centre.position.z = 0.056;
  clock.add(centre);
  clock.rotation.y = Math.PI / 2;
  clock.position.set(0.04, 2.42, 0.85);
  return clock;
}

export function buildWallShelf(look: LookId): Group {
  const { c } = fittingColours(look);
  const village = look === 'village';
  const shelf = new Group();
  const put = (m: Object3D, x: number, y: number, z: number) => {
    m.position.set(x, y, z);
    m.castShadow = true;
    shelf.add(m);
  };
  put(makeWoodBox(look, 0.3, 0.05, 0.9, '#c79a6b'), 0.16, 1.62, 0.85);
  if (village) for (const z of [0.49, 1.21]) put(makeBox(0.22, 0.16, 0.05, '#8a6a58', 0.01), 0.12, 1.52, z);
  put(makeCylinder(0.11, 0.08, 0.16, village ? PALETTE.terracotta : '#c9705a'), 0.17, 1.73, 0.68);
  for (let k = 0; k < 6; k++) {
    const leaf = makeSphere(0.07 - 0.004 * k, k % 2 === 0 ? '#7fa672' : '#8db381');
    put(leaf, 0.2 + 0.04 * (k % 2), 1.84 - 0.1 * k - (k >= 2 ? 0.05 : 0), 0.65 + 0.035 * k);
  }
  put(makeBox(0.16, 0.2, 0.05, c, 0.01), 0.14, 1.75, 0.99);
  put(makeBox(0.14, 0.24, 0.05, village ? PALETTE.teal : '#7fa39a', 0.01), 0.14, 1.77, 1.07);
  return shelf;
}
