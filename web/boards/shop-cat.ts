// The shop cat: asleep on its cushion while the shop is empty, awake while
// shoppers are in; on an order it hops, walks to the till, sits there a while
// and walks home. The crowd and the staff keep clear of it.
import { Euler, Group, type Object3D, Quaternion, Vector3 } from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import type { AccessoryModels } from './accessory-row';
import { splitCushion } from './cat-cut';
import { type CatRig, rigWalkingCat } from './cat-rig';
import { isBuilding, onFrame, onStatsChange, openDisplays, openRecord } from './displays';
import { registerInspectable } from './inspect';

export const CAT_SIT_SECONDS = 25;
export const CAT_WALK_SPEED = 0.85;
export const CAT_STEP_RATE = 12;

type Phase = 'go' | 'sit' | 'back';

interface Trip {
  phase: Phase;
  path: { x: number; z: number }[];
  at: [number, number];
  until: number;
  face: number;
}

interface Rest {
  y: number;
  yaw: number;
  sx: number;
  sy: number;
  sz: number;
}

function restOf(o: Object3D): Rest {
  return { y: o.position.y, yaw: o.rotation.y, sx: o.scale.x, sy: o.scale.y, sz: o.scale.z };
}

function putBack(o: Object3D, r: Rest): void {
  o.position.y = r.y;
  o.rotation.y = r.yaw;
  o.scale.set(r.sx, r.sy, r.sz);
  o.updateMatrix();
}

/** The click's squash, stretch, lift and turn at t seconds. */
export function clickPose(t: number, reduced: boolean, asleep: boolean): { v: number; h: number; lift: number; turn: number } {
  if (reduced) return { v: 1 - 0.06 * Math.sin((t / 0.3) * Math.PI), h: 1, lift: 0, turn: 0 };
  if (asleep) {
    const k = Math.sin((t / 1.1) * Math.PI);
    return { v: 1 - 0.08 * k, h: 1 + 0.1 * k, lift: 0, turn: 0.14 * Math.sin((3 * Math.PI * t) / 1.1) * k };
  }
  if (t < 0.4) {
    const k = Math.sin((t / 0.4) * Math.PI);
    return { v: 1 - 0.14 * k, h: 1 + 0.1 * k, lift: 0, turn: 0 };
  }
  if (t < 0.9) {
    const u = (t - 0.4) / 0.5;
    return { v: 1 + 0.08 * Math.sin(u * Math.PI), h: 1, lift: 0.22 * Math.sin(u * Math.PI), turn: 2 * Math.PI * u * u * (3 - 2 * u) };
  }
  const u = (t - 0.9) / 0.2;
  return { v: 1 - 0.12 * Math.sin(u * Math.PI), h: 1 + 0.06 * Math.sin(u * Math.PI), lift: 0, turn: 0 };
}

function inScene(o: Object3D): boolean {
  let p: Object3D | null = o;
  while (p) {
    if ((p as { isScene?: boolean }).isScene) return true;
    p = p.parent;
  }
  return false;
}

function shownInScene(o: Object3D): boolean {
  for (let p: Object3D | null = o; p; p = p.parent) if (!p.visible) return false;
  return true;
}

const scratch = new Vector3();
const quat = new Quaternion();
const euler = new Euler();

function worldYaw(o: Object3D): number {
  o.getWorldQuaternion(quat);
  return euler.setFromQuaternion(quat, 'YXZ').y;
}

