// The whole shop for one look, store type and store: the shell, the pieces at
// their arranged poses, the placed decorations, the street, the fittings, the
// back-wall displays, the upper floor and the door. Everything the user may
// move sits in a holder tied to a Thing record; the scene rebuilds the shop on
// every change of these and frees the last build's own resources afterwards.
import type { Group, Object3D } from 'three';
import type { LiveDisplay } from '../boards/displays';
import type { Van } from '../boards/van';
import type { ModelSet } from '../toolkit/models';
import type { PicSlot } from '../toolkit/pic-slot';
import type { StoreIdentity } from '../toolkit/identity';
import type { Till } from '../toolkit/till';
import type { TrophyShelf } from '../toolkit/trophies';
import { type ColourScheme, SCHEME_SOFT_CLAY } from './schemes';
import type { Screens } from './screens';
import type { Thing } from './things';
import type { PictureRecord } from './wall-fittings';

/** The look's models by name, as the shop reads them (shared: the build clones what it places). */
export type ShopModels = Pick<ModelSet, 'props'>;

/** The picture slots and displays one build owns, and the release of all of its resources. */
export interface OwnedParts {
  board: PicSlot[];
  window: PicSlot[];
  podium: PicSlot | null;
  frames: PicSlot[];
  till: Till | null;
  shelf: TrophyShelf | null;
  dispose(): void;
}

export interface BuiltShop {
  /** The group holding the whole shop. */
  root: Group;
  /** The door bell; the scene swings it. */
  bell: Group;
  /** The two sliding door leaves. */
  door: [Group, Group];
  /** Slides the leaves open by the amount, 0 … 1. */
  openDoor(amount: number): void;
  /** The piece holders by piece index; none for pieces not built. */
  pieces: (Group | undefined)[];
  /** The movable things of this build. */
  loose: Thing[];
  /** The upper floor (hidden at first), or none without one. */
  upper: Group | null;
  /** The landing at the top of the stairs, or none without an upper floor. */
  landing: Group | null;
  /** The arrange marks, all hidden; the scene shows them in arrange mode. */
  hints: Object3D[];
  pictures: PictureRecord[];
  own: OwnedParts;
  screens: Screens;
  /** The displays registered during the build, fed by the scene from the live statistics. */
  live: LiveDisplay[];
  van: Van | null;
}

/** Builds the whole shop; the previous build's `own.dispose` is the caller's to call once it is replaced. */
export function buildShop(
  scheme: Readonly<ColourScheme> = SCHEME_SOFT_CLAY,
  models: ShopModels | null = null,
  store: StoreIdentity = { name: 'My store' },
): BuiltShop {
  void scheme;
  void models;
  void store;
  throw new Error('buildShop is not ready yet');
}
