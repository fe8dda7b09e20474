// One place on the street of stores: a house (or the empty plot), its card
// and the state it shows. The street builds them; the house makers fill in
// their parts.
import type { Box3, DataTexture, Group, Material, Matrix4, Mesh, Object3D } from 'three';

/** One store as the street shows it. */
export interface StreetStore {
  id: string;
  name: string;
  logo?: string | null;
  color?: string | null;
  /** Its visitors now, or null when not known. */
  visitors: number | null;
  note: string;
  active: boolean;
}

/** A usable house model and its sizes at the street's scale. */
export interface HouseModel {
  model: Object3D;
  k: number;
  w: number;
  h: number;
  d: number;
}

/** A soft shadow square on the ground, in the scene's frame. */
export interface ShadowSquare {
  x: number;
  z: number;
  yaw: number;
  w: number;
  d: number;
}

export interface StreetSlot {
  id: string;
  group: Group;
  gx: number;
  gz: number;
  yaw: number;
  /** Where the card hangs: over (x, top, z). */
  x: number;
  z: number;
  top: number;
  lift: number;
  inv: Matrix4 | null;
  /** The picking box in the house's own frame. */
  bounds: Box3;
  base: Uint8Array | null;
  map: DataTexture | null;
  glow: DataTexture | null;
  meshes: { mesh: Mesh; lit: Material }[];
  pool: Mesh | null;
  /** −1 before the first refresh, 0 not known, 1 no visitors, 2 visitors now. */
  state: number;
  el: HTMLElement;
  button: HTMLElement;
  count: HTMLElement | null;
  note: HTMLElement | null;
  shown: string;
  px: number;
  py: number;
  ps: number;
}
