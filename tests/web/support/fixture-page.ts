// A test page in headless Chromium: one fixture script bundled by esbuild and
// served with a bare page holding a 960 × 600 canvas `#view`. Console errors
// and warnings and page errors are gathered in `problems`.
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { launch } from './chromium';

const page = join(dirname(fileURLToPath(import.meta.url)), 'fixture-page.html');

export interface FixturePage {
  browser: Browser;
  page: Page;
  problems: string[];
}

/** Opens the fixture and waits until it has set `global` on the window. */
export async function openFixturePage(entry: string, global: string, timeout = 60000): Promise<FixturePage> {
  const bundle = await build({ entryPoints: [entry], bundle: true, write: false, format: 'esm', logLevel: 'silent' });
  const script = bundle.outputFiles[0].text;
  const browser = await launch();
  const p = await browser.newPage({ viewport: { width: 960, height: 600 } });
  const problems: string[] = [];
  p.on('console', (m) => {
    // SwiftShader's performance notes (a stall on read-back) are no fault of the page
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('GL Driver Message (OpenGL, Performance')) {
      problems.push(m.text());
    }
  });
  p.on('pageerror', (e) => problems.push(String(e)));
  await p.route('http://pf.test/**', (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/fixture.js') return route.fulfill({ contentType: 'text/javascript', body: script });
    if (path === '/') return route.fulfill({ contentType: 'text/html', body: readFileSync(page) });
    return route.fulfill({ status: 404, body: '' });
  });
  await p.goto('http://pf.test/');
  await p.waitForFunction((name) => name in window, global, { timeout });
  return { browser, page: p, problems };
}