export function makeShopCat(models: AccessoryModels | null, fallback: () => Object3D): Group {
  const record = openRecord();
  const root = new Group();
  const sitting = models?.props.get('cat');
  const model = sitting ? sitting.clone(true) : fallback();
  const cut = splitCushion(model);
  const walkModel = models?.props.get('cat-walk')?.clone(true) ?? null;
  const asleepModel = models?.props.get('cat-asleep')?.clone(true) ?? null;
  const rig: CatRig | null = walkModel ? rigWalkingCat(walkModel) : null;

  const moving = new Group();
  moving.userData.keep = true;
  const body = cut.body;
  body.userData.keep = true;
  moving.add(body);
  if (walkModel) {
    walkModel.visible = false;
    walkModel.position.y += cut.top;
    walkModel.userData.keep = true;
    moving.add(walkModel);
  }
  cut.cushion.userData.keep = true;
  root.add(cut.cushion, moving);
  if (asleepModel) {
    asleepModel.userData.keep = true;
    root.add(asleepModel);
  }
  const bodyRest = restOf(body);
  const asleepRest = asleepModel ? restOf(asleepModel) : null;

  let present = 0;
  let lastOrder: number | null = null;
  let clickAsked = false;
  let hopAsked = false;
  let tripAsked = false;
  let click: { start: number; reduced: boolean } | null = null;
  let hopStart: number | null = null;
  let trip: Trip | null = null;
  let lastFrame: number | null = null;
  let walkPhase = 0;

  const onStats = (data: LiveStatsData): void => {
    present = data.present;
    const order = data.lastOrder;
    if (order !== lastOrder) {
      if (lastOrder !== null && order !== 0) {
        hopAsked = true;
        tripAsked = true;
      }
      lastOrder = order;
    }
  };
  if (isBuilding()) onStats(liveStats.data());
  onStatsChange(onStats);
  // the floor of the world the cat is built into (a preview's cat stays home)
  const world = openDisplays();

  const rootFloorPoint = (): { x: number; z: number; floor: 0 | 1 } => {
    root.getWorldPosition(scratch);
    return { x: scratch.x, z: scratch.z, floor: scratch.y > 1 ? 1 : 0 };
  };
  const tillSpot = () => {
    const home = rootFloorPoint();
    return world?.catGround()?.tillSpot(home.x, home.z, home.floor) ?? null;
  };
  const pathTo = (from: { x: number; z: number }, to: { x: number; z: number }) =>
    world?.catGround()?.path(from, to, rootFloorPoint().floor) ?? [{ x: to.x, z: to.z }];

  const goHome = (): void => {
    trip = null;
    moving.position.set(0, 0, 0);
    moving.rotation.set(0, 0, 0);
    body.visible = true;
    if (walkModel) walkModel.visible = false;
    moving.updateMatrix();
  };

  const awake = (): boolean => present > 0 || trip !== null || !asleepModel;

  onFrame((s, reduced) => {
    const dt = lastFrame === null ? 0 : Math.min(0.1, Math.max(0, s - lastFrame));
    lastFrame = s;
    const isAwake = awake();
    cut.cushion.visible = isAwake;
    moving.visible = isAwake;
    if (asleepModel) asleepModel.visible = !isAwake;

    // 1. the click
    if (clickAsked) {
      clickAsked = false;
      click = { start: s, reduced };
    }
    const target = asleepModel?.visible ? asleepModel : body;
    const targetRest = target === body ? bodyRest : asleepRest!;
    if (click) {
      const t = s - click.start;
      if (t >= (click.reduced ? 0.3 : 1.1)) {
        click = null;
        putBack(body, bodyRest);
        if (asleepModel && asleepRest) putBack(asleepModel, asleepRest);
      } else {
        const p = clickPose(t, click.reduced, !isAwake);
        target.scale.set(targetRest.sx * p.h, targetRest.sy * p.v, targetRest.sz * p.h);
        target.position.y = targetRest.y + p.lift;
        target.rotation.y = targetRest.yaw + p.turn;
        target.updateMatrix();
      }
    }
    // 2. the hop
    if (hopAsked) {
      hopAsked = false;
      if (!reduced) hopStart = s;
    }
    let lift = 0;
    if (hopStart !== null) {
      const t = s - hopStart;
      if (t < 0.9) lift = Math.max(0, Math.sin((t / 0.9) * 2 * Math.PI)) * 0.14;
      else hopStart = null;
    }
    // 3. the trip, once the hop is over
    if (tripAsked && hopStart === null) {
      tripAsked = false;
      const spot = reduced || record.state.arranging ? null : tillSpot();
      if (spot) {
        if (trip?.phase === 'sit') {
          trip.until = s + CAT_SIT_SECONDS;
        } else {
          const from: [number, number] = trip ? trip.at : [rootFloorPoint().x, rootFloorPoint().z];
          trip = { phase: 'go', path: pathTo({ x: from[0], z: from[1] }, spot), at: from, until: 0, face: spot.yaw };
        }
      }
    }
    // 4–5. at home, or called home by arrange mode
    if (trip && record.state.arranging) goHome();
    if (!trip) {
      moving.position.y = lift;
      moving.updateMatrix();
      return;
    }
    // 6. walking
    if (trip.phase !== 'sit') {
      let step = CAT_WALK_SPEED * dt;
      while (step > 0 && trip.path.length > 0) {
        const next = trip.path[0];
        const dx = next.x - trip.at[0];
        const dz = next.z - trip.at[1];
        const d = Math.hypot(dx, dz);
        if (d > 1e-6) trip.face = Math.atan2(dx, dz);
        if (d <= step) {
          trip.at = [next.x, next.z];
          trip.path.shift();
          step -= d;
        } else {
          trip.at = [trip.at[0] + (dx / d) * step, trip.at[1] + (dz / d) * step];
          step = 0;
        }
      }
    }
    // 7. the phases
    if (trip.phase === 'go' && trip.path.length === 0) {
      trip.phase = 'sit';
      trip.until = s + CAT_SIT_SECONDS;
      const spot = tillSpot();
      if (spot) trip.face = spot.yaw;
    } else if (trip.phase === 'sit' && (s >= trip.until || present === 0)) {
      const home = rootFloorPoint();
      trip.phase = 'back';
      trip.path = pathTo({ x: trip.at[0], z: trip.at[1] }, home);
    } else if (trip.phase === 'back' && trip.path.length === 0) {
      goHome();
      moving.position.y = lift;
      moving.updateMatrix();
      return;
    }
    // 8–9. the walk or the sit, placed in the root's frame
    const walking = trip.phase !== 'sit';
    body.visible = !walking || !walkModel;
    if (walkModel) walkModel.visible = walking;
    let height = lift;
    let roll = 0;
    if (walking && !reduced) {
      walkPhase += CAT_STEP_RATE * dt;
      rig?.pose(walkPhase);
      height = Math.abs(Math.cos(walkPhase)) * 0.012;
      roll = Math.sin(walkPhase) * 0.035;
    } else if (walking) {
      height = 0;
    }
    root.updateWorldMatrix(true, false);
    root.getWorldPosition(scratch);
    const local = root.worldToLocal(new Vector3(trip.at[0], scratch.y, trip.at[1]));
    moving.position.set(local.x, height - cut.top, local.z);
    moving.rotation.set(0, trip.face - worldYaw(root), roll, 'YXZ');
    moving.updateMatrix();
  });

  if (world) {
    let beenInScene = false;
    world.addCat({
      where() {
        if (!inScene(root)) return null;
        beenInScene = true;
        if (!shownInScene(root)) return null;
        if (trip) return { x: trip.at[0], z: trip.at[1], floor: rootFloorPoint().floor };
        return rootFloorPoint();
      },
      // "in a scene once", not "shown once": a cat only ever hidden upstairs still goes with its shop
      gone: () => {
        if (inScene(root)) {
          beenInScene = true;
          return false;
        }
        return beenInScene;
      },
    });
  }
  registerInspectable(root, 'cat', () => ({
    title: 'Shop cat',
    sub: trip
      ? 'Off to the till: an order has just come in.'
      : present > 0
        ? 'Awake: there are shoppers in. When an order comes in it goes and sits by the till.'
        : 'Asleep: the shop is empty. It wakes when the first shopper comes in.',
    rows: [],
  }), () => {
    if (!click) clickAsked = true;
  });
  return root;
}
