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
    // a newer build takes the card over: its own progress starts again, the bar shown holds
    veil.begin('Fern', false);
    veil.step(0.3);
    expect(veil.k).toBe(0.3);
    expect(state().now).toBe('60');
    veil.step(0.7);
    expect(state().now).toBe('70');
  });

  /** The bar's scale as drawn. */
  const bar = (): number => Number(/scaleX\(([\d.]+)\)/.exec(veil.fill.style.transform)?.[1] ?? 'NaN');

  it.each([
    {
      what: 'a first build overtaken by a rebuild at 90 %',
      steps: [['begin', true], ['step', 0.5], ['step', 0.9], ['begin', false], ['step', 0.2], ['step', 0.75], ['step', 0.8], ['step', 0.95], ['end', 2]],
    },
    {
      what: 'lower reports within one turn',
      steps: [['begin', true], ['step', 0.75], ['step', 0.4], ['step', 0.8], ['step', 0.1], ['end', 1]],
    },
    {
      what: 'three builds one over another',
      steps: [['begin', true], ['step', 0.6], ['begin', false], ['step', 0.3], ['begin', false], ['step', 0.1], ['step', 0.9], ['end', 3]],
    },
  ] as const)('the bar never moves back while the card is up: $what', ({ steps }) => {
    const seen: number[] = [];
    for (const [what, arg] of steps) {
      if (what === 'begin') veil.begin('Fern', arg as boolean);
      else if (what === 'step') veil.step(arg as number);
      else veil.end(arg as number);
      vi.advanceTimersByTime(60);
      paint();
      if (!veil.el.hidden) seen.push(bar());
    }
    expect(seen.length).toBe(steps.length);
    seen.forEach((k, i) => expect(k).toBeGreaterThanOrEqual(seen[Math.max(0, i - 1)]));
    expect(seen.at(-1)).toBe(1);
  });

  it('a card whose build ended goes, even when a rebuild begins during its full bar; the rebuild\'s card comes after it', () => {
    const first = veil.begin('Fern', true);
    veil.step(0.9);
    veil.drawn();
    veil.end(first);
    expect(state()).toEqual({ hidden: false, on: true, now: '100' });
    // the brand colour arrives 100 ms later and the shop is built again
    vi.advanceTimersByTime(100);
    const second = veil.begin('Fern', false);
    veil.step(0.2);
    expect(state()).toEqual({ hidden: false, on: true, now: '100' });
    vi.advanceTimersByTime(80);
    expect(state()).toMatchObject({ hidden: false, on: false });
    // the first card's fade runs to its end before the rebuild's own card fades in
    vi.advanceTimersByTime(319);
    paint();
    expect(state()).toMatchObject({ hidden: false, on: false });
    vi.advanceTimersByTime(1);
    expect(veil.el.hidden).toBe(false);
    paint();
    expect(state()).toEqual({ hidden: false, on: true, now: '20' });
    veil.end(second);
    vi.advanceTimersByTime(500);
    expect(state()).toEqual({ hidden: true, on: false, now: '100' });
  });

  it('a rebuild that ends during the old card\'s fade never shows its own', () => {
    const first = veil.begin('Fern', true);
    veil.end(first);
    vi.advanceTimersByTime(200);
    const second = veil.begin('Fern', false);
    vi.advanceTimersByTime(200);
    veil.end(second);
    vi.advanceTimersByTime(2000);
    paint();
    expect(state()).toMatchObject({ hidden: true, on: false });
  });

  // a software renderer under load: the old shop's frames come 400 ms apart while the new look's models load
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

  it('shows a rebuild 250 ms after it begins, over the old shop still drawing, and takes it down at its end', () => {
    const turn = veil.begin('Fern', false);
    const seen = drawSlowly(2000).map((s) => !s.hidden && s.on);
    expect(seen.slice(0, 4)).toEqual([false, false, false, false]);
    expect(seen.slice(5)).not.toContain(false);
    veil.end(turn);
    expect(state().now).toBe('100');
    const after = drawSlowly(1000);
    expect(after.slice(10).filter((s) => !s.hidden || s.on)).toEqual([]);
  });

  it('the first build\'s card stays to its end, and goes with the full bar and fade after it', () => {
    const turn = veil.begin('Fern', true);
    veil.step(0.8);
    expect(drawSlowly(1200).every((s) => !s.hidden && s.on)).toBe(true);
    veil.drawn();
    veil.end(turn);
    const after = drawSlowly(1200);
    expect(after[0]).toEqual({ hidden: false, on: true, now: '100' });
    expect(after.slice(10).filter((s) => !s.hidden || s.on)).toEqual([]);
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
        if (i === 0) veil.end(turn);
        seen.push(state());
        perf += 700;
      }
      // the built shop's first frame ends the build with the full bar, the next starts the fade, the third hides the card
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
