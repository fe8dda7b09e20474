// The toolkit in a real WebGL2 context: every patched material compiles, and
// the shop corner reads by day and by night (screenshots under build/screenshots).
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openFixturePage } from '../support/fixture-page';
import type { Drawn, ViewName } from './fixtures/scene';
import { shotsDir as shots } from '../support/built-page';

const here = dirname(fileURLToPath(import.meta.url));

let browser: Browser;
let page: Page;
let problems: string[] = [];

beforeAll(async () => {
  // software WebGL: prefiltering the environment takes a while
  ({ browser, page, problems } = await openFixturePage(join(here, 'fixtures', 'scene.ts'), 'drawShop', 150000));
  mkdirSync(shots, { recursive: true });
}, 180000);

afterAll(async () => { await browser?.close(); });

const draw = (night: number, view: ViewName = 'shop') =>
  page.evaluate(([n, v]) => (window as unknown as { drawShop(n: number, v: ViewName): Drawn }).drawShop(n, v),
    [night, view] as const);

describe('toolkit in WebGL2', () => {
  it('draws the day and the night without shader or page errors', async () => {
    const day = await draw(0);
    await page.locator('#view').screenshot({ path: join(shots, 'toolkit-day.png') });
    const night = await draw(1);
    await page.locator('#view').screenshot({ path: join(shots, 'toolkit-night.png') });
    const dusk = await draw(0.5);
    await page.locator('#view').screenshot({ path: join(shots, 'toolkit-dusk.png') });
    expect(problems).toEqual([]);
    for (const d of [day, night, dusk]) {
      expect(d.errors).toEqual([]);
      // a drawn scene, not a flat background
      expect(d.colours).toBeGreaterThan(500);
    }
    // cloth, window glow, glass glow, textured and plain materials each have a program
    expect(day.programs).toBeGreaterThanOrEqual(6);
    expect(night.meanLuma).toBeLessThan(day.meanLuma * 0.8);
    expect(dusk.meanLuma).toBeLessThan(day.meanLuma);
    expect(dusk.meanLuma).toBeGreaterThan(night.meanLuma);
  }, 240000);

  it('shows the textures, signs and lamps up close', async () => {
    for (const [night, name] of [[0, 'day'], [1, 'night']] as const) {
      const close = await draw(night, 'close');
      await page.locator('#view').screenshot({ path: join(shots, `toolkit-close-${name}.png`) });
      expect(close.errors).toEqual([]);
      expect(close.colours).toBeGreaterThan(500);
    }
    expect(problems).toEqual([]);
  }, 240000);
});
