// The stores drawer with two cards and the street bar, with real layout: the
// real skeleton and stylesheet in headless Chromium, pictures in the pictures.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { box, launch, makeFont, openView } from '../styles/support/page';
import { pageDir, shotsDir } from '../support/built-page';
import { bundlePageScript } from '../ui/support/page-bundle';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const script = () =>
  bundlePageScript(`
    import { fillIcons } from './web/ui';
    import { openStoresDrawer } from './web/ui/stores-drawer';
    const stores = [
      { handle: 'bramble', name: 'Bramble and Button', domain: 'bramble-and-button.com', logo: null, color: null, type: 'fashion' },
      { handle: 'tidewater', name: 'Tidewater Tea Co.', domain: 'tidewater-tea.myshopify.com', logo: null, color: null, type: 'food' },
    ];
    fillIcons();
    let out = false;
    const drawer = openStoresDrawer(document.getElementById('stores'), {
      stores: () => stores,
      active: () => 'bramble',
      seen: (s) => (s.handle === 'bramble' ? { visitors: 12, live: true, age: '' } : { visitors: 3, live: false, age: '14 min ago' }),
      colour: (s) => (s.handle === 'tidewater' ? '#2f6f7f' : undefined),
      village: () => false,
      onStreet: () => out,
      pick() {}, remove() {}, add() {}, street() {},
      toggled: (open) => document.body.classList.toggle('has-stores', open),
    });
    window.pfStores = drawer;
    window.pfStreet = (on) => {
      out = on;
      document.body.classList.toggle('on-street', on);
      document.getElementById('street-bar').hidden = !on;
      document.getElementById('street-back').textContent = 'Back into Bramble and Button';
      drawer.refresh();
    };`);

describe('stores drawer and street bar with real layout', () => {
  let browser: Browser;
  let code: string;
  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    makeFont();
    [browser, code] = await Promise.all([launch(), script()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(): Promise<Page> {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main', reducedMotion: 'reduce' });
    await page.route('http://pf.test/looks/street-*.jpg', (route) => {
      const file = join(pageDir, new URL(route.request().url()).pathname);
      return existsSync(file) ? route.fulfill({ contentType: 'image/jpeg', body: readFileSync(file) }) : route.fallback();
    });
    await page.addScriptTag({ content: code });
    await page.evaluate(() => document.fonts.ready);
    return page;
  }

  it('slides in from the left with the street picture and two cards', async () => {
    const page = await open();
    await page.evaluate(() => (window as never as { pfStores: { setOpen(o: boolean): void } }).pfStores.setOpen(true));
    await page.waitForFunction(() => (document.querySelector('.st-view-pic') as HTMLImageElement | null)?.complete === true);
    await page.waitForTimeout(400);
    const sheet = await box(page, '#stores');
    expect(sheet.left).toBeGreaterThanOrEqual(0);
    expect(sheet.width).toBeGreaterThan(280);
    const cards = await page.locator('.st-card').count();
    expect(cards).toBe(2);
    // the street button's arrow is the right-pointing one, drawn as it is
    expect(await page.evaluate(() => {
      const arrow = document.querySelector('.st-street-tx > svg:last-child')!;
      return [arrow.innerHTML.length > 0, getComputedStyle(arrow).rotate];
    })).toEqual([true, 'none']);
    const add = await box(page, '.st-add');
    expect(add.bottom).toBeLessThanOrEqual(sheet.bottom);
    await page.screenshot({ path: join(shotsDir, 'stores-drawer.png') });
    // the opened drawer has the focus (a busy page shows its sheet late); real key presses walk the items
    await page.waitForFunction(() => document.getElementById('stores')?.contains(document.activeElement) === true);
    await page.keyboard.press('End');
    expect(await page.evaluate(() => (document.activeElement as HTMLElement).dataset.key)).toBe('add');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    expect(await page.evaluate(() => (document.activeElement as HTMLElement).dataset.key)).toBe('s:bramble');
  });

  it('out on the street, the bar offers the way back and the drawer says so', async () => {
    const page = await open();
    await page.evaluate(() => (window as never as { pfStreet(on: boolean): void }).pfStreet(true));
    await page.waitForTimeout(600);
    const bar = await box(page, '#street-bar');
    expect(bar.height).toBeGreaterThan(0);
    expect(await page.locator('#street-back').textContent()).toBe('Back into Bramble and Button');
    await page.screenshot({ path: join(shotsDir, 'street-bar.png') });
    await page.evaluate(() => (window as never as { pfStores: { setOpen(o: boolean): void } }).pfStores.setOpen(true));
    await page.waitForTimeout(400);
    const sheet = await box(page, '#stores');
    expect((await box(page, '#street-bar')).left).toBeGreaterThan(sheet.right);
    expect(await page.locator('.st-street b').textContent()).toBe('Back into Bramble and Button');
    await page.screenshot({ path: join(shotsDir, 'stores-street-bar.png') });
  });
});
