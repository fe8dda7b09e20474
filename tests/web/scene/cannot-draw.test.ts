import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Window } from 'happy-dom';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { isBlankRenderer, makeBlankRenderer } from '../../../web/scene/blank-renderer';
import { CANNOT_DRAW_TITLE, showCannotDraw } from '../../../web/scene/cannot-draw';
import { RESTORE_WAIT_MS, WEBGL_RENDERER, watchLoss } from '../../../web/scene/scene-renderer';
import { ShopScene } from '../../../web/scene/shop-scene';
import { rig, stillPageSeams } from './scene-fakes';

let win: Window;
let doc: Document;
let restore: () => void = () => {};
const realDocument = globalThis.document;

beforeEach(() => {
  vi.useFakeTimers();
  restore = installSeams({ ...stillPageSeams(), clock: { now: () => 1_800_000_000_000, perf: () => 1000 }, storage: new MemoryStorage() });
  win = new Window();
  doc = win.document as unknown as Document;
  (globalThis as { document?: Document }).document = doc;
});

afterEach(async () => {
  (globalThis as { document?: Document }).document = realDocument;
  restore();
  vi.useRealTimers();
  await win.happyDOM.close();
});

describe('a page without WebGL', () => {
  it.each([
    ['the engine says why', 'EGL display has no WebGL 2', 'EGL display has no WebGL 2'],
    ['the engine says nothing', '', 'THREE.WebGLRenderer: Error creating WebGL context.'],
  ])('gets a blank renderer and the reason: %s', (_, engineSays, reason) => {
    const proto = (win as unknown as { HTMLCanvasElement: typeof HTMLCanvasElement }).HTMLCanvasElement.prototype;
    vi.spyOn(proto, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
      if (engineSays) {
        const e = new (win as unknown as { Event: typeof Event }).Event('webglcontextcreationerror') as Event & { statusMessage: string };
        e.statusMessage = engineSays;
        this.dispatchEvent(e);
      }
      return null;
    });
    const said: (string | null)[] = [];
    const renderer = WEBGL_RENDERER.make((r) => said.push(r));
    expect(said).toEqual([reason]);
    expect(isBlankRenderer(renderer)).toBe(true);
    renderer.setPixelRatio(2);
    renderer.setSize(300, 200);
    expect([renderer.domElement.width, renderer.domElement.height]).toEqual([600, 400]);
  });

  it('builds, steps and takes shoppers with the blank renderer', async () => {
    const r = rig();
    const canvas = r.stage.ownerDocument.createElement('canvas');
    const scene = new ShopScene(r.stage, { onActivity: vi.fn(), onSelect: vi.fn() }, {
      ...r.parts,
      renderer: { ...WEBGL_RENDERER, make: () => makeBlankRenderer(canvas) },
    });
    await vi.advanceTimersByTimeAsync(3000);
    expect(scene.ready).toBe(true);
    scene.step(0.05);
    scene.draw();
    expect(scene.renderer.info.render.calls).toBe(0);
    scene.dispose();
    await r.win.happyDOM.close();
  });
});

describe('the card in the shop\'s place', () => {
  it('shows the reason, marks the page for the shell, and goes when drawing comes back', () => {
    const stage = doc.createElement('div');
    doc.body.append(stage);
    showCannotDraw(stage, 'the drawing context was lost');
    showCannotDraw(stage, 'the drawing context was lost again');
    const cards = stage.querySelectorAll('.cannot-draw');
    expect(cards.length).toBe(1);
    expect(cards[0].textContent).toContain(CANNOT_DRAW_TITLE);
    expect(cards[0].textContent).toContain('the drawing context was lost again');
    expect(doc.documentElement.getAttribute('data-cannot-draw')).toBe('the drawing context was lost again');
    showCannotDraw(stage, null);
    expect(stage.querySelector('.cannot-draw')).toBeNull();
    expect(doc.documentElement.hasAttribute('data-cannot-draw')).toBe(false);
  });
});

describe('a lost context', () => {
  it.each([
    ['comes back in time', RESTORE_WAIT_MS - 100, [null]],
    ['stays lost', RESTORE_WAIT_MS + 100, ['the drawing context was lost and did not come back', null]],
  ])('%s', async (_, restoredAfter, expected) => {
    const canvas = doc.createElement('canvas');
    const said: (string | null)[] = [];
    watchLoss(canvas, (r) => said.push(r));
    const Ev = (win as unknown as { Event: typeof Event }).Event;
    canvas.dispatchEvent(new Ev('webglcontextlost'));
    await vi.advanceTimersByTimeAsync(restoredAfter);
    canvas.dispatchEvent(new Ev('webglcontextrestored'));
    expect(said).toEqual(expected);
  });
});
