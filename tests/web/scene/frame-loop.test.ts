import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { drawGapFor, FRAME_TIME, FrameLoop } from '../../../web/scene/frame-loop';
import { Group, Mesh } from 'three';
import { pixelRatioFor, plainShadow, QUALITY_KEY, RenderQuality, type QualityRow } from '../../../web/scene/quality';

const DAY = 86400000;

let perf = 0;
let wall = 1_800_000_000_000;
let frames = new Map<number, () => void>();
let nextId = 1;
let hidden = false;
let focused = true;
let visibility: ((hidden: boolean) => void) | null = null;
let storage = new MemoryStorage();
let restore: () => void = () => {};
let loop: FrameLoop | null = null;

beforeEach(() => {
  vi.useFakeTimers();
  perf = 1000;
  frames = new Map();
  hidden = false;
  focused = true;
  storage = new MemoryStorage();
  restore = installSeams({
    clock: { now: () => wall, perf: () => perf },
    storage,
    requestFrame: (cb) => {
      const id = nextId++;
      frames.set(id, () => cb(perf));
      return id;
    },
    cancelFrame: (id) => void frames.delete(id),
    isHidden: () => hidden,
    hasFocus: () => focused,
    onVisibility: (cb) => {
      visibility = cb;
      return () => (visibility = null);
    },
  });
});
afterEach(() => {
  loop?.dispose();
  loop = null;
  restore();
  vi.useRealTimers();
});

/** Runs the pending animation frame `count` times, `every` ms apart. */
function refresh(count: number, every: number): void {
  for (let i = 0; i < count; i++) {
    perf += every;
    const [id, run] = [...frames.entries()][0];
    frames.delete(id);
    run();
  }
}

function scene(opts: { judging?: boolean; work?: number } = {}) {
  const applied: [number, QualityRow][] = [];
  const slices: number[] = [];
  const quiet: boolean[] = [];
  let draws = 0;
  const quality = new RenderQuality({ apply: (q, row) => applied.push([q, row]), judging: () => opts.judging ?? true });
  const host = { ready: true, slice: (dt: number, _now: number, q: boolean) => (slices.push(dt), quiet.push(q)), draw: () => {
    draws += 1;
    perf += opts.work ?? 0;
  } };
  loop = new FrameLoop(host, quality);
  return { quality, loop, applied, slices, quiet, draws: () => draws };
}

describe('frame loop', () => {
  it.each([
    [16, 10, 5],
    [33.4, 10, 10],
  ])('a %s ms refresh over %s frames draws %s', (every, count, drawn) => {
    const s = scene();
    s.loop.start();
    refresh(count, every);
    expect(s.draws()).toBe(drawn);
    expect(s.loop.frames).toBe(drawn);
  });

  it('after 10 minutes with no frame or timer, moves on by 300 s in 3000 slices of 0.1 s', () => {
    const s = scene();
    perf += 600_000;
    s.loop.advance();
    expect(s.slices).toHaveLength(3000);
    expect(s.slices.every((dt) => Math.abs(dt - 0.1) < 1e-9)).toBe(true);
    expect(s.loop.now).toBeCloseTo(300, 6);
  });

  it.each([
    // elapsed ms, slices in all, the last slices with posing
    [1000.8, 11, 2],
    [1000, 10, 2],
    [150, 2, 2],
    [60, 1, 1],
  ])('an advance of %s ms poses figures only in its last %i slices', (ms, count, posed) => {
    const s = scene();
    perf += ms;
    s.loop.advance();
    expect(s.slices).toHaveLength(count);
    expect(s.quiet).toEqual([...Array(count - posed).fill(true), ...Array(posed).fill(false)]);
  });

  it('a slice stepped on its own always poses', () => {
    const s = scene();
    s.loop.step(0.05);
    expect(s.quiet).toEqual([false]);
  });

  it('keeps advancing every 500 ms while hidden, drawing nothing and posing nobody', () => {
    const s = scene();
    s.loop.start();
    hidden = true;
    visibility?.(true);
    expect(s.loop.raf).toBe(0);
    perf += 2000;
    vi.advanceTimersByTime(500);
    for (let i = 0; i < 4; i++) {
      perf += 500;
      vi.advanceTimersByTime(500);
    }
    expect(s.loop.now).toBeCloseTo(4, 6);
    expect(s.draws()).toBe(0);
    expect(s.quiet.length).toBeGreaterThan(0);
    expect(s.quiet.every((q) => q)).toBe(true);
    // shown again: the next advance poses its last slice before the frame draws
    hidden = false;
    visibility?.(false);
    expect(s.loop.raf).not.toBe(0);
    s.quiet.length = 0;
    perf += 40;
    s.loop.advance();
    expect(s.quiet).toEqual([false]);
  });

  it('once ended, draws and advances no more, even when the page is shown again', () => {
    const s = scene();
    s.loop.start();
    refresh(3, 33.4);
    s.loop.end();
    expect([s.loop.raf, frames.size]).toEqual([0, 0]);
    hidden = true;
    visibility?.(true);
    hidden = false;
    visibility?.(false);
    expect(frames.size).toBe(0);
    const slices = s.slices.length;
    perf += 2000;
    vi.advanceTimersByTime(2000);
    expect([s.draws(), s.slices.length]).toEqual([3, slices]);
  });

  it('takes no slices until the shop is ready', () => {
    const quality = new RenderQuality({ apply: () => {}, judging: () => true });
    const slices: number[] = [];
    loop = new FrameLoop({ ready: false, slice: (dt) => slices.push(dt), draw: () => {} }, quality);
    perf += 1000;
    loop.advance();
    expect(slices).toEqual([]);
    expect(loop.now).toBe(0);
  });
});

