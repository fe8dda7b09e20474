// The window's first picture, before the page script has loaded and run: the
// built page in headless Chromium with its script held back shows the main
// window's top bar frame and the loading card, both inside the window; the
// small window shows the card alone. Once the script comes, the page takes
// over from the same picture.
import type { Browser, BrowserContext, Page, Route } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { serveBuiltPage } from './support/built-page-context';
import { shotsDir } from './support/built-page';
import { launch } from './support/chromium';

vi.setConfig({ testTimeout: 120_000, hookTimeout: 60_000 });

const ORIGIN = 'http://pennyfold.test';
let browser: Browser;

beforeAll(async () => {
  browser = await launch();
  mkdirSync(shotsDir, { recursive: true });
});
afterAll(async () => {
  await browser?.close();
});

interface Held {
  context: BrowserContext;
  page: Page;
  /** Lets the held script through. */
  release(): void;
}

/** The built page at that size with its script's request held until `release`. */
async function heldPage(width: number, height: number, query = ''): Promise<Held> {
  const context = await browser.newContext({ viewport: { width, height } });
  await serveBuiltPage(context, ORIGIN);
  let waiting: Route | null = null;
  let released = false;
  // routes added later are asked first: the script waits here
  await context.route(/\/assets\/index-[^/]*\.js$/, async (route) => {
    if (released) return route.fallback();
    waiting = route;
  });
  const page = await context.newPage();
  await page.goto(`${ORIGIN}/index.html${query}`, { waitUntil: 'commit' });
  // the styles are in once the body takes their background
  await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor === 'rgb(239, 230, 220)');
  await page.waitForFunction(() => document.fonts.status === 'loaded');
  return {
    context,
    page,
    release: () => {
      released = true;
      void (waiting as Route | null)?.fallback();
    },
  };
}

interface Picture {
  bodyClass: string;
  bar: { display: string; left: number; top: number; right: number; bottom: number; background: string } | null;
  card: { content: string; display: string; opacity: string; width: number; height: number; left: number; top: number };
  track: { width: number; height: number };
  window: { width: number; height: number };
}

/** What the opening picture shows: the top bar's box and the loading card's, in window pixels. */
function picture(page: Page): Promise<Picture> {
  return page.evaluate(() => {
    const px = (v: string) => parseFloat(v) || 0;
    const top = document.querySelector('header.top') as HTMLElement;
    const bar = getComputedStyle(top);
    const r = top.getBoundingClientRect();
    const stage = document.getElementById('stage') as HTMLElement;
    const s = stage.getBoundingClientRect();
    const before = getComputedStyle(stage, '::before');
    const after = getComputedStyle(stage, '::after');
    const width = px(before.width);
    const height = px(before.height);
    return {
      bodyClass: document.body.className,
      bar: bar.display === 'none' ? null : {
        display: bar.display, left: r.left, top: r.top, right: r.right, bottom: r.bottom, background: bar.backgroundImage,
      },
      // the card stands in the middle of the stage, which covers the window
      card: {
        content: before.content, display: before.display, opacity: before.opacity, width, height,
        left: s.left + (s.width - width) / 2, top: s.top + (s.height - height) / 2,
      },
      track: { width: px(after.width), height: px(after.height) },
      window: { width: innerWidth, height: innerHeight },
    };
  });
}

function inside(box: { left: number; top: number; width: number; height: number }, w: { width: number; height: number }): boolean {
  return box.width > 0 && box.height > 0 && box.left >= 0 && box.top >= 0 && box.left + box.width <= w.width && box.top + box.height <= w.height;
}

describe('the first picture, before the page script runs', () => {
  it('shows the main window\'s top bar frame and the loading card inside the window', async () => {
    const held = await heldPage(1100, 720);
    const p = await picture(held.page);
    await held.page.screenshot({ path: join(shotsDir, 'opening-main.png') });
    expect(p.bodyClass).toBe('');
    expect(p.bar).not.toBeNull();
    const bar = p.bar!;
    expect(bar.background).toContain('gradient');
    expect(inside({ left: bar.left, top: bar.top, width: bar.right - bar.left, height: bar.bottom - bar.top }, p.window)).toBe(true);
    expect(bar.right - bar.left).toBeGreaterThan(p.window.width / 2);
    expect([p.card.content, p.card.display, p.card.opacity]).toEqual(['"Opening Pennyfold"', 'block', '1']);
    expect(p.card.width).toBeGreaterThanOrEqual(200);
    expect(inside(p.card, p.window)).toBe(true);
    expect([p.track.width, p.track.height]).toEqual([180, 4]);

    // the script comes: the page takes the view and its own veil over the stage
    held.release();
    await held.page.waitForFunction(() => document.body.classList.contains('main'), null, { timeout: 90_000 });
    await held.page.waitForFunction(() => document.querySelector('#stage .loading-veil, #stage canvas') !== null, null, { timeout: 90_000 });
    const after = await picture(held.page);
    expect(after.card.content).toBe('none');
    expect(after.bar).not.toBeNull();
    await held.context.close();
  });

  it('shows the small window the card alone, narrower', async () => {
    const held = await heldPage(380, 528, '?mini=1');
    const p = await picture(held.page);
    await held.page.screenshot({ path: join(shotsDir, 'opening-mini.png') });
    expect(p.bar).toBeNull();
    expect(p.card.content).toBe('"Opening Pennyfold"');
    expect(inside(p.card, p.window)).toBe(true);
    expect(p.track.width).toBe(140);
    await held.context.close();
  });
});
