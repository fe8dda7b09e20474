// Each look's models drawn in a grid in headless Chromium, as a picture to
// judge by eye (build/screenshots/models-<look>.png); every model must load
// and show in its cell.
import { build } from 'esbuild';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser } from 'playwright-core';
import { launch } from '../support/chromium';
import { fixtureHeight, heroHeight, modelSpec } from '../../../web/toolkit/catalogue';
import { DECORATIONS, SPARE, STORE_TYPES_WITH_MODELS, VILLAGE_DECORATIONS } from './support/keys';
import { removeMade, root, runMaker, type Made } from './support/made';

vi.setConfig({ testTimeout: 300_000, hookTimeout: 300_000 });

let made: Made | undefined;
let browser: Browser | undefined;
let script = '';

beforeAll(async () => {
  made = runMaker();
  const bundled = await build({
    entryPoints: [join(root, 'tests/web/models/support/grid-page.ts')],
    bundle: true, write: false, format: 'esm', target: ['es2022'], logLevel: 'warning',
  });
  script = bundled.outputFiles[0].text;
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
  removeMade(made);
});

type Look = 'soft-clay' | 'village';

/** Draws the named models of a look in a grid, checks each loaded and shows, and keeps the picture. */
async function shoot(look: Look, names: string[], picture: string, heights: Record<string, number> = {}, columns = 8): Promise<void> {
  const rows = Math.ceil(names.length / columns);
  const page = await browser!.newPage({ viewport: { width: 200 * columns, height: 200 * rows } });
  try {
    await page.route('http://models.test/**', async (route) => {
      const path = new URL(route.request().url()).pathname;
      if (path === '/') return route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body>' });
      if (path === '/grid.js') return route.fulfill({ contentType: 'text/javascript', body: script });
      return route.fulfill({ body: readFileSync(join(made!.out, path)) });
    });
    await page.goto('http://models.test/');
    await page.addScriptTag({ url: '/grid.js', type: 'module' });
    await page.waitForFunction(() => 'drawGrid' in window);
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
    mkdirSync(join(root, 'build', 'screenshots'), { recursive: true });
    await page.locator('canvas').screenshot({ path: join(root, 'build', 'screenshots', picture) });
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
});
