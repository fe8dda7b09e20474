// The built skeleton with its own stylesheet in headless Chromium (its script
// left out), at the narrow windows a laptop gives: with the floor switch shown
// beside the store button, no item of the top bar is drawn over another, none
// reaches outside the window, and a usual store name and the floor's name show
// whole.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { shotsDir } from '../support/built-page';
import { fillIcons, launch, makeFont, openView } from './support/page';

vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

let browser: Browser;
beforeAll(async () => {
  makeFont();
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

async function open(width: number, height: number): Promise<Page> {
  const page = await openView(browser, { width, height, body: 'main' });
  await fillIcons(page);
  return page;
}

interface Seen {
  outside: string[];
  overlapping: string[];
  cut: string[];
}

/** The top bar's items (buttons, counters and their icons): which reach outside, overlap, or cut their text. */
function topBarOf(page: Page): Promise<Seen> {
  return page.evaluate(() => {
    const items = [...document.querySelectorAll<HTMLElement>('header.top button, header.top .stat, header.top .shop-pic, header.top button > i, header.top button > svg, header.top button > span, header.top .stat > img')]
      // the jobs badge sits on its button's icon by design
      .filter((e) => !e.closest('#jobs-badge') && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
      // a name kept for assistive technology only (a box of no size) is not drawn
      .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 1 || r.height > 1; });
    const name = (e: Element): string => {
      const own = e.id || (typeof e.className === 'string' ? e.className : e.getAttribute('class')) || e.tagName.toLowerCase();
      return e.parentElement && !e.id ? `${name(e.parentElement)} > ${own}` : own;
    };
    const boxes = items.map((e) => ({ e, r: e.getBoundingClientRect() }));
    const outside = boxes.filter(({ r }) => r.left < 0 || r.right > innerWidth || r.width < 1).map(({ e }) => name(e));
    const overlapping: string[] = [];
    for (const a of boxes) {
      for (const b of boxes) {
        if (a.e === b.e || a.e.contains(b.e) || b.e.contains(a.e)) continue;
        if (a.r.left < b.r.right - 0.5 && b.r.left < a.r.right - 0.5 && a.r.top < b.r.bottom - 0.5 && b.r.top < a.r.bottom - 0.5) {
          overlapping.push(`${name(a.e)} over ${name(b.e)}`);
        }
      }
    }
    const cut = ['#store-name', '#floor-name']
      .map((sel) => document.querySelector<HTMLElement>(sel)!)
      .filter((e) => items.includes(e))
      .filter((e) => e.scrollWidth > e.clientWidth || e.getBoundingClientRect().right > e.parentElement!.getBoundingClientRect().right + 0.5)
      .map((e) => e.id);
    return { outside, overlapping, cut };
  });
}

describe('the top bar in a narrow window', () => {
  it.each([
    [1024, 700],
    [1079, 700],
    [1080, 700],
    [1280, 800],
    [1439, 900],
    [1440, 900],
  ])('keeps every item whole and apart at %ix%i, the floor switch shown', async (width, height) => {
    const page = await open(width, height);
    await page.evaluate(() => {
      document.getElementById('store-name')!.textContent = 'Bramble and Button';
      document.getElementById('stamps')!.hidden = false;
      document.getElementById('st-left')!.textContent = '1,250';
      document.getElementById('c-left')!.textContent = '12,480';
      document.getElementById('jobs-badge')!.hidden = false;
      document.getElementById('jobs-badge')!.textContent = '3';
      document.getElementById('floor-wrap')!.hidden = false;
      for (const [id, text] of [['s-visitors', '172'], ['s-carts', '1,204'], ['s-orders', '42'], ['s-revenue', '$15,410']]) document.getElementById(id)!.textContent = text;
    });
    await page.evaluate(() => document.fonts.ready);
    mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: join(shotsDir, `top-bar-${width}.png`), clip: { x: 0, y: 0, width, height: 80 } });
    expect(await topBarOf(page)).toEqual({ outside: [], overlapping: [], cut: [] });
  });
});
