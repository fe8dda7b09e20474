// Each look's models drawn in a grid in headless Chromium, as a picture to
// judge by eye (build/screenshots/models-<look>.png); every model must load
// and show in its cell.
import { build } from 'esbuild';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launch } from '../support/chromium';
import { fixtureHeight, heroHeight, modelSpec } from '../../../web/toolkit/catalogue';
import { DECORATIONS, SPARE, STORE_TYPES_WITH_MODELS, VILLAGE_DECORATIONS } from './support/keys';
import { root, type Made } from './support/made';
import { sharedSet } from './support/shared-set';
import { shotsDir } from '../support/built-page';

vi.setConfig({ testTimeout: 300_000, hookTimeout: 300_000 });

let made: Made | undefined;
let browser: Browser | undefined;
let script = '';

beforeAll(async () => {
  made = await sharedSet();
  const bundled = await build({
    entryPoints: [join(root, 'tests/web/models/support/grid-page.ts')],
    bundle: true, write: false, format: 'esm', target: ['es2022'], logLevel: 'warning',
  });
  script = bundled.outputFiles[0].text;
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

type Look = 'soft-clay' | 'village';

/** Opens the grid page on a made-up origin that serves the made models; a missing model answers the page, as the shell does. */
async function servePage(page: Page): Promise<void> {
  await page.route('http://models.test/**', async (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/grid.js') return route.fulfill({ contentType: 'text/javascript', body: script });
    const file = join(made!.out, path);
    if (path === '/' || !existsSync(file)) return route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body>' });
    return route.fulfill({ body: readFileSync(file) });
  });
  await page.goto('http://models.test/');
  await page.addScriptTag({ url: '/grid.js', type: 'module' });
  await page.waitForFunction(() => 'drawGrid' in window);
}

/** Draws the named models of a look in a grid, checks each loaded and shows, and keeps the picture. */
async function shoot(look: Look, names: string[], picture: string, heights: Record<string, number> = {}, columns = 8): Promise<void> {
  const rows = Math.ceil(names.length / columns);
  const page = await browser!.newPage({ viewport: { width: 200 * columns, height: 200 * rows } });
  try {
    await servePage(page);
    const loaded = await page.evaluate(
      ([l, n, hs, c]) => (window as unknown as { drawGrid: (l: string, n: string[], h: Record<string, number>, c: number) => Promise<boolean[]> }).drawGrid(l, n, hs, c),
      [look, names, heights, columns] as const,
    );
    expect(names.filter((_, i) => !loaded[i])).toEqual([]);
    // Every cell holds something other than the background.
    const blank = await page.evaluate(([count, cols]) => {
      const canvas = document.querySelector('canvas')!;
      const gl = canvas.getContext('webgl2')!;
      const out: number[] = [];
      const px = new Uint8Array(200 * 200 * 4);
      const rows = Math.ceil(count / cols);
      for (let i = 0; i < count; i++) {
        gl.readPixels((i % cols) * 200, (rows - 1 - Math.floor(i / cols)) * 200, 200, 200, gl.RGBA, gl.UNSIGNED_BYTE, px);
        let drawn = 0;
        for (let p = 0; p < px.length; p += 4) if (Math.abs(px[p] - 0xef) + Math.abs(px[p + 1] - 0xe7) + Math.abs(px[p + 2] - 0xdc) > 30) drawn++;
        if (drawn < 400) out.push(i);
      }
      return out;
    }, [names.length, columns] as const);
    expect(blank.map((i) => names[i])).toEqual([]);
    mkdirSync(shotsDir, { recursive: true });
    await page.locator('canvas').screenshot({ path: join(shotsDir, picture) });
  } finally {
    await page.close();
  }
}

describe.each(['soft-clay', 'village'] as const)('the %s models in a grid', (look) => {
  it('all load and show', async () => {
    const names = readdirSync(join(made!.out, 'models', look)).filter((f) => f.endsWith('.glb')).map((f) => f.slice(0, -4)).sort();
    await shoot(look, names, `models-${look}.png`);
  });

  it('the decorations load and show', async () => {
    const names = DECORATIONS.filter((n) => look === 'soft-clay' ? !VILLAGE_DECORATIONS.includes(n) : n !== 'flowers' && !SPARE.includes(n));
    await shoot(look, names, `models-decorations-${look}.png`);
  });

  it('every store type\'s bay, fixture and hero load and show, side by side', async () => {
    const names = STORE_TYPES_WITH_MODELS.flatMap((t) => ['bay', 'fixture', 'hero'].map((f) => `types/${t}/${f}`));
    const heights = Object.fromEntries(STORE_TYPES_WITH_MODELS.flatMap((t) => [
      [`types/${t}/bay`, modelSpec(look, 'shelves')!.h], [`types/${t}/fixture`, fixtureHeight(look, t)], [`types/${t}/hero`, heroHeight(look, t)],
    ]));
    await shoot(look, names, `models-types-${look}.png`, heights, 6);
  });

  it('every store type\'s bay, fixture and dressed table come from the model loader, and show', async () => {
    const page = await browser!.newPage({ viewport: { width: 1440, height: 1120 } });
    try {
      await servePage(page);
      const complete = await page.evaluate(
        ([l, t]) => (window as unknown as { drawTypeCorners: (l: string, t: readonly string[]) => Promise<boolean[]> }).drawTypeCorners(l, t),
        [look, STORE_TYPES_WITH_MODELS] as const,
      );
      expect(STORE_TYPES_WITH_MODELS.filter((_, i) => !complete[i])).toEqual([]);
      mkdirSync(shotsDir, { recursive: true });
      await page.locator('canvas').screenshot({ path: join(shotsDir, `models-type-corners-${look}.png`) });
    } finally {
      await page.close();
    }
  });
});
