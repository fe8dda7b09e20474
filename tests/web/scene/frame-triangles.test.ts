// What a whole frame of the busy shop draws, over every pass (the town with
// its folk, the shop with its shadow maps), counted on the development page in
// headless Chromium's WebGL2 as the self-test line counts it: the town is
// drawn once a frame, only its squares in view, and each look stays within
// its aim of triangles and calls. The shadow maps of a still shop are not
// drawn again until something that casts moves.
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
  it.each(AIMS)('%s within %i triangles and %i calls, the town drawn once a frame, the maps only on a change', async (look, triangles, calls) => {
    const { page, errors } = await openDevPage(dev.browser, dev.folder, `scene.html?look=${look}&keep=24&busy=24&ff=30&live=0&settle=0`, 1440, 900);
    await page.waitForFunction(() => {
      const w = window as unknown as SceneWindow;
      // the town comes in once its houses are loaded, after the shop is shown
      return w.sceneReport && w.scene.loading.el.hidden && w.scene.backdrop;
    }, undefined, { timeout: 240000, polling: 1000 });
    const frame = await page.evaluate(() => {
      const { scene } = window as unknown as SceneWindow;
      scene.loop.stop();
      // the maps are on at this level (the page may have gone down a level while loading)
      scene.holdQuality = true;
      if (scene.quality > 1) scene.setQuality(1, false);
      const gl = scene.renderer as unknown as {
        render: (s: { name: string }, c: unknown) => void;
        shadowMap: { enabled: boolean; autoUpdate: boolean; needsUpdate: boolean; render: (lights: unknown[], ...rest: unknown[]) => void };
      };
      let townPasses = 0;
      const render = gl.render.bind(gl);
      gl.render = (s, c) => {
        if (s.name === 'town') townPasses++;
        render(s, c);
      };
      // the maps drawn, as the renderer decides it at each pass
      let mapDraws = 0;
      const maps = gl.shadowMap;
      const drawMaps = maps.render.bind(maps);
      maps.render = (lights, ...rest) => {
        if (maps.enabled && (maps.autoUpdate || maps.needsUpdate) && lights.length > 0) mapDraws++;
        drawMaps(lights, ...rest);
      };
      // frames of a still shop: the 500 ms advance walks nobody between them
      const still = (): number => {
        const before = mapDraws;
        scene.ready = true;
        scene.draw();
        scene.ready = false;
        return mapDraws - before;
      };
      scene.ready = false;
      gl.shadowMap.needsUpdate = true;
      const asked = still();
      const counted = { ...scene.counts.frame };
      const again = still() + still();
      // something that casts and moves as a whole (the shop's own pieces stand fixed)
      const casts = (root: typeof scene.scene): boolean => {
        let found = false;
        root.traverseVisible((o) => {
          found ||= o.castShadow && (o as { isMesh?: boolean }).isMesh === true;
        });
        return found;
      };
      const mover = scene.scene.children.find((o) => o.visible && o.matrixAutoUpdate && o.type !== 'DirectionalLight' && casts(o as typeof scene.scene));
      mover!.position.x += 0.3;
      const moved = still();
      scene.ready = true;
      return { ...counted, townPasses, shoppers: scene.people.size, maps: { asked, again, moved } };
    });
    console.info(`${look}: ${frame.triangles} triangles in ${frame.calls} calls, ${frame.shoppers} shoppers`);
    expect(errors).toEqual([]);
    expect(frame.shoppers).toBeGreaterThanOrEqual(10);
    expect(frame.townPasses).toBe(4);
    // the shadow maps are drawn when asked for and when a caster moves, not on every frame
    expect(frame.maps).toEqual({ asked: 1, again: 0, moved: 1 });
    expect(frame.triangles).toBeLessThanOrEqual(triangles);
    expect(frame.calls).toBeLessThanOrEqual(calls);
  }, 400000);
});
