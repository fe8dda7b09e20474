// The scene's phases, declared here once: each is an ordered registry that
// features add their part to, named after the step of the scene it belongs
// to. Grouped by when the scene runs them: while it builds, in each
// simulation slice, before and after each drawn frame, on canvas input, and
// the operations the page asks of the scene.
import type { Color } from 'three';
import type { ActivityEvent } from '../data/types';
import type { StreetStore } from '../outdoors/street-slot';
import type { BuildContext } from '../toolkit/build-context';
import type { Point } from '../floor/plan';
import type { ModelSet } from '../toolkit/models';
import type { Backdrop } from './backdrop';
import type { CameraShot } from './camera-flight';
import { Answers, Lists, Steps, Takers } from './registry';
import type { ShopperAgent } from './shopper-agent';

/** A product the shop shows: its title and a usable picture. */
export interface ShownProduct {
  title: string;
  image: string;
}

/** The last order as the till shows it; `amount` is display text. */
export interface LastOrder {
  title: string;
  image: string | null;
  amount: string;
}

/** One product in a visitor's cart: its title and a usable picture, if any. */
export interface CartLine {
  title: string;
  image: string | null;
}

/** A removal the shop sheet asks about before doing it. */
export interface WorkRemoval {
  label: string;
  ask: string;
  note: string;
}

/** A building work's row of the shop sheet. */
export interface WorkRow {
  id: string;
  name: string;
  group: 'Building';
  building: true;
  done?: string;
  note: string;
  remove?: WorkRemoval;
}

/** One row of the shop sheet: a building work's or an accessory's. */
export type CatalogueRow = WorkRow | { id: string; name: string; group: string };

/** [min x, min z, max x, max z, owner ("piece-{i}", a thing's id or ""), min y]. */
export type TakenArea = [number, number, number, number, string, number];

/** An earned trophy as the shelf shows it. */
export interface Trophy {
  id: string;
  label: string;
}

