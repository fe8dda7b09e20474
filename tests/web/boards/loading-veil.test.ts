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

  it('shows the first build at once, fading in on the next frame', () => {
    const turn = veil.begin('Fern & Co', true);
    expect(turn).toBe(1);
    expect(state()).toEqual({ hidden: false, on: false, now: '0' });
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
});
