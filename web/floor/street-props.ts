// The movable street furniture around the shop: the look's models where the
// set has them, else built figures; a post box and planters only as models.
import type { Object3D } from 'three';
import { addGlassGlow } from '../toolkit/glow';
import { lampGlowHeight, makeOutdoorGlow, makeOutdoorPool } from '../toolkit/lamps';
import { enableShadows } from '../toolkit/enable-shadows';
import type { FloorPlan } from './floor-plan';
import { FRONT_WALK_Y, SIDE_WALK_Y } from './outdoors';
import { makeBench, makeBicycle, makePavementBoard, makeStreetLamp } from './street-furniture';

export interface StreetProp {
  id: string;
  name: string;
  /** Already placed in shop coordinates. */
  obj: Object3D;
  /** The ground height it stands on. */
  base: number;
}

/** The model set as the street needs it: shared models by name. */
export interface StreetModels {
  props: ReadonlyMap<string, Object3D>;
}

interface PropRow {
  id: string;
  name: string;
  model: string;
  built: (() => Object3D) | null;
  x: () => number;
  z: () => number;
  yaw: number;
  base: number;
  scale?: number;
}

function rows(plan: FloorPlan): PropRow[] {
  const front = () => plan.d + 0.9;
  const list: PropRow[] = [
    { id: 'street-lamp-0', name: 'Street lamp', model: 'lamp', built: makeStreetLamp, x: () => -0.9, z: front, yaw: 0, base: FRONT_WALK_Y },
    { id: 'street-lamp-1', name: 'Street lamp', model: 'lamp', built: makeStreetLamp, x: () => plan.w + 2.3, z: () => 1, yaw: 0, base: SIDE_WALK_Y },
    { id: 'street-bench-0', name: 'Bench', model: 'bench', built: makeBench, x: () => 4.4, z: front, yaw: 0, base: FRONT_WALK_Y },
    { id: 'street-bench-1', name: 'Bench', model: 'bench', built: makeBench, x: () => plan.w + 2.5, z: () => 5.4, yaw: Math.PI / 2, base: SIDE_WALK_Y },
    { id: 'street-board', name: 'Pavement board', model: 'board', built: makePavementBoard, x: () => 9.2, z: front, yaw: 0.35, base: FRONT_WALK_Y },
    { id: 'street-bicycle', name: 'Bicycle', model: 'bicycle', built: makeBicycle, x: () => 11.6, z: () => plan.d + 0.92, yaw: 0.12, base: FRONT_WALK_Y },
    { id: 'street-postbox', name: 'Post box', model: 'postbox', built: null, x: () => -2.4, z: front, yaw: 0.4, base: FRONT_WALK_Y },
  ];
  const planters: [() => number, () => number, number, number][] = [
    [() => 1.9, () => plan.d + 0.95, 0.5, 1.15],
    [() => 6, () => plan.d + 0.95, 2.2, 1],
    [() => plan.w + 2.4, () => 8.1, 1.4, 1.15],
    [() => plan.w + 2.45, () => 2.7, 3.3, 1],
    [() => -4.3, () => plan.d + 0.55, 0.9, 0.9],
  ];
  planters.forEach(([x, z, yaw, scale], n) => {
    // beyond the floor's right edge is the side walk, elsewhere the front pavement
    const base = x() > plan.w ? SIDE_WALK_Y : FRONT_WALK_Y;
    list.push({ id: `street-planter-${n}`, name: 'Planter', model: 'plant', built: null, x, z, yaw, base, scale });
  });
  return list;
}

/** A model copy of a lamp with its glass glow, or the built lamp (which brings its own glow). */
function lampFrom(model: Object3D): Object3D {
  addGlassGlow(model);
  const copy = model.clone(true);
  const glow = makeOutdoorGlow(1.9);
  glow.position.y = lampGlowHeight(model);
  const pool = makeOutdoorPool(4.6);
  pool.rotation.x = -Math.PI / 2;
  pool.position.y = 0.03;
  copy.add(glow, pool);
  return copy;
}

/** The street props in their fixed order, placed for the current floor size. */
export function buildStreetProps(plan: FloorPlan, models: StreetModels | null | undefined): StreetProp[] {
  const props: StreetProp[] = [];
  for (const row of rows(plan)) {
    const model = models?.props.get(row.model);
    let obj: Object3D;
    if (model) obj = row.model === 'lamp' ? lampFrom(model) : model.clone(true);
    else if (row.built) obj = row.built();
    else continue;
    obj.position.set(row.x(), row.base, row.z());
    obj.rotation.y = row.yaw;
    if (row.scale !== undefined) obj.scale.setScalar(row.scale);
    enableShadows(obj);
    props.push({ id: row.id, name: row.name, obj, base: row.base });
  }
  return props;
}
