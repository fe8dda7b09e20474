// The built page skeleton in headless Chromium, served from the page folder
// with its own stylesheet (its script left out, so the bare skeleton shows):
// the top bar's app picture and count pictures load from the embedded
// files at their own sizes and show whole inside the window, in the main
// view and the small one. Screenshots go to build/screenshots/.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join, normalize } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch } from '../support/chromium';
import { pageDir, shotsDir as shots } from '../support/built-page';
import { contentTypeOf } from '../support/built-page-context';

// Decoding and drawing every picture, or a browser, takes long on a busy machine.
vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

const ORIGIN = 'http://pictures.pf.test';

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

interface Shown {
  src: string;
  natural: [number, number];
  box: [number, number, number, number];
}

async function shownPictures(view: 'main' | 'mini', width: number, height: number, selector: string): Promise<Shown[]> {
  const page = await browser.newPage({ viewport: { width, height } });
  await page.route(`${ORIGIN}/**`, async (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    if (path.endsWith('.js')) return route.fulfill({ status: 200, body: '', contentType: 'text/javascript' });
    const file = normalize(join(pageDir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(pageDir) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
    return route.fulfill({ status: 200, body: readFileSync(file), contentType: contentTypeOf(file) });
  });
  await page.goto(`${ORIGIN}/`, { waitUntil: 'load' });
  await page.evaluate((cls) => document.body.classList.add(cls), view);
  await page.waitForFunction((sel) => [...document.querySelectorAll<HTMLImageElement>(sel)].every((i) => i.complete), selector);
  const shown = await page.evaluate((sel) => [...document.querySelectorAll<HTMLImageElement>(sel)]
    .filter((i) => i.getClientRects().length > 0)
    .map((i) => {
      const r = i.getBoundingClientRect();
      return { src: i.getAttribute('src') ?? '', natural: [i.naturalWidth, i.naturalHeight], box: [r.left, r.top, r.right, r.bottom] };
    }), selector) as Shown[];
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `pictures-top-bar-${view}.png`) });
  await page.close();
  return shown;
}

const SIZES: Record<string, [number, number]> = {
  '/icons/app.png': [256, 256],
  '/icons/stat-visitors.png': [67, 50],
  '/icons/stat-carts.png': [60, 52],
  '/icons/stat-orders.png': [64, 61],
  '/icons/stat-revenue.png': [128, 128],
};

describe('the skeleton shows its pictures', () => {
  it.each([
    ['main', 1280, 800, ['/icons/app.png', '/icons/stat-visitors.png', '/icons/stat-carts.png', '/icons/stat-orders.png', '/icons/stat-revenue.png']],
    ['mini', 360, 560, ['/icons/stat-visitors.png', '/icons/stat-orders.png', '/icons/stat-revenue.png']],
  ] as const)('in the %s view', async (view, width, height, expected) => {
    const selector = view === 'main' ? 'header.top img' : '.mini-stats img';
    const shown = await shownPictures(view, width, height, selector);
    const bySrc = new Map(shown.map((s) => [s.src, s]));
    for (const src of expected) {
      const s = bySrc.get(src);
      expect(s, `${src} is shown`).toBeDefined();
      expect(s!.natural, src).toEqual(SIZES[src]);
      const [l, t, r, b] = s!.box;
      expect(r - l, src).toBeGreaterThan(8);
      expect(b - t, src).toBeGreaterThan(8);
      expect(l >= 0 && t >= 0 && r <= width && b <= height, `${src} inside the window`).toBe(true);
    }
  });
});
