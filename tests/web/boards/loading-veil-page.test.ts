// The loading veil on the page's own style sheet in headless Chromium: the
// card centred over the stage, the long name cut, the bar's track and fill,
// and, on a faked clock, a stage whose frames come 400 ms apart as on a busy
// software renderer.
import { build } from 'esbuild';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { box, launch, openView, style } from '../styles/support/page';
import { shotsDir as shots } from '../support/built-page';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const here = dirname(fileURLToPath(import.meta.url));
let browser: Browser;
let script = '';

beforeAll(async () => {
  const entry = `import { LoadingVeil } from ${JSON.stringify(join(here, '..', '..', '..', 'web', 'boards', 'loading-veil.ts'))};
    window.veil = new LoadingVeil(document.getElementById('stage'));`;
  const out = await build({ stdin: { contents: entry, resolveDir: here, loader: 'ts' }, bundle: true, write: false, format: 'iife', logLevel: 'silent' });
  script = out.outputFiles[0].text;
  browser = await launch();
  mkdirSync(shots, { recursive: true });
});
afterAll(async () => {
  await browser?.close();
});

async function veilPage(width: number, height: number, reducedMotion: 'reduce' | 'no-preference' = 'no-preference'): Promise<Page> {
  const page = await openView(browser, { width, height, body: 'main', reducedMotion });
  await page.addScriptTag({ content: script });
  return page;
}

describe('loading veil on the page', () => {
  it('centres the card over the stage, cuts a long name and shows the bar', async () => {
    const page = await veilPage(1100, 720);
    await page.evaluate(() => {
      const w = window as unknown as { veil: { begin(s: string, now: boolean): number; step(k: number): void } };
      w.veil.begin('The Extremely Long Named Emporium of Handmade Things and Curiosities', true);
      w.veil.step(0.5);
    });
    await page.waitForFunction(() => document.querySelector('.loading-veil')?.classList.contains('on'));
    await page.waitForFunction(() => getComputedStyle(document.querySelector('.loading-veil')!).opacity === '1');
    const stage = await box(page, '#stage');
    const card = await box(page, '.loading-card');
    const name = await box(page, '.loading-name');
    const track = await box(page, '.loading-track');
    await page.screenshot({ path: join(shots, 'loading-veil.png') });
    expect(card.width).toBeGreaterThanOrEqual(200);
    expect(Math.abs((card.left + card.right) / 2 - (stage.left + stage.right) / 2)).toBeLessThan(1.5);
    expect(Math.abs((card.top + card.bottom) / 2 - (stage.top + stage.bottom) / 2)).toBeLessThan(1.5);
    expect(card.left).toBeGreaterThanOrEqual(stage.left);
    expect(card.right).toBeLessThanOrEqual(stage.right);
    expect(name.width).toBeLessThanOrEqual(280);
    expect(await style(page, '.loading-name', 'text-overflow')).toBe('ellipsis');
    expect([track.width, track.height]).toEqual([180, 4]);
    expect(await style(page, '.loading-veil', 'pointer-events')).toBe('none');
    const fill = await box(page, '.loading-track > i');
    expect(fill.width).toBeCloseTo(90, 0);
    expect(fill.left).toBeCloseTo(track.left, 0);
  });

  it('is not displayed while hidden, and has no fade with reduced motion', async () => {
    const page = await veilPage(900, 600, 'reduce');
    expect(await style(page, '.loading-veil', 'display')).toBe('none');
    expect(await style(page, '.loading-veil', 'transition-duration')).toMatch(/^0s|^1e-05s|^0\.00001s/);
  });

  // last in the file: the faked clock stays with the shared page
  it('goes once its build ends over a shop drawing frames 400 ms apart, and shows a rebuild 250 ms after it begins', async () => {
    const page = await veilPage(900, 600);
    await page.clock.install();
    type Stage = { veil: { begin(s: string, now: boolean): number; drawn(): void; end(t: number): void }; drawing: boolean };
    // the frame source: a frame of the shop every 400 ms while the stage draws
    await page.evaluate(() => {
      const w = window as unknown as Stage;
      w.drawing = false;
      const frame = () => {
        if (w.drawing) w.veil.drawn();
        setTimeout(frame, 400);
      };
      setTimeout(frame, 400);
    });
    /** The veil every 50 ms for `ms`: shown at all (displayed and on). */
    const watch = async (ms: number): Promise<boolean[]> => {
      const seen: boolean[] = [];
      for (let t = 0; t < ms; t += 50) {
        await page.clock.runFor(50);
        seen.push(await page.evaluate(() => {
          const el = document.querySelector('.loading-veil') as HTMLElement;
          return getComputedStyle(el).display !== 'none' && el.classList.contains('on');
        }));
      }
      return seen;
    };
    const run = (script: string) => page.evaluate(script);

    // the first build: the card at once, gone after its end with the shop's first frame (its full bar and fade: 500 ms)
    await run('window.first = window.veil.begin("Fern", true)');
    expect((await watch(200))).toEqual([true, true, true, true]);
    await run('window.drawing = true; window.veil.drawn(); window.veil.end(window.first)');
    const opening = await watch(3000);
    expect(opening.slice(14)).not.toContain(true);

    // a rebuild while the old shop still draws, slowly: the card from 250 ms on
    await run('window.second = window.veil.begin("Fern", false)');
    const rebuilding = await watch(2000);
    expect(rebuilding.slice(0, 4)).not.toContain(true);
    expect(rebuilding.slice(6)).not.toContain(false);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('.loading-veil')!).opacity === '1', null, { polling: 100 });
    await page.screenshot({ path: join(shots, 'loading-veil-rebuild.png') });
    // the build's end takes it down, and it stays down while the shop draws
    await run('window.veil.end(window.second)');
    const after = await watch(3000);
    expect(after.slice(14)).not.toContain(true);
    expect(await style(page, '.loading-veil', 'display')).toBe('none');
  });
});
