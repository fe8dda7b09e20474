// Where a frame's script time goes, by part (the crowd's slices, the boards
// and live pictures, the town's folk, each draw pass...), summed from a start
// the bench picks, so it can print each part's ms per drawn frame. A part
// timed inside another (the town inside the shop's pass) is taken out of the
// outer one's time. Nothing on the page reads it back.
import { seams } from '../data/seams';

export class FrameParts {
  private sums = new Map<string, number>();
  private frames = 0;
  /** Time spent so far in parts timed inside the one under way. */
  private inner = 0;

  /** Runs `work`, adding its own time (less its inner parts') to the part named. */
  time<T>(part: string, work: () => T): T {
    const clock = seams().clock;
    const t0 = clock.perf();
    const outer = this.inner;
    this.inner = 0;
    try {
      return work();
    } finally {
      const all = clock.perf() - t0;
      this.sums.set(part, (this.sums.get(part) ?? 0) + all - this.inner);
      this.inner = outer + all;
    }
  }

  /** Counts one drawn frame. */
  drawn(): void {
    this.frames += 1;
  }

  /** Starts the sums again. */
  reset(): void {
    this.sums.clear();
    this.frames = 0;
  }

  /** Each part's ms per drawn frame since the last reset, in the order first timed. */
  perFrame(): [part: string, ms: number][] {
    const n = Math.max(1, this.frames);
    return [...this.sums].map(([part, ms]) => [part, ms / n]);
  }
}
