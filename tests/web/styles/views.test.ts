// Precedence, breakpoints, the small view, drawers and reduced motion, checked
// on the skeleton fixture in headless Chromium.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { box, launch, openView, root, style } from './support/page';

// A headless browser on a busy machine can be slow to start and load.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let browser: Browser;
beforeAll(async () => { browser = await launch(); });
afterAll(async () => { await browser?.close(); });

const displays = (page: Page, selector: string) =>
  page.evaluate((sel) => Array.from(document.querySelectorAll(sel)).map((e) => getComputedStyle(e).display), selector);

describe('views and hidden', () => {
  it('shows only the shop frame and the top bar\'s frame before the view class is set', async () => {
    const page = await openView(browser, { width: 1280, height: 800 });
    // the opening picture keeps the top bar's frame; every other view part waits for the class
    expect(new Set(await displays(page, '.main-only:not(.top), .mini-only'))).toEqual(new Set(['none']));
    expect(await style(page, '.shot', 'display')).not.toBe('none');
  });

  it('never shows a main-only part in the small view, even without hidden', async () => {
    const page = await openView(browser, { width: 380, height: 528, body: 'mini' });
    await page.evaluate(() => document.querySelectorAll('[hidden]').forEach((e) => e.removeAttribute('hidden')));
    expect(new Set(await displays(page, '.main-only'))).toEqual(new Set(['none']));
    expect(await displays(page, '.mini-only')).not.toContain('none');
  });

  it('never shows a mini-only part in the main view', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    expect(new Set(await displays(page, '.mini-only'))).toEqual(new Set(['none']));
    expect(await style(page, '.top', 'display')).toBe('grid');
  });

  // Each part has a component rule that gives it a layout; hidden must still win.
  const parts: [string, string][] = [
    ['.uc-act', 'inline-flex'],
    ['#stamps', 'flex'],
    ['#floor-wrap', 'block'],
    ['#arrange-bar', 'flex'],
    ['#arrange-carry-wrap', 'block'],
    ['#street-bar', 'flex'],
    ['#welcome', 'grid'],
  ];
  it.each(parts)('hidden beats the layout of %s', async (selector, shown) => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await page.evaluate(() => document.getElementById('update-card')!.removeAttribute('hidden'));
    expect(await style(page, selector, 'display')).toBe('none');
    await page.evaluate((sel) => document.querySelector(sel)!.removeAttribute('hidden'), selector);
    expect(await style(page, selector, 'display')).toBe(shown);
  });

  it('hidden beats a later and more specific display rule', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await page.evaluate(() => {
      const feed = document.getElementById('feed')!;
      feed.className = 'feed glass has-rows';
      feed.dataset.filter = 'order';
      feed.innerHTML = '<div class="feed-body"><div class="feed-scroll"><div class="feed-list">' +
        '<button class="row k-cart"></button></div></div><div class="feed-none"><b>Nothing here yet</b></div></div>';
    });
    expect(await style(page, '.feed-none', 'display')).toBe('flex');
    expect(await style(page, '.row.k-cart', 'display')).toBe('none');
    await page.evaluate(() => document.querySelector('.feed-none')!.setAttribute('hidden', ''));
    expect(await style(page, '.feed-none', 'display')).toBe('none');
  });
});

