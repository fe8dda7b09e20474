// Timers and animation frames as disposables, so whoever starts one can stop
// it. The page uses `pageScheduler`; tests put a scheduler of their own in
// its place.
import { type Disposable, toDisposable } from './lifecycle';

export interface Scheduler {
  /** Runs once after `ms`. */
  after(ms: number, fn: () => void): Disposable;
  /** Runs every `ms` until disposed. */
  every(ms: number, fn: () => void): Disposable;
  /** Runs once before the next repaint. */
  frame(fn: (time: number) => void): Disposable;
}

/** Where animation frames come from (the browser's, or a timer's without one). */
export interface FrameSource {
  requestFrame(cb: (time: number) => void): number;
  cancelFrame(id: number): void;
}

/**
 * The global timers, looked up at each call (so faked timers take effect),
 * and frames from the source in force at each call.
 */
export function timerScheduler(frames: () => FrameSource): Scheduler {
  return {
    after: (ms, fn) => {
      const id = setTimeout(fn, ms);
      return toDisposable(() => clearTimeout(id));
    },
    every: (ms, fn) => {
      const id = setInterval(fn, ms);
      return toDisposable(() => clearInterval(id));
    },
    frame: (fn) => {
      const source = frames();
      let ran = false;
      const id = source.requestFrame((t) => {
        ran = true;
        fn(t);
      });
      return toDisposable(() => {
        if (!ran) source.cancelFrame(id);
      });
    },
  };
}
