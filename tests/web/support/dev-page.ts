// A development page of web/dev/ in headless Chromium, served from the dev
// folder of the build under test beside its page folder (fonts, icons,
// models). Page errors and console errors other than the software GL's notes
// and missing files are gathered in `errors`.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { devDir, pageDir, shotsDir } from './built-page';
import { contentTypeOf } from './built-page-context';
import { launch } from './chromium';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const shots = shotsDir;
const ORIGIN = 'http://shop.pennyfold.test';
/** Builds the development pages into this build's dev folder; answers the folder. */
export async function buildDev(): Promise<string> {
  const { buildDevPages } = (await import(join(root, 'tools', 'build-dev.mjs'))) as { buildDevPages: (out: string) => Promise<string> };
  return buildDevPages(devDir);
}

export interface DevBrowser {
  browser: Browser;
  folder: string;
}

/** One browser for a test file, opened after the development pages are built and closed after the last test. */
export function devBrowser(): DevBrowser {
  const held = {} as DevBrowser;
  beforeAll(async () => {
    held.folder = await buildDev();
    held.browser = await launch();
    mkdirSync(shots, { recursive: true });
  }, 200000);
  afterAll(async () => {
    await held.browser?.close();
  });
  return held;
}

export interface DevPage {
  page: Page;
  errors: string[];
}

/** Opens `dev/{path}` at the viewport's size. */
export async function openDevPage(browser: Browser, devFolder: string, path: string, width: number, height: number): Promise<DevPage> {
  const page = await browser.newPage({ viewport: { width, height } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().includes('GL Driver Message') && !m.text().includes('Failed to load resource')) {
      errors.push(m.text());
    }
  });
  // the dev folder first, then the built page folder for fonts, icons and models
  await page.route(`${ORIGIN}/**`, async (route) => {
    const p = decodeURIComponent(new URL(route.request().url()).pathname);
    const file = p.startsWith('/dev/') ? join(devFolder, p.slice(5)) : join(pageDir, p);
    if (file.includes('..') || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
    return route.fulfill({ status: 200, body: readFileSync(file), contentType: contentTypeOf(file) });
  });
  await page.goto(`${ORIGIN}/dev/${path}`, { waitUntil: 'commit', timeout: 60000 });
  return { page, errors };
}
