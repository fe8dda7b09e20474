// Movable things: every object of a built shop, besides the pieces, that the
// user may move, turn or remove. A holder group wraps the model and carries
// the stored offset and turns; the record ties it to the floor's tiles.
import { Box3, Group, type Object3D } from 'three';
import { hangsAtEaves } from '../boards/eaves-line';
import { hasUpstairs, isRemoved, thingFloor, thingOffset } from './arrangement';
import { addArrangeHints, buildHints } from './arrange-marks';
import type { FloorPlan } from './floor-plan';
import { setOutdoorBox, setThingTiles } from './occupancy';
import { groundHeight, isOffFloor, type ThingKind } from './outdoors';
import { UPSTAIRS_Y } from './plan';
import { modelBox, standsOnFloor, thingBox } from './thing-box';

export interface ThingOptions {
  /** Height of the ground the model was built on (street things). */
  base?: number;
  /** It belongs outside the shop. */
  outdoor?: boolean;
  /** It stands on the kerb and moves only along it. */
  kerb?: boolean;
}

export interface Thing extends ThingOptions {
  id: string;
  kind: ThingKind;
  holder: Group;
  cx: number;
  cz: number;
  name: string;
  removable: boolean;
  floor: 0 | 1;
  solid: boolean;
}

/** The things of the current build, in the order they were registered. */
export const buildThings: Thing[] = [];

/** Empties the build's things and marks; every shop build starts with this. */
export function startBuildLists(): void {
  buildThings.length = 0;
  buildHints.length = 0;
}

/** Wraps a model placed in shop coordinates into a movable thing; a removed id gives an empty hidden group. */
export function registerMovable(
  plan: FloorPlan, model: Object3D, id: string, kind: ThingKind, name = 'Decoration', removable = true, solid = false,
  options: ThingOptions = {},
): Group {
  model.updateWorldMatrix(true, true);
  const box = options.outdoor ? modelBox(model) : new Box3().setFromObject(model);
  if (isRemoved(plan, id)) {
    const empty = new Group();
    empty.visible = false;
    return empty;
  }
  const centre = box.isEmpty() ? model.position.clone() : box.getCenter(model.position.clone());
  const holder = new Group();
  const thing: Thing = { id, kind, holder, cx: centre.x, cz: centre.z, name, removable, floor: 0, solid, ...options };
  holder.add(model);
  holder.userData.thing = thing;
  if (!box.isEmpty()) {
    const standing = kind === 'floor' || kind === 'street';
    const y = standing ? box.max.y : (box.min.y + box.max.y) / 2 - 0.1;
    addArrangeHints(holder, thing.cx, thing.cz, box.max.x - box.min.x, box.max.z - box.min.z, y, standing,
      options.base ?? 0);
  }
  buildThings.push(thing);
  applyThingPose(plan, thing);
  return holder;
}

/** Puts the holder where the stored offset and turns say, and brings its floor, tiles and outdoor box up to date. */
export function applyThingPose(plan: FloorPlan, thing: Thing): void {
  const { dx, dz, turns } = thingOffset(plan, thing.id);
  const a = (turns * Math.PI) / 2;
  const { cx, cz, holder } = thing;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  const x = cx + dx;
  const z = cz + dz;
  thing.floor = thingFloor(plan, thing.id);
  let y = 0;
  // a strand hangs under the top storey's eaves, whichever floor it is put on
  if (hangsAtEaves(holder)) y = hasUpstairs(plan) ? UPSTAIRS_Y : 0;
  else if (thing.floor === 1) y = UPSTAIRS_Y;
  else if (standsOnFloor(thing)) y = groundHeight(plan, x, z) - (thing.base ?? 0);
  holder.rotation.set(0, a, 0);
  holder.position.set(x - (cx * cos + cz * sin), y, z - (-cx * sin + cz * cos));
  holder.updateWorldMatrix(true, true);
  const box = thingBox(thing);
  if (holder.children.length === 0 || !holder.children[0]) return;
  if ((standsOnFloor(thing) || thing.kerb) && thing.floor === 0 && isOffFloor(plan, x, z)) {
    setOutdoorBox(plan, thing.id, box.isEmpty() ? null : [box.min.x, box.min.z, box.max.x, box.max.z]);
    if (thing.solid) setThingTiles(plan, thing.id, 0, 0, 0, 0, 0);
  } else {
    setOutdoorBox(plan, thing.id, null);
    if (thing.solid) {
      const whole = new Box3().setFromObject(holder.children[0]);
      setThingTiles(plan, thing.id, thing.floor, whole.min.x, whole.min.z, whole.max.x, whole.max.z);
    }
  }
}
