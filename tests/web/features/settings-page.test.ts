// The settings dialog and the update card on the real skeleton and stylesheet
// in headless Chromium, inside a stand-in shell: an update goes through
// available, downloading, ready and installing to the restart. Screenshots of
// the Credits panel and of the card go to build/screenshots/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch, makeFont, openView } from '../styles/support/page';
import { problemsShown } from '../styles/support/shown';
import { shotsDir as out } from '../support/built-page';
import { settingsScript } from './support/settings-script';

vi.setConfig({ testTimeout: 90_000, hookTimeout: 60_000 });

type PageWindow = { pfStatus(s: object): void; pfCalls: string[]; pfFrames(): void; pfOpen(tab: string | null): void };

describe('settings and the update card on the page', () => {
  let browser: Browser;
  let script: string;
  beforeAll(async () => {
    mkdirSync(out, { recursive: true });
    makeFont();
    [browser, script] = await Promise.all([launch(), settingsScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(): Promise<Page> {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main', reducedMotion: 'reduce' });
    await page.addScriptTag({ content: script });
    await page.evaluate(() => document.fonts.ready);
    return page;
  }
  const status = (page: Page, s: object) => page.evaluate((x) => (window as unknown as PageWindow).pfStatus(x), s);
  const settled = (page: Page) => page.evaluate(() => document.getAnimations().forEach((a) => a.finish()));
  const textOf = (page: Page, sel: string) => page.evaluate((s) => (document.querySelector(s) as HTMLElement | null)?.innerText.trim() ?? null, sel);

  it('the Credits panel: credits running low, plan, resets, stamps', async () => {
    const page = await open();
    await page.click('#credits');
    await settled(page);
    expect(await textOf(page, '.set-heading')).toBe('Credits and stamps');
    expect(await textOf(page, '[data-credit-state]')).toBe('Running low');
    expect(await textOf(page, '[data-resets-tx]')).toBe("2 available, until Mar 15, 2026. A reset refills this month's plan straight away.");
    await page.screenshot({ path: join(out, 'settings-credits.png') });
    expect(await problemsShown(page, { visible: ['.set-nav', '.set-heading', '[data-credits]', '[data-meter]', '[data-credit-state]'] })).toEqual([]);
    await page.evaluate(() => document.querySelector('.note.buy')!.scrollIntoView({ block: 'end' }));
    await page.screenshot({ path: join(out, 'settings-credits-warning.png') });
    expect(await problemsShown(page, { visible: ['.note.buy .btn', '[data-range=lowCredits]'] })).toEqual([]);
    await page.evaluate(() => (window as unknown as PageWindow).pfOpen('set-stamps'));
    await settled(page);
    await page.screenshot({ path: join(out, 'settings-stamps.png') });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !(document.getElementById('settings') as HTMLDialogElement).open);
  });

  it.each(['speed', 'shoppers', 'notifications', 'sounds', 'look', 'assistant'])('the %s panel', async (tab) => {
    const page = await open();
    await page.evaluate((t) => (window as unknown as PageWindow).pfOpen(t), tab);
    await settled(page);
    await page.screenshot({ path: join(out, `settings-${tab}.png`) });
    expect(await problemsShown(page, { visible: [`[data-panel=${tab}] .panel-lead`, `[data-tab=${tab}]`] })).toEqual([]);
    await page.keyboard.press('Escape');
  });

  it('a click anywhere on a switch row flips its setting once', async () => {
    const page = await open();
    await page.evaluate(() => (window as unknown as PageWindow).pfOpen('shoppers'));
    const sw = '[data-toggle=hideDetails]';
    expect(await page.getAttribute(sw, 'aria-checked')).toBe('false');
    await page.click('[data-panel=shoppers] .set-row:has([data-toggle=hideDetails]) b');
    expect(await page.getAttribute(sw, 'aria-checked')).toBe('true');
    await page.click(sw);
    expect(await page.getAttribute(sw, 'aria-checked')).toBe('false');
  });

  it('an update: available, downloading, ready, installing, then restart_app', async () => {
    const page = await open();
    await status(page, { state: 'available', version: '2.4.0' });
    expect(await textOf(page, '#notice h2')).toBe('A new version is available');
    await page.click('#notice .acts .primary');
    await page.waitForFunction(() => !(document.getElementById('notice') as HTMLDialogElement).open);
    expect(await page.evaluate(() => (window as unknown as PageWindow).pfCalls)).toContain('download_update');

    await status(page, { state: 'downloading', version: '2.4.0', received: 37_500_000, total: 100_000_000 });
    await settled(page);
    expect(await textOf(page, '#update-card .uc-pct')).toBe('37%');
    expect(await page.getAttribute('#update-card .up-bar', 'aria-valuenow')).toBe('37');
    await page.screenshot({ path: join(out, 'update-card-downloading.png') });
    expect(await problemsShown(page, { visible: ['#update-card', '#update-card .uc-title', '#update-card .up-bar', '#update-card .uc-size'] })).toEqual([]);

    await page.click('#open-settings');
    await page.click('[data-tab=updates]');
    await settled(page);
    expect(await textOf(page, '[data-up-note]')).toBe('Downloading version 2.4.0. You can keep watching your shop.');
    await page.screenshot({ path: join(out, 'settings-updates-downloading.png') });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !(document.getElementById('settings') as HTMLDialogElement).open);

    await status(page, { state: 'ready', version: '2.4.0' });
    expect(await textOf(page, '#notice h2')).toBe('A new version is ready');
    await page.click('#notice .acts button:not(.primary)');
    await page.waitForFunction(() => !(document.getElementById('notice') as HTMLDialogElement).open);
    expect(await textOf(page, '#update-card .uc-act')).toBe('Restart to update');
    await page.screenshot({ path: join(out, 'update-card-ready.png') });

    await page.click('#update-card .uc-act');
    expect(await page.getAttribute('#update-card', 'data-state')).toBe('installing');
    expect(await page.evaluate(() => document.querySelector('#update-card .up-bar')!.classList.contains('unknown'))).toBe(true);
    await page.screenshot({ path: join(out, 'update-card-installing.png') });
    const calls = () => page.evaluate(() => (window as unknown as PageWindow).pfCalls.filter((c) => c === 'restart_app').length);
    await page.evaluate(() => (window as unknown as PageWindow).pfFrames());
    expect(await calls()).toBe(0);
    await page.evaluate(() => (window as unknown as PageWindow).pfFrames());
    expect(await calls()).toBe(1);
  });
});
