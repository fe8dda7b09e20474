// Ordered registries: what many features add to one step of the scene. Each
// registration answers a disposable that takes it out again; the entries run
// in the order they were added (the features' wiring order).
import { type Disposable, toDisposable } from '../base/lifecycle';

abstract class Registry<F> {
  protected entries: { fn: F }[] = [];

  get size(): number {
    return this.entries.length;
  }

  add(fn: F): Disposable {
    const entry = { fn };
    this.entries = [...this.entries, entry];
    return toDisposable(() => {
      this.entries = this.entries.filter((e) => e !== entry);
    });
  }
}

/** Every entry runs; answers whether there was any (a step with a fallback runs it on false). */
export class Steps<A extends unknown[] = []> extends Registry<(...args: A) => void> {
  run(...args: A): boolean {
    const now = this.entries;
    for (const e of now) e.fn(...args);
    return now.length > 0;
  }
}

/** Entries are asked in order until one says yes (the event is taken). */
export class Takers<A extends unknown[] = []> extends Registry<(...args: A) => boolean> {
  some(...args: A): boolean {
    for (const e of this.entries) if (e.fn(...args)) return true;
    return false;
  }
}

/** The first entry that answers something (not null) gives the answer. */
export class Answers<A extends unknown[], R> extends Registry<(...args: A) => R | null> {
  ask(...args: A): R | null {
    for (const e of this.entries) {
      const r = e.fn(...args);
      if (r !== null) return r;
    }
    return null;
  }
}

/** Every entry's list, joined in order. */
export class Lists<A extends unknown[], R> extends Registry<(...args: A) => readonly R[]> {
  all(...args: A): R[] {
    return this.entries.flatMap((e) => [...e.fn(...args)]);
  }
}
