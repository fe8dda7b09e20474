// A product picture on a decoration: a white card behind a picture plane
// whose slot shows a picture fitted to its box, or a resting picture, or
// nothing. Both change after the build, so the still-parts batch skips them.
import { type Material, Mesh, MeshStandardMaterial } from 'three';
import type { LookId } from '../data/types';
import { iconTexture } from '../toolkit/icon-texture';
import { makePictureCard, PicSlot } from '../toolkit/pic-slot';
import { unitPlane } from '../toolkit/unit-plane';
import { trackDisposable } from './displays';

export interface PicturePlane {
  card: Mesh;
  plane: Mesh;
  slot: PicSlot;
}

export interface RestingPicture {
  material: Material;
  w: number;
  h: number;
}

/** A card of cardW × cardH and a plane fitting pictures within fitW × fitH. */
export function makePicturePlane(cardW: number, cardH: number, fitW: number, fitH: number, rest: RestingPicture | null = null): PicturePlane {
  const card = makePictureCard(cardW, cardH);
  card.userData.keep = true;
  const plane = new Mesh(unitPlane(), rest?.material ?? undefined);
  plane.userData.keep = true;
  plane.visible = false;
  const slot = new PicSlot(plane, fitW, fitH, 1, rest?.material ?? null, rest?.w ?? fitW, rest?.h ?? fitH, card);
  trackDisposable(slot);
  return { card, plane, slot };
}

/** The look's icon of that name as a resting picture (loaded from the page's folder). */
export function iconPicture(look: LookId, name: string, w: number, h: number): RestingPicture {
  const texture = iconTexture(look, name);
  const material = new MeshStandardMaterial({ map: texture, transparent: true, roughness: 1, metalness: 0 });
  trackDisposable(texture, material);
  return { material, w, h };
}
