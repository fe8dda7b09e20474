// The development shop page in headless Chromium: whole shops of both looks,
// a few store types and sizes, day and night, with and without models. Each
// picture goes to build/screenshots/ to be looked at; the test checks the shop
// drew, whole, inside the window, with its pieces, within its draw-call budget.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ShopPageReport } from '../../../web/dev/shop';
import { launch } from '../support/chromium';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const shots = join(root, 'build', 'screenshots');
const pageFolder = join(root, 'build', 'page');
const WIDTH = 1440;
const HEIGHT = 900;
const ORIGIN = 'http://shop.pennyfold.test';
const TYPES: Record<string, string> = {
  '.html': 'text/html', '.js': 'text/javascript', '.png': 'image/png', '.glb': 'model/gltf-binary',
  '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.json': 'application/json', '.css': 'text/css',
};

let browser: Browser;
let devFolder: string;

beforeAll(async () => {
  const { buildDevPages } = (await import(join(root, 'tools', 'build-dev.mjs'))) as { buildDevPages: () => Promise<string> };
  devFolder = await buildDevPages();
  browser = await launch();
  mkdirSync(shots, { recursive: true });
}, 200000);

afterAll(async () => {
  await browser?.close();
});

async function shoot(query: string, file: string): Promise<{ report: ShopPageReport; errors: string[] }> {
  const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().includes('GL Driver Message') && !m.text().includes('Failed to load resource')) {
      errors.push(m.text());
    }
  });
  // the dev folder first, then the built page folder for fonts, icons and models
  await page.route(`${ORIGIN}/**`, async (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    const candidates = path.startsWith('/dev/') ? [join(devFolder, path.slice(5))] : [join(pageFolder, path)];
    const found = candidates.find((p) => !p.includes('..') && existsSync(p));
    if (!found) return route.fulfill({ status: 404, body: '' });
    return route.fulfill({ status: 200, body: readFileSync(found), contentType: TYPES[extname(found)] ?? 'application/octet-stream' });
  });
  await page.goto(`${ORIGIN}/dev/shop.html?${query}`, { waitUntil: 'commit', timeout: 60000 });
  await page.waitForFunction(() => (window as unknown as { shopReport?: unknown }).shopReport, undefined, { timeout: 150000 });
  const report = await page.evaluate(() => (window as unknown as { shopReport: ShopPageReport }).shopReport);
  await page.screenshot({ path: join(shots, file) });
  await page.close();
  return { report, errors };
}

// both looks, three store types, day and night, with and without models, two floor sizes
const CASES: [look: string, type: string, hour: number, models: boolean, size: string][] = [
  ['soft-clay', 'fashion', 12, false, ''],
  ['soft-clay', 'beauty', 22, true, ''],
  ['soft-clay', 'toys', 12, true, '&w=16&d=12'],
  ['village', 'fashion', 12, true, ''],
  ['village', 'beauty', 22, false, ''],
  ['village', 'fashion', 22, true, '&w=16&d=12'],
];

// Draw calls of the colour pass and of the shadow maps, with a little room above what the shop takes now.
const COLOUR_CALLS = 110;
const SHADOW_CALLS = 55;
const SOFT_CLAY_ONLY = ['feature-table', 'sample-bench', 'sold-out'];

describe('shop development page', () => {
  it.each(CASES)('%s %s at %i h, models %s %s', async (look, type, hour, models, size) => {
    const file = `shop-${look}-${type}-${hour < 18 ? 'day' : 'night'}${models ? '-models' : ''}${size ? '-large' : ''}.png`;
    const { report, errors } = await shoot(`look=${look}&type=${type}&hour=${hour}&models=${models ? 1 : 0}${size}`, file);
    console.info(`${file}: ${report.colourCalls} colour and ${report.shadowCalls} shadow draws, ${report.triangles} triangles (${report.casterTriangles} casting)`);
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    const [left, top, right, bottom] = report.screen;
    expect(left).toBeGreaterThanOrEqual(0);
    expect(top).toBeGreaterThanOrEqual(0);
    expect(right).toBeLessThanOrEqual(WIDTH);
    expect(bottom).toBeLessThanOrEqual(HEIGHT);
    expect(right - left).toBeGreaterThan(WIDTH * 0.6);
    expect(report.sign).toBe('name');
    // the counter with its till, the door's two leaves and the shop's pieces are there
    expect(report.pieces).toContain('counter');
    expect(report.till).toBe(true);
    expect(report.door).toBe(2);
    expect(report.pieces.length).toBeGreaterThanOrEqual(20);
    if (look === 'soft-clay') expect(report.pieces.filter((p) => SOFT_CLAY_ONLY.includes(p))).toEqual([]);
    expect(report.things).toBeGreaterThan(20);
    expect(report.colourCalls).toBeLessThanOrEqual(COLOUR_CALLS);
    expect(report.shadowCalls).toBeLessThanOrEqual(SHADOW_CALLS);
    expect(report.triangles).toBeLessThan(60000);
  }, 200000);

  it('shows the upper floor over a larger shop', async () => {
    const { report, errors } = await shoot('look=village&type=toys&w=16&d=12&hour=17&upstairs=1', 'shop-village-toys-upstairs.png');
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    expect(report.screen[2]).toBeLessThanOrEqual(WIDTH);
  }, 200000);
});
