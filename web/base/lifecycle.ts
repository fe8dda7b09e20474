// What the page's pieces make and must give back: anything with a `dispose`,
// a store that gives back many at once, and a holder for a value that gets
// replaced. Disposing twice is harmless everywhere, so owners never need to
// know whether a part was already released.

export interface Disposable {
  dispose(): void;
}

/** A function run once, on the first dispose. */
export function toDisposable(fn: () => void): Disposable {
  let done = false;
  return {
    dispose: () => {
      if (done) return;
      done = true;
      fn();
    },
  };
}

/** Nothing to give back. */
export const NO_DISPOSABLE: Disposable = Object.freeze({ dispose: () => {} });

/**
 * Many disposables released together, the latest first. Whatever is added
 * after the store was disposed is released at once, so a late registration
 * cannot outlive its owner.
 */
export class DisposableStore implements Disposable {
  private readonly held: Disposable[] = [];
  private done = false;

  get isDisposed(): boolean {
    return this.done;
  }

  get size(): number {
    return this.held.length;
  }

  add<T extends Disposable>(d: T): T {
    if (this.done) d.dispose();
    else this.held.push(d);
    return d;
  }

  /** Adds a function to run on dispose. */
  defer(fn: () => void): void {
    this.add(toDisposable(fn));
  }

  dispose(): void {
    if (this.done) return;
    this.done = true;
    const all = this.held.splice(0).reverse();
    let failure: unknown = null;
    for (const d of all) {
      try {
        d.dispose();
      } catch (err) {
        failure ??= err;
      }
    }
    if (failure !== null) throw failure;
  }
}

function disposeValue(value: unknown): void {
  (value as Partial<Disposable> | null)?.dispose?.();
}

/**
 * One value that gets replaced: setting a new one releases the old (by its
 * `dispose`, or the release given). After the holder's own end, a value set
 * is released at once.
 */
export class Holder<T> implements Disposable {
  private current: T | null = null;
  private done = false;
  private readonly release: (value: T) => void;

  constructor(release: (value: T) => void = disposeValue) {
    this.release = release;
  }

  get value(): T | null {
    return this.current;
  }

  set value(next: T | null) {
    if (next === this.current) return;
    const old = this.current;
    this.current = this.done ? null : next;
    if (old !== null) this.release(old);
    if (this.done && next !== null) this.release(next);
  }

  /** Releases the value held and holds nothing. */
  clear(): void {
    this.value = null;
  }

  dispose(): void {
    if (this.done) return;
    this.clear();
    this.done = true;
  }
}
