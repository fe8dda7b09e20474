// The built page in headless Chromium over a stand-in shell, with a stored
// record of yesterday's numbers and a problem met both yesterday and today:
// the start shows the day's report, its "See how to fix it" opens that job's
// guide in the jobs drawer, and Copy puts the value on the clipboard.
import { mkdirSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch } from '../support/chromium';
import { shotsDir } from '../support/built-page';
import { middayToday, pinWallClock, serveBuiltPage, shoot } from '../support/built-page-context';

vi.setConfig({ testTimeout: 480_000, hookTimeout: 120_000 });

// a secure origin, as the shell's own scheme is, so the page has its clipboard
const ORIGIN = 'https://pf.test';
const DAY = 86_400_000;
const key = (t: number) => new Date(t).toISOString().slice(0, 10);

const ACCOUNT = {
  stores: [{
    handle: 'fern-moss', name: 'Fern & Moss', domain: 'fern-moss.example.com', logo: null, color: '#2f7d5b',
    timeZone: 'UTC', currency: 'GBP', tagline: '', type: 'home', typeChosen: true,
  }],
  active: 'fern-moss',
  first: 'fern-moss',
  balances: { 'fern-moss': { allowance: 1000, used: 300, extra: 0, resetsOn: 0, freeResets: 0, freeResetsExpire: null, known: true } },
  levels: { 'fern-moss': 'read' },
  settingsUrl: {},
  infoKnown: { 'fern-moss': true },
};

/** Yesterday's numbers and a search that found nothing for five shoppers, yesterday and again this morning. */
function assistantRecord(now: number) {
  const seen = (t: number) => ({
    'no_results:linen': { kind: 'no_results', subject: 'linen', who: ['v1', 'v2', 'v3', 'v4', 'v5'], first: t, last: t + 95 * 60_000 },
  });
  const morning = Date.parse(`${key(now)}T00:05:00Z`);
  return {
    days: {
      [key(now - DAY)]: { visitors: 212, carts: 31, orders: 9, revenue: 412.5, seen: seen(morning - DAY + 9 * 3_600_000), dismissed: [] },
      [key(now)]: { visitors: 12, carts: 1, orders: 0, revenue: 0, seen: seen(morning), dismissed: [] },
    },
    reported: null,
    fixes: [],
  };
}

/** The shell's commands answered in the page: a quiet store, and its daily summary. */
function shellScript(): void {
  const w = window as unknown as Record<string, unknown>;
  const label = new URLSearchParams(location.search).has('mini') ? 'mini' : 'main';
  const asked: string[] = [];
  w.pfAsked = asked;
  const yesterday = new Date(Date.now() - 86_400_000).toISOString().slice(0, 10);
  const answers: Record<string, unknown> = {
    get_visitor_activity: { events: [], sessions: {}, cursor: 'c-0', more: false },
    get_daily_summary: {
      store: 'fern-moss', date: yesterday, generated_at: new Date().toISOString(),
      yesterday: { visitors: 212, carts: 31, orders: 9, revenue: 412.5 },
      today_so_far: { visitors: 12, carts: 1, orders: 0, revenue: 0 },
      totals: { orders_all_time: 1204 },
      most_wanted: [], findings: [], new_products: [], stock: [],
    },
  };
  w.__PENNYFOLD__ = {
    invoke: (cmd: string, args: { tool?: string }) => {
      asked.push(cmd + (args?.tool ? ':' + args.tool : ''));
      if (cmd === 'orvane_call') {
        return Promise.resolve({ content: [], structuredContent: answers[args.tool ?? ''] ?? {}, isError: false, _meta: {} });
      }
      if (cmd === 'orvane_status') return Promise.reject('failed: no status here');
      return Promise.resolve(null);
    },
    event: { listen: () => Promise.resolve(() => {}), emit: () => Promise.resolve(), emitTo: () => Promise.resolve() },
    notification: {
      isPermissionGranted: () => Promise.resolve(true),
      requestPermission: () => Promise.resolve('granted'),
      sendNotification: () => {},
    },
    window: { label, startDragging: () => Promise.resolve(), toggleMaximize: () => Promise.resolve() },
  };
}

