// The display registry: one per scene's world. A shop build opens it, the
// pieces built into the shop register their redraws, frame callbacks,
// disposables and click targets while they are built, and the same build
// closes it and takes them away; the frame callbacks and click targets stay
// until the next build opens it. Pieces built while none is open (a sheet
// thumbnail) leave nothing behind.
import type { Camera, Object3D } from 'three';
import type { LiveStatsData } from '../data/live-stats';
import type { Disposable } from '../base/lifecycle';
import type { CatGround, CatPlace, LiveCat } from './cat-ground';
import { Wardrobe } from './wardrobe';
import { WorldRecord } from './world-state';

/** A piece that redraws or re-poses itself from the day's statistics. */
export interface LiveDisplay {
  update(data: LiveStatsData): void;
}

/** Called with the page clock in seconds (an absolute reading) and the reduced-motion flag. */
export type FrameCallback = (seconds: number, reducedMotion: boolean) => void;

export type { Disposable };

/** A clickable piece; the card type belongs to the inspect cards. */
export interface Inspectable<Card = unknown> {
  root: Object3D;
  id: string;
  info(): Card;
  tap?: () => void;
}

export interface EndedDisplays {
  displays: LiveDisplay[];
  trash: Disposable[];
}

export interface InspectCard {
  title: string;
  sub: string;
  rows: readonly (readonly [label: string, value: string])[];
  /** What a second click does. */
  act?: () => void;
}

export interface ScreenRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface CardPlace {
  x: number;
  y: number;
  box: ScreenRect | null;
}

export type CardHandler = (card: Omit<InspectCard, 'act'>, at: CardPlace) => void;

export interface DrawnView {
  scene: Object3D;
  camera: Camera;
  dom: HTMLCanvasElement;
}

/** The inspect cards' side of a world (web/boards/inspect.ts works it). */
export interface InspectWatch {
  /** The one function that shows cards (the main window's; the small window has none). */
  readonly handler: { value: CardHandler | null };
  /** The last view that drew a piece. */
  drawn: DrawnView | null;
  watched: { canvas: HTMLCanvasElement; off: () => void } | null;
  down: { x: number; y: number };
  /** The last picking click of each kind of piece (kept across rebuilds). */
  readonly lastClick: Map<string, number>;
}

/** Fills a one-holder slot; a second holder is a wiring fault, not a replacement. */
function fill<T>(slot: { value: T | null }, next: T, what: string): Disposable {
  if (slot.value !== null) throw new Error(`${what} is taken already`);
  slot.value = next;
  return { dispose: () => { if (slot.value === next) slot.value = null; } };
}

function removal<T>(list: T[], item: T): Disposable {
  return { dispose: () => { const i = list.indexOf(item); if (i >= 0) list.splice(i, 1); } };
}

export class Displays implements Disposable {
  private live: LiveDisplay[] = [];
  private trash: Disposable[] = [];
  private frameCallbacks: FrameCallback[] = [];
  private inspectList: Inspectable[] = [];
  private readonly boardCanvases = new Map<string, unknown>();
  private readonly everyFrame: FrameCallback[] = [];
  private readonly cats = { value: null as CatGround | null };
  private readonly liveCats = new Set<LiveCat>();
  private outer: typeof open = null;
  /** The quiet shutters' frame: the largest amount down in the frame last drawn, and that frame's clock; up at each build. */
  readonly shutterFrame = { amount: 0, time: 0 };
  /** The decorations' world state (the store's hour, hidden details, fixes, arrange mode, the store) and the choices made without a store. */
  readonly record = new WorldRecord();
  /** The staff's aprons and the coat stands of the shop built last. */
  readonly wardrobe = new Wardrobe();
  readonly inspect: InspectWatch = { handler: { value: null }, drawn: null, watched: null, down: { x: 0, y: 0 }, lastClick: new Map() };

  /** Opens the registry for a shop build; the last build's callbacks and click targets stop here, the shutters are up and no coat stand stands. */
  begin(): void {
    this.outer = open?.displays === this ? this.outer : open;
    this.live = [];
    this.trash = [];
    this.boardCanvases.clear();
    this.frameCallbacks = [];
    this.inspectList = [];
    this.shutterFrame.amount = 0;
    this.shutterFrame.time = 0;
    this.wardrobe.stands = 0;
    open = { displays: this, trash: this.trash, record: this.record };
  }

  /** Closes the registry and hands over what this build registered. */
  end(): EndedDisplays {
    if (open?.displays !== this) return { displays: [], trash: [] };
    open = this.outer;
    this.outer = null;
    const ended = { displays: this.live, trash: this.trash };
    this.live = [];
    this.trash = [];
    return ended;
  }