describe('breakpoints', () => {
  const widths: [number, number, number, number][] = [
    // window width, rail, right-hand drawers, stores drawer
    [1079, 284, 316, 336],
    [1080, 300, 336, 336],
  ];
  it.each(widths)('at %i px wide the rail is %i, drawers %i, stores %i', async (width, rail, sheet, stores) => {
    const page = await openView(browser, { width, height: 800, body: 'main' });
    expect((await box(page, '.rail')).width).toBe(rail);
    expect((await box(page, '#profile')).width).toBe(sheet);
    expect((await box(page, '#jobs')).width).toBe(sheet);
    expect((await box(page, '#stores')).width).toBe(stores);
  });

  it.each(widths)('at %i px wide a timeline step with a product picture keeps its picture in its tile and its text beside it', async (width) => {
    const page = await openView(browser, { width, height: 800, body: 'main' });
    const seen = await page.evaluate(() => {
      const sheet = document.getElementById('profile')!;
      sheet.classList.add('open');
      sheet.innerHTML = '<ul class="timeline"><li class="k-cart"><span class="tl-ic pic"><span class="thumb"><img alt="" src="data:image/gif;base64,R0lGODlhAQABAAAAACw="></span>' +
        '<span class="pic-badge"><i></i></span><span class="pic-plain"></span></span>' +
        '<span class="tl-tx"><span class="tl-what">Added Linen apron to cart</span></span><time>14:05</time></li></ul>';
      const r = (sel: string) => sheet.querySelector(sel)!.getBoundingClientRect();
      const [tile, thumb, badge, text, li, panel] = ['.tl-ic', '.thumb', '.pic-badge', '.tl-tx', 'li', '.timeline'].map(r);
      return { tile, thumb, badge, text, li, panel: sheet.getBoundingClientRect(), list: panel };
    });
    mkdirSync(join(root, 'build', 'screenshots'), { recursive: true });
    await page.screenshot({ path: join(root, 'build', 'screenshots', `profile-timeline-picture-${width}.png`) });
    expect([seen.thumb.width, seen.thumb.left]).toEqual([seen.tile.width, seen.tile.left]);
    expect(seen.badge.right).toBeLessThanOrEqual(seen.tile.right + 4);
    expect(seen.text.left).toBeGreaterThanOrEqual(seen.tile.right);
    expect(seen.text.width).toBeGreaterThan(100);
    expect(seen.li.right).toBeLessThanOrEqual(seen.panel.right);
  });

  it.each([[659, 'none'], [660, 'block']])('at %i px high the speed hint display is %s', async (height, shown) => {
    const page = await openView(browser, { width: 1280, height, body: 'main' });
    expect(await style(page, '.speed-hint', 'display')).toBe(shown);
  });

  // The arrange bar's edges follow the rail and the open Shop drawer; between
  // them it is at most 448 px and centred. The narrow block's values must win
  // over the bar's own later rules.
  const bars: [number, string, number, number][] = [
    // window width, body, left edge, right edge
    [1079, 'main', 304, 1079 - 12],
    [1079, 'main has-accessories', 304, 1079 - 336],
    [1080, 'main', 320, 1080 - 12],
    [1080, 'main has-accessories', 320, 1080 - 356],
  ];
  it.each(bars)('at %i px with body "%s" the arrange bar sits between %d and %d', async (width, body, from, to) => {
    const page = await openView(browser, { width, height: 800, body });
    await page.evaluate(() => document.getElementById('arrange-bar')!.removeAttribute('hidden'));
    const b = await box(page, '#arrange-bar');
    const w = Math.min(448, to - from);
    expect(b.width).toBe(w);
    expect(b.left).toBe(from + (to - from - w) / 2);
  });

  it('shows the short reset label only while narrow with the Shop drawer open', async () => {
    const page = await openView(browser, { width: 1079, height: 800, body: 'main has-accessories' });
    await page.evaluate(() => document.getElementById('arrange-bar')!.removeAttribute('hidden'));
    expect(await style(page, '.ab-long', 'display')).toBe('none');
    expect(await style(page, '.ab-short', 'display')).not.toBe('none');
    expect((await box(page, '#arrange-turn')).width).toBe(36);
    await page.evaluate(() => document.body.classList.remove('has-accessories'));
    expect(await style(page, '.ab-long', 'display')).not.toBe('none');
    expect(await style(page, '.ab-short', 'display')).toBe('none');
  });

  it('drops the stamps button at 759 px although its own rule lays it out', async () => {
    const page = await openView(browser, { width: 759, height: 800, body: 'main' });
    await page.evaluate(() => document.getElementById('stamps')!.removeAttribute('hidden'));
    expect(await style(page, '#stamps', 'display')).toBe('none');
    await page.setViewportSize({ width: 760, height: 800 });
    expect(await style(page, '#stamps', 'display')).toBe('flex');
  });
});

