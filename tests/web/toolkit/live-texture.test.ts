// Canvases redrawn while the shop runs: unmipmapped, and flagged for upload
// once per change of their drawing, however many frames pass.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { LinearFilter, type Texture } from 'three';
import { Displays } from '../../../web/boards/displays';
import { Screens } from '../../../web/floor/screens';
import { makeCanvasPanel, makePictureMesh } from '../../../web/toolkit/canvas-panel';
import { liveTexture, Redraw } from '../../../web/toolkit/live-texture';
import { Till } from '../../../web/toolkit/till';
import { useNodeCanvas } from './support/node-canvas';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  restore();
  displays.dispose();
  displays = new Displays();
});

const unmipmapped = (t: Texture) => [t.generateMipmaps, t.minFilter, t.anisotropy];

function tillOnCounter(): Till {
  const face = makeCanvasPanel(256, 154, new DisposableStore());
  liveTexture(face.tex);
  return new Till(face, makePictureMesh(0, 0, 0), 0.2, 0.3);
}

describe('live canvas textures', () => {
  it('screens that change have no mipmaps; the printed card keeps them', () => {
    const s = new Screens();
    for (const kind of ['cone', 'kiosk', 'banner']) s.add(kind, new DisposableStore());
    for (const screen of [s.kiosk!, s.search!, s.offer!]) expect(unmipmapped(screen.tex)).toEqual([false, LinearFilter, 1]);
    const card = new Screens().add('feature-table', new DisposableStore())!;
    expect((card.material as unknown as { map: Texture }).map.generateMipmaps).toBe(true);
    expect(unmipmapped(tillOnCounter().face.tex)).toEqual([false, LinearFilter, 1]);
  });

  it.each([
    // what changes, then how many uploads its frames and repeats asked for
    ['the 404 screen over 30 calm frames', (s: Screens) => {
      for (let f = 0; f < 30; f++) s.tick(1 + f / 30, true);
      return s.kiosk!.tex;
    }, 0],
    ['the 404 screen through a glitch window (one upload per glitch picture)', (s: Screens) => {
      for (let f = 0; f < 30; f++) s.tick(4.6 + f / 30, false);
      return s.kiosk!.tex;
    }, 5],
    ['the search screen told the same search three times', (s: Screens) => {
      for (let i = 0; i < 3; i++) s.setSearch('teapot', 4);
      return s.search!.tex;
    }, 1],
    ['the offer screen told two offers', (s: Screens) => {
      s.setOffer('10% off');
      s.setOffer('10% off');
      s.setOffer('Free delivery');
      return s.offer!.tex;
    }, 2],
  ])('%s', (_, run, uploads) => {
    const s = new Screens();
    for (const kind of ['cone', 'kiosk', 'banner']) s.add(kind, new DisposableStore());
    s.tick(0.5, true); // the first face, drawn on the first frame
    const before = new Map([s.kiosk!, s.search!, s.offer!].map((screen) => [screen.tex, screen.tex.version]));
    const tex = run(s);
    expect(tex.version - before.get(tex)!).toBe(uploads);
  });

  it('the till is uploaded once per shown total, not once per order told', () => {
    const till = tillOnCounter();
    const v0 = till.face.tex.version;
    for (let i = 0; i < 4; i++) till.show({ amount: '£24.00' });
    expect(till.face.tex.version - v0).toBe(1);
    till.show({ amount: '£9.50' });
    till.show(null);
    till.show(null);
    expect(till.face.tex.version - v0).toBe(3);
  });

  it('a redraw with a new key draws and flags; the same key does neither; forgetting draws again', () => {
    const tex = liveTexture(makeCanvasPanel(8, 8, new DisposableStore()).tex);
    const r = new Redraw(tex);
    let drawn = 0;
    const v0 = tex.version;
    expect([r.draw('a', () => drawn++), r.draw('a', () => drawn++), r.draw('b', () => drawn++)]).toEqual([true, false, true]);
    r.forget();
    expect(r.draw('b', () => drawn++)).toBe(true);
    expect([drawn, tex.version - v0]).toEqual([3, 3]);
  });
});
