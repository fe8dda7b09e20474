// axe-core over the main window, settings, the jobs drawer, the shop sheet
// and the stores drawer, on the real skeleton and stylesheet in headless
// Chromium: no WCAG 2.1 A or AA rule may fail. A screenshot of each view goes
// to build/screenshots/.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch, makeFont, openView } from '../styles/support/page';
import { shotsDir } from '../support/built-page';
import { panelsScript } from './support/panels-script';
import { settingsScript } from './support/settings-script';

vi.setConfig({ testTimeout: 120_000, hookTimeout: 120_000 });

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

interface Found {
  id: string;
  help: string;
  nodes: { target: string[]; html: string; summary: string }[];
}

/** The rules that fail on the page as it stands, each with the elements and why. */
async function violations(page: Page): Promise<Found[]> {
  await page.addScriptTag({ content: axeSource });
  // every style worked out (so what just opened has started its transitions), then every transition ended and painted
  await page.evaluate(() => {
    for (const el of Array.from(document.querySelectorAll('*'))) void getComputedStyle(el).opacity;
    document.getAnimations().forEach((a) => a.finish());
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  });
  return page.evaluate(async (tags) => {
    const axe = (window as never as { axe: { run(c: Document, o: object): Promise<{ violations: { id: string; help: string; nodes: { target: string[]; html: string; failureSummary?: string }[] }[] }> } }).axe;
    const result = await axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] });
    return result.violations.map((v) => ({ id: v.id, help: v.help, nodes: v.nodes.map((n) => ({ target: n.target, html: n.html.slice(0, 300), summary: n.failureSummary ?? '' })) }));
  }, TAGS);
}

type Pf = Record<string, () => void>;

/** Waits until the panel is in view and fully shown, its slide and fade over. */
const shown = (page: Page, selector: string) =>
  page.waitForFunction((sel) => {
    const el = document.querySelector(sel);
    if (!el) return false;
    el.getAnimations({ subtree: true }).forEach((a) => a.finish());
    const s = getComputedStyle(el);
    return s.visibility === 'visible' && s.opacity === '1' && (s.transform === 'none' || s.transform === 'matrix(1, 0, 0, 1, 0, 0)');
  }, selector, { timeout: 10_000 });

const VIEWS: readonly { name: string; script: 'panels' | 'settings'; open: (page: Page) => Promise<unknown> }[] = [
  { name: 'main window', script: 'panels', open: async () => {} },
  { name: 'shopper profile', script: 'panels', open: async (page) => {
    await page.evaluate(() => (window as never as { pf: Pf }).pf.selectShopper());
    await shown(page, '#profile');
  } },
  { name: 'jobs drawer', script: 'panels', open: (page) => page.click('#open-jobs').then(() => shown(page, '#jobs')) },
  { name: 'shop sheet', script: 'panels', open: (page) => page.click('#open-shop').then(() => shown(page, '#accessories')) },
  { name: 'stores drawer', script: 'panels', open: (page) => page.click('#store').then(() => shown(page, '#stores')) },
  { name: 'settings', script: 'settings', open: async (page) => {
    await page.evaluate(() => (window as never as { pfOpen(tab: string | null): void }).pfOpen(null));
    await shown(page, '#settings');
  } },
];

/** The accessible name the browser gives an element, as a screen reader hears it. */
async function nameOf(page: Page, selector: string): Promise<string | null> {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    const value = nodes[0]?.name?.value;
    return typeof value === 'string' ? value : null;
  } finally {
    await cdp.detach();
  }
}

describe('accessibility of the main window and its panels', () => {
  let browser: Browser;
  const scripts: Record<'panels' | 'settings', string> = { panels: '', settings: '' };

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    makeFont();
    [browser, scripts.panels, scripts.settings] = await Promise.all([launch(), panelsScript(), settingsScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  it('names the top bar buttons once, by what they show, never with their tooltips', async () => {
    const page = await openView(browser, { width: 1440, height: 900, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: scripts.panels });
    const store = await page.evaluate(() => document.getElementById('store-name')!.textContent);
    expect(store).not.toBe('');
    expect(await page.evaluate(() => document.getElementById('store')!.getAttribute('data-tip'))).toBe(store);
    expect(await nameOf(page, '#store')).toBe(store);
    expect(await nameOf(page, '#floor')).toBe('Shop floor');
    expect(await nameOf(page, '#open-jobs')).toBe('1 job for today');
  });

  it.each(VIEWS)('$name: no WCAG 2.1 A or AA violation', async (view) => {
    const page = await openView(browser, { width: 1440, height: 900, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: scripts[view.script] });
    await page.evaluate(() => document.fonts.ready);
    await view.open(page);
    const found = await violations(page);
    await page.screenshot({ path: join(shotsDir, `axe-${view.name.replace(/ /g, '-')}.png`) });
    expect(found).toEqual([]);
  });
});
