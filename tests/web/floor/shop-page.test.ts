// The development shop page in headless Chromium: both looks, two store
// types, day and night, with and without models. Each picture goes to
// build/screenshots/ to be looked at; the test checks the shop drew, whole,
// inside the window, within its draw-call budget.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { ShopPageReport } from '../../../web/dev/shop';
import { devBrowser, openDevPage, shots } from '../support/dev-page';

const WIDTH = 1440;
const HEIGHT = 900;

const dev = devBrowser();

async function shoot(query: string, file: string): Promise<{ report: ShopPageReport; errors: string[] }> {
  const { page, errors } = await openDevPage(dev.browser, dev.folder, `shop.html?${query}`, WIDTH, HEIGHT);
  await page.waitForFunction(() => (window as unknown as { shopReport?: unknown }).shopReport, undefined, { timeout: 150000 });
  const report = await page.evaluate(() => (window as unknown as { shopReport: ShopPageReport }).shopReport);
  await page.screenshot({ path: join(shots, file) });
  await page.close();
  return { report, errors };
}

const CASES: [look: string, type: string, hour: number, models: boolean][] = [];
for (const look of ['soft-clay', 'village']) {
  for (const type of ['fashion', 'beauty']) {
    for (const hour of [12, 22]) for (const models of [false, true]) CASES.push([look, type, hour, models]);
  }
}

describe('shop development page', () => {
  it.each(CASES)('%s %s at %i h, models %s', async (look, type, hour, models) => {
    const file = `shop-${look}-${type}-${hour < 18 ? 'day' : 'night'}${models ? '-models' : ''}.png`;
    const { report, errors } = await shoot(`look=${look}&type=${type}&hour=${hour}&models=${models ? 1 : 0}`, file);
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    const [left, top, right, bottom] = report.screen;
    expect(left).toBeGreaterThanOrEqual(0);
    expect(top).toBeGreaterThanOrEqual(0);
    expect(right).toBeLessThanOrEqual(WIDTH);
    expect(bottom).toBeLessThanOrEqual(HEIGHT);
    expect(right - left).toBeGreaterThan(WIDTH * 0.6);
    expect(report.triangles).toBeLessThan(60000);
    expect(report.sign).toBe('name');
  }, 200000);

  it('shows the upper floor over a larger shop', async () => {
    const { report, errors } = await shoot('look=village&type=toys&w=16&d=12&hour=17&upstairs=1', 'shop-village-toys-upstairs.png');
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    expect(report.screen[2]).toBeLessThanOrEqual(WIDTH);
  }, 200000);
});
