// The render levels on a real WebGL2 renderer (headless Chromium): shadow
// code follows the shadow maps at every level change, redrawn canvases are
// uploaded once per change, and the map-painted glow reads its texture once.
import type { Browser, Page } from 'playwright-core';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openFixturePage } from '../support/fixture-page';
import type { LevelRow } from './fixtures/render-levels';

const here = dirname(fileURLToPath(import.meta.url));
let browser: Browser;
let page: Page;
let problems: string[] = [];

interface Fixture {
  levels(order: number[]): LevelRow[];
  uploads(frames: number, changeAt: number[]): number;
  glow(): { maxDiff: number; differing: number; oneReadSamplers: string[]; twoReadSamplers: string[] };
  errors: string[];
}

const call = <T>(fn: (f: Fixture) => T): Promise<T> =>
  page.evaluate(`(${fn.toString()})(window.renderLevels)`) as Promise<T>;

beforeAll(async () => {
  ({ browser, page, problems } = await openFixturePage(join(here, 'fixtures', 'render-levels.ts'), 'renderLevels', 120000));
}, 150000);
afterAll(async () => { await browser?.close(); });

describe('render levels in WebGL2', () => {
  it('after each level change no lit program keeps shadow code while the maps are off, and none lacks it while on', async () => {
    const rows = await call((f) => f.levels([0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 0]));
    for (const r of rows) {
      expect({ level: r.level, withShadows: r.withShadows }).toEqual({ level: r.level, withShadows: r.shadowMaps ? r.lit : 0 });
      expect(r.unlitWithShadows).toBe(0);
    }
    expect(await call((f) => f.errors)).toEqual([]);
    expect(problems).toEqual([]);
  }, 120000);

  it.each([
    // frames drawn, frames whose drawing changed, uploads: the first one and one per later change
    [30, [], 1],
    [30, [0], 1],
    [30, [5, 15], 3],
    [30, [0, 10, 20], 3],
  ])('a redrawn canvas over %i frames with changes at %j is uploaded %i times', async (frames, changes, want) => {
    const got = await page.evaluate(([n, at]) =>
      (window as unknown as { renderLevels: Fixture }).renderLevels.uploads(n as number, at as number[]), [frames, changes] as const);
    expect(got).toBe(want);
  }, 60000);

  it('the map-painted glow looks the same with one texture read as with two', async () => {
    const g = await call((f) => f.glow());
    expect(g.maxDiff).toBeLessThanOrEqual(1);
    expect(g.oneReadSamplers).toEqual(['map']);
    expect([...g.twoReadSamplers].sort()).toEqual(['emissiveMap', 'map']);
    expect(problems).toEqual([]);
  }, 60000);
});
