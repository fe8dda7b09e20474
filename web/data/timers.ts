// Waiting on timers. Browser timers fire at once for delays above 2^31-1 ms,
// so longer waits are taken in steps by the callers' loops.
import { seams } from './seams';

export const MAX_TIMER_MS = 2 ** 31 - 1;

/** Resolves after `ms` milliseconds (at most MAX_TIMER_MS in one step). */
export function delay(ms: number): Promise<void> {
  const step = Math.min(Math.max(0, Number.isFinite(ms) ? ms : MAX_TIMER_MS), MAX_TIMER_MS);
  return new Promise((resolve) => {
    seams().schedule.after(step, resolve);
  });
}
