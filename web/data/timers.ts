// Waiting on timers. Browser timers fire at once for delays above 2^31-1 ms,
// so longer waits are taken in steps by the callers' loops.
import type { Disposable } from '../base/lifecycle';
import type { Scheduler } from '../base/scheduler';
import { seams } from './seams';

export const MAX_TIMER_MS = 2 ** 31 - 1;

/** Resolves after `ms` milliseconds (at most MAX_TIMER_MS in one step). */
export function delay(ms: number): Promise<void> {
  const step = Math.min(Math.max(0, Number.isFinite(ms) ? ms : MAX_TIMER_MS), MAX_TIMER_MS);
  return new Promise((resolve) => {
    seams().schedule.after(step, resolve);
  });
}

/** The cadence of the page's second ticks (ages, counters, the news line's times). */
export const SECOND_TICK_MS = 1000;

/** Runs `fn` every second while the page shows; a hidden page has nobody to read the ages. */
export function everySecondShown(schedule: Scheduler, fn: () => void): Disposable {
  return schedule.every(SECOND_TICK_MS, () => {
    if (!seams().isHidden()) fn();
  });
}
