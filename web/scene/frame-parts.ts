// Where a frame's script time goes, by part (the crowd's slices, the boards
// and live pictures, the town's folk, each draw pass...), summed from a start
// the bench picks, so it can print each part's ms per drawn frame. Nothing on
// the page reads it back.
import { seams } from '../data/seams';

export class FrameParts {
  private sums = new Map<string, number>();
  private frames = 0;

  /** Runs `work`, adding its time to the part named. */
  time<T>(part: string, work: () => T): T {
    const clock = seams().clock;
    const t0 = clock.perf();
    try {
      return work();
    } finally {
      this.sums.set(part, (this.sums.get(part) ?? 0) + clock.perf() - t0);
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
