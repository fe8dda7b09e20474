// The scene's two clocks kept apart: simulation in slices of at most 0.1 s,
// caught up to the page clock (at most 300 s at once), and drawing at most
// 30 times a second while the page is visible. A 500 ms timer keeps the
// simulation going while hidden, so shoppers still walk, leave and go.
//
// When even the lowest quality leaves frames far over their budget (a
// software renderer keeps every core it can get busy for several hundred ms
// a frame), the loop rests between drawn frames in proportion to their work,
// bounded so the picture stays alive; a frame back under that mark ends the
// rest at once, and cheap frames (hardware GL) are never held back.
import type { Disposable } from '../base/lifecycle';
import { seams } from '../data/seams';
import { QUALITY_LEVELS, type RenderQuality } from './quality';

export const FRAME_TIME = 1 / 30;
const FRAME_MS = FRAME_TIME * 1000;
/** A frame may come 5 % early. */
const EARLY = 0.95;
export const MAX_SLICE = 0.1;
export const MAX_CATCH_UP = 300;
const ADVANCE_EVERY_MS = 500;
/** Frames costing more than this (the last one and the average) are far over the budget. */
export const FAR_OVER_MS = 3 * FRAME_MS;
/** Held back, a drawn frame starts this many times its work after the last one... */
export const GAP_PER_WORK = 2.5;
/** ...but never leaves the picture still for longer than this after its work. */
export const MAX_REST_MS = 750;

/**
 * The least ms from one drawn frame's start to the next: one frame time, or
 * longer while the lowest quality still costs far more than the budget.
 */
export function drawGapFor(lowest: boolean, work: number, average: number): number {
  if (!lowest || !(Math.min(work, average) > FAR_OVER_MS)) return FRAME_MS;
  return Math.max(FRAME_MS, Math.min(average * GAP_PER_WORK, average + MAX_REST_MS));
}

export interface FrameHost {
  /** Slices are skipped until the first shop is built. */
  readonly ready: boolean;
  /**
   * One simulation slice at scene time `now`. `quiet`: more than one slice of
   * this advance follows, so figures need not be posed in this one.
   */
  slice(dt: number, now: number, quiet: boolean): void;
  draw(): void;
}

export class FrameLoop {
  now = 0;
  dt = 0;
  last: number;
  lastDraw = 0;
  raf = 0;
  frames = 0;
  drawMs = 0;
  /** The last drawn frame's own advance and draw, in ms. */
  lastWork = 0;
  /** The least ms between two drawn frames' starts, longer while held back. */
  drawGap = FRAME_MS;
  private ended = false;
  private readonly host: FrameHost;
  private readonly quality: RenderQuality;
  private readonly timer: Disposable;
  private readonly unlisten: () => void;

  constructor(host: FrameHost, quality: RenderQuality) {
    this.host = host;
    this.quality = quality;
    this.last = seams().clock.perf();
    this.unlisten = seams().onVisibility((hidden) => (hidden ? this.stop() : this.start()));
    this.timer = seams().schedule.every(ADVANCE_EVERY_MS, () => this.advance());
  }

  start(): void {
    if (this.raf || this.ended) return;
    this.raf = seams().requestFrame(this.frame);
  }

  stop(): void {
    if (this.raf) seams().cancelFrame(this.raf);
    this.raf = 0;
  }

  private readonly frame = (): void => {
    this.raf = seams().requestFrame(this.frame);
    const clock = seams().clock;
    const t = clock.perf();
    if (t - this.lastDraw < EARLY * this.drawGap) return;
    const gap = t - this.lastDraw;
    this.lastDraw = t;
    this.advance();
    this.host.draw();
    this.frames += 1;
    const work = clock.perf() - t;
    this.drawMs += (work - this.drawMs) / 10;
    // the work before the gap tells a slow machine from a held-back one
    this.quality.watchSpeed(gap, this.lastWork);
    this.lastWork = work;
    this.drawGap = drawGapFor(this.quality.quality >= QUALITY_LEVELS.length - 1, work, this.drawMs);
  };

  /**
   * Brings the simulation up to the page clock. Hidden, nothing is drawn, so
   * no slice poses the figures: the first frame back poses them again.
   */
  advance(): void {
    const t = seams().clock.perf();
    let left = Math.min(MAX_CATCH_UP, Math.max(0, (t - this.last) / 1000));
    this.last = t;
    const hidden = seams().isHidden();
    while (left > 0.0005) {
      const dt = Math.min(left, MAX_SLICE);
      left -= dt;
      this.step(dt, hidden || left > MAX_SLICE + 0.0005);
    }
  }

  step(dt: number, quiet = false): void {
    if (!this.host.ready) return;
    this.now += dt;
    this.dt = dt;
    this.host.slice(dt, this.now, quiet);
  }

  /**
   * No frame and no advance from now on, whatever the page's visibility: the
   * page is going, and what is left of it only holds up the next one.
   */
  end(): void {
    this.ended = true;
    this.stop();
    this.timer.dispose();
  }

  /** Stops frames and the advance timer (the scene itself lives as long as the page). */
  dispose(): void {
    this.stop();
    this.timer.dispose();
    this.unlisten();
  }
}