describe('small view', () => {
  it('makes the shop view 356 x 188 in a 380 x 528 window', async () => {
    const page = await openView(browser, { width: 380, height: 528, body: 'mini' });
    const shot = await box(page, '.shot');
    expect([shot.left, shot.top, shot.width, shot.height]).toEqual([12, 52, 356, 188]);
    expect((await box(page, '.mini-news')).height).toBe(148);
    expect((await box(page, '.mini-foot')).bottom).toBe(516);
    // The stage shows the middle of a larger picture.
    const stage = await box(page, '#stage');
    expect(stage.width).toBeCloseTo(356 * 1.28, 1);
    expect(stage.height).toBeCloseTo(188 * 1.24, 1);
  });

  it('lets the window show through the root and pulses only while live', async () => {
    const page = await openView(browser, { width: 380, height: 528, body: 'mini' });
    expect(await style(page, 'html', 'background-color')).toBe('rgba(0, 0, 0, 0)');
    await page.evaluate(() => { document.body.dataset.shop = 'live'; });
    expect(await style(page, '.live-pill > i', 'animation-name', '::after')).toBe('ping');
    await page.evaluate(() => { document.body.dataset.shop = 'out'; });
    expect(await style(page, '.live-pill', 'color')).toBe('rgb(166, 79, 49)');
    expect(await style(page, '.live-pill > i', 'content', '::after')).toBe('none');
  });
});

describe('drawers', () => {
  it('keeps a closing drawer visible for its 0.45 s slide and hides it after', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await page.evaluate(() => {
      const d = document.getElementById('profile')!;
      d.classList.add('open');
      d.removeAttribute('inert');
      d.getAnimations().forEach((a) => a.finish());
    });
    expect(await style(page, '#profile', 'visibility')).toBe('visible');
    const at = (ms: number) => page.evaluate((t) => {
      const d = document.getElementById('profile')!;
      if (d.classList.contains('open')) {
        d.classList.remove('open');
        d.setAttribute('inert', '');
      }
      for (const a of d.getAnimations()) { a.pause(); a.currentTime = t; }
      const s = getComputedStyle(d);
      return { visibility: s.visibility, opacity: Number(s.opacity) };
    }, ms);
    const mid = await at(200);
    expect(mid.visibility).toBe('visible');
    expect(mid.opacity).toBeGreaterThan(0);
    expect((await at(440)).visibility).toBe('visible');
    expect((await at(450)).visibility).toBe('hidden');
    await page.evaluate(() => document.getElementById('profile')!.getAnimations().forEach((a) => a.finish()));
    expect(await style(page, '#profile', 'visibility')).toBe('hidden');
  });

  it('opens the stores drawer from the left and fades the rail out', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main has-stores', reducedMotion: 'reduce' });
    await page.evaluate(() => document.getElementById('stores')!.classList.add('open'));
    // Transitions are cut short but still end on the next frame, which a loaded machine may not
    // have drawn yet.
    await expect.poll(async () => { const b = await box(page, '#stores'); return [b.left, b.width]; })
      .toEqual([12, 336]);
    await expect.poll(() => style(page, '.rail', 'visibility')).toBe('hidden');
  });
});

describe('page states', () => {
  it.each([['downloading', 'none', ''], ['installing', 'block', '61']])(
    'while welcoming an update card in state %s displays %s', async (state, shown, z) => {
      const page = await openView(browser, { width: 1280, height: 800, body: 'main welcoming' });
      await page.evaluate((s) => {
        const c = document.getElementById('update-card')!;
        c.removeAttribute('hidden');
        c.dataset.state = s;
      }, state);
      expect(await style(page, '#update-card', 'display')).toBe(shown);
      if (z) expect(await style(page, '#update-card', 'z-index')).toBe(z);
    });

  it('hides the street-only parts on the street', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main on-street' });
    for (const sel of ['.rail', '#arrange', '#open-shop', '#open-jobs', '#floor-wrap', '#jobs']) {
      expect(await style(page, sel, 'display'), sel).toBe('none');
    }
    expect(await style(page, '#sound', 'display')).toBe('grid');
  });
});

