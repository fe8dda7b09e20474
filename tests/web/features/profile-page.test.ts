// The built page in headless Chromium over a stand-in shell (so the desktop
// account is in use): a signed-in shopper picked in the feed opens the
// visitor profile, the visitor-profile call fills in the order figures once,
// and the feed folds beside the profile in a narrow window only.
import { mkdirSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch } from '../support/chromium';
import { shotsDir } from '../support/built-page';
import { middayToday, pinWallClock, serveBuiltPage, shoot } from '../support/built-page-context';

vi.setConfig({ testTimeout: 480_000, hookTimeout: 120_000 });

const ORIGIN = 'http://pf.test';
const RECORD = {
  stores: [{ handle: 'fern-moss', name: 'Fern & Moss', domain: 'fern-moss.example.com', logo: null, color: '#2f7d5b', timeZone: 'Europe/London', currency: 'GBP', tagline: '', type: 'home', typeChosen: true }],
  active: 'fern-moss',
  first: 'fern-moss',
  balances: { 'fern-moss': { allowance: 1000, used: 300, extra: 0, resetsOn: 0, freeResets: 0, freeResetsExpire: null, known: true } },
  levels: { 'fern-moss': 'read' },
  settingsUrl: {},
  infoKnown: { 'fern-moss': true },
};

/** The stand-in shell: one check with a signed-in customer's visit, and the visitor-profile call. */
function shellScript(): void {
  const w = window as unknown as Record<string, unknown>;
  const invoked: string[] = [];
  w.pfInvoked = invoked;
  let checks = 0;
  const at = (s: number) => new Date(Date.now() - 20_000 + s * 1000).toISOString();
  const session = { customer: true, returning: true, device: 'desktop', browser: 'Firefox', city: 'Leeds', country: 'GB', referrer: '', utm: null, visit_started_at: at(0) };
  const events = [
    { type: 'session_start' },
    { type: 'page_view', surface: 'pdp', path: '/products/mug', product: { handle: 'mug', title: 'Stoneware Mug', price: 18 } },
  ].map((e, i) => ({ id: `e-${i}`, at: at(i), session_id: 's-ada', visitor_id: 'ada01234', ...e }));
  w.__PENNYFOLD__ = {
    invoke: (cmd: string, args: { tool?: string }) => {
      invoked.push(cmd + (args?.tool ? ':' + args.tool : ''));
      if (cmd === 'orvane_call' && args.tool === 'get_visitor_activity') {
        checks += 1;
        const data = checks === 1 ? { events, sessions: { ada01234: session }, cursor: 'c-2', more: false } : { events: [], sessions: {}, cursor: 'c-2', more: false };
        return Promise.resolve({ content: [], structuredContent: data, isError: false, _meta: {} });
      }
      if (cmd === 'orvane_profile') {
        return Promise.resolve({ status: 200, answer: { ok: true, name: 'Ada Lovelace', email: 'ada@example.com', orders: 3, spent: 120 } });
      }
      if (cmd === 'orvane_call') return Promise.resolve({ content: [], structuredContent: {}, isError: false, _meta: {} });
      if (cmd === 'orvane_status') return Promise.reject('failed: no status here');
      return Promise.resolve(null);
    },
    event: { listen: () => Promise.resolve(() => {}), emit: () => Promise.resolve(), emitTo: () => Promise.resolve() },
    window: { label: 'main', startDragging: () => Promise.resolve(), toggleMaximize: () => Promise.resolve() },
  };
}

describe('the visitor profile in the built page', () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    browser = await launch();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, reducedMotion: 'reduce' });
    await pinWallClock(context, middayToday());
    await context.addInitScript(shellScript);
    await context.addInitScript(`localStorage.setItem('pevex.orvane.v1', ${JSON.stringify(JSON.stringify(RECORD))});`);
    await serveBuiltPage(context, ORIGIN);
    await context.route('https://fern-moss.example.com/**', (route) => route.fulfill({ status: 404, body: '' }));
    page = await context.newPage();
    await page.goto(`${ORIGIN}/`);
    await page.waitForFunction(() => document.body.classList.contains('main'));
  });
  afterAll(async () => {
    await browser?.close();
  });

  // a plain click: the row's entrance and a busy software renderer can keep it from counting as still
  const pick = (id: string) => page.evaluate((v) => (document.querySelector(`#feed-list .row[data-v="${v}"]`) as HTMLElement).click(), id);
  const feedCollapsed = () => page.evaluate(() => document.getElementById('feed')!.classList.contains('collapsed'));

  it('opens on the picked shopper and shows the figures the service answers, asked once', async () => {
    await page.waitForSelector('#feed-list .row[data-v="ada01234"]', { timeout: 120_000 });
    await pick('ada01234');
    await page.waitForFunction(() => document.querySelectorAll('#profile .pf-stat').length === 2, undefined, { timeout: 120_000 });
    const shown = await page.evaluate(() => ({
      open: document.getElementById('profile')!.classList.contains('open'),
      name: document.querySelector('#profile .pf-name')!.textContent,
      stats: Array.from(document.querySelectorAll('#profile .pf-stat'), (s) => s.textContent),
      chips: Array.from(document.querySelectorAll('#profile .chip'), (c) => c.textContent),
      busy: document.body.classList.contains('has-profile'),
    }));
    expect(shown).toEqual({ open: true, name: 'Ada Lovelace', stats: ['Lifetime spend£120', 'Orders3'], chips: ['Returning', 'Desktop'], busy: true });
    await pick('ada01234');
    const asked = await page.evaluate(() => (window as never as { pfInvoked: string[] }).pfInvoked.filter((c) => c === 'orvane_profile'));
    expect(asked).toHaveLength(1);
  });

  it.each([
    [1000, true],
    [1200, false],
  ])('at %i px the feed beside the profile is collapsed: %s', async (width, collapsed) => {
    await page.setViewportSize({ width, height: 760 });
    await expect.poll(feedCollapsed, { timeout: 120_000 }).toBe(collapsed);
    await page.waitForTimeout(600); // the sheet's slide
    await shoot(page, `profile-${width}.png`);
  });
});
