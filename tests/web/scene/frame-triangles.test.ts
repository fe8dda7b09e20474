// What a whole frame of the busy shop draws, over every pass (the town with
// its folk, the shop with its shadow maps), counted on the development page in
// headless Chromium's WebGL2 as the self-test line counts it: the town is
// drawn once a frame, only its squares in view, and each look stays within
// its aim of triangles and calls.
import { describe, expect, it } from 'vitest';
import type { ShopScene } from '../../../web/scene/shop-scene';
import { devBrowser, openDevPage } from '../support/dev-page';

const dev = devBrowser();

type SceneWindow = Window & { sceneReport?: unknown; scene: ShopScene };

// Soft clay's whole town is about 384 k triangles, the village's 51 k and its house models 43 k;
// the squares of it out of view are left out. The calls leave room for a fuller shop (about two a shopper).
const AIMS: [look: string, triangles: number, calls: number][] = [
  ['soft-clay', 400_000, 280],
  ['village', 120_000, 260],
];

describe('a frame over all its passes', () => {
  it.each(AIMS)('%s within %i triangles and %i calls, the town drawn once', async (look, triangles, calls) => {
    const { page, errors } = await openDevPage(dev.browser, dev.folder, `scene.html?look=${look}&keep=24&busy=24&ff=30&live=0&settle=0`, 1440, 900);
    await page.waitForFunction(() => {
      const w = window as unknown as SceneWindow;
      // the town comes in once its houses are loaded, after the shop is shown
      return w.sceneReport && w.scene.loading.el.hidden && w.scene.backdrop;
    }, undefined, { timeout: 240000, polling: 1000 });
    const frame = await page.evaluate(() => {
      const { scene } = window as unknown as SceneWindow;
      scene.loop.stop();
      const gl = scene.renderer as unknown as { render: (s: { name: string }, c: unknown) => void; shadowMap: { needsUpdate: boolean } };
      let townPasses = 0;
      const render = gl.render.bind(gl);
      gl.render = (s, c) => {
        if (s.name === 'town') townPasses++;
        render(s, c);
      };
      gl.shadowMap.needsUpdate = true;
      scene.draw();
      return { ...scene.counts.frame, townPasses, shoppers: scene.people.size };
    });
    console.info(`${look}: ${frame.triangles} triangles in ${frame.calls} calls, ${frame.shoppers} shoppers`);
    expect(errors).toEqual([]);
    expect(frame.shoppers).toBeGreaterThanOrEqual(10);
    expect(frame.townPasses).toBe(1);
    expect(frame.triangles).toBeLessThanOrEqual(triangles);
    expect(frame.calls).toBeLessThanOrEqual(calls);
  }, 400000);
});
