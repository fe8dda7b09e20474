// The few outside things the page modules touch: storage, the clock, random
// numbers, fetch, window focus, the shell bridge and 2D canvases. Defaults bind to the
// browser's; tests install fakes with `installSeams` and put them back after.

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

type GlobalWithShell = typeof globalThis & {
  __PENNYFOLD__?: ShellBridge;
  localStorage?: Storage;
  addEventListener?: (name: string, cb: (e: Event) => void) => void;
  removeEventListener?: (name: string, cb: (e: Event) => void) => void;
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

function listenWindow(name: string, cb: (e: Event) => void): () => void {
  if (typeof g.addEventListener !== 'function') return () => {};
  g.addEventListener(name, cb);
  return () => g.removeEventListener?.(name, cb);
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