describe('drawing held back when the lowest quality is still far too dear', () => {
  const FRAME_MS = FRAME_TIME * 1000;

  it.each([
    // at the lowest level, last frame's work, average work, least gap between drawn frames' starts
    ['400 ms frames: 2.5 times their work', true, 400, 400, 1000],
    ['120 ms frames: 2.5 times their work', true, 120, 120, 300],
    ['2 s frames: the picture still for at most 750 ms', true, 2000, 2000, 2750],
    ['a cheap frame after dear ones: back at once', true, 90, 400, FRAME_MS],
    ['one dear frame after cheap ones: not yet', true, 400, 90, FRAME_MS],
    ['a level still to give: never', false, 400, 400, FRAME_MS],
    ['cheap frames: never', true, 5, 5, FRAME_MS],
  ])('%s', (_, lowest, work, average, want) => {
    expect(drawGapFor(lowest, work, average)).toBeCloseTo(want, 6);
  });

  it('400 ms frames at the lowest level draw about once a second, the shop keeping time, and cheap frames bring 30 a second back', () => {
    const opts = { work: 400 };
    const s = scene(opts);
    s.quality.quality = 4;
    s.loop.start();
    refresh(600, 16); // held back within a few frames
    const before = s.draws();
    const since = perf;
    while (perf - since < 20_000) refresh(1, 16);
    const drawn = s.draws() - before;
    expect(drawn).toBeGreaterThanOrEqual(19);
    expect(drawn).toBeLessThanOrEqual(21); // back to back it would be 48
    expect(s.loop.drawGap).toBeGreaterThan(990);
    // every drawn frame advanced the shop by all the time since the last, in slices of at most 0.1 s
    expect(s.loop.now).toBeCloseTo((s.loop.lastDraw - 1000) / 1000, 6);
    expect(Math.max(...s.slices)).toBeLessThanOrEqual(0.1 + 1e-9);

    opts.work = 5;
    refresh(70, 16); // the rest left after the last dear frame, then cheap ones
    expect(s.loop.drawGap).toBeCloseTo(FRAME_MS, 6);
    const cheap = s.draws();
    refresh(60, 16);
    expect(s.draws() - cheap).toBe(30);
    expect(s.loop.now).toBeCloseTo((s.loop.lastDraw - 1000) / 1000, 6);
  });

  it.each([
    // level, work ms per frame, draws over 60 refreshes 16 ms apart (dear frames: every one)
    ['level 4, 5 ms frames (hardware GL)', 4, 5, 30],
    ['level 4, 90 ms frames', 4, 90, 60],
    ['level 3, 400 ms frames', 3, 400, 60],
  ])('%s are never held back', (_, level, work, drawn) => {
    const s = scene({ work });
    s.quality.quality = level;
    s.quality.holdQuality = true;
    s.loop.start();
    refresh(60, 16);
    expect(s.loop.drawGap).toBeCloseTo(FRAME_MS, 6);
    expect(s.draws()).toBe(drawn);
  });
});

