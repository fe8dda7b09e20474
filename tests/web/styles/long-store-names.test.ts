// The built skeleton with its own stylesheet in headless Chromium (its script
// left out): however long the store's name, the top bar keeps every control
// inside the window, the store button ending the name in an ellipsis, and the
// street bar's "Back into …" button does the same.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { shotsDir } from '../support/built-page';
import { serveBuiltPage } from '../support/built-page-context';
import { launch } from '../support/chromium';

vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

const ORIGIN = 'http://names.pf.test';

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

interface Fit {
  outside: string[];
  overlapping: string[];
  cut: boolean;
}

async function open(width: number): Promise<Page> {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  await serveBuiltPage(context, ORIGIN);
  await context.route(`${ORIGIN}/**/*.js`, (route) => route.fulfill({ status: 200, body: '', contentType: 'text/javascript' }));
  const page = await context.newPage();
  await page.goto(`${ORIGIN}/`, { waitUntil: 'load' });
  await page.evaluate(() => document.body.classList.add('main'));
  return page;
}

/** Which of the selected controls reach outside the window or over each other, and whether `cutter` ends in an ellipsis. */
function fitOf(page: Page, controls: string, cutter: string): Promise<Fit> {
  return page.evaluate(([sel, cut]) => {
    const shown = [...document.querySelectorAll<HTMLElement>(sel)].filter((e) => e.getClientRects().length > 0);
    const name = (e: HTMLElement) => e.id || e.className;
    const boxes = shown.map((e) => ({ e, r: e.getBoundingClientRect() }));
    const outside = boxes.filter(({ r }) => r.left < 0 || r.right > innerWidth || r.width < 1).map(({ e }) => name(e));
    const overlapping: string[] = [];
    for (const a of boxes) {
      for (const b of boxes) {
        if (a.e === b.e || a.e.contains(b.e) || b.e.contains(a.e)) continue;
        if (a.r.left < b.r.right - 0.5 && b.r.left < a.r.right - 0.5 && a.r.top < b.r.bottom && b.r.top < a.r.bottom) overlapping.push(name(a.e));
      }
    }
    const c = document.querySelector<HTMLElement>(cut)!;
    return { outside, overlapping, cut: c.scrollWidth > c.clientWidth };
  }, [controls, cutter] as const);
}

const TOP_CONTROLS = 'header.top button, header.top .stat';
const LENGTHS = [20, 80, 150, 10_000];
const nameOf = (n: number) => 'Bramble & Button '.repeat(Math.ceil(n / 17)).slice(0, n);

describe('a long store name', () => {
  it.each([1280, 1440])('keeps the top bar inside a %i px window', async (width) => {
    const page = await open(width);
    const seen: Record<number, Fit> = {};
    for (const n of LENGTHS) {
      await page.evaluate((text) => {
        document.getElementById('store-name')!.textContent = text;
        document.getElementById('stamps')!.hidden = false;
      }, nameOf(n));
      seen[n] = await fitOf(page, TOP_CONTROLS, '#store-name');
      if (n === 150) {
        mkdirSync(shotsDir, { recursive: true });
        await page.screenshot({ path: join(shotsDir, `top-bar-long-name-${width}.png`), clip: { x: 0, y: 0, width, height: 80 } });
      }
    }
    for (const n of LENGTHS) {
      expect(seen[n].outside, `${n} characters`).toEqual([]);
      expect(seen[n].overlapping, `${n} characters`).toEqual([]);
    }
    expect([seen[20].cut, seen[10_000].cut]).toEqual([false, true]);
    await page.context().close();
  });

  it.each([1280, 1440])('keeps "Back into …" inside a %i px window', async (width) => {
    const page = await open(width);
    const seen: Record<number, Fit> = {};
    for (const n of LENGTHS) {
      await page.evaluate((text) => {
        document.body.classList.add('on-street');
        document.getElementById('street-bar')!.hidden = false;
        document.getElementById('street-back')!.textContent = `Back into ${text}`;
      }, nameOf(n));
      seen[n] = await fitOf(page, '#street-bar, #street-back', '#street-back');
    }
    for (const n of LENGTHS) expect(seen[n].outside, `${n} characters`).toEqual([]);
    expect([seen[20].cut, seen[10_000].cut]).toEqual([false, true]);
    await page.context().close();
  });
});
