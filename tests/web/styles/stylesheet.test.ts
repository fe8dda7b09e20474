// The bundled stylesheet: it parses, its tokens are the design's, and every
// name it refers to (variables, keyframes) exists.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { bundledCss, launch, openView } from './support/page';

// A headless browser on a busy machine can be slow to start and load.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const tokens: Record<string, string> = {
  '--ink': '#2c2e36',
  '--ink-2': '#555a66',
  '--muted': '#7d8290',
  '--teal': '#3f8f8a',
  '--teal-ink': '#2b736f',
  '--terra': '#c96a4a',
  '--terra-ink': '#a64f31',
  '--sage': '#86a783',
  '--sage-ink': '#557a52',
  '--gold': '#e8b93a',
  '--gold-ink': '#8f6710',
  '--orange-ink': '#a3541a',
  '--green': '#4caf6a',
  '--glass': '#fff9',
  '--solid': '#fffffff0',
  '--card': '#fff9',
  '--fill': '#543e320f',
  '--fill-2': '#543e321a',
  '--fill-3': '#543e3229',
  '--line': '#2226341f',
  '--line-2': '#22263433',
  '--shine': '#ffffffd9',
  '--teal-wash': '#3f8f8a1f',
  '--shadow': '0 18px 44px -14px #22263457, 0 3px 10px #22263414',
  '--shadow-sm': '0 6px 16px -6px #22263447, 0 1px 3px #22263414',
  '--shadow-pop': '0 40px 80px -24px #22263480, 0 12px 28px -10px #2226344d',
  '--r': '5px',
  '--r-in': '3px',
  '--font': '"Plus Jakarta Sans", -apple-system, BlinkMacSystemFont, system-ui, "Segoe UI", Roboto, sans-serif',
  '--ease': 'cubic-bezier(.22, .8, .24, 1)',
  '--edge': '12px',
  '--pad': '12px',
  '--bar': '60px',
  // The browser reports it with the two tokens it reads already put in.
  '--top': 'calc(12px + 60px + 8px)',
  '--thumb': '20px',
  '--animal': '30px',
};

// Set by the page script on single elements; the rules give their defaults.
const perElement = ['--shift', '--p', '--f', '--mark', '--tint', '--mini-r', '--tip-x', '--sun', '--lot-room'];

const squash = (v: string) => v.replace(/["']/g, '').replace(/\s+/g, '').replace(/(^|[^\d])0\./g, '$1.').toLowerCase();

describe('stylesheet', () => {
  let browser: Browser;
  let page: Page;
  beforeAll(async () => {
    browser = await launch();
    page = await openView(browser, { width: 1280, height: 800, body: 'main' });
  });
  afterAll(async () => { await browser?.close(); });

  it('bundles without warnings and loads whole into the browser', async () => {
    const css = await bundledCss();
    expect(css).toContain('@font-face');
    const loaded = await page.evaluate(() => {
      const sheet = document.styleSheets[0];
      return { rules: sheet.cssRules.length, fontFaces: Array.from(sheet.cssRules).filter((r) => r instanceof CSSFontFaceRule).length };
    });
    expect(loaded.fontFaces).toBe(1);
    expect(loaded.rules).toBeGreaterThan(500);
  });

  it('declares every design token on the root with its value', async () => {
    const values = await page.evaluate((names) => {
      const s = getComputedStyle(document.documentElement);
      return Object.fromEntries(names.map((n) => [n, s.getPropertyValue(n)]));
    }, Object.keys(tokens));
    for (const [name, value] of Object.entries(tokens)) {
      expect(squash(values[name]), name).toBe(squash(value));
    }
    expect(squash(await bundledCss())).toContain(squash('--top: calc(var(--edge) + var(--bar) + 8px)'));
  });

  it('reads tokens through to the laid-out frame (--top is 80 px)', async () => {
    const tops = await page.evaluate(() => ['.rail', '.sheet'].map((s) => getComputedStyle(document.querySelector(s)!).top));
    expect(tops).toEqual(['80px', '80px']);
  });

  it('refers only to declared variables and defined keyframes', async () => {
    const css = await bundledCss();
    const declared = new Set([...css.matchAll(/(--[\w-]+)\s*:/g)].map((m) => m[1]));
    const used = new Set([...css.matchAll(/var\((--[\w-]+)/g)].map((m) => m[1]));
    const unknown = [...used].filter((n) => !declared.has(n) && !perElement.includes(n));
    expect(unknown).toEqual([]);

    const names = await page.evaluate(() => {
      const frames = new Set<string>();
      const usedNames = new Set<string>();
      const walk = (rules: CSSRuleList) => {
        for (const r of Array.from(rules)) {
          if (r instanceof CSSKeyframesRule) frames.add(r.name);
          else if (r instanceof CSSStyleRule) {
            for (const n of r.style.animationName.split(',')) if (n.trim() && n.trim() !== 'none') usedNames.add(n.trim());
          } else if ('cssRules' in r) walk((r as CSSGroupingRule).cssRules);
        }
      };
      walk(document.styleSheets[0].cssRules);
      return { frames: [...frames], used: [...usedNames] };
    });
    expect(names.used.filter((n) => !names.frames.includes(n))).toEqual([]);
    for (const n of ['up-in', 'up-slide', 'ping', 'pop', 'popCentre', 'rowIn', 'glow', 'stepIn', 'noticeIn', 'iconIn',
      'fade', 'sheetIn', 'sheetOut', 'panelIn', 'spin', 'assistIn', 'lineLoad', 'stLive', 'talk-load', 'talk-pop',
      'lot-live', 'lot-pop']) {
      expect(names.frames, n).toContain(n);
    }
  });

  it('never shows a part with a display rule that could beat hidden or the view classes', async () => {
    // Only "display:none" may be important: any other important display
    // could outrank [hidden] or the view classes.
    const css = await bundledCss();
    const important = [...css.matchAll(/display:\s*([\w-]+)\s*!important/g)].map((m) => m[1]);
    expect(new Set(important)).toEqual(new Set(['none']));
  });
});
