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
  /** Drawn meshes beside the body (a phone, a crown, a basket in hand) of all shoppers but the first. */
  carried: number;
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
      // what a shopper draws beside its body: its visible meshes less the body
      const drawnMeshes = (root: (typeof agents)[number]['root']): number => {
        let n = 0;
        root.traverseVisible((o) => {
          if ((o as { isMesh?: boolean }).isMesh) n++;
        });
        return n;
      };
      const carried = agents.slice(1).reduce((sum, a) => sum + Math.max(0, drawnMeshes(a.root) - 1), 0);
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
        carried,
      };
    });
    console.log('draw calls', JSON.stringify(counts));
    expect(errors).toEqual([]);
    expect(counts.shoppers).toBeGreaterThanOrEqual(10);
    // the body twice (colour and shadow), one call for each phone, crown or basket in hand
    const perShopper = (counts.all - counts.one - counts.carried) / (counts.shoppers - 1);
    expect(perShopper).toBeLessThanOrEqual(2.2);
    // the first shopper also brings the shared ground shadows' one call
    expect(counts.one - counts.none).toBeLessThanOrEqual(5);
  }, 400000);
});