export function makeScenePhases() {
  return {
    // ---- build: in the order each build runs them
    /** This build's context, made before any of the build is: what the build stands for, to those outside it. */
    beginBuild: new Steps<[build: BuildContext]>(),
    /** The town behind the shop; its ground and haze colours and the look's models. */
    buildBackdrop: new Answers<[ground: string, haze: string, models: ModelSet | null], Backdrop>(),
    /** The store's dressing on the new shop. */
    dress: new Steps(),
    /** The van at the kerb (without any, the scene parks it itself). */
    parkVan: new Steps(),
    /** The live boards: `force` after a build, else a due refresh before a frame. */
    refreshBoards: new Steps<[force: boolean]>(),
    /** Outdoor things back in place after a change of look. */
    settleOutdoor: new Steps(),
    stopCoins: new Steps(),
    showLevel: new Steps(),
    frameCamera: new Steps(),
    /** Pieces just set out moved off the shoppers' spots, the door and the stairs, before the first frame. */
    settleThings: new Steps(),
    /** The shop assistants of this build. */
    makeStaff: new Lists<[], ShopperAgent>(),
    /** The music note an assistant carries. */
    staffNote: new Steps<[agent: ShopperAgent]>(),

    // ---- events coming in
    /** One activity event into the scene. */
    ingest: new Steps<[event: ActivityEvent]>(),
    /** A shopper's event takes effect (without any, the scene tells its host at once). */
    started: new Steps<[agent: ShopperAgent, event: ActivityEvent]>(),

    // ---- each simulation slice, in order
    vanSlice: new Steps<[dt: number]>(),
    /** The assistant's call for attention, then the chores. */
    staffSlice: new Steps<[dt: number, now: number]>(),
    spacing: new Steps<[dt: number]>(),
    greet: new Steps<[dt: number, now: number]>(),
    doorSlice: new Steps<[dt: number]>(),

    // ---- before each drawn frame, in order
    /** Street mode draws the frame itself when one takes it. */
    drawStreet: new Takers(),
    drops: new Steps(),
    pops: new Steps(),
    fadeMarks: new Steps(),
    shutter: new Steps(),
    easeNight: new Steps<[dt: number]>(),
    flight: new Steps<[dt: number]>(),
    celebrate: new Steps<[dt: number]>(),
    glide: new Steps<[dt: number]>(),
    hoverTest: new Steps(),
    placeRing: new Steps(),

    // ---- after each drawn frame
    placeBubbles: new Steps(),

    // ---- canvas input
    pick: new Steps<[e: MouseEvent]>(),
    grab: new Steps<[e: PointerEvent]>(),
    /** Arrange mode takes the move as a drag; otherwise it is a hover. */
    drag: new Takers<[e: PointerEvent]>(),
    hover: new Steps<[e: PointerEvent]>(),
    drop: new Steps<[e: PointerEvent]>(),
    unhover: new Steps(),
    /** A double click turns a piece under it; otherwise it follows a shopper. */
    turnUnder: new Takers<[e: MouseEvent]>(),
    follow: new Steps<[e: MouseEvent]>(),

    // ---- size
    aimStreet: new Steps(),

    // ---- a figure leaves the scene
    dropBubble: new Steps<[agent: ShopperAgent]>(),

    // ---- what the scene's steps ask of later features
    /** The van's trip on an order. */
    vanTrip: new Steps<[reducedMotion: boolean]>(),
    /** The daylight's brief brightening (0..1). */
    brighten: new Steps<[lift: number]>(),
    /** The town's light for the time of day, at every relight (also before the town's first build). */
    tintBackdrop: new Steps<[tint: Color, strength: number]>(),
    /** Where the shop cat sits, for the crowd to keep clear. */
    cats: new Lists<[], Point>(),
    /** Arrange mode is on. */
    arranging: new Takers(),
    /** Neighbours make room around the newly selected shopper (null: drop any room request). */
    makeRoom: new Steps<[agent: ShopperAgent | null]>(),
    /** The assistant calling for attention, if one is. */
    caller: new Answers<[], ShopperAgent>(),
    /** What a visitor has in the cart, oldest first (the hover tag's pictures). */
    cartItems: new Lists<[visitorId: string], CartLine>(),

    // ---- the scene operations the page calls
    /** The picture found for a product (null: none usable). */
    productImage: new Steps<[handle: string, url: string | null]>(),
    /** Starts, changes or ends the assistant's call for attention (null ends it). */
    callStaff: new Steps<[icon: string | null]>(),
    /** Which assistant stands nearest a shopper. */
    staffNear: new Answers<[agent: ShopperAgent], number>(),
    /** The assistant best seen from the camera. */
    bestSeenStaff: new Answers<[], number>(),
    /** A click on the door: held open a moment, the bell swings. */
    holdDoor: new Steps(),
    /** The store's hour for the daylight, or null when day and night are off. */
    setDaylight: new Steps<[hour: number | null]>(),
    /** The products the shop shows (its boards, window, podium and frames). */
    showProducts: new Steps<[list: readonly ShownProduct[]]>(),
    /** The last order, for the till's display (null: none yet). */
    showLastOrder: new Steps<[order: LastOrder | null]>(),
    /** The earned trophies, for the shelf. */
    setTrophies: new Steps<[list: readonly Trophy[]]>(),
    /** Selects a shopper (null clears the selection). */
    select: new Steps<[agent: ShopperAgent | null]>(),
    /** Follows a shopper with the camera (null stops); `follow` is the double click's step. */
    followShopper: new Steps<[agent: ShopperAgent | null]>(),
    /** Shows only the selected shopper while on. */
    showAlone: new Steps<[on: boolean]>(),
    /** Every speech bubble hidden (street mode); the next placement shows them again. */
    hideBubbles: new Steps(),
    /** The daylight's tint and environment strength, for the street of stores. */
    relightStreet: new Steps<[tint: Color, envBase: number, strength: number]>(),
    /** Street mode: a list of stores shows (or refreshes) the street, null leaves it. */
    showStreet: new Steps<[stores: readonly StreetStore[] | null]>(),
    /** The stores drawer's width over the stage's left edge, in px. */
    streetRoom: new Steps<[pixels: number]>(),
    /** A camera flight to a pose. */
    flyTo: new Steps<[pose: CameraShot]>(),
    /** Arrange mode on or off (not into street mode). */
    arrange: new Steps<[on: boolean]>(),
    /** The arrange bar's buttons: turn, remove (whether it was removed), carry to the other floor; and its reset. */
    turnPicked: new Steps(),
    removePicked: new Answers<[], boolean>(),
    carryPicked: new Steps(),
    resetLayout: new Steps(),
    /** Shows the shop floor (0) or, when there is one, the upper floor (1). */
    setLevel: new Steps<[level: 0 | 1]>(),
    /** Whether a building work can be done or undone now; doing or undoing it (false: it could not). */
    canBuild: new Answers<[id: string], boolean>(),
    canUnbuild: new Answers<[id: string], boolean>(),
    build_: new Answers<[id: string], Promise<boolean>>(),
    unbuild_: new Answers<[id: string], Promise<boolean>>(),
    /** The shop sheet's rows: the building works, then the accessories. */
    catalogue: new Lists<[], CatalogueRow>(),
    /** An accessory owned (paid for or earned). */
    unlock: new Steps<[id: string]>(),
    /** Adds an accessory and picks it; the answer is its centre in client pixels (null: none added). */
    addAccessory: new Answers<[id: string, fly: boolean], Promise<{ x: number; y: number } | null>>(),
    /** The added accessory that waited for its fly-in lands. */
    land: new Steps(),
    /** A row's picture as a PNG data address ("" for an unknown id), at once when kept, else once drawn. */
    thumbnail: new Answers<[id: string], string | Promise<string>>(),
    /** The floor and walls already taken, for placing seasonal pieces. */
    floorTaken: new Lists<[], TakenArea>(),
    /** The top of a loose thing (0: no such thing). */
    heightOf: new Answers<[id: string], number>(),
    /** A loose thing the floor plan moved, shown where it now stands (no rebuild). */
    poseThing: new Steps<[id: string]>(),
  };
}

export type ScenePhases = ReturnType<typeof makeScenePhases>;

/** How many registrations all phases hold (nothing should stay once features are gone). */
export function registrations(phases: ScenePhases): number {
  return Object.values(phases).reduce((n, r) => n + r.size, 0);
}
