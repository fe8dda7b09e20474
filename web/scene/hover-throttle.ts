// Hover tests under a moving pointer, at most one every 66 ms: the pointer's
// last place is kept, and a test still due runs before a later frame.
import { seams } from '../data/seams';

export const HOVER_EVERY_MS = 66;

export class HoverThrottle {
  x = 0;
  y = 0;
  due = false;
  private at = -Infinity;

  /** Keeps the pointer's place; true when a hover test may run at once. */
  note(e: { clientX: number; clientY: number }): boolean {
    this.x = e.clientX;
    this.y = e.clientY;
    this.due = true;
    return this.ready(false);
  }

  /** Whether a test may run now (only a due one, when `dueOnly`). */
  ready(dueOnly = true, now = seams().clock.perf()): boolean {
    return (!dueOnly || this.due) && now - this.at >= HOVER_EVERY_MS;
  }

  /** A hover test runs now. */
  ran(): void {
    this.due = false;
    this.at = seams().clock.perf();
  }
}
