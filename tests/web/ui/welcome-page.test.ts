// The welcome screen on the real skeleton and stylesheet in headless
// Chromium, in both modes and at every connect step, at the window's usual
// and its smallest size: the card, its texts and buttons must show inside
// the window, not cut off. The onboarding video is not there: its place
// stays empty and nothing else changes. Screenshots go to build/screenshots/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launch, makeFont, openView, root } from '../styles/support/page';
import { problemsShown } from '../styles/support/shown';
import { welcomeScript, type WelcomeStep } from './support/welcome-script';
import { shotsDir as out } from '../support/built-page';

vi.setConfig({ testTimeout: 90_000, hookTimeout: 60_000 });


type Case = [mode: 'first' | 'add', step: WelcomeStep, must: string[]];
const CASES: Case[] = [
  ['first', 'idle', ['.wl-head', '.wl-video', 'h1', '.wl-lead', '.wl-go', '.wl-start .wl-note', '.wl-foot', '.wl-foot .wl-link']],
  ['first', 'waiting', ['.wl-video', '.wl-spin', '.wl-state h2', '.wl-state p', '[data-act="again"]', '[data-act="cancel"]', '.wl-note .wl-link']],
  ['first', 'returned', ['.wl-video', '.wl-spin', '.wl-state h2', '.wl-state p']],
  ['first', 'connected', ['.wl-store', '.wl-store .store-mark', '.wl-store h2', '.wl-store small', '.wl-tick', '.wl-kind', '[data-act="open"]']],
  ['first', 'failed', ['.wl-bad', '.wl-state h2', '.wl-state p', '[data-act="retry"]', '[data-act="start-over"]']],
  ['add', 'idle', ['.wl-close', 'h1', '.wl-lead', '.wl-go', '[data-act="type"]']],
  ['add', 'typing', ['.wl-close', '.wl-go', '.wl-form label', '#wl-address', '.wl-form [type="submit"]', '.wl-form small']],
  ['add', 'general', ['.wl-store', '.wl-types h3', '.wl-types p', '.wl-grid', '.wl-type[data-type="fashion"]', '.wl-type[data-type="toys"]',
    '[data-act="choose"]', '[data-act="open"]']],
  ['add', 'failed', ['.wl-close', '.wl-bad', '.wl-state h2', '.wl-state p', '[data-act="retry"]']],
  ['first', 'keychain', ['.wl-bad', '.wl-state h2', '.wl-state p', '[data-act="retry"]']],
  ['add', 'keychain', ['.wl-close', '.wl-bad', '.wl-state h2', '.wl-state p', '[data-act="retry"]']],
];
const SIZES = [[1280, 800], [900, 600]] as const;

describe('the welcome screen on the page', () => {
  let browser: Browser;
  let script: string;
  beforeAll(async () => {
    mkdirSync(out, { recursive: true });
    makeFont();
    [browser, script] = await Promise.all([launch(), welcomeScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function show(mode: Case[0], step: WelcomeStep, width: number, height: number): Promise<Page> {
    const page = await openView(browser, { width, height });
    await page.addScriptTag({ content: script });
    await page.evaluate(([m, s]) => (window as unknown as { pfWelcome: (m: string, s: string) => void }).pfWelcome(m, s), [mode, step]);
    await page.evaluate(async () => {
      await document.fonts.ready;
      document.getAnimations().forEach((a) => {
        // the spinner turns for ever; everything else ends where it stays
        if ((a as CSSAnimation).animationName !== 'spin') a.finish();
      });
    });
    return page;
  }

  it.each(CASES.flatMap(([mode, step, must]) => SIZES.map(([w, h]) => [mode, step, w, h, must] as const)))(
    '%s mode, %s, at %ix%i', async (mode, step, width, height, must) => {
      const page = await show(mode, step, width, height);
      // a card taller than the window scrolls within the screen: each part must be reachable
      const problems: string[] = [];
      for (const sel of ['.wl-card', ...must]) {
        await page.evaluate((s) => document.querySelector(`#welcome ${s}`)?.scrollIntoView({ block: 'nearest' }), sel);
        if (sel === '.wl-card') {
          const fits = await page.evaluate(() => {
            const w = document.getElementById('welcome')!;
            return w.scrollHeight <= w.clientHeight + 1;
          });
          if (fits) problems.push(...(await problemsShown(page, { visible: ['#welcome .wl-card'] })));
          continue;
        }
        problems.push(...(await problemsShown(page, { visible: [`#welcome ${sel}`] })));
      }
      await page.evaluate(() => document.getElementById('welcome')!.scrollTo(0, 0));
      await page.screenshot({ path: join(out, `welcome-${mode}-${step}-${width}.png`) });
      expect(problems).toEqual([]);
      const state = await page.evaluate(() => ({
        welcoming: document.body.classList.contains('welcoming'),
        topHidden: getComputedStyle(document.querySelector('.top')!).visibility === 'hidden',
        footShown: !!document.querySelector('.wl-foot') && !(document.querySelector('.wl-foot') as HTMLElement).hidden,
      }));
      expect(state).toEqual({ welcoming: true, topHidden: true, footShown: mode === 'first' && (step === 'idle') });
      if (step === 'connected' || step === 'general') {
        // the check mark stays a round badge beside a short name
        const tick = await page.evaluate(() => document.querySelector('.wl-tick')!.getBoundingClientRect().toJSON());
        expect(Math.round(tick.width)).toBe(Math.round(tick.height));
      }
    });

  it('the first mode fits the usual window whole, with its video place kept', async () => {
    const page = await show('first', 'idle', 1280, 800);
    const shown = await page.evaluate(() => {
      const w = document.getElementById('welcome')!;
      const v = document.querySelector<HTMLElement>('.wl-video')!.getBoundingClientRect();
      const video = document.querySelector('video')!;
      return { scrolls: w.scrollHeight > w.clientHeight + 1, ratio: Math.round((v.width / v.height) * 100) / 100, muted: video.muted, focused: document.activeElement?.textContent };
    });
    expect(shown).toEqual({ scrolls: false, ratio: 1.78, muted: true, focused: 'Connect a store' });
  });

  // after connecting, the choice of shop and its answers fit a laptop's window whole: no scroll to reach them
  it.each([
    ['first', 'general', 1024, 700], ['first', 'general', 1440, 900],
    ['add', 'general', 1024, 700], ['add', 'general', 1440, 900],
    ['first', 'connected', 1024, 700], ['add', 'connected', 1024, 700],
  ] as const)('%s mode, %s: the card and its buttons fit a %ix%i window without scrolling', async (mode, step, width, height) => {
    const page = await show(mode, step, width, height);
    await page.screenshot({ path: join(out, `welcome-fits-${mode}-${step}-${width}.png`) });
    const scrolls = await page.evaluate(() => {
      const w = document.getElementById('welcome')!;
      return w.scrollHeight > w.clientHeight + 1;
    });
    expect(scrolls).toBe(false);
    const answers = step === 'general' ? ['[data-act="choose"]', '[data-act="open"]'] : ['[data-act="open"]'];
    expect(await problemsShown(page, { visible: ['.wl-card', '.wl-store', ...answers].map((s) => `#welcome ${s}`) })).toEqual([]);
    if (step === 'general') expect(await page.evaluate(() => document.querySelector('#welcome [data-act="choose"]')!.textContent)).toBe('Use this shop');
  });
});
