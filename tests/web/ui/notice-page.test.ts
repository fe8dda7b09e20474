// Each kind of notice on the real skeleton and stylesheet in headless
// Chromium, with the real icon set: the card, its texts and answers must show
// inside the window, the main answer focused. Screenshots go to
// build/screenshots/ to be looked at as well.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { build } from 'esbuild';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser } from 'playwright-core';
import { launch, makeFont, openView, root } from '../styles/support/page';
import { problemsShown } from '../styles/support/shown';

vi.setConfig({ testTimeout: 90_000, hookTimeout: 60_000 });

const out = join(root, 'build', 'screenshots');

// The page's own notice code and icons, bundled as the page build does.
async function noticeScript(): Promise<string> {
  const result = await build({
    stdin: {
      contents: `
        import { fillIcons, openNotice } from './web/ui';
        fillIcons();
        const notices = openNotice(document.getElementById('notice'));
        const answered = [];
        window.pfNotice = (n) => notices.show({ ...n, actions: n.actions.map((a) => ({ ...a, run: () => answered.push(a.label) })) });
        window.pfAnswered = answered;`,
      resolveDir: root,
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'iife',
    target: ['es2022'],
    logLevel: 'silent',
    external: ['/icons/*'],
  });
  return result.outputFiles[0].text;
}

const KINDS = [
  {
    name: 'info',
    notice: {
      kind: 'info', icon: 'info', title: 'Your daily report is ready',
      text: 'Yesterday 128 shoppers came by and 9 of them ordered. Three searches found nothing.',
      actions: [{ label: 'Later' }, { label: 'Open the report', main: true }], hint: 'A new report comes each morning.',
    },
  },
  {
    name: 'warn',
    notice: {
      kind: 'warn', icon: 'alert', title: 'Credits are running low',
      text: 'About 40 credits are left: the shop keeps watching for about 3 hours at this speed.',
      actions: [{ label: 'Not now' }, { label: 'Buy credits', main: true }],
    },
  },
  {
    name: 'stop',
    notice: {
      kind: 'stop', icon: 'dollar', title: 'Watching stopped',
      text: 'Your Orvane credits ran out. Top up to keep the shop live.',
      actions: [{ label: 'Buy credits', main: true }, { label: 'Close' }], hint: 'Credits reset on the 1st.',
    },
  },
];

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
    await page.evaluate((n) => (window as unknown as { pfNotice: (n: unknown) => void }).pfNotice(n), notice);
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
});
