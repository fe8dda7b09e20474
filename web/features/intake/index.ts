// Where every activity event enters the shop: the intake with the door and
// bell, the live boards and the order's celebration, added to the scene's
// phases. Both windows run it.
import { Vector3 } from 'three';
import { type Disposable, DisposableStore } from '../../base/lifecycle';
import { seams } from '../../data/seams';
import { isPieceRemoved, pieceFloor } from '../../floor/arrangement';
import { EventIntake, type CelebrationHost, type IntakeHost } from '../../scene/intake';
import { COUNTER_PIECE } from '../../scene/staff-crew';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface IntakePart extends Disposable {
  intake: EventIntake;
  host: IntakeHost & CelebrationHost;
}

function intakeHostOf(scene: SceneView): IntakeHost & CelebrationHost {
  const p = scene.phases;
  return {
    get ready() {
      return scene.ready;
    },
    get waiting() {
      return scene.waiting;
    },
    people: scene.people,
    get maxPeople() {
      return scene.maxPeople;
    },
    addShopper: (visitor) => {
      const agent = scene.person(visitor);
      scene.scene.add(agent.root);
      return agent;
    },
    get staff() {
      return scene.staff;
    },
    get now() {
      return scene.now;
    },
    get street() {
      return scene.street;
    },
    reducedMotion: () => seams().reducedMotion(),
    onActivity: (e, agent) => scene.events.onActivity(e, agent),
    onUnshown: (e) => scene.events.onUnshown?.(e),
    screens: () => scene.shop?.screens ?? null,
    vanTrip: (calm) => p.vanTrip.run(calm),
    get coins() {
      return scene.coins;
    },
    counter: () => {
      const holder = scene.shop?.pieces[COUNTER_PIECE];
      if (!holder || isPieceRemoved(scene.plan, COUNTER_PIECE)) return null;
      return { at: holder.getWorldPosition(new Vector3()), floor: pieceFloor(scene.plan, COUNTER_PIECE) };
    },
    get level() {
      return scene.level;
    },
    brighten: (lift) => p.brighten.run(lift),
  };
}

/** Adds the intake's steps to the scene's phases. */
export function installIntake(scene: SceneView): IntakePart {
  const p = scene.phases;
  const own = new DisposableStore();
  const intake = new EventIntake();
  const host = intakeHostOf(scene);
  own.add(p.ingest.add((e) => intake.ingest(host, e)));
  own.add(p.started.add((agent, e) => intake.started(host, agent, e)));
  own.add(p.refreshBoards.add((force) => {
    if (force) intake.liveSeen = -1;
    else intake.liveStep(scene.shop?.live ?? [], seams().clock.perf());
  }));
  own.add(p.celebrate.add(() => {
    if (intake.celebrating) intake.celebrate(host);
  }));
  own.add(p.stopCoins.add(() => {
    intake.coinsAt = -1;
  }));
  own.add(p.doorSlice.add((dt) => {
    const shop = scene.shop;
    intake.doorStep({ people: scene.people, openDoor: (k) => shop?.openDoor(k), bell: () => shop?.bell ?? null }, dt, scene.now);
    intake.letIn(host);
  }));
  // a new shop's screens show what the old one's did
  own.add(p.dress.add(() => intake.dressScreens(scene.shop?.screens ?? null)));
  own.add(p.holdDoor.add(() => intake.holdDoor(scene.now)));
  return { intake, host, dispose: () => own.dispose() };
}

export const intakeFeature: Feature = {
  name: 'intake',
  windows: BOTH_WINDOWS,
  install: (context) => installIntake(context.scene),
};
