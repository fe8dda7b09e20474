// The scene's steps that belong to features still to come, each a named
// no-op in one place. Each feature replaces its entries when it arrives; the
// scene calls them at the points where they take part.
import type { Object3D } from 'three';
import type { ActivityEvent } from '../data/types';
import type { ModelSet } from '../toolkit/models';
import type { ShopperAgent } from './shopper-agent';
import type { ShopScene } from './shop-scene';

/** The town behind the shop: drawn first (it clears the frame), its folk drawn last. */
export interface Backdrop {
  /** Draws the town with its own camera; clears colour and depth first. */
  draw(scene: ShopScene): void;
  /** Writes the town's depth only, so folk behind its houses stay hidden. */
  drawDepth(scene: ShopScene): void;
  /** The walking folk's group, which lives in the shop scene (layer 4). */
  readonly folk: Object3D | null;
  stepFolk(dt: number): void;
  setSize(width: number, height: number): void;
  readonly roots: Object3D[];
}

export interface SceneFeatures {
  // the town (backdrop)
  buildBackdrop(scene: ShopScene, ground: string, haze: string, models: ModelSet | null): Backdrop | null;
  // staff figures
  makeStaff(scene: ShopScene): ShopperAgent[];
  /** The music note an assistant carries. */
  staffNote(scene: ShopScene, agent: ShopperAgent): void;
  /** The assistant's call for attention, then the chores. */
  staffSlice(scene: ShopScene, dt: number, now: number): void;
  greet(scene: ShopScene, dt: number, now: number): void;
  // event intake and celebrations
  ingest(scene: ShopScene, event: ActivityEvent): void;
  started(scene: ShopScene, agent: ShopperAgent, event: ActivityEvent): void;
  refreshBoards(scene: ShopScene, force: boolean): void;
  celebrate(scene: ShopScene, dt: number): void;
  stopCoins(scene: ShopScene): void;
  doorSlice(scene: ShopScene, dt: number): void;
  // delivery van
  vanSlice(scene: ShopScene, dt: number): void;
  // selection, hover, follow and pick
  pick(scene: ShopScene, e: MouseEvent): void;
  hover(scene: ShopScene, e: PointerEvent): void;
  unhover(scene: ShopScene): void;
  follow(scene: ShopScene, e: MouseEvent): void;
  glide(scene: ShopScene, dt: number): void;
  hoverTest(scene: ShopScene): void;
  placeRing(scene: ShopScene): void;
  // arrange mode
  grab(scene: ShopScene, e: PointerEvent): void;
  drag(scene: ShopScene, e: PointerEvent): boolean;
  drop(scene: ShopScene, e: PointerEvent): void;
  turnUnder(scene: ShopScene, e: MouseEvent): boolean;
  drops(scene: ShopScene): void;
  fadeMarks(scene: ShopScene): void;
  settleOutdoor(scene: ShopScene): void;
  parkVan(scene: ShopScene): void;
  // levels and building works
  showLevel(scene: ShopScene): void;
  frameCamera(scene: ShopScene): void;
  // street mode and camera flights
  drawStreet(scene: ShopScene): boolean;
  aimStreet(scene: ShopScene): void;
  flight(scene: ShopScene, dt: number): void;
  // daylight, night and store dressing
  dress(scene: ShopScene): void;
  pops(scene: ShopScene): void;
  shutter(scene: ShopScene): void;
  easeNight(scene: ShopScene, dt: number): void;
  // crowd spacing and seats
  registerSeats(scene: ShopScene): void;
  spacing(scene: ShopScene, dt: number): void;
  // speech bubbles
  placeBubbles(scene: ShopScene): void;
  dropBubble(scene: ShopScene, agent: ShopperAgent): void;
}

const nothing = (): void => {};
const no = (): boolean => false;

export function laterFeatures(): SceneFeatures {
  return {
    buildBackdrop: () => null,
    makeStaff: () => [],
    staffNote: nothing,
    staffSlice: nothing,
    greet: nothing,
    ingest: nothing,
    started: (scene, agent, event) => scene.events.onActivity(event, agent),
    refreshBoards: nothing,
    celebrate: nothing,
    stopCoins: nothing,
    doorSlice: nothing,
    vanSlice: nothing,
    pick: nothing,
    hover: nothing,
    unhover: nothing,
    follow: nothing,
    glide: nothing,
    hoverTest: nothing,
    placeRing: nothing,
    grab: nothing,
    drag: no,
    drop: nothing,
    turnUnder: no,
    drops: nothing,
    fadeMarks: nothing,
    settleOutdoor: nothing,
    parkVan: (scene) => scene.shop?.van?.park(false),
    showLevel: nothing,
    frameCamera: nothing,
    drawStreet: no,
    aimStreet: nothing,
    flight: nothing,
    dress: nothing,
    pops: nothing,
    shutter: nothing,
    easeNight: nothing,
    registerSeats: nothing,
    spacing: nothing,
    placeBubbles: nothing,
    dropBubble: nothing,
  };
}