  /** Runs the callback on every frame, whatever was built; answers its taking back. */
  onEveryFrame(cb: FrameCallback): Disposable {
    this.everyFrame.push(cb);
    return removal(this.everyFrame, cb);
  }

  tick(seconds: number, reducedMotion: boolean): void {
    for (const cb of this.frameCallbacks) cb(seconds, reducedMotion);
    for (const cb of this.everyFrame) cb(seconds, reducedMotion);
  }

  /** The click targets of the shop on show (a live list). */
  inspectables(): readonly Inspectable[] {
    return this.inspectList;
  }

  /** Sets the floor the shop's cats walk on (none: the cats stay home); answers a taking back. */
  useCatGround(ground: CatGround): Disposable {
    return fill(this.cats, ground, 'the cats\' ground');
  }

  catGround(): CatGround | null {
    return this.cats.value;
  }

  /** Keeps a cat built into a shop until it has left the scene. */
  addCat(cat: LiveCat): void {
    this.liveCats.add(cat);
  }

  /** Where the shop's cats are, for figures to keep clear; drops the cats of earlier shops. */
  catPositions(): CatPlace[] {
    const out: CatPlace[] = [];
    for (const cat of [...this.liveCats]) {
      if (cat.gone()) {
        this.liveCats.delete(cat);
        continue;
      }
      const at = cat.where();
      if (at) out.push(at);
    }
    return out;
  }

  /** Sets the one function that shows inspect cards; answers a taking back. */
  useCardHandler(handler: CardHandler): Disposable {
    return fill(this.inspect.handler, handler, 'the inspect cards\' handler');
  }

  /** Forgets the shown build's callbacks and click targets, the every-frame callbacks and the watched canvas. */
  dispose(): void {
    if (open?.displays === this) open = this.outer;
    this.frameCallbacks = [];
    this.inspectList = [];
    this.boardCanvases.clear();
    this.everyFrame.length = 0;
    this.cats.value = null;
    this.liveCats.clear();
    this.inspect.watched?.off();
    this.inspect.watched = null;
    this.inspect.drawn = null;
    this.inspect.handler.value = null;
    this.wardrobe.dispose();
  }

  /** @internal the registrations of the open build */
  static add(kind: 'live', item: LiveDisplay): void;
  static add(kind: 'frame', item: FrameCallback): void;
  static add(kind: 'inspect', item: Inspectable): void;
  static add(kind: 'live' | 'frame' | 'inspect', item: never): void {
    const d = open?.displays;
    if (!d) return;
    if (kind === 'live') d.live.push(item);
    else if (kind === 'frame') d.frameCallbacks.push(item);
    else d.inspectList.push(item);
  }

  /** @internal */
  static canvas<T>(name: string, make: () => T): T {
    const canvases = open?.displays?.boardCanvases;
    if (!canvases) return make();
    let c = canvases.get(name) as T | undefined;
    if (c === undefined) {
      c = make();
      canvases.set(name, c);
    }
    return c;
  }
}

/**
 * What the synchronous build or preview running now registers into: the
 * pieces are built deep inside it and take no registry of their own. Null
 * between builds.
 */
let open: { displays: Displays | null; trash: Disposable[]; record: WorldRecord } | null = null;

/** The registry of the shop build running now (null outside one, and in a preview). */
export function openDisplays(): Displays | null {
  return open?.displays ?? null;
}

/** The world state of the build or preview running now; outside one, a fresh record (the page-start state). */
export function openRecord(): WorldRecord {
  return open?.record ?? new WorldRecord();
}

export function isBuilding(): boolean {
  return openDisplays() !== null;
}

export function onStatsChange(update: (data: LiveStatsData) => void): void {
  Displays.add('live', { update });
}

export function trackDisposable(...items: Disposable[]): void {
  open?.trash.push(...items);
}

/**
 * Builds a preview outside any shop build and hands back what its pieces
 * made for themselves (faces, board canvases), for the caller to free once drawn;
 * its pieces read the world state given (a scene's preview, its world's).
 */
export function buildPreview<T>(make: () => T, record: WorldRecord = new WorldRecord()): { value: T; trash: Disposable[] } {
  const outer = open;
  const own: Disposable[] = [];
  open = { displays: null, trash: own, record };
  try {
    return { value: make(), trash: own };
  } finally {
    open = outer;
  }
}

export function onFrame(cb: FrameCallback): void {
  Displays.add('frame', cb);
}

export function addInspectable(item: Inspectable): void {
  Displays.add('inspect', item);
}

/** The canvas a live board of that name drew this build, shared by its copies. */
export function boardCanvas<T>(name: string, make: () => T): T {
  return Displays.canvas(name, make);
}
