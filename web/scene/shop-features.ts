// The scene's steps for the shop assistants, the event intake with its
// celebrations, the door and bell, the live boards and the speech bubbles,
// filled into the scene's feature table; and the scene operations the
// controller calls for them.
import { Vector3 } from 'three';
import { seams } from '../data/seams';
import type { ActivityEvent } from '../data/types';
import { isPieceRemoved, pieceFloor, staffPost } from '../floor/arrangement';
import type { Point } from '../floor/plan';
import { SpeechBubbles } from './bubbles';
import { EventIntake, type CelebrationHost, type IntakeHost } from './intake';
import { type SceneFeatures, laterFeatures } from './later-features';
import { LAYER_FIGURES, setLayers } from './layers';
import { makeFigure } from './make-person';
import { musicNoteSprite } from './music-note';
import type { ShopScene } from './shop-scene';
import type { ShopperAgent } from './shopper-agent';
import { STAFF, StaffAgent } from './staff';
import { COUNTER_PIECE, StaffCrew, type CrewHost } from './staff-crew';

/** Hooks that later features fill: the van's trip on an order, the daylight's brief brightening. */
export interface ShopHooks {
  vanTrip?(scene: ShopScene, reducedMotion: boolean): void;
  brighten?(scene: ShopScene, lift: number): void;
  cats?(scene: ShopScene): Point[];
  arranging?(scene: ShopScene): boolean;
}

export const shopHooks: ShopHooks = {};

/** What one scene keeps for these features; made on first use. */
export interface ShopExtras {
  intake: EventIntake;
  crew: StaffCrew;
  bubbles: SpeechBubbles;
  maxPeople: number;
  intakeHost: IntakeHost & CelebrationHost;
  crewHost: CrewHost;
}

const extras = new WeakMap<ShopScene, ShopExtras>();
const probe = new Vector3();

function staffOf(scene: ShopScene): StaffAgent[] {
  return scene.staff.filter((s): s is StaffAgent => s instanceof StaffAgent);
}

function makeExtras(scene: ShopScene): ShopExtras {
  const x: ShopExtras = {
    intake: new EventIntake(),
    crew: new StaffCrew(),
    bubbles: new SpeechBubbles(scene.bubbles),
    maxPeople: 30,
    intakeHost: {
      get ready() {
        return scene.ready;
      },
      get waiting() {
        return scene.waiting;
      },
      people: scene.people,
      get maxPeople() {
        return x.maxPeople;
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
      vanTrip: (calm) => shopHooks.vanTrip?.(scene, calm),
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
      brighten: (lift) => shopHooks.brighten?.(scene, lift),
    },
    crewHost: {
      get staff() {
        return staffOf(scene);
      },
      shoppers: () => scene.people.values(),
      get arranging() {
        return shopHooks.arranging?.(scene) ?? false;
      },
      reducedMotion: () => seams().reducedMotion(),
      cats: () => shopHooks.cats?.(scene) ?? [],
      project: (px, py, pz) => {
        probe.set(px, py, pz).project(scene.camera);
        return { x: probe.x, y: probe.y, z: probe.z };
      },
      cameraDistance: (px, py, pz) => scene.camera.position.distanceTo(probe.set(px, py, pz)),
      cameraSpot: () => ({ x: scene.camera.position.x, z: scene.camera.position.z }),
    },
  };
  return x;
}

/** This scene's own part of the features (made on first use). */
export function shopExtras(scene: ShopScene): ShopExtras {
  let x = extras.get(scene);
  if (!x) {
    x = makeExtras(scene);
    extras.set(scene, x);
  }
  return x;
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

export function shopFeatures(): SceneFeatures {
  return {
    ...laterFeatures(),
    makeStaff: (scene) => makeAssistants(scene),
    staffNote: (_scene, agent) => {
      if (agent instanceof StaffAgent && !agent.note) agent.attachNote(musicNoteSprite());
    },
    staffSlice: (scene, _dt, now) => {
      const x = shopExtras(scene);
      x.crew.callStep(x.crewHost, now);
      x.crew.chores(x.crewHost, now);
    },
    greet: (scene, _dt, now) => {
      const x = shopExtras(scene);
      x.crew.greet(x.crewHost, now);
    },
    ingest: (scene, e) => shopExtras(scene).intake.ingest(shopExtras(scene).intakeHost, e),
    started: (scene, agent, e) => shopExtras(scene).intake.started(shopExtras(scene).intakeHost, agent, e),
    refreshBoards: (scene, force) => {
      const x = shopExtras(scene);
      if (force) x.intake.liveSeen = -1;
      else x.intake.liveStep(scene.shop?.live ?? [], seams().clock.perf());
    },
    celebrate: (scene) => {
      const x = shopExtras(scene);
      if (x.intake.celebrating) x.intake.celebrate(x.intakeHost);
    },
    stopCoins: (scene) => {
      shopExtras(scene).intake.coinsAt = -1;
    },
    doorSlice: (scene, dt) => {
      const shop = scene.shop;
      shopExtras(scene).intake.doorStep(
        { people: scene.people, openDoor: (k) => shop?.openDoor(k), bell: () => shop?.bell ?? null },
        dt,
        scene.now,
      );
    },
    placeBubbles: (scene) => {
      shopExtras(scene).bubbles.placeBubbles({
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
    },
    dropBubble: (scene, agent) => shopExtras(scene).bubbles.dropBubble(agent),
  };
}

// ---- the scene operations the controller calls

/** The one entry for activity events. */
export function ingestIntoScene(scene: ShopScene, e: ActivityEvent): void {
  scene.features.ingest(scene, e);
}

export function setMaxPeople(scene: ShopScene, n: number): void {
  shopExtras(scene).maxPeople = n;
}

export function maxPeopleOf(scene: ShopScene): number {
  return shopExtras(scene).maxPeople;
}

/** Starts, changes or ends the assistant's call for attention (null ends it). */
export function callStaff(scene: ShopScene, icon: string | null): void {
  const x = shopExtras(scene);
  x.crew.call(x.crewHost, icon);
}

export function staffNear(scene: ShopScene, agent: ShopperAgent): number {
  const x = shopExtras(scene);
  return x.crew.staffNear(x.crewHost, agent);
}

export function bestSeenStaff(scene: ShopScene): number {
  const x = shopExtras(scene);
  return x.crew.bestSeen(x.crewHost);
}

/** Records the picture found for a product (null: none usable). */
export function productImage(scene: ShopScene, handle: string, url: string | null): void {
  shopExtras(scene).bubbles.productImage(handle, url);
}

/** A click on the door: held open a moment, the bell swings. */
export function holdDoor(scene: ShopScene): void {
  shopExtras(scene).intake.holdDoor(scene.now);
}
