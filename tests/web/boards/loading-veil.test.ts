import { Window } from 'happy-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LoadingVeil } from '../../../web/boards/loading-veil';
import { installSeams } from '../../../web/data/seams';

let frames: (() => void)[] = [];
let restore: () => void = () => {};
let win: Window;
let veil: LoadingVeil;

beforeEach(() => {
  vi.useFakeTimers();
  frames = [];
  restore = installSeams({
    requestFrame: (cb) => frames.push(() => cb(0)),
    cancelFrame: () => {},
  });
  win = new Window();
  const stage = win.document.createElement('div');
  win.document.body.append(stage);
  veil = new LoadingVeil(stage as unknown as HTMLElement);
});
afterEach(() => {
  restore();
  vi.useRealTimers();
  void win.happyDOM.close();
});

const paint = (): void => {
  for (const f of frames.splice(0)) f();
};
const state = () => ({
  hidden: veil.el.hidden,
  on: veil.el.classList.contains('on'),
  now: veil.el.getAttribute('aria-valuenow'),
});

describe('loading veil', () => {
  it('is built hidden with its card, bar and progress-bar role', () => {
    expect(veil.el.parentElement).not.toBeNull();
    expect(veil.el.outerHTML).toBe(
      '<div class="loading-veil" hidden="" role="progressbar" aria-valuemin="0" aria-valuemax="100">' +
        '<div class="loading-card"><span class="loading-name"></span><span class="loading-track"><i></i></span></div></div>',
    );
  });

  it('shows the first build at once, with no fade: the window\'s opening picture showed the same card', () => {
    const turn = veil.begin('Fern & Co', true);
    expect(turn).toBe(1);
    expect(state()).toEqual({ hidden: false, on: true, now: '0' });
    paint();
    expect(state().on).toBe(true);
    expect(veil.name.textContent).toBe('Opening Fern & Co');
    expect(veil.el.getAttribute('aria-label')).toBe('Opening Fern & Co');
  });

  it('never shows a rebuild that ends within 200 ms', () => {
    const turn = veil.begin('Fern', false);
    vi.advanceTimersByTime(200);
    veil.end(turn);
    vi.advanceTimersByTime(2000);
    paint();
    expect(state()).toEqual({ hidden: true, on: false, now: '0' });
  });

  it('shows a 2 s rebuild from 250 ms, fills the bar, holds it full 180 ms, fades, hides 320 ms later', () => {
    const turn = veil.begin('Fern', false);
    vi.advanceTimersByTime(249);
    expect(state().hidden).toBe(true);
    vi.advanceTimersByTime(1);
    paint();
    expect(state()).toMatchObject({ hidden: false, on: true });
    veil.step(0.5);
    expect(veil.fill.style.transform).toBe('scaleX(0.5)');
    vi.advanceTimersByTime(1750);
    veil.end(turn);
    expect(state()).toEqual({ hidden: false, on: true, now: '100' });
    vi.advanceTimersByTime(179);
    expect(state().on).toBe(true);
    vi.advanceTimersByTime(1);
    expect(state()).toMatchObject({ hidden: false, on: false });
    expect(veil.shown).toBe(false);
    vi.advanceTimersByTime(319);
    expect(state().hidden).toBe(false);
    vi.advanceTimersByTime(1);
    expect(state().hidden).toBe(true);
  });

  it('only the latest build ends it', () => {
    const first = veil.begin('Fern', true);
    paint();
    const second = veil.begin('Fern', false);
    veil.end(first);
    vi.advanceTimersByTime(1000);
    paint();
    expect(state()).toMatchObject({ hidden: false, on: true });
    veil.end(second);
    vi.advanceTimersByTime(500);
    expect(state().hidden).toBe(true);
  });

  it('draws progress 0.01 at 4 % and ignores lower reports until the next begin', () => {
    veil.begin('Fern', true);
    veil.step(0.01);
    expect(veil.fill.style.transform).toBe('scaleX(0.04)');
    expect(state().now).toBe('1');
    veil.step(0.6);
    veil.step(0.3);
    expect(veil.k).toBe(0.6);
    expect(state().now).toBe('60');
    veil.begin('Fern', false);
    veil.step(0.3);
    expect(state().now).toBe('30');
  });

  it('goes as the stage draws the built shop, even when a rebuild began during its fade', () => {
    const first = veil.begin('Fern', true);
    paint();
    veil.drawn();
    expect(state().now).toBe('100');
    vi.advanceTimersByTime(500);
    expect(state().hidden).toBe(true);
    // a rebuild within the fade: the card no longer lingers over the shop still drawn
    veil.begin('Fern', true);
    paint();
    veil.end(first);
    veil.begin('Fern', false);
    veil.drawn();
    vi.advanceTimersByTime(500);
    expect(state().on).toBe(false);
  });

  it('shows a rebuild only once the stage has stopped drawing for the delay', () => {
    const turn = veil.begin('Fern', false);
    for (let t = 0; t < 1000; t += 100) {
      vi.advanceTimersByTime(100);
      veil.drawn();
    }
    expect(state().hidden).toBe(true);
    veil.stopped();
    vi.advanceTimersByTime(249);
    expect(state().hidden).toBe(true);
    vi.advanceTimersByTime(51);
    paint();
    expect(state()).toMatchObject({ hidden: false, on: true });
    veil.end(turn);
    vi.advanceTimersByTime(500);
    expect(state().hidden).toBe(true);
  });

  // a software renderer under load: the shop's frames come further apart than the delay
  const SLOW_FRAME_MS = 400;
  /** Draws a frame every 400 ms for `ms`, noting the veil every 50 ms. */
  const drawSlowly = (ms: number): ReturnType<typeof state>[] => {
    const seen: ReturnType<typeof state>[] = [];
    for (let t = 50; t <= ms; t += 50) {
      vi.advanceTimersByTime(50);
      paint();
      if (t % SLOW_FRAME_MS === 0) veil.drawn();
      seen.push(state());
    }
    return seen;
  };

  it.each([
    ['the first build goes with its first frame', true],
    ['a rebuild never shows', false],
  ])('over a shop still drawing slow frames, %s', (_, first) => {
    if (!first) veil.drawn();
    const turn = veil.begin('Fern', first);
    drawSlowly(SLOW_FRAME_MS);
    // the first build's card: its full bar and fade after the first frame, then gone for good
    const seen = drawSlowly(4000).slice(first ? 10 : 0);
    expect(seen.filter((s) => !s.hidden || s.on)).toEqual([]);
    veil.end(turn);
    vi.advanceTimersByTime(2000);
    paint();
    expect(state()).toMatchObject({ hidden: true, on: false });
  });

  it('shows a rebuild over its held stage between slow frames, and never flashes one a frame sends away', () => {
    veil.drawn();
    const turn = veil.begin('Fern', false);
    expect(drawSlowly(1200).every((s) => s.hidden)).toBe(true);
    // the build holds the stage: the card 250 ms after, gone with the new shop's first frame
    veil.stopped();
    vi.advanceTimersByTime(250);
    paint();
    expect(state()).toMatchObject({ hidden: false, on: true });
    veil.drawn();
    veil.end(turn);
    vi.advanceTimersByTime(500);
    expect(state().hidden).toBe(true);
    // shown, but a frame came before the fade-in's frame: the card never turns on
    const next = veil.begin('Fern', false);
    veil.stopped();
    vi.advanceTimersByTime(250);
    veil.drawn();
    paint();
    expect(state().on).toBe(false);
    veil.end(next);
    vi.advanceTimersByTime(500);
    expect(state()).toMatchObject({ hidden: true, on: false });
  });

  it('goes with the drawn frames when the page is so busy that its timers come seconds late', () => {
    // frames of 700 ms: the clock moves with each frame, and no timer gets its turn
    let perf = 0;
    const late: (() => void)[] = [];
    const back = installSeams({
      clock: { now: () => perf, perf: () => perf },
      schedule: {
        after: (_ms, fn) => (late.push(fn), { dispose: () => {} }),
        every: () => ({ dispose: () => {} }),
        frame: (fn) => (frames.push(() => fn(0)), { dispose: () => {} }),
      },
    });
    try {
      const turn = veil.begin('Fern', true);
      const seen: ReturnType<typeof state>[] = [];
      for (let i = 0; i < 3; i += 1) {
        veil.drawn();
        seen.push(state());
        perf += 700;
      }
      veil.end(turn);
      // the first frame fills the bar, the next starts the fade, the third hides the card
      expect(seen).toEqual([
        { hidden: false, on: true, now: '100' },
        { hidden: false, on: false, now: '100' },
        { hidden: true, on: false, now: '100' },
      ]);
      // the late timers, when they come, change nothing
      for (const fn of late.splice(0)) fn();
      expect(state()).toEqual({ hidden: true, on: false, now: '100' });
    } finally {
      back();
    }
  });
});
