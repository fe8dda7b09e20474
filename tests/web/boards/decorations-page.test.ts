// The fourteen decorations that show the store's day, placed in the shop
// development page with a seeded demo feed's figures, in headless Chromium:
// both looks with models, from outside, from by the door and from the street. Each picture goes
// to build/screenshots/ to be looked at; the test checks that all were built,
// that they drew without errors and that they keep to the shop's budget.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { ShopPageReport } from '../../../web/dev/shop';
import { devBrowser, openDevPage, shots } from '../support/dev-page';

const dev = devBrowser();

const DECORATIONS = [
  'picture', 'new-arrivals', 'mannequin', 'world-map', 'rush-clock', 'world-clocks', 'calendar', 'goal',
  'stock-shelves', 'review-wall', 'sold-out-stand', 'fix-plaques', 'gifts', 'armchair',
];

async function report(query: string, file: string | null): Promise<{ report: ShopPageReport; errors: string[] }> {
  const { page, errors } = await openDevPage(dev.browser, dev.folder, `shop.html?${query}`, 1440, 900);
  await page.waitForFunction(() => (window as unknown as { shopReport?: unknown }).shopReport, undefined, { timeout: 150000 });
  const shown = await page.evaluate(() => (window as unknown as { shopReport: ShopPageReport }).shopReport);
  if (file) await page.screenshot({ path: join(shots, file) });
  await page.close();
  return { report: shown, errors };
}

describe('the decorations of the day in the shop', () => {
  it.each(['soft-clay', 'village'])('%s', async (look) => {
    const base = `look=${look}&type=fashion&hour=12&models=1`;
    const plain = await report(base, null);
    const placed = `${base}&acc=${DECORATIONS.join(',')}&feed=120`;
    const outside = await report(placed, `decorations-${look}-outside.png`);
    const inside = await report(`${placed}&view=inside`, `decorations-${look}-inside.png`);
    const front = await report(`${placed}&view=front`, `decorations-${look}-front.png`);
    for (const run of [plain, outside, inside, front]) {
      expect(run.errors).toEqual([]);
      expect(run.report.ok).toBe(true);
    }
    expect(outside.report.decorations).toBe(14);
    // the rush-hour clock takes the wall clock's place
    expect(outside.report.things - plain.report.things).toBe(13);
    // the still-parts batch takes the frames, posts and fittings; faces, pictures and piles add a call each
    expect(outside.report.colourCalls - plain.report.colourCalls).toBeLessThanOrEqual(40);
  }, 400000);
});
