// The street's label cards laid out by Chromium with the page's own styles: a
// store's name stays inside its card, cut with "…" at the room the street gives.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { shotsDir } from '../support/built-page';
import { launch } from '../support/chromium';

const css = readFileSync(join(__dirname, '../../../web/styles/canvas.css'), 'utf8');
let browser: Browser;
let page: Page;

beforeAll(async () => {
  mkdirSync(shotsDir, { recursive: true });
  browser = await launch();
  page = await browser.newPage({ viewport: { width: 640, height: 240 } });
}, 120000);
afterAll(async () => browser?.close());

const card = (name: string, left: number) =>
  `<div class="lot lit" style="position:absolute;left:${left}px;top:120px"><div class="lot-in"><span class="lot-name">${name}</span>`
  + '<span class="lot-row"><b class="lot-n">3</b><span class="lot-note">live</span></span></div></div>';

it.each([148, 96, 60])('with %i px of room, each name lies within its card', async (room) => {
  await page.setContent(`<style>${css} body{margin:0;background:#d8c8b0}</style>`
    + `<div id="layer" style="position:relative;height:240px;--lot-room:${room}px">`
    + card('Bramble and Button', 110) + card('The Bramble and Button Haberdashery', 330) + card('Ivy', 540) + '</div>');
  await page.waitForTimeout(400);
  const boxes = await page.$$eval('.lot-in', (cards) => cards.map((c) => {
    const n = c.querySelector('.lot-name') as HTMLElement;
    const a = c.getBoundingClientRect();
    const b = n.getBoundingClientRect();
    return { card: [a.left, a.right], name: [b.left, b.right], cut: n.scrollWidth > n.clientWidth + 1 };
  }));
  await page.screenshot({ path: join(shotsDir, `street-cards-${room}.png`) });
  for (const { card: [l, r], name: [nl, nr] } of boxes) {
    expect(nl).toBeGreaterThanOrEqual(l);
    expect(nr).toBeLessThanOrEqual(r);
    expect(nr - nl).toBeLessThanOrEqual(room + 0.5);
  }
  expect(boxes[1].cut).toBe(true);
  expect(boxes[2].cut).toBe(false);
}, 120000);
