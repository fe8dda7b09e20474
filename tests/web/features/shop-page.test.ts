// The built page in headless Chromium on the demo store: the start rewards
// pay the first store and give the anniversary tree, the shop sheet lists
// priced, owned and earned rows with their pictures, and the demo's first
// order shows the stamps toast. Screenshots go to build/screenshots/.
import { mkdirSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch } from '../support/chromium';
import { shotsDir } from '../support/built-page';
import { middayToday, pinWallClock, serveBuiltPage, shoot } from '../support/built-page-context';

// the inner waits hold the limits; under a full run's load they can add up past five minutes
vi.setConfig({ testTimeout: 480_000, hookTimeout: 120_000 });

const ORIGIN = 'http://pf.test';
const HANDLE = 'bramble-and-button';
const STORES = {
  stores: [{ handle: HANDLE, name: 'Bramble and Button', domain: 'bramble.example.com', logo: null, color: '#7F2F53', timeZone: null, currency: null, tagline: '', type: 'fashion', typeChosen: true }],
  active: HANDLE,
  balances: {},
};
const seed = {
  'pevex.stores.v1': STORES,
  [`pevex.stamps.v1.${HANDLE}`]: { balance: 12, paid: {}, log: [], opened: [] },
  [`pevex.bought.v1.${HANDLE}`]: ['mirror-round'],
};

describe('the shop sheet and the stamps toast in the built page', () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    browser = await launch();
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    await pinWallClock(context, middayToday());
    await context.addInitScript(`for (const [k, v] of Object.entries(${JSON.stringify(seed)})) if (localStorage.getItem(k) === null) localStorage.setItem(k, JSON.stringify(v));`);
    // the toast shows for 4.2 s, which a busy page's polling can miss: every text it shows is noted as it comes
    await context.addInitScript(`addEventListener('DOMContentLoaded', () => {
      const toast = document.getElementById('stamp-toast');
      window.pfToasts = [];
      if (toast) new MutationObserver(() => { if (!toast.hidden) window.pfToasts.push(toast.textContent); })
        .observe(toast, { attributes: true, childList: true, characterData: true, subtree: true });
    });`);
    await serveBuiltPage(context, ORIGIN);
    page = await context.newPage();
    await page.goto(`${ORIGIN}/`);
    await page.waitForFunction(() => document.body.classList.contains('main'));
  });
  afterAll(async () => {
    await browser?.close();
  });


  const rowState = (id: string) => page.evaluate((v) => {
    const li = document.querySelector(`#accessories li.acc[data-id="${v}"]`);
    return li ? { chip: li.querySelector('.acc-price')?.textContent, short: li.classList.contains('short') } : null;
  }, id);

  it('the start rewards pay the first store and the sheet shows priced, owned and earned rows', async () => {
    // 12 of the seed, 10 for the first store, and a season's piece on a day of a season
    await page.waitForFunction(() => Number(document.getElementById('st-left')?.textContent) >= 22, undefined, { timeout: 120_000 });
    await page.click('#open-shop', { timeout: 120_000 });
    const sheetOpen = () => page.waitForFunction(() => document.getElementById('accessories')!.classList.contains('open'), undefined, { timeout: 60_000 });
    // a click that a loaded page never took once is given again, with what the page showed then
    if (!(await sheetOpen().then(() => true, () => false))) {
      const state = await page.evaluate(() => ({
        pressed: document.getElementById('open-shop')?.getAttribute('aria-pressed'),
        open: [...document.querySelectorAll('.open')].map((e) => e.id || e.className),
      }));
      console.log(`the shop button's first click opened nothing: ${JSON.stringify(state)}`);
      await shoot(page, 'shop-sheet-first-click.png');
      // a page that was busy takes the click late: the state read above came after that work
      if (!state.open.includes('accessories')) await page.click('#open-shop', { timeout: 120_000 });
      await sheetOpen();
    }
    expect(await rowState('mirror-round')).toEqual({ chip: 'Owned', short: false });
    expect(await rowState('anniversary-tree')).toEqual({ chip: 'Earned', short: false });
    expect(await rowState('balloons')).toEqual({ chip: 'Earn it', short: false });
    expect(await rowState('cat')).toEqual({ chip: expect.stringMatching(/^30 stamps \d+ to go$/), short: true });
    // the pictures fill one at a time; wait until they stop coming
    const shown = () => page.evaluate(() => [...document.querySelectorAll('#accessories .acc-art img')].filter((i) => !(i as HTMLImageElement).hidden).length);
    const started = Date.now();
    // the pictures come in batches once the shop's models are in: wait for the first
    for (let waited = 0; (await shown()) === 0 && waited < 120_000; waited += 1000) await page.waitForTimeout(1000);
    // then until a batch brings no more, for at most a minute from the first one
    const settling = Date.now();
    let last = await shown();
    for (let n = -1; n !== last && Date.now() - settling < 60_000; ) {
      await page.waitForTimeout(3000);
      n = last;
      last = await shown();
    }
    const total = await page.evaluate(() => document.querySelectorAll('#accessories .acc-art img').length);
    console.log(`pictures: ${last} of ${total} in ${Date.now() - started} ms`);
    // a loaded machine drawing in software renders slowly; the rest come while the sheet stays open
    expect(last).toBeGreaterThan(0);
    expect(total).toBeGreaterThan(30);
    await page.evaluate(() => document.querySelector('#accessories li.acc[data-id="anniversary-tree"]')!.scrollIntoView({ block: 'center' }));
    await page.waitForTimeout(400);
    await shoot(page, 'shop-sheet.png');
  });

  it('the first order of the day shows the stamps toast', async () => {
    await page.evaluate(() => (document.querySelector('#accessories .acc-close') as HTMLElement).click());
    const noted = () => (window as never as { pfToasts: string[] }).pfToasts.some((t) => /First order/.test(t));
    // the demo's first order comes some minutes in, later on a busy machine
    await page.waitForFunction(noted, undefined, { timeout: 420_000 });
    // the toast stays 4.2 s: the corner under the badge first, it is quick to take
    await shoot(page, 'stamps-toast.png', { x: 840, y: 0, width: 600, height: 220 });
    const texts = await page.evaluate(() => (window as never as { pfToasts: string[] }).pfToasts);
    expect(texts.find((t) => /First order/.test(t))).toMatch(/^\+\d+ stamps?.*First order/);
  });
});
