// An event many listeners hear. Listening answers a disposable that ends it.
// A dispatch calls the listeners present when it began: one added meanwhile
// waits for the next dispatch, one removed meanwhile is not called. A listener
// that throws is reported and the others still hear the event: one faulty
// piece of the page does not silence the rest.
import { type Disposable, toDisposable } from './lifecycle';

export type Listener<A extends unknown[]> = (...args: A) => void;

/** The side of an event its listeners see. */
export interface Listenable<A extends unknown[]> {
  listen(listener: Listener<A>): Disposable;
}

export class Emitter<A extends unknown[] = []> implements Listenable<A> {
  private readonly listeners = new Set<{ fn: Listener<A> }>();

  /** How many listen now (tests check that owners let go). */
  get size(): number {
    return this.listeners.size;
  }

  listen(fn: Listener<A>): Disposable {
    const entry = { fn };
    this.listeners.add(entry);
    return toDisposable(() => this.listeners.delete(entry));
  }

  fire(...args: A): void {
    for (const entry of [...this.listeners]) {
      if (!this.listeners.has(entry)) continue;
      try {
        entry.fn(...args);
      } catch (error) {
        reportListenerError(error);
      }
    }
  }

  /** Drops every listener (the owner is going away). */
  clear(): void {
    this.listeners.clear();
  }
}

/** A listener's error goes where the page's uncaught errors go (the console outside a page). */
function reportListenerError(error: unknown): void {
  const report = (globalThis as { reportError?: (e: unknown) => void }).reportError;
  if (typeof report === 'function') report(error);
  else console.error(error);
}
