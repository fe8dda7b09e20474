// The running shop scene on the development page in headless Chromium's
// WebGL2: a crowd held in, first in the soft-clay look, then carried over into
// the village look, and the first shoppers of a demo feed walking in.
// Pictures go to build/screenshots/scene-*.png; the test checks the scene
// drew, the veil went, and every shopper shown stands inside the window.
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { ScenePageReport } from '../../../web/dev/scene';
import { devBrowser, openDevPage, shots, type DevPage } from '../support/dev-page';
import type { ShopScene } from '../../../web/scene/shop-scene';

const WIDTH = 960;
const HEIGHT = 600;

const dev = devBrowser();

type SceneWindow = Window & { sceneReport?: ScenePageReport; sceneNow(): ScenePageReport; scene: ShopScene };

interface Look {
  report: ScenePageReport;
  veilHidden: boolean;
  canvas: { width: number; height: number };
}

/** The report as the scene stands, the veil, the canvas, and a picture taken with the frame loop held still. */
async function look(page: Page, file: string): Promise<Look> {
  const seen = await page.evaluate(() => {
    const w = window as unknown as SceneWindow;
    const r = document.querySelector('#stage canvas')!.getBoundingClientRect();
    // a still frame: software drawing is too slow to take a picture while the loop runs
    w.scene.loop.stop();
    w.scene.draw();
    return {
      report: w.sceneNow(),
      veilHidden: (document.querySelector('.loading-veil') as HTMLElement).hidden === true,
      canvas: { width: r.width, height: r.height },
    };
  });
  await page.screenshot({ path: join(shots, file), timeout: 120000 });
  await page.evaluate(() => (window as unknown as SceneWindow).scene.loop.start());
  return seen;
}

async function open(query: string): Promise<DevPage> {
  const opened = await openDevPage(dev.browser, dev.folder, `scene.html?${query}`, WIDTH, HEIGHT);
  // the report, and the veil's fade-out over
  await opened.page.waitForFunction(() => {
    const w = window as unknown as SceneWindow;
    return w.sceneReport && w.scene.loading.el.hidden;
  }, undefined, { timeout: 240000, polling: 1000 });
  return opened;
}

/** Between `least` and `most` shoppers, every one drawn and inside the window. */
function expectShoppersShown(seen: Look, least: number, most: number): void {
  expect(seen.report.ok, seen.report.error).toBe(true);
  expect(seen.veilHidden).toBe(true);
  expect(seen.canvas).toEqual({ width: WIDTH, height: HEIGHT });
  expect(seen.report.calls).toBeGreaterThan(20);
  expect(seen.report.shoppers).toBeGreaterThanOrEqual(least);
  expect(seen.report.shoppers).toBeLessThanOrEqual(most);
  // every shopper on the shop floor is drawn, and inside the window
  expect(seen.report.visible).toBe(seen.report.shoppers);
  expect(seen.report.onScreen).toHaveLength(seen.report.shoppers);
}

describe('shop scene development page', () => {
  it('a crowd in the soft-clay shop carries over into the village look', async () => {
    const { page, errors } = await open('look=soft-clay&keep=10&ff=40&settle=1&live=0');
    try {
      const clay = await look(page, 'scene-soft-clay.png');
      // window shoppers may have walked off again since the run-through
      expectShoppersShown(clay, 6, 10);
      expect(clay.report.skinned).toBe(clay.report.shoppers);
      expect(clay.report.figureTriangles).toBeLessThanOrEqual(900);
      const ids = await page.evaluate(() => [...(window as unknown as SceneWindow).scene.people.keys()]);
      // the build's own end, then the veil's fade-out: `ready` stays true through a rebuild
      await page.evaluate(() => {
        const w = window as unknown as SceneWindow & { villageBuilt?: boolean };
        void w.scene.build('village').then(() => (w.villageBuilt = true));
      });
      await page.waitForFunction(() => {
        const w = window as unknown as SceneWindow & { villageBuilt?: boolean };
        return w.villageBuilt === true && w.scene.loading.el.hidden;
      }, undefined, { timeout: 240000, polling: 1000 });
      const village = await look(page, 'scene-village.png');
      expectShoppersShown(village, 6, 10);
      // the same visitors on new figures, none new with the feed stopped
      const after = await page.evaluate(() => [...(window as unknown as SceneWindow).scene.people.keys()]);
      expect(after.every((id) => ids.includes(id))).toBe(true);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  }, 600000);

  it('the first shoppers of the feed walk in at the door', async () => {
    const { page, errors } = await open('look=soft-clay&busy=9&ff=2&settle=0');
    try {
      const seen = await look(page, 'scene-walking-in.png');
      expect(seen.report.ok, seen.report.error).toBe(true);
      expect(seen.report.shoppers).toBeGreaterThanOrEqual(1);
      expect(seen.report.onScreen.length).toBe(seen.report.visible);
      // they came in from the pavement by the door: inside the shop or on the door's side
      for (const [x, z] of seen.report.places) {
        expect(x).toBeGreaterThanOrEqual(-4);
        expect(x).toBeLessThanOrEqual(14);
        expect(z).toBeGreaterThanOrEqual(0);
        expect(z).toBeLessThanOrEqual(11);
      }
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  }, 400000);
});
