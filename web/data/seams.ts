// The few outside things the page modules touch: storage, the clock, random
// numbers and ids, fetch, the page address, window focus, visibility, pointer
// presses, page errors, the shell bridge, 2D canvases and the timers. Defaults bind to the
// browser's; tests install fakes with `installSeams` and put them back after.
import { type Scheduler, timerScheduler } from '../base/scheduler';

export interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** A storage-change seen from another window: the key, or null when storage was cleared. */
export type StorageListener = (key: string | null) => void;

export interface ShellEvent {
  event: string;
  payload: unknown;
  windowLabel: string;
}

/** The shell's page interface, injected at document start as `window.__PENNYFOLD__`. */
export interface ShellBridge {
  invoke(cmd: string, args?: object): Promise<unknown>;
  event: {
    /** Answers the function that stops listening (it may answer a promise). */
    listen(name: string, cb: (e: ShellEvent) => void): Promise<() => unknown>;
    emit(name: string, payload: unknown): Promise<void>;
    emitTo(label: string, name: string, payload: unknown): Promise<void>;
  };
  notification?: {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<string>;
    sendNotification(opts: { title: string; body?: string }): void;
  };
  window?: {
    label: string;
    startDragging(): Promise<void>;
    toggleMaximize(): Promise<void>;
  };
}

export interface Clock {
  /** Milliseconds since 1970. */
  now(): number;
  /** Monotonic milliseconds. */
  perf(): number;
}

export interface Seams {
  storage: StorageLike;
  /** Subscribe to the other window's storage writes; returns an unsubscribe. */
  onStorage(cb: StorageListener): () => void;
  clock: Clock;
  random(): number;
  fetch: typeof fetch;
  /** The shell bridge, or null in a plain browser. Read at call time. */
  bridge(): ShellBridge | null;
  /** Subscribe to the window getting the focus; returns an unsubscribe. */
  onFocus(cb: () => void): () => void;
  /** Subscribe to the page being hidden or unloaded; returns an unsubscribe. */
  onPageHide(cb: () => void): () => void;
  /** A new 2D canvas of that size (textures, signs, glows); Node tests supply their own. */
  canvas(width: number, height: number): HTMLCanvasElement;
  /** A random version-4 UUID in its usual text form. */
  uuid(): string;
  /** The page address's query parameters. Read at call time. */
  query(): URLSearchParams;
  /** Subscribe to the page being hidden (true) or shown again (false). */
  onVisibility(cb: (hidden: boolean) => void): () => void;
  /** Subscribe to pointer presses anywhere in the window, seen before other handlers. */
  onPointerDown(cb: () => void): () => void;
  /** Subscribe to uncaught page errors and unhandled failed promises. */
  onPageError(cb: () => void): () => void;
  /** Ask for a call before the next repaint; answers the request's id (never 0). */
  requestFrame(cb: (time: number) => void): number;
  cancelFrame(id: number): void;
  /** Whether the document is hidden now. */
  isHidden(): boolean;
  /** Whether the window has the keyboard focus now. */
  hasFocus(): boolean;
  /** Whether the user asks for reduced motion. */
  reducedMotion(): boolean;
  /** Timers and frames that answer disposables; frames follow `requestFrame` in force. */
  schedule: Scheduler;
}

/** An in-memory storage; also stands in when the browser's storage is refused. */
export class MemoryStorage implements StorageLike {
  private map = new Map<string, string>();
  getItem(key: string): string | null {
    return this.map.has(key) ? (this.map.get(key) as string) : null;
  }
  setItem(key: string, value: string): void {
    this.map.set(key, String(value));
  }
  removeItem(key: string): void {
    this.map.delete(key);
  }
  clear(): void {
    this.map.clear();
  }
  keys(): string[] {
    return [...this.map.keys()];
  }
}

/** A storage with a hub for faked storage-change events (tests, plain pages). */
export class StorageHub {
  readonly storage: MemoryStorage;
  private listeners = new Set<StorageListener>();
  constructor(storage = new MemoryStorage()) {
    this.storage = storage;
  }
  onStorage = (cb: StorageListener): (() => void) => {
    this.listeners.add(cb);
    return () => {
      this.listeners.delete(cb);
    };
  };
  /** Tell every listener that another window changed `key` (null: cleared). */
  fire(key: string | null): void {
    for (const cb of [...this.listeners]) cb(key);
  }
}

type Listenable = {
  addEventListener?: (name: string, cb: (e: Event) => void, capture?: boolean) => void;
  removeEventListener?: (name: string, cb: (e: Event) => void, capture?: boolean) => void;
};

type GlobalWithShell = typeof globalThis & Listenable & {
  __PENNYFOLD__?: ShellBridge;
  localStorage?: Storage;
  location?: { search?: string };
  document?: Listenable & { hidden?: boolean; hasFocus?: () => boolean };
  requestAnimationFrame?: (cb: (time: number) => void) => number;
  cancelAnimationFrame?: (id: number) => void;
  matchMedia?: (query: string) => { matches: boolean };
};

