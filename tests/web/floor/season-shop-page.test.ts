// The development shop page dressed for the holidays and for Halloween, with
// the season's pieces set out, in both looks, in headless Chromium. Each
// picture goes to build/screenshots/ to be looked at.
import { describe, expect, it } from 'vitest';
import { devBrowser } from '../support/dev-page';
import { SHOP_WIDTH, shootShop } from '../support/shop-page';

const WIDTH = SHOP_WIDTH;
const HOLIDAY = 'season=holidays&acc=xmas-tree,wreath,garland,gift-stack,snowman,van';
const HALLOWEEN = 'season=halloween&acc=scarecrow,ghost-lantern,leaf-garland,pumpkins,pumpkin-cart';
// the bare shop's budget with room for the season: the dressing, a strand, the pieces
const COLOUR_CALLS = 130;

const dev = devBrowser();

const shoot = (query: string, file: string) => shootShop(dev, query, file);

describe('the shop dressed for a season', () => {
  it.each([
    ['soft-clay', 'holidays', HOLIDAY], ['village', 'holidays', HOLIDAY],
    ['soft-clay', 'halloween', HALLOWEEN], ['village', 'halloween', HALLOWEEN],
  ])('%s, %s', async (look, season, query) => {
    const file = `shop-${season}-${look}.png`;
    const { report, errors } = await shoot(`look=${look}&models=1&hour=12&${query}`, file);
    console.info(`${file}: ${report.colourCalls} colour and ${report.shadowCalls} shadow draws, ${report.triangles} triangles`);
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    expect(report.colourCalls).toBeLessThanOrEqual(COLOUR_CALLS);
    const [left, , right] = report.screen;
    expect(right - left).toBeGreaterThan(WIDTH * 0.6);
  }, 200000);
});
