// What each shopper adds to a frame's draw calls, over every pass (shadow map
// included), counted on the development page in headless Chromium's WebGL2.
// Shoppers are taken out of the scene to count the frame with none, one and
// all of them; a figure should cost its body in the colour and shadow passes
// and little else.
import { describe, expect, it } from 'vitest';
import type { ShopScene } from '../../../web/scene/shop-scene';
import { devBrowser, openDevPage } from '../support/dev-page';

const dev = devBrowser();

type SceneWindow = Window & { sceneReport?: unknown; scene: ShopScene };

interface Counts {
  shoppers: number;
  none: number;
  one: number;
  all: number;
  /** Shoppers with a crown or a phone among them. */
  vip: number;
  mobile: number;
  /** Crowns, phones and baskets or bags in hand, of every shopper but the first. */
  extras: number;
}

describe('draw calls per shopper', () => {
  it('a shopper costs about its body in the colour and shadow passes', async () => {
    const { page, errors } = await openDevPage(dev.browser, dev.folder, 'scene.html?keep=24&busy=24&ff=30&live=0&settle=0', 960, 600);
    await page.waitForFunction(() => {
      const w = window as unknown as SceneWindow;
      return w.sceneReport && w.scene.loading.el.hidden;
    }, undefined, { timeout: 240000, polling: 1000 });
    const counts = await page.evaluate((): Counts => {
      const { scene } = window as unknown as SceneWindow;
      scene.loop.stop();
      const gl = scene.renderer as unknown as { info: { autoReset: boolean; reset(): void; render: { calls: number } }; shadowMap: { needsUpdate: boolean } };
      const agents = [...scene.people.values()];
      const parents = agents.map((a) => a.root.parent);
      const callsWith = (n: number) => {
        agents.forEach((a, i) => (i < n ? parents[i]?.add(a.root) : a.root.removeFromParent()));
        gl.shadowMap.needsUpdate = true;
        gl.info.autoReset = false;
        gl.info.reset();
        scene.draw();
        return gl.info.render.calls;
      };
      const none = callsWith(0);
      const one = callsWith(1);
      const all = callsWith(agents.length);
      return {
        shoppers: agents.length,
        none,
        one,
        all,
        vip: agents.filter((a) => a.visitor.vip).length,
        mobile: agents.filter((a) => a.visitor.device === 'mobile').length,
        extras: agents.slice(1).reduce((n, a) => n + (a.visitor.vip ? 1 : 0) + (a.visitor.device === 'mobile' ? 1 : 0)
          + (a.figure.basket?.visible ? 1 : 0) + (a.figure.bag.visible ? 1 : 0), 0),
      };
    });
    console.log('draw calls', JSON.stringify(counts));
    expect(errors).toEqual([]);
    expect(counts.shoppers).toBeGreaterThanOrEqual(10);
    // the body twice (colour and shadow), one call for a phone, a crown or a basket in hand
    // (which of them the crowd carries depends on how far its visits got, so they are counted)
    const perShopper = (counts.all - counts.one) / (counts.shoppers - 1);
    expect(perShopper).toBeLessThanOrEqual(Math.max(3.2, 2.2 + counts.extras / (counts.shoppers - 1)));
    // the first shopper also brings the shared ground shadows' one call
    expect(counts.one - counts.none).toBeLessThanOrEqual(5);
  }, 400000);
});
