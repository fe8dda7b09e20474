// The counter fixtures, the screens and the street furniture in a real WebGL2
// context, in both looks by day and by night (screenshots under build/screenshots).
import { build } from 'esbuild';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LookId } from '../../../web/data/types';
import { launch } from '../support/chromium';
import type { FixturesDrawn } from './fixtures/fixtures-scene';

const here = dirname(fileURLToPath(import.meta.url));
const shots = join(here, '..', '..', '..', 'build', 'screenshots');

let browser: Browser;
let page: Page;
const problems: string[] = [];

beforeAll(async () => {
  const bundle = await build({
    entryPoints: [join(here, 'fixtures', 'fixtures-scene.ts')],
    bundle: true,
    write: false,
    format: 'esm',
    logLevel: 'silent',
  });
  const script = bundle.outputFiles[0]!.text;
  browser = await launch();
  page = await browser.newPage({ viewport: { width: 960, height: 600 } });
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('GL Driver Message')) problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.route('http://pf.test/**', (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/scene.js') return route.fulfill({ contentType: 'text/javascript', body: script });
    if (path === '/') return route.fulfill({ contentType: 'text/html', body: readFileSync(join(here, 'fixtures', 'scene.html')) });
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto('http://pf.test/');
  await page.waitForFunction(() => 'drawFixtures' in window, undefined, { timeout: 150000 });
  mkdirSync(shots, { recursive: true });
}, 180000);

afterAll(async () => {
  await browser?.close();
});

describe('counter fixtures and street furniture in WebGL2', () => {
  it.each<[LookId, number]>([
    ['soft-clay', 0],
    ['village', 0],
    ['village', 1],
  ])('draw in the %s look at night %d without shader or page errors', async (look, night) => {
    const drawn = await page.evaluate(
      ([l, n]) => (window as unknown as { drawFixtures(l: string, n: number): FixturesDrawn }).drawFixtures(l, n),
      [look, night] as const,
    );
    await page.locator('#view').screenshot({ path: join(shots, `fixtures-${look}-${night ? 'night' : 'day'}.png`) });
    expect(drawn.errors).toEqual([]);
    expect(problems).toEqual([]);
    expect(drawn.covered).toBeGreaterThan(0.5);
  }, 120000);
});
