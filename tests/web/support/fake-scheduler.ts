// A scheduler under the test's hand: time moves only when the test says, and
// it can tell how many timers and frames are still waiting.
import { type Disposable, type Scheduler, toDisposable } from '../../../web/base';

interface Entry {
  at: number;
  every: number;
  fn: () => void;
}

export class FakeScheduler implements Scheduler {
  now = 0;
  private readonly timers = new Set<Entry>();
  private readonly frames = new Set<(t: number) => void>();

  /** Timers and frames still waiting. */
  get pending(): number {
    return this.timers.size + this.frames.size;
  }

  after(ms: number, fn: () => void): Disposable {
    return this.add({ at: this.now + Math.max(0, ms), every: 0, fn });
  }

  every(ms: number, fn: () => void): Disposable {
    return this.add({ at: this.now + Math.max(1, ms), every: Math.max(1, ms), fn });
  }

  frame(fn: (time: number) => void): Disposable {
    this.frames.add(fn);
    return toDisposable(() => this.frames.delete(fn));
  }

  /** Moves time on, running what falls due in time order. */
  advance(ms: number): void {
    const end = this.now + ms;
    for (;;) {
      const next = [...this.timers].filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!next) break;
      this.now = next.at;
      if (next.every > 0) next.at += next.every;
      else this.timers.delete(next);
      next.fn();
    }
    this.now = end;
  }

  /** Runs the frames asked for so far (those asked meanwhile wait). */
  runFrames(): void {
    const due = [...this.frames];
    this.frames.clear();
    for (const fn of due) fn(this.now);
  }

  private add(entry: Entry): Disposable {
    this.timers.add(entry);
    return toDisposable(() => this.timers.delete(entry));
  }
}