describe('the day report and the jobs drawer in the built page', () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    browser = await launch();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, reducedMotion: 'reduce' });
    // the report's "today" and "yesterday" are the page's: the record is made for the page's day
    const now = middayToday();
    await pinWallClock(context, now);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: ORIGIN });
    await context.addInitScript(shellScript);
    const seed = {
      'pevex.orvane.v1': JSON.stringify(ACCOUNT),
      'pevex.assistant.v1.fern-moss': JSON.stringify(assistantRecord(now)),
    };
    await context.addInitScript(`localStorage.getItem('pf-seeded') || (Object.entries(${JSON.stringify(seed)}).forEach(([k, v]) => localStorage.setItem(k, v)), localStorage.setItem('pf-seeded', '1'));`);
    // nothing leaves the test; the page's own folder answers its origin (the later route wins)
    await context.route('https://**', (route) => route.fulfill({ status: 404, body: '' }));
    await serveBuiltPage(context, ORIGIN);
    page = await context.newPage();
    await page.goto(`${ORIGIN}/`);
    await page.waitForFunction(() => document.body.classList.contains('main'));
  });
  afterAll(async () => {
    await browser?.close();
  });

  // clicks in the page itself: on a busy machine the software-drawn scene keeps frames too slow for pointer actions
  const press = (sel: string) => page.evaluate((s) => (document.querySelector(s) as HTMLElement).click(), sel);
  const until = (fn: () => boolean) => page.waitForFunction(fn, undefined, { timeout: 120_000 });
  const shown = (sel: string) => page.evaluate((s) => document.querySelector(s)?.textContent?.replace(/\s+/g, ' ').trim() ?? null, sel);

  it('opens "While you were away" with yesterday\u2019s numbers and the problem in the way', async () => {
    await until(() => (document.getElementById('notice') as HTMLDialogElement).open);
    expect(await shown('#notice-title')).toBe('While you were away');
    const text = await shown('#notice-text');
    expect(text).toMatch(/^\w+day, \w{3} \d{1,2}: 212 visitors, 31 added to cart, 9 orders worth £413\. One thing got in the way: 5 shoppers searched “linen” and found nothing\.$/);
    expect(await page.evaluate(() => Array.from(document.querySelectorAll('#notice [data-answer]')).map((b) => b.textContent))).toEqual(['See how to fix it', 'Open my shop']);
    await shoot(page, 'jobs-day-report.png');
    const asked = await page.evaluate(() => (window as never as { pfAsked: string[] }).pfAsked);
    expect(asked.filter((a) => a === 'orvane_call:get_daily_summary')).toHaveLength(1);
  });

  it('"See how to fix it" opens that job\u2019s guide; Copy fills the clipboard', async () => {
    await press('#notice [data-answer="0"]');
    await until(() => document.getElementById('jobs')!.classList.contains('open') && !!document.querySelector('#jobs .job'));
    await until(() => !(document.getElementById('notice') as HTMLDialogElement).open);
    expect(await shown('#jobs .job-top h3')).toBe('5 shoppers searched “linen” and found nothing');
    expect(await shown('#jobs .job-meta')).toMatch(/^Seen today between .+ and .+ · 5 shoppers$/);
    expect(await shown('#jobs-badge')).toBe('1');
    await page.waitForTimeout(400);
    await shoot(page, 'jobs-guide.png');
    // "Copied" shows for 1.6 s only, which a busy page's polling can miss: note it as it comes
    await page.evaluate(() => {
      const button = document.querySelector('#jobs [data-job-copy]')!;
      const w = window as never as { pfSawCopied: boolean };
      w.pfSawCopied = false;
      new MutationObserver(() => {
        if (button.textContent === 'Copied') w.pfSawCopied = true;
      }).observe(button, { childList: true, characterData: true, subtree: true });
    });
    // a real pointer click: the clipboard answers a user's gesture
    await page.click('#jobs [data-job-copy]', { timeout: 120_000 });
    await until(() => (window as never as { pfSawCopied: boolean }).pfSawCopied);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('linen');
    await until(() => document.querySelector('#jobs [data-job-copy]')!.textContent === 'Copy');
  });

  it('back to the list, mark it done from its page, and the list says so', async () => {
    await press('#jobs [data-job-done]');
    expect(await shown('#jobs .job-done b')).toBe('Marked done');
    await press('#jobs [data-job-back]');
    expect(await shown('#jobs .jobs-count')).toBe('1 of 1 done');
    expect(await page.evaluate(() => document.getElementById('jobs-badge')!.hidden)).toBe(true);
    await press('#jobs [data-job]');
    await press('#jobs [data-job-undo]');
    await press('#jobs [data-job-back]');
    await page.waitForTimeout(400);
    await shoot(page, 'jobs-list.png');
    expect(await shown('#jobs .jobs-count')).toBe('0 of 1 done');
    expect(await page.evaluate(() => document.querySelector('#jobs [data-job] .earn-n'))).toBeNull();
  });
});