describe('tooltips', () => {
  it('draws the tip below, above or at the end, and not for floating tips', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    // drawn for the eye, and left out of the element's accessible name
    expect(await style(page, '#credits', 'content', '::after')).toBe('"Orvane credits left. Open your credits." / ""');
    expect(await style(page, '#credits', 'right', '::after')).toBe('0px');
    expect(await style(page, '#pause', 'bottom', '::after')).not.toBe('auto');
    await page.hover('.stat');
    await page.evaluate(() => document.querySelector('.stat')!.getAnimations({ subtree: true }).forEach((a) => a.finish()));
    expect(await style(page, '.stat', 'opacity', '::after')).toBe('1');
    await page.evaluate(() => document.querySelector('.stat')!.setAttribute('data-tip-float', ''));
    expect(await style(page, '.stat', 'content', '::after')).toBe('none');
  });

  it('aligns the small footer tips that open above to their end', async () => {
    const page = await openView(browser, { width: 380, height: 528, body: 'mini' });
    const tip = await page.evaluate(() => {
      const el = document.getElementById('m-credits-box')!;
      const s = getComputedStyle(el, '::after');
      return { host: el.getBoundingClientRect().width, left: parseFloat(s.left), width: parseFloat(s.width),
        right: s.right, bottom: s.bottom, transform: s.transform };
    });
    expect(tip.right).toBe('0px');
    expect(tip.left + tip.width).toBeCloseTo(tip.host, 1);
    expect(tip.bottom).not.toBe('auto');
    expect(tip.transform).toBe('matrix(1, 0, 0, 1, 0, 3)');
  });
});

describe('reduced motion', () => {
  const seconds = (v: string) => v.split(',').map((s) => parseFloat(s) * (s.trim().endsWith('ms') ? 0.001 : 1));

  it('cuts transitions and animations short, except the welcome spinner', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main welcoming', reducedMotion: 'reduce' });
    await page.evaluate(() => {
      const w = document.getElementById('welcome')!;
      w.removeAttribute('hidden');
      w.innerHTML = '<div class="wl-card"><div class="wl-state"><div class="wl-spin"></div></div></div>';
      document.getElementById('feed')!.innerHTML = '<button class="feed-toggle"><span class="pulse"></span></button>';
    });
    for (const [sel, prop, pseudo] of [
      ['#profile', 'transition-duration', ''],
      ['.icon-btn', 'transition-duration', ''],
      ['.pulse', 'animation-duration', '::after'],
      ['.wl-card', 'animation-duration', ''],
      ['#welcome', 'animation-duration', ''],
    ]) {
      for (const s of seconds(await style(page, sel, prop, pseudo))) expect(s, `${sel} ${prop}`).toBeLessThanOrEqual(0.0001);
    }
    expect(await style(page, '#profile', 'transition-delay')).toMatch(/^0s(, 0s)*$/);
    expect(await style(page, '.wl-spin', 'animation-duration')).toBe('2.4s');
    expect(await style(page, '.wl-spin', 'animation-iteration-count')).toBe('infinite');
  });

  it('shows a still, faint full bar for a download of unknown size', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main', reducedMotion: 'reduce' });
    await page.evaluate(() => {
      const c = document.getElementById('update-card')!;
      c.removeAttribute('hidden');
      c.querySelector('.up-bar')!.classList.add('unknown');
    });
    const bar = await box(page, '.up-bar');
    const fill = await box(page, '.up-bar > i');
    expect(fill.width).toBe(bar.width);
    expect(await style(page, '.up-bar > i', 'opacity')).toBe('0.4');
    expect(await style(page, '.up-bar > i', 'animation-name')).toBe('none');
  });

  it('keeps the normal timings without the preference', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    expect(await style(page, '#profile', 'transition-duration')).toBe('0.45s, 0.3s, 0s');
    expect(await style(page, '#profile', 'transition-delay')).toBe('0s, 0s, 0.45s');
  });
});

describe('the page\'s own skeleton', () => {
  it('shows nothing hidden or of the other view at start, in both views', async () => {
    for (const body of ['main', 'mini']) {
      const page = await openView(browser, { width: 1280, height: 800, fixture: 'app.html', body });
      expect(new Set(await displays(page, `[hidden], .${body === 'main' ? 'mini' : 'main'}-only`)), body).toEqual(new Set(['none']));
      // Closed dialogs are hidden by the browser itself.
      expect(await displays(page, `.${body}-only:not([hidden]):not(dialog)`), body).not.toContain('none');
    }
  });

  it('makes the shop view 356 x 188 in the 380 x 528 small window', async () => {
    const page = await openView(browser, { width: 380, height: 528, fixture: 'app.html', body: 'mini' });
    const shot = await box(page, '.shot');
    expect([shot.width, shot.height]).toEqual([356, 188]);
  });
});
