// The scene's steps for the shop assistants, the event intake with its
// celebrations, the door and bell, the live boards and the speech bubbles,
// added to the scene's phases; and the scene operations the controller
// calls for them.
import { Vector3 } from 'three';
import { type Disposable, DisposableStore } from '../base/lifecycle';
import { seams } from '../data/seams';
import type { ActivityEvent } from '../data/types';
import { isPieceRemoved, pieceFloor, staffPost } from '../floor/arrangement';
import { SpeechBubbles } from './bubbles';
import { EventIntake, type CelebrationHost, type IntakeHost } from './intake';
import { LAYER_FIGURES, setLayers } from './layers';
import { makeFigure } from './make-person';
import { musicNoteSprite } from './music-note';
import type { ShopScene } from './shop-scene';
import type { ShopperAgent } from './shopper-agent';
import { STAFF, StaffAgent } from './staff';
import { COUNTER_PIECE, StaffCrew, type CrewHost } from './staff-crew';

/** The scene's own features, for whoever installed them (tests look inside). */
export interface ShopFeatureParts extends Disposable {
  intake: EventIntake;
  crew: StaffCrew;
  bubbles: SpeechBubbles;
  intakeHost: IntakeHost & CelebrationHost;
  crewHost: CrewHost;
}

const probe = new Vector3();

function staffOf(scene: ShopScene): StaffAgent[] {
  return scene.staff.filter((s): s is StaffAgent => s instanceof StaffAgent);
}

function intakeHostOf(scene: ShopScene): IntakeHost & CelebrationHost {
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
    screens: () => scene.shop?.screens ?? null,
    vanTrip: (calm) => p.vanTrip.run(calm),
    get coins() {
      return scene.coins;
    },
    counter: () => {
      const holder = scene.shop?.pieces[COUNTER_PIECE];
      if (!holder || isPieceRemoved(COUNTER_PIECE)) return null;
      return { at: holder.getWorldPosition(new Vector3()), floor: pieceFloor(COUNTER_PIECE) };
    },
    get level() {
      return scene.level;
    },
    brighten: (lift) => p.brighten.run(lift),
  };
}

function crewHostOf(scene: ShopScene): CrewHost {
  const p = scene.phases;
  return {
    get staff() {
      return staffOf(scene);
    },
    shoppers: () => scene.people.values(),
    get arranging() {
      return p.arranging.some();
    },
    reducedMotion: () => seams().reducedMotion(),
    cats: () => p.cats.all(),
    project: (px, py, pz) => {
      probe.set(px, py, pz).project(scene.camera);
      return { x: probe.x, y: probe.y, z: probe.z };
    },
    cameraDistance: (px, py, pz) => scene.camera.position.distanceTo(probe.set(px, py, pz)),
    cameraSpot: () => ({ x: scene.camera.position.x, z: scene.camera.position.z }),
  };
}

function makeAssistants(scene: ShopScene): StaffAgent[] {
  return STAFF.map((visitor, i) => {
    const figure = makeFigure(scene.assets, visitor, true, scene.look, scene.quality);
    const s = new StaffAgent(visitor, figure);
    const note = musicNoteSprite();
    setLayers(note, LAYER_FIGURES);
    s.attachNote(note);
    const post = staffPost(i);
    s.place(post.x, post.z, post.face);
    return s;
  });
}

/** Adds the assistants, the intake with its door and celebrations, and the bubbles to the scene's phases. */
export function installShopFeatures(scene: ShopScene): ShopFeatureParts {
  const p = scene.phases;
  const own = new DisposableStore();
  const intake = new EventIntake();
  const crew = new StaffCrew();
  const bubbles = new SpeechBubbles(scene.bubbles);
  const intakeHost = intakeHostOf(scene);
  const crewHost = crewHostOf(scene);

  // the assistants
  own.add(p.makeStaff.add(() => makeAssistants(scene)));
  own.add(p.staffNote.add((agent) => {
    if (agent instanceof StaffAgent && !agent.note) agent.attachNote(musicNoteSprite());
  }));
  own.add(p.staffSlice.add((_dt, now) => {
    crew.callStep(crewHost, now);
    crew.chores(crewHost, now);
  }));
  own.add(p.greet.add((_dt, now) => crew.greet(crewHost, now)));
  own.add(p.callStaff.add((icon) => crew.call(crewHost, icon)));
  own.add(p.staffNear.add((agent) => crew.staffNear(crewHost, agent)));
  own.add(p.bestSeenStaff.add(() => crew.bestSeen(crewHost)));

  // the intake, the boards, the celebrations and the door
  own.add(p.ingest.add((e) => intake.ingest(intakeHost, e)));
  own.add(p.started.add((agent, e) => intake.started(intakeHost, agent, e)));
  own.add(p.refreshBoards.add((force) => {
    if (force) intake.liveSeen = -1;
    else intake.liveStep(scene.shop?.live ?? [], seams().clock.perf());
  }));
  own.add(p.celebrate.add(() => {
    if (intake.celebrating) intake.celebrate(intakeHost);
  }));
  own.add(p.stopCoins.add(() => {
    intake.coinsAt = -1;
  }));
  own.add(p.doorSlice.add((dt) => {
    const shop = scene.shop;
    intake.doorStep({ people: scene.people, openDoor: (k) => shop?.openDoor(k), bell: () => shop?.bell ?? null }, dt, scene.now);
  }));
  own.add(p.holdDoor.add(() => intake.holdDoor(scene.now)));

  // the speech bubbles
  own.add(p.placeBubbles.add(() => {
    bubbles.placeBubbles({
      agents: [...scene.people.values(), ...scene.staff],
      project: (px, py, pz) => {
        probe.set(px, py, pz).project(scene.camera);
        return { x: probe.x, y: probe.y };
      },
      zoom: scene.camera.zoom,
      width: scene.host.clientWidth || 1,
      height: scene.host.clientHeight || 1,
      upper: scene.level === 1,
      selected: scene.selected,
    });
  }));
  own.add(p.dropBubble.add((agent) => bubbles.dropBubble(agent)));
  own.add(p.productImage.add((handle, url) => bubbles.productImage(handle, url)));

  return { intake, crew, bubbles, intakeHost, crewHost, dispose: () => own.dispose() };
}

// ---- the scene operations the controller calls

/** The one entry for activity events. */
export function ingestIntoScene(scene: ShopScene, e: ActivityEvent): void {
  scene.phases.ingest.run(e);
}

export function setMaxPeople(scene: ShopScene, n: number): void {
  scene.maxPeople = n;
}

export function maxPeopleOf(scene: ShopScene): number {
  return scene.maxPeople;
}

/** Starts, changes or ends the assistant's call for attention (null ends it). */
export function callStaff(scene: ShopScene, icon: string | null): void {
  scene.phases.callStaff.run(icon);
}

/** The assistant nearest the shopper (0 without assistants). */
export function staffNear(scene: ShopScene, agent: ShopperAgent): number {
  return scene.phases.staffNear.ask(agent) ?? 0;
}

export function bestSeenStaff(scene: ShopScene): number {
  return scene.phases.bestSeenStaff.ask() ?? 0;
}

/** Records the picture found for a product (null: none usable). */
export function productImage(scene: ShopScene, handle: string, url: string | null): void {
  scene.phases.productImage.run(handle, url);
}

/** A click on the door: held open a moment, the bell swings. */
export function holdDoor(scene: ShopScene): void {
  scene.phases.holdDoor.run();
}
