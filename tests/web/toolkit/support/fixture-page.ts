// A fixture scene bundled with esbuild and served to headless Chromium on a
// made-up address; console errors and page errors are collected.
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { launch } from '../../support/chromium';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures');

export interface FixturePage {
  browser: Browser;
  page: Page;
  problems: string[];
}

/** Opens fixtures/scene.html running the bundled `entry` and waits for the page to set `ready` on window. */
export async function openFixturePage(entry: string, ready: string): Promise<FixturePage> {
  const bundle = await build({
    entryPoints: [join(fixtures, entry)],
    bundle: true,
    write: false,
    format: 'esm',
    logLevel: 'silent',
  });
  const script = bundle.outputFiles[0]!.text;
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 960, height: 600 } });
  const problems: string[] = [];
  page.on('console', (m) => {
    // SwiftShader's performance notes (a stall on read-back) are no fault of the page
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('GL Driver Message (OpenGL, Performance')) {
      problems.push(m.text());
    }
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.route('http://pf.test/**', (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/scene.js') return route.fulfill({ contentType: 'text/javascript', body: script });
    if (path === '/') return route.fulfill({ contentType: 'text/html', body: readFileSync(join(fixtures, 'scene.html')) });
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto('http://pf.test/');
  // software WebGL: prefiltering the environment takes a while
  await page.waitForFunction((name) => name in window, ready, { timeout: 150000 });
  return { browser, page, problems };
}