const g = globalThis as GlobalWithShell;
let fallbackStorage: MemoryStorage | null = null;

function browserStorage(): StorageLike {
  try {
    if (g.localStorage) return g.localStorage;
  } catch {
    // storage refused (privacy mode, sandbox): keep going in memory
  }
  fallbackStorage ??= new MemoryStorage();
  return fallbackStorage;
}

function listenOn(target: Listenable | undefined, name: string, cb: (e: Event) => void, capture = false): () => void {
  if (!target || typeof target.addEventListener !== 'function') return () => {};
  target.addEventListener(name, cb, capture);
  return () => target.removeEventListener?.(name, cb, capture);
}

function listenWindow(name: string, cb: (e: Event) => void, capture = false): () => void {
  return listenOn(g, name, cb, capture);
}

/** crypto.randomUUID where there is one; else the same form from random bytes. */
function randomUuid(): string {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  const b = new Uint8Array(16);
  if (c && typeof c.getRandomValues === 'function') c.getRandomValues(b);
  else for (let i = 0; i < 16; i++) b[i] = Math.floor(Math.random() * 256);
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

function pageErrors(cb: () => void): () => void {
  const stopError = listenWindow('error', () => cb());
  const stopRejection = listenWindow('unhandledrejection', () => cb());
  return () => {
    stopError();
    stopRejection();
  };
}

// Without repaints to follow (Node, a worker) frames come from a timer, about 60 a second.
const timedFrames = new Map<number, ReturnType<typeof setTimeout>>();
let lastTimedFrame = 0;

function timedFrame(cb: (time: number) => void): number {
  const id = ++lastTimedFrame;
  timedFrames.set(id, setTimeout(() => {
    timedFrames.delete(id);
    cb(typeof performance !== 'undefined' ? performance.now() : Date.now());
  }, 16));
  return id;
}

function cancelTimedFrame(id: number): void {
  clearTimeout(timedFrames.get(id));
  timedFrames.delete(id);
}

function browserSeams(): Seams {
  return {
    get storage() {
      return browserStorage();
    },
    onStorage: (cb) =>
      listenWindow('storage', (e) => cb((e as StorageEvent).key ?? null)),
    clock: {
      now: () => Date.now(),
      perf: () => (typeof performance !== 'undefined' ? performance.now() : Date.now()),
    },
    random: () => Math.random(),
    fetch: (input, init) => globalThis.fetch(input, init),
    bridge: () => {
      const b = g.__PENNYFOLD__;
      return b && typeof b.invoke === 'function' && b.event && typeof b.event.listen === 'function'
        ? b
        : null;
    },
    onFocus: (cb) => listenWindow('focus', () => cb()),
    onPageHide: (cb) => listenWindow('pagehide', () => cb()),
    canvas: (width, height) => {
      if (typeof document === 'undefined') throw new Error('no document to make a canvas in');
      const c = document.createElement('canvas');
      c.width = width;
      c.height = height;
      return c;
    },
    uuid: randomUuid,
    query: () => new URLSearchParams(g.location?.search ?? ''),
    onVisibility: (cb) => listenOn(g.document, 'visibilitychange', () => cb(g.document?.hidden === true)),
    onPointerDown: (cb) => listenWindow('pointerdown', () => cb(), true),
    onPageError: pageErrors,
    requestFrame: (cb) => {
      if (typeof g.requestAnimationFrame === 'function') return g.requestAnimationFrame(cb);
      return timedFrame(cb);
    },
    cancelFrame: (id) => {
      if (typeof g.cancelAnimationFrame === 'function') g.cancelAnimationFrame(id);
      else cancelTimedFrame(id);
    },
    isHidden: () => g.document?.hidden === true,
    hasFocus: () => (typeof g.document?.hasFocus === 'function' ? g.document.hasFocus() : true),
    reducedMotion: () =>
      typeof g.matchMedia === 'function' && g.matchMedia('(prefers-reduced-motion: reduce)').matches,
    schedule: timerScheduler(() => current),
  };
}

let current: Seams = browserSeams();

/** The seams in force. */
export function seams(): Seams {
  return current;
}

/** Replace some seams; returns a function that puts the previous ones back. */
export function installSeams(part: Partial<Seams>): () => void {
  const before = current;
  const next = Object.create(null) as Seams;
  for (const k of Object.keys(before) as (keyof Seams)[]) {
    Object.defineProperty(next, k, Object.getOwnPropertyDescriptor(before, k) ?? { value: before[k] });
  }
  for (const k of Object.keys(part) as (keyof Seams)[]) {
    Object.defineProperty(next, k, { value: part[k], enumerable: true, configurable: true, writable: true });
  }
  current = next;
  return () => {
    current = before;
  };
}

/** Back to the browser's own seams. */
export function resetSeams(): void {
  current = browserSeams();
}
