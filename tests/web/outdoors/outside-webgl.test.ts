// The outdoor ground and walking shoppers in a real WebGL2 context, both
// looks (screenshots under build/screenshots).
import { build } from 'esbuild';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LookId } from '../../../web/data/types';
import { launch } from '../support/chromium';
import type { Drawn } from './fixtures/outside';

const here = dirname(fileURLToPath(import.meta.url));
const shots = join(here, '..', '..', '..', 'build', 'screenshots');

let browser: Browser;
let page: Page;
const problems: string[] = [];

beforeAll(async () => {
  const bundle = await build({
    entryPoints: [join(here, 'fixtures', 'outside.ts')], bundle: true, write: false, format: 'esm', logLevel: 'silent',
  });
  const script = bundle.outputFiles[0].text;
  browser = await launch();
  page = await browser.newPage({ viewport: { width: 960, height: 600 } });
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('GL Driver Message (OpenGL, Performance')) {
      problems.push(m.text());
    }
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.route('http://pf.test/**', (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/outside.js') return route.fulfill({ contentType: 'text/javascript', body: script });
    if (path === '/') return route.fulfill({ contentType: 'text/html', body: readFileSync(join(here, 'fixtures', 'outside.html')) });
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto('http://pf.test/');
  await page.waitForFunction(() => 'drawOutside' in window, undefined, { timeout: 60000 });
  mkdirSync(shots, { recursive: true });
}, 90000);

afterAll(async () => {
  await browser?.close();
});

describe('outside in WebGL2', () => {
  it.each(['soft-clay', 'village'] as LookId[])('%s: the ground and the shoppers walking in show', async (look) => {
    const drawn = await page.evaluate(
      ([l, s]) => (window as unknown as { drawOutside(l: LookId, s: number): Drawn }).drawOutside(l, s),
      [look, 3.2] as const,
    );
    await page.locator('#view').screenshot({ path: join(shots, `outside-${look}.png`) });
    expect(problems).toEqual([]);
    expect(drawn.errors).toEqual([]);
    expect(drawn.colours).toBeGreaterThan(300);
    for (const [x, y] of drawn.heads) {
      expect(x).toBeGreaterThan(0);
      expect(x).toBeLessThan(960);
      expect(y).toBeGreaterThan(0);
      expect(y).toBeLessThan(600);
    }
  }, 120000);
});
