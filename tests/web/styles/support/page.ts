// Loads the built stylesheet into headless Chromium on the built page's
// index.html (its script is not served: the tests fill the page themselves)
// and on small fixture pages.
// Everything is served from memory under http://pf.test/ so the page's
// absolute paths (/assets, /fonts, /icons) resolve as in the app.
import { build } from 'esbuild';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { builtIndex, fontFile } from '../../support/built-page';
export { launch } from '../../support/chromium';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', '..');
export { fontFile, licenceFile } from '../../support/built-page';
const fixtures = join(root, 'tests', 'web', 'styles', 'fixtures');

let cssText: string | undefined;

/** The stylesheet bundled as the page build bundles it. */
export async function bundledCss(): Promise<string> {
  if (cssText === undefined) {
    const result = await build({
      entryPoints: [join(root, 'web', 'styles', 'index.css')],
      bundle: true,
      write: false,
      minify: true,
      loader: { '.css': 'css' },
      logLevel: 'silent',
      external: ['/fonts/*', '/icons/*', '/painted/*'],
    });
    if (result.warnings.length) throw new Error(`stylesheet warnings: ${JSON.stringify(result.warnings)}`);
    cssText = result.outputFiles[0].text;
  }
  return cssText;
}

/** The font is made by the page build, before the tests run (vitest globalSetup). */
export function makeFont(): void {
  if (!existsSync(fontFile)) throw new Error(`no font at ${fontFile}: build the page first`);
}

// Icons and pictures are not part of this work: a soft placeholder stands in.
const placeholderPicture =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#e3a47c"/>' +
  '<circle cx="12" cy="12" r="5" fill="#fff6ea"/></svg>';

export interface View {
  width: number;
  height: number;
  fixture?: string;
  body?: string;
  reducedMotion?: 'reduce' | 'no-preference';
}

// One page per browser, reloaded for every view: contexts are slow to make.
const pages = new WeakMap<Browser, Page>();

/** The one page every view of this browser opens in. */
export async function sharedPage(browser: Browser): Promise<Page> {
  const known = pages.get(browser);
  if (known) return known;
  const context = await browser.newContext();
  const css = await bundledCss();
  await context.route('http://pf.test/**', async (route) => {
    const path = new URL(route.request().url()).pathname;
    if (/^\/assets\/index(-[0-9a-f]+)?\.css$/.test(path)) return route.fulfill({ contentType: 'text/css', body: css });
    if (path.startsWith('/fonts/') && existsSync(fontFile)) {
      return route.fulfill({ contentType: 'font/ttf', body: readFileSync(fontFile) });
    }
    if (path.startsWith('/icons/') || path.startsWith('/looks/')) {
      return route.fulfill({ contentType: 'image/svg+xml', body: placeholderPicture });
    }
    if (path === '/fixtures/app.html') return route.fulfill({ contentType: 'text/html', body: readFileSync(builtIndex) });
    if (path.startsWith('/fixtures/')) {
      const file = join(fixtures, path.slice('/fixtures/'.length));
      if (existsSync(file)) return route.fulfill({ contentType: 'text/html', body: readFileSync(file) });
    }
    return route.fulfill({ status: 404, body: '' });
  });
  const page = await context.newPage();
  pages.set(browser, page);
  return page;
}

export async function openView(browser: Browser, view: View): Promise<Page> {
  const page = await sharedPage(browser);
  await page.setViewportSize({ width: view.width, height: view.height });
  await page.emulateMedia({ reducedMotion: view.reducedMotion ?? 'no-preference' });
  await page.mouse.move(0, 0);
  await page.goto(`http://pf.test/fixtures/${view.fixture ?? 'app.html'}`);
  if (view.body !== undefined) {
    // The app sets its view once at start, frames before anyone can press a
    // key. The transitions that starts (with reduced motion, every part's
    // .01 ms one, the top bar's visibility among them) end only on the page's
    // next frames, which a busy machine can hold back past the test's next
    // steps: a Tab would skip the still hidden store button. End them here.
    await page.evaluate((cls) => {
      document.body.className = cls;
      for (const a of document.getAnimations()) if (a instanceof CSSTransition) a.finish();
    }, view.body);
  }
  return page;
}

/** Puts a simple line icon into every icon placeholder, as the page script would. */
export async function fillIcons(page: Page): Promise<void> {
  await page.evaluate(() => {
    for (const el of Array.from(document.querySelectorAll<HTMLElement>('[data-icon]'))) {
      const size = Number(el.dataset.size) || 18;
      el.innerHTML =
        `<svg class="i" width="${size}" height="${size}" viewBox="0 0 24 24" fill="none" stroke="currentColor" ` +
        'stroke-width="2" stroke-linecap="round" aria-hidden="true"><circle cx="12" cy="12" r="8"/></svg>';
      el.removeAttribute('data-icon');
    }
  });
}

export async function box(page: Page, selector: string) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) throw new Error(`no element ${sel}`);
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  }, selector);
}

export async function style(page: Page, selector: string, property: string, pseudo?: string) {
  return page.evaluate(
    ([sel, prop, pse]) => {
      const el = document.querySelector(sel);
      if (!el) throw new Error(`no element ${sel}`);
      return getComputedStyle(el, pse || null).getPropertyValue(prop);
    },
    [selector, property, pseudo ?? ''] as const,
  );
}
