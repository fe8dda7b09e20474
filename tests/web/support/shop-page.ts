// One picture of the development shop page: opens it with the query, waits
// for its report, saves the picture under build/screenshots/.
import { join } from 'node:path';
import type { ShopPageReport } from '../../../web/dev/shop';
import { type DevBrowser, openDevPage, shots } from './dev-page';

export const SHOP_WIDTH = 1440;
export const SHOP_HEIGHT = 900;

export async function shootShop(dev: DevBrowser, query: string, file: string): Promise<{ report: ShopPageReport; errors: string[] }> {
  const { page, errors } = await openDevPage(dev.browser, dev.folder, `shop.html?${query}`, SHOP_WIDTH, SHOP_HEIGHT);
  await page.waitForFunction(() => (window as unknown as { shopReport?: unknown }).shopReport, undefined, { timeout: 150000 });
  const report = await page.evaluate(() => (window as unknown as { shopReport: ShopPageReport }).shopReport);
  await page.screenshot({ path: join(shots, file) });
  await page.close();
  return { report, errors };
}
