// The built page in two headless Chromium pages, the main window and the
// small one (?mini=1), sharing storage and a stand-in shell that counts as
// the desktop app and relays the emitted page-to-page events: a scripted
// check's events replay in the main window, whose hidden page raises the
// notifications, and reach the small window's shop, news, counters and
// pictures; a store switch in the main window reloads the small one.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch } from '../support/chromium';
import { pageDir, shotsDir } from '../support/built-page';
import { middayToday, pinWallClock, serveBuiltPage, shoot } from '../support/built-page-context';

vi.setConfig({ testTimeout: 600_000, hookTimeout: 120_000 });

const ORIGIN = 'http://pf.test';
const DOMAIN = 'fern-moss.example.com';
const PICTURE = join(pageDir, 'stores', 'bramble-and-button', 'products', 'hazel-cable-cardigan.jpg');

const store = (handle: string, name: string) => ({
  handle, name, domain: DOMAIN, logo: null, color: '#2f7d5b', timeZone: 'Europe/London', currency: 'GBP',
  tagline: '', type: 'home', typeChosen: true,
});
const RECORD = {
  stores: [store('fern-moss', 'Fern & Moss'), store('oak-ash', 'Oak & Ash')],
  active: 'fern-moss',
  first: 'fern-moss',
  balances: { 'fern-moss': { allowance: 1000, used: 300, extra: 0, resetsOn: 0, freeResets: 0, freeResetsExpire: null, known: true } },
  levels: { 'fern-moss': 'read' },
  settingsUrl: {},
  infoKnown: { 'fern-moss': true, 'oak-ash': true },
};

/** One check's answer: two visits, a product asked twice before its picture comes, one without a picture, an order. */
function scriptedEvents(now: number) {
  const at = (s: number) => new Date(now - 40_000 + s * 1000).toISOString();
  const mug = { handle: 'mug', title: 'Stoneware Mug', price: 18 };
  const raw = [
    { type: 'session_start', visitor_id: 'va' },
    { type: 'page_view', surface: 'pdp', path: '/products/mug', product: mug, visitor_id: 'va' },
    { type: 'cart_add', product: mug, visitor_id: 'va' },
    { type: 'session_start', visitor_id: 'vb' },
    { type: 'cart_add', product: { handle: 'ghost', title: 'Ghost Teapot', price: 30 }, visitor_id: 'vb' },
    { type: 'purchase', amount: 36, order: { id: 'o-1', amount: 36, products: [{ handle: 'mug', title: 'Stoneware Mug' }] }, visitor_id: 'va' },
  ];
  const events = raw.map((e, i) => ({ id: `e-${i + 1}`, at: at(i * 2), session_id: `s-${e.visitor_id}`, ...e }));
  const session = { customer: false, returning: false, device: 'desktop', browser: 'Firefox', city: 'Leeds', country: 'GB', referrer: '', utm: null, visit_started_at: at(0) };
  return { events, sessions: { va: session, vb: session }, cursor: 'c-6', more: false };
}

