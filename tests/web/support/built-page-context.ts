// A Chromium context that shows the built page folder on a made-up origin,
// a wall clock the page tests can stand at a quiet hour of the day, and
// the screenshots of the live page.
import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { pageDir, shotsDir } from './built-page';

export { middayToday } from './midday';

const TYPES: Record<string, string> = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.glb': 'model/gltf-binary',
  '.json': 'application/json', '.mp4': 'video/mp4',
};

/** The content type the page's files are served with, by their ending. */
export function contentTypeOf(file: string): string {
  return TYPES[extname(file)] ?? 'application/octet-stream';
}

/** Answers every request to `origin` from the page folder; what is not in it is a 404. */
export async function serveBuiltPage(context: BrowserContext, origin: string): Promise<void> {
  await context.route(`${origin}/**`, async (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    const file = normalize(join(pageDir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(pageDir) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
    return route.fulfill({ status: 200, body: readFileSync(file), contentType: contentTypeOf(file) });
  });
}

/**
 * Sets every page of the context's wall clock (`Date`) to `at`, running on
 * from there, so a test started near midnight never sees its store day end
 * half way; timers, frames and `performance` keep real time. Add it before
 * any init script that reads the clock.
 */
export async function pinWallClock(context: BrowserContext, at: number): Promise<void> {
  await context.addInitScript((offset: number) => {
    const Real = Date;
    const now = () => Real.now() + offset;
    function Shifted(this: unknown, ...args: unknown[]): unknown {
      if (!new.target) return new Real(now()).toString();
      return args.length === 0 ? new Real(now()) : new (Real as unknown as new (...a: unknown[]) => Date)(...args);
    }
    Shifted.prototype = Real.prototype;
    Object.assign(Shifted, { now, parse: Real.parse, UTC: Real.UTC });
    (globalThis as { Date: unknown }).Date = Shifted;
  }, at - Date.now());
}

/**
 * A screenshot of the whole built page for a person to look at. The live
 * shop draws in software, and on a loaded machine a frame to take can be
 * minutes away: the wait is long, and a picture that never comes is noted
 * in the log instead of failing checks that stand without it.
 */
export async function shoot(page: Page, file: string, clip?: { x: number; y: number; width: number; height: number }): Promise<void> {
  await page.screenshot({ path: join(shotsDir, file), clip, timeout: 120_000 })
    .catch((e: Error) => console.log(`no ${file}: ${e.message.split('\n')[0]}`));
}
