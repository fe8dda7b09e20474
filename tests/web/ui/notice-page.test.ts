// Each kind of notice on the real skeleton and stylesheet in headless
// Chromium, with the real icon set: the card, its texts and answers must show
// inside the window, the main answer focused. Screenshots go to
// build/screenshots/ to be looked at as well.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser } from 'playwright-core';
import { launch, makeFont, openView, root, sharedPage } from '../styles/support/page';
import { problemsShown } from '../styles/support/shown';
import { KINDS } from './support/notice-kinds';
import { noticeScript } from './support/notice-script';
import { shotsDir as out } from '../support/built-page';

vi.setConfig({ testTimeout: 90_000, hookTimeout: 60_000 });


describe('notice kinds on the page', () => {
  let browser: Browser;
  let script: string;
  beforeAll(async () => {
    mkdirSync(out, { recursive: true });
    makeFont();
    [browser, script] = await Promise.all([launch(), noticeScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  it('the skeleton shows the real icons', async () => {
    const page = await openView(browser, { width: 1100, height: 720, body: 'main' });
    const before = await page.evaluate(() => document.querySelectorAll('[data-icon]').length);
    await page.addScriptTag({ content: script });
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(out, 'skeleton-icons.png') });
    const icons = await page.evaluate(() => ({
      left: document.querySelectorAll('[data-icon]').length,
      drawn: Array.from(document.querySelectorAll('svg.i'), (s) => s.querySelectorAll('path').length === 1 && s.getAttribute('viewBox') === '0 0 256 256'),
    }));
    expect(before).toBeGreaterThan(5);
    expect(icons.left).toBe(0);
    expect(icons.drawn).toEqual(Array(before).fill(true));
    expect(await problemsShown(page, { visible: ['#open-settings svg.i', '#arrange svg.i', '#open-shop svg.i'] })).toEqual([]);
  });

  it.each(KINDS)('$name', async ({ name, notice }) => {
    const page = await openView(browser, { width: 1100, height: 720, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: script });
    await page.evaluate((k) => (window as unknown as { pfNotice: (k: string) => void }).pfNotice(k), name);
    await page.evaluate(async () => {
      await document.fonts.ready;
      document.getAnimations().forEach((a) => a.finish());
    });
    await page.screenshot({ path: join(out, `notice-${name}.png`) });
    expect(await problemsShown(page, { visible: ['.notice-card', '.notice-ic', '#notice-title', '#notice-text', '.acts .primary'], apart: [['#notice-title', '#notice-text', '.acts']] })).toEqual([]);
    const shown = await page.evaluate(() => ({
      focused: document.activeElement?.textContent,
      first: document.querySelector('.acts button')?.textContent,
      iconPaths: document.querySelectorAll('.notice-ic svg path').length,
      coin: !!document.querySelector('.notice-ic.art .coin.big img'),
      top: document.querySelector('#notice')?.matches(':modal'),
    }));
    const main = notice.actions.find((a) => a.main)!.label;
    expect(shown).toEqual({ focused: main, first: main, iconPaths: name === 'stop' ? 0 : 1, coin: name === 'stop', top: true });
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => (document.getElementById('notice') as HTMLDialogElement).open)).toBe(true);
  });

  it.each([
    ['10,000 characters in words', 'Bramble & Button '.repeat(600).slice(0, 10_000), 1100, 720],
    ['10,000 characters in one word', 'B'.repeat(10_000), 1100, 720],
    ['a long word in a small window', 'Bramble&Button'.repeat(40), 420, 560],
  ])('the read-access reminder keeps a store name of %s inside its card', async (_case, name, width, height) => {
    const page = await openView(browser, { width, height, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: script });
    await page.evaluate((n) => (window as unknown as { pfWriteReminder: (n: string) => void }).pfWriteReminder(n), name);
    await page.evaluate(async () => {
      await document.fonts.ready;
      document.getAnimations().forEach((a) => a.finish());
    });
    await page.screenshot({ path: join(out, `notice-write-reminder-${name.length}-${width}.png`) });
    expect(await problemsShown(page, { visible: ['.notice-card', '#notice-title', '#notice-text', '.acts .primary', '.acts .btn:last-child'], apart: [['#notice-title', '#notice-text', '.acts']] })).toEqual([]);
    const text = await page.evaluate(() => {
      const card = document.querySelector('.notice-card')!.getBoundingClientRect();
      const p = document.getElementById('notice-text')!;
      return { inCard: p.getBoundingClientRect().right <= card.right + 0.5 && p.scrollWidth <= p.clientWidth + 1 };
    });
    expect(text).toEqual({ inCard: true });
  });

  it.each([
    ['answered with its main button', ['Enter']],
    ['answered with its other button', ['Tab', 'Enter']],
  ])('a notice shown over a page with nothing focused, %s: the next Tab rings the top bar\u2019s first control', async (_case, keys) => {
    // The page's animation clock stands still from before the view is set to
    // the last key: a machine too busy to draw a frame in between, as in a
    // loaded run, where the view's transitions had not ended by the Tab.
    const shared = await sharedPage(browser);
    const devtools = await shared.context().newCDPSession(shared);
    await devtools.send('Animation.enable');
    await devtools.send('Animation.setPlaybackRate', { playbackRate: 0 });
    try {
      const page = await openView(browser, { width: 1024, height: 700, body: 'main', reducedMotion: 'reduce' });
      await page.addScriptTag({ content: script });
      await page.evaluate(() => (window as unknown as { pfNotice: (k: string) => void }).pfNotice('info'));
      for (const key of keys) await page.keyboard.press(key);
      expect(await page.evaluate(() => (document.getElementById('notice') as HTMLDialogElement).open)).toBe(false);
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const a = document.activeElement as HTMLElement;
        const st = getComputedStyle(a);
        return { id: a.id, ring: a.matches(':focus-visible') && st.outlineStyle !== 'none' && parseFloat(st.outlineWidth) > 0 };
      });
      await page.screenshot({ path: join(out, `notice-then-tab-${keys.length}.png`), clip: { x: 0, y: 0, width: 1024, height: 90 } });
      expect(focus).toEqual({ id: 'store', ring: true });
    } finally {
      await devtools.send('Animation.setPlaybackRate', { playbackRate: 1 });
      await devtools.detach();
    }
  });
});
