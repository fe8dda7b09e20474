// The feed's empty and no-match states, the floating tooltip, the plain
// tooltips' shift and the thing tip's flips need real layout: the real
// skeleton and stylesheet in headless Chromium.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { box, launch, makeFont, openView, root } from '../styles/support/page';
import { tipsScript } from './support/tips-script';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const out = join(root, 'build', 'screenshots');
const LONG = 'Opened the Extra Long Hand-Thrown Stoneware Serving Bowl in Speckled Oat';

describe('feed and tips with real layout', () => {
  let browser: Browser;
  let script: string;
  beforeAll(async () => {
    mkdirSync(out, { recursive: true });
    makeFont();
    [browser, script] = await Promise.all([launch(), tipsScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(width = 1280, height = 800): Promise<Page> {
    const page = await openView(browser, { width, height, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: script });
    await page.evaluate(() => document.fonts.ready);
    return page;
  }
  const add = (page: Page, activity: string, fields: object = {}) =>
    page.evaluate(([a, f]) => (window as never as { pfAdd: (a: string, f: object) => void }).pfAdd(a as string, f as object), [activity, fields] as const);
  const shownText = (page: Page, sel: string) =>
    page.evaluate((s) => {
      const el = document.querySelector(s) as HTMLElement;
      return el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden' ? el.innerText.replace(/\s+/g, ' ').trim() : null;
    }, sel);

  it('shows the open doors without rows whatever the filter, and nothing-here for a filter without matches', async () => {
    const page = await open();
    const states = async () => [await shownText(page, '.feed-empty'), await shownText(page, '.feed-none')];
    expect(await states()).toEqual(['The doors are open What your shoppers do shows up here as it happens.', null]);
    await page.evaluate(() => (window as never as { pfFeed: { setFilter(k: string): void } }).pfFeed.setFilter('order'));
    expect((await states())[0]).toMatch(/^The doors are open/);
    await add(page, 'add_to_cart');
    expect(await states()).toEqual([null, 'Nothing here yet No activity of this kind in the latest 50 events.']);
    await page.screenshot({ path: join(out, 'feed-no-match.png') });
    await add(page, 'order', { amount: 12 });
    expect(await states()).toEqual([null, null]);
  });

  it('shows the floating tip only for a cut-off line, under the row or above it near the bottom, and hides it on scroll', async () => {
    const page = await open(1280, 800);
    await add(page, 'enter');
    const short = await box(page, '#feed-list .row .row-1');
    await page.mouse.move(short.left + 5, short.top + 5);
    expect(await page.locator('.tip-float.on').count()).toBe(0);
    await add(page, 'product_view', { product: LONG.replace('Opened ', '') });
    const row1 = await box(page, '#feed-list .row .row-1');
    await page.mouse.move(row1.left + 20, row1.top + 5);
    await page.mouse.move(row1.left + 25, row1.top + 6);
    const tip = await box(page, '.tip-float.on');
    expect(await page.locator('.tip-float.on').textContent()).toBe(LONG);
    expect(Math.round(tip.top)).toBe(Math.round(row1.bottom + 6));
    expect(tip.left).toBeGreaterThanOrEqual(8);
    await page.screenshot({ path: join(out, 'feed-float-tip.png') });
    await page.evaluate(() => document.querySelector('.feed-scroll')!.dispatchEvent(new Event('scroll')));
    expect(await page.locator('.tip-float.on').count()).toBe(0);

    // near the window's bottom it goes above the row
    const low = await page.evaluate(() => {
      const row = document.querySelector('#feed-list .row .row-1') as HTMLElement;
      const feed = document.getElementById('feed')!;
      feed.style.position = 'fixed';
      feed.style.left = '12px';
      feed.style.bottom = '4px';
      feed.style.width = '340px';
      feed.style.height = '120px';
      feed.style.top = 'auto';
      const r = row.getBoundingClientRect();
      return { left: r.left, top: r.top, bottom: r.bottom };
    });
    await page.mouse.move(1, 1);
    await page.mouse.move(low.left + 20, low.top + 5);
    const above = await box(page, '.tip-float.on');
    expect(Math.round(above.bottom)).toBe(Math.round(low.top - 6));
  });

  it('keeps the rows in place while the reader is further down, counting the new ones', async () => {
    const page = await open(1280, 800);
    for (let i = 0; i < 30; i++) await add(page, 'product_click', { product: `Thing ${i}` });
    const before = await page.evaluate(() => {
      const s = document.querySelector('.feed-scroll')!;
      s.scrollTop = 300;
      const rows = Array.from(document.querySelectorAll('#feed-list .row'));
      const sTop = s.getBoundingClientRect().top;
      const seen = rows.find((r) => r.getBoundingClientRect().top >= sTop)!;
      return { text: seen.querySelector('.row-1')!.textContent, top: seen.getBoundingClientRect().top };
    });
    await add(page, 'product_click', { product: 'New one' });
    await add(page, 'product_click', { product: 'New two' });
    const after = await page.evaluate((text) => {
      const row = Array.from(document.querySelectorAll('#feed-list .row')).find((r) => r.querySelector('.row-1')!.textContent === text)!;
      return { top: row.getBoundingClientRect().top, badge: (document.getElementById('feed-new') as HTMLElement).innerText };
    }, before.text);
    expect(after).toEqual({ top: before.top, badge: '2 new' });
    await page.screenshot({ path: join(out, 'feed-two-new.png') });
  });

  it('shifts plain tooltips inside the window at both edges', async () => {
    const page = await open(1100, 700);
    const measured = await page.evaluate(() => {
      const make = (style: string, at: string | null) => {
        const b = document.createElement('button');
        b.textContent = 'X';
        b.setAttribute('data-tip', 'A fairly long tooltip text that needs room');
        if (at) b.setAttribute('data-tip-at', at);
        b.setAttribute('style', `position:fixed;z-index:50;width:24px;height:24px;${style}`);
        document.body.appendChild(b);
        return b;
      };
      return [make('top:100px;left:2px', null), make('top:200px;right:2px', 'end'), make('top:300px;right:2px', null), make('top:400px;left:500px', null)].map((b, i) => {
        b.id = `tip-probe-${i}`;
        return b.id;
      });
    });
    const edges: { left: number; right: number; shift: string }[] = [];
    for (const id of measured) {
      await page.hover(`#${id}`);
      edges.push(
        await page.evaluate((sel) => {
          const el = document.getElementById(sel)!;
          const after = getComputedStyle(el, '::after');
          // the page sizes borders and padding into the box
          const w = parseFloat(after.width);
          const r = el.getBoundingClientRect();
          const shift = parseFloat(el.style.getPropertyValue('--tip-x')) || 0;
          const at = el.getAttribute('data-tip-at');
          const left = (at === 'end' ? r.right - w : r.left + r.width / 2 - w / 2) + shift;
          return { left, right: left + w, shift: el.style.getPropertyValue('--tip-x') };
        }, id),
      );
    }
    expect(Math.round(edges[0].left)).toBe(8);
    for (const e of edges.slice(1, 3)) expect(e.right).toBeLessThanOrEqual(1100 - 8 + 1);
    expect(edges[3].shift).toBe('0px');
  });

  it('hides a tip when its control opens its panel, on Escape and when a dialog closes onto it', async () => {
    const page = await open(1280, 800);
    const tipShown = (sel: string) => page.evaluate((s) => {
      const after = getComputedStyle(document.querySelector(s)!, '::after');
      return after.visibility !== 'hidden' && after.opacity !== '0';
    }, sel);
    await page.evaluate(() => {
      // the jobs button opens its drawer; the settings dialog gives the focus back to the stamps
      document.getElementById('stamps')!.hidden = false;
      document.getElementById('open-jobs')!.addEventListener('click', () => document.getElementById('jobs')!.classList.add('open'));
    });
    await page.hover('#open-jobs');
    await page.waitForTimeout(200);
    await expect.poll(() => tipShown('#open-jobs')).toBe(true);
    await page.click('#open-jobs');
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(out, 'tips-quiet-open.png') });
    await expect.poll(() => tipShown('#open-jobs')).toBe(false);
    // a press elsewhere takes the focus off it: the tip is back for the next hover
    await page.mouse.click(600, 500);
    await page.hover('#open-jobs');
    await page.waitForTimeout(200);
    await expect.poll(() => tipShown('#open-jobs')).toBe(true);

    await page.mouse.move(600, 500);
    await page.focus('#stamps');
    await page.evaluate(() => (document.getElementById('settings') as HTMLDialogElement).showModal());
    await page.keyboard.press('Escape');
    await page.waitForTimeout(200);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('stamps');
    await expect.poll(() => tipShown('#stamps')).toBe(false);
    // once the focus moves on, the stamps' tip is back for the next time
    await page.keyboard.press('Tab');
    await page.waitForTimeout(50);
    expect(await page.evaluate(() => document.getElementById('stamps')!.hasAttribute('data-tip-quiet'))).toBe(false);
  });

  it('flips the thing tip at the edges and keeps it off the arrange bar', async () => {
    const page = await open(1100, 700);
    const place = (x: number, y: number, thing = { name: 'Oak table', note: '' }) =>
      page.evaluate(
        ([t, px, py]) => {
          (window as never as { pfThing: { show(t: object, at: object): void } }).pfThing.show(t as object, { x: px, y: py });
          const el = document.querySelector('.thing-tip') as HTMLElement;
          const r = el.getBoundingClientRect();
          return { left: r.left, top: r.top, w: r.width, h: r.height, text: Array.from(el.children, (c) => c.textContent).join('\n'), on: el.classList.contains('on'), fixed: el.classList.contains('fixed') };
        },
        [thing, x, y] as const,
      );
    const mid = await place(400, 300);
    expect(mid).toMatchObject({ left: 416, top: 320, on: true, fixed: false, text: 'Oak table\nAccessory · can be removed' });
    const right = await place(1090, 300);
    expect(right.left).toBe(Math.round(1090 - 12 - right.w));
    const bottom = await place(400, 690);
    expect(bottom.top).toBe(Math.round(690 - 12 - bottom.h));
    const noted = await place(400, 300, { name: 'Till', note: 'Stays at the counter' });
    expect([noted.fixed, noted.text]).toEqual([true, 'Till\nStays at the counter']);
    await page.evaluate(() => {
      document.getElementById('arrange-bar')!.hidden = false;
    });
    const bar = await box(page, '#arrange-bar');
    const x = bar.left + bar.width / 2;
    const y = bar.top - 30;
    const over = await place(x, y);
    expect(over.top).toBe(Math.round(y - 12 - over.h));
    expect(over.top + over.h).toBeLessThanOrEqual(bar.top);
    await page.screenshot({ path: join(out, 'thing-tip-over-bar.png') });
  });
});