/** The stand-in shell: commands answered in the page, emitted events relayed through the test to every page. */
function shellScript(): void {
  const w = window as unknown as Record<string, unknown> & { pfEmit(name: string, payload: unknown): Promise<void> };
  const listeners = new Map<string, Set<(e: unknown) => void>>();
  const label = new URLSearchParams(location.search).has('mini') ? 'mini' : 'main';
  const invoked: string[] = [];
  const sent: { title: string; body?: string }[] = [];
  let hidden = false;
  let checks = 0;
  Object.assign(w, { pfInvoked: invoked, pfSent: sent, pfHide: (h: boolean) => void (hidden = h) });
  Object.defineProperty(document, 'hidden', { get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
  w.pfDeliver = (event: string, payload: unknown) => {
    for (const cb of listeners.get(event) ?? []) cb({ event, payload, windowLabel: label });
  };
  w.__PENNYFOLD__ = {
    invoke: (cmd: string, args: { tool?: string }) => {
      invoked.push(cmd + (args?.tool ? ':' + args.tool : ''));
      if (cmd === 'orvane_call' && args.tool === 'get_visitor_activity') {
        checks += 1;
        const data = checks === 1 ? (w.pfScript as () => unknown)() : { events: [], sessions: {}, cursor: 'c-6', more: false };
        return Promise.resolve({ content: [], structuredContent: data, isError: false, _meta: {} });
      }
      if (cmd === 'orvane_call') return Promise.resolve({ content: [], structuredContent: {}, isError: false, _meta: {} });
      if (cmd === 'orvane_status') return Promise.reject('failed: no status here');
      return Promise.resolve(null);
    },
    event: {
      listen: (name: string, cb: (e: unknown) => void) => {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(cb);
        return Promise.resolve(() => listeners.get(name)?.delete(cb));
      },
      emit: (name: string, payload: unknown) => w.pfEmit(name, JSON.parse(JSON.stringify(payload ?? null))),
      emitTo: () => Promise.resolve(),
    },
    notification: {
      isPermissionGranted: () => Promise.resolve(true),
      requestPermission: () => Promise.resolve('granted'),
      sendNotification: (n: { title: string; body?: string }) => void sent.push(n),
    },
    window: { label, startDragging: () => Promise.resolve(), toggleMaximize: () => Promise.resolve() },
  };
}

describe('the main window and the small window', () => {
  let browser: Browser;
  let context: BrowserContext;
  let main: Page;
  let mini: Page;
  const pictureAsks: string[] = [];
  let miniLoads = 0;
  /** What the small window showed before the main window ran. */
  let stored: Record<string, string | null>;

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    browser = await launch();
    context = await browser.newContext({ viewport: { width: 1280, height: 800 }, reducedMotion: 'reduce' });
    await pinWallClock(context, middayToday());
    await context.exposeBinding('pfEmit', async (_source, name: string, payload: unknown) => {
      for (const p of context.pages()) await p.evaluate(([n, v]) => (window as never as { pfDeliver(n: unknown, v: unknown): void }).pfDeliver(n, v), [name, payload]).catch(() => {});
    });
    await context.addInitScript(shellScript);
    await context.addInitScript(`window.pfScript = () => (${scriptedEvents.toString()})(Date.now());`);
    await serveBuiltPage(context, ORIGIN);
    // the store's public product data: the mug's picture comes late, the teapot has none
    await context.route(`https://${DOMAIN}/**`, async (route) => {
      const path = new URL(route.request().url()).pathname;
      pictureAsks.push(path);
      if (path !== '/products/mug.json') return route.fulfill({ status: 404, body: '' });
      await new Promise((done) => setTimeout(done, 1000));
      return route.fulfill({ status: 200, contentType: 'application/json', headers: { 'access-control-allow-origin': '*' }, body: JSON.stringify({ product: { image: { src: 'https://cdn.example.test/mug.jpg' } } }) });
    });
    await context.route('https://cdn.example.test/**', (route) => route.fulfill({ status: 200, contentType: 'image/jpeg', body: readFileSync(PICTURE) }));
    await context.addInitScript(`localStorage.getItem('pf-seeded') || (localStorage.setItem('pevex.orvane.v1', ${JSON.stringify(JSON.stringify(RECORD))}), localStorage.setItem('pf-seeded', '1'));`);

    mini = await context.newPage();
    await mini.setViewportSize({ width: 360, height: 560 });
    mini.on('domcontentloaded', () => void (miniLoads += 1));
    await mini.goto(`${ORIGIN}/?mini=1`);
    await mini.waitForFunction(() => document.body.classList.contains('mini') && document.getElementById('m-news')!.children.length > 0);
    stored = await mini.evaluate(() => {
      const t = (id: string) => document.getElementById(id)!.textContent;
      return {
        store: t('m-store'), revenue: t('m-revenue'), pill: t('m-status-tx'), credits: t('m-credits'), open: t('open'), news: t('m-news'),
        tip: document.getElementById('m-credits-box')!.getAttribute('data-tip'),
      };
    });
    main = await context.newPage();
    await main.goto(`${ORIGIN}/`);
    await main.waitForFunction(() => document.body.classList.contains('main'));
    await main.evaluate(() => (window as never as { pfHide(h: boolean): void }).pfHide(true));
  });
  afterAll(async () => {
    await browser?.close();
  });

  const miniText = (id: string) => mini.evaluate((i) => document.getElementById(i)?.textContent ?? null, id);

  it('before any event: the stored store, its credits and money, a live pill, the quiet news', async () => {
    expect(stored).toEqual({
      store: 'Fern & Moss', revenue: '£0', pill: 'Live', credits: '700', tip: '700 Orvane credits left', open: 'Open the shop',
      news: 'All quiet for nowOrders, carts and visitors will show up here.',
    });
  });

  it('a scripted replay: one look-up per product, hidden-window notifications, the small window shows the same news', async () => {
    await mini.waitForFunction(() => document.getElementById('m-orders')!.textContent === '1', undefined, { timeout: 120_000 });
    // the last cart row in too (shoppers walk at their own pace), then no picture still awaited
    await mini.waitForFunction(() => document.getElementById('m-news')!.textContent!.includes('Ghost Teapot'), undefined, { timeout: 120_000 });
    // (a picture not told is given up after a few seconds of the page's own
    // timers, which a machine busy drawing runs late)
    await mini.waitForFunction(() => !document.querySelector('#m-news [data-pic]'), undefined, { timeout: 90_000 }).catch(async (error: unknown) => {
      console.error('news rows still waiting on a picture:', await mini.evaluate(() => document.getElementById('m-news')!.innerHTML));
      throw error;
    });
    const news = await mini.evaluate(() => Array.from(document.querySelectorAll('#m-news .news')).map((r) => ({
      cls: r.className,
      title: r.querySelector('.row-1')!.textContent,
      second: r.querySelector('.row-2')!.textContent,
      amount: r.querySelector('.row-amt')?.textContent ?? null,
      waiting: r.querySelector('[data-pic]') !== null,
      picture: r.querySelector('img.thumb-img') !== null,
    })));
    await shoot(mini, 'mini-news.png');
    expect(news).toHaveLength(3);
    const order = news.find((r) => r.cls.includes('k-order'))!;
    expect([order.title, order.amount, order.second.includes(' · ')]).toEqual(['Placed an order', '£36.00', false]);
    // the mug's rows got its late picture, the teapot's is icon-only; none still waits (shoppers arrive in any order)
    expect(news.map((r) => [r.title, r.second.replace(/^Guest \w+/, 'Guest'), r.picture, r.waiting]).sort()).toEqual([
      ['Placed an order', 'Guest', true, false],
      ['Added to cart', 'Guest · Stoneware Mug', true, false],
      ['Added to cart', 'Guest · Ghost Teapot', false, false],
    ].sort());
    expect(pictureAsks.filter((p) => p === '/products/mug.json')).toHaveLength(1);
    expect(await miniText('m-revenue')).toBe('£36');
    // each check spends a credit; the main window's count reaches the small one a moment later
    const credits = async () => [await miniText('m-credits'), await main.evaluate(() => document.getElementById('c-left')!.textContent)];
    await expect.poll(async () => new Set(await credits()).size, { timeout: 120_000 }).toBe(1);

    const sent = await main.evaluate(() => (window as never as { pfSent: { title: string; body: string }[] }).pfSent);
    expect(sent).toEqual(expect.arrayContaining([
      { title: 'A shopper came in', body: 'Fern & Moss' },
      { title: 'New order', body: '£36 · Fern & Moss' },
    ]));
    await shoot(main, 'mini-news-main.png');
  });

  it('the pill follows the main window, open calls the shell, a store switch reloads the small window', async () => {
    await main.evaluate(() => (document.getElementById('pause') as HTMLButtonElement).click());
    await mini.waitForFunction(() => document.getElementById('m-status-tx')!.textContent === 'Paused', undefined, { timeout: 120_000 });
    // a real click, which waits for the busy page's drawn frames to settle
    await mini.click('#open', { timeout: 120_000 });
    expect(await mini.evaluate(() => (window as never as { pfInvoked: string[] }).pfInvoked.includes('open_main'))).toBe(true);
    const before = miniLoads;
    await main.evaluate(() => {
      const r = JSON.parse(localStorage.getItem('pevex.orvane.v1')!);
      r.active = 'oak-ash';
      localStorage.setItem('pevex.orvane.v1', JSON.stringify(r));
    });
    // the small window hears of the change and loads again, which a page busy drawing beside
    // the suite's other pages may take minutes to begin
    await expect.poll(() => miniLoads, { timeout: 180_000 }).toBe(before + 1);
    // the reloaded small window builds its page again: slow on a busy machine
    await mini.waitForFunction(() => document.getElementById('m-store')!.textContent === 'Oak & Ash', undefined, { timeout: 120_000 });
  });
});