describe('render quality', () => {
  it('six seconds of 50 ms frames lower it one level, stored, then nothing for the next 8 s', () => {
    const s = scene();
    s.loop.start();
    refresh(1, 50); // the first gap counts from 0: a good one
    refresh(121, 50);
    expect(s.quality.quality).toBe(1);
    expect(JSON.parse(storage.getItem(QUALITY_KEY) as string)).toEqual({ q: 1, at: wall });
    expect(s.applied.map(([q]) => q)).toEqual([1]);
    expect(s.applied[0][1]).toEqual({ shopperShadows: false, shadowMaps: true, maxPixelRatio: 2, pixelShare: 1, anisotropy: 1 });
    refresh(160, 50);
    expect(s.quality.quality).toBe(1);
    refresh(130, 50);
    expect(s.quality.quality).toBe(2);
  });

  it.each([
    ['without the focus', { focused: false, judging: true }],
    ['while the street is shown', { focused: true, judging: false }],
  ])('never changes %s', (_, { focused: f, judging }) => {
    const s = scene({ judging });
    focused = f;
    s.loop.start();
    refresh(400, 50);
    expect(s.quality.quality).toBe(0);
  });

  it.each([
    // work ms per frame, [frames, idle ms after each frame's work] in turn, level at start, level at the end
    ['300 ms apart with 200 ms of work, for 6 s: not yet', 200, [[1, 33], [20, 100]], 0, 0],
    ['300 ms apart with 200 ms of work, a frame past 6 s: one down', 200, [[1, 33], [21, 100]], 0, 1],
    ['300 ms apart with 5 ms of work (timers held back): stalls, no change', 5, [[1, 33], [60, 295]], 0, 0],
    ['a 10-minute gap after 5 ms of work: a stall, one up', 5, [[1, 33], [1, 600_000]], 2, 1],
    ['a 10-minute gap after 200 ms of work: slow, one down', 200, [[1, 33], [1, 600_000]], 2, 3],
  ] as const)('%s', (_, work, runs, from, want) => {
    const s = scene({ work });
    s.quality.quality = from;
    s.loop.start();
    for (const [count, idle] of runs) refresh(count, idle);
    expect(s.quality.quality).toBe(want);
  });

  it('goes up a level at once after more than 60 s away', () => {
    const s = scene();
    s.quality.quality = 2;
    s.loop.start();
    refresh(1, 33.4);
    refresh(1, 61_000);
    expect(s.quality.quality).toBe(1);
  });

  it.each([
    ['level 3 from 6 days ago is restored', { q: 3, at: wall - 6 * DAY }, 3],
    ['level 3 from 8 days ago is ignored', { q: 3, at: wall - 8 * DAY }, 0],
    ['level 0 is never restored', { q: 0, at: wall - DAY }, 0],
    ['an unreadable record is ignored', 'not json', 0],
  ])('%s', (_, record, want) => {
    storage.setItem(QUALITY_KEY, typeof record === 'string' ? record : JSON.stringify(record));
    const s = scene();
    s.quality.restoreSaved();
    vi.advanceTimersByTime(0);
    expect(s.quality.quality).toBe(want);
    expect(storage.getItem(QUALITY_KEY)).toBe(typeof record === 'string' ? record : JSON.stringify(record));
  });

  it('a build holds judging for 15 s of frames', () => {
    const s = scene();
    s.quality.holdOff();
    s.loop.start();
    refresh(1, 50);
    refresh(270, 50); // 14 s of the 15 held
    expect(s.quality.quality).toBe(0);
    refresh(140, 50);
    expect(s.quality.quality).toBe(1);
  });
});

describe('pixel ratio', () => {
  it.each([
    // level, device ratio, drawn ratio
    [0, 1, 1], [2, 1, 1], [3, 1, 0.75], [4, 1, 0.625],
    [0, 2, 2], [3, 2, 1.5], [4, 2, 1.25],
    [0, 3, 2], [3, 3, 1.5], [4, 3, 1.25],
  ])('level %i on a %sx device draws at %s', (level, device, want) => {
    expect(pixelRatioFor(level, device)).toBeCloseTo(want, 9);
  });
});

describe('plain shadow', () => {
  it('turns shadow casting off on every mesh of a figure', () => {
    const root = new Group();
    const inner = new Mesh();
    inner.castShadow = true;
    root.add(new Group().add(inner));
    plainShadow(root);
    expect(inner.castShadow).toBe(false);
  });
});
