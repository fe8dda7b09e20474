// The display registry: one shop build opens it, the pieces built into the
// shop register their redraws, frame callbacks, disposables and click targets
// while they are built, and the same build closes it and takes them away.
// Pieces built while it is closed (a sheet thumbnail) leave nothing behind.
import type { Object3D } from 'three';
import type { LiveStatsData } from '../data/live-stats';
import type { Disposable } from '../base/lifecycle';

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

let displays: LiveDisplay[] | null = null;
let trash: Disposable[] = [];
let previewTrash: Disposable[] | null = null;
let frameCallbacks: FrameCallback[] = [];
let inspectList: Inspectable[] = [];
const boardCanvases = new Map<string, unknown>();
const buildStartHooks: (() => void)[] = [];
const everyFrame: FrameCallback[] = [];

/** Opens the registry for a shop build; the last build's callbacks and click targets stop here. */
export function beginDisplays(): void {
  displays = [];
  boardCanvases.clear();
  frameCallbacks = [];
  inspectList = [];
  for (const hook of buildStartHooks) hook();
}

/** Closes the registry and hands over what this build registered. */
export function endDisplays(): EndedDisplays {
  const ended = { displays: displays ?? [], trash };
  displays = null;
  trash = [];
  return ended;
}

export function isBuilding(): boolean {
  return displays !== null;
}

function removal<T>(list: T[], item: T): Disposable {
  return { dispose: () => { const i = list.indexOf(item); if (i >= 0) list.splice(i, 1); } };
}

/** Runs the hook at the start of every shop build; answers its taking back. */
export function onBuildStart(hook: () => void): Disposable {
  buildStartHooks.push(hook);
  return removal(buildStartHooks, hook);
}

/** Runs the callback on every frame, whatever was built; answers its taking back. */
export function onEveryFrame(cb: FrameCallback): Disposable {
  everyFrame.push(cb);
  return removal(everyFrame, cb);
}

export function onStatsChange(update: (data: LiveStatsData) => void): void {
  displays?.push({ update });
}

export function trackDisposable(...items: Disposable[]): void {
  if (displays) trash.push(...items);
  else previewTrash?.push(...items);
}

/**
 * Builds a preview outside any shop build and hands back what its pieces
 * made for themselves (faces, board canvases), for the caller to free once drawn.
 */
export function buildPreview<T>(make: () => T): { value: T; trash: Disposable[] } {
  const outer = previewTrash;
  const own: Disposable[] = [];
  previewTrash = own;
  try {
    return { value: make(), trash: own };
  } finally {
    previewTrash = outer;
  }
}

export function onFrame(cb: FrameCallback): void {
  if (displays) frameCallbacks.push(cb);
}

export function tickDisplays(seconds: number, reducedMotion: boolean): void {
  for (const cb of frameCallbacks) cb(seconds, reducedMotion);
  for (const cb of everyFrame) cb(seconds, reducedMotion);
}

export function addInspectable(item: Inspectable): void {
  if (displays) inspectList.push(item);
}

/** The click targets of the shop on show (a live list). */
export function inspectables(): readonly Inspectable[] {
  return inspectList;
}

/** The canvas a live board of that name drew this build, shared by its copies. */
export function boardCanvas<T>(name: string, make: () => T): T {
  let c = boardCanvases.get(name) as T | undefined;
  if (c === undefined) {
    c = make();
    boardCanvases.set(name, c);
  }
  return c;
}

/** Puts the registry back as at page start, hooks and every-frame callbacks included (tests). */
export function resetDisplays(): void {
  displays = null;
  trash = [];
  previewTrash = null;
  frameCallbacks = [];
  inspectList = [];
  boardCanvases.clear();
  buildStartHooks.length = 0;
  everyFrame.length = 0;
}
