// The development shop page in headless Chromium: whole shops of both looks,
// a few store types and sizes, day and night, with and without models. Each
// picture goes to build/screenshots/ to be looked at; the test checks the shop
// drew, whole, inside the window, with its pieces, within its draw-call budget.
import { describe, expect, it } from 'vitest';
import { devBrowser } from '../support/dev-page';
import { SHOP_HEIGHT, SHOP_WIDTH, shootShop } from '../support/shop-page';

const WIDTH = SHOP_WIDTH;
const HEIGHT = SHOP_HEIGHT;

const dev = devBrowser();

const shoot = (query: string, file: string) => shootShop(dev, query, file);

// both looks, three store types, day and night, with and without models, two floor sizes
const CASES: [look: string, type: string, hour: number, models: boolean, size: string][] = [
  ['soft-clay', 'fashion', 12, false, ''],
  ['soft-clay', 'beauty', 22, true, ''],
  ['soft-clay', 'toys', 12, true, '&w=16&d=12'],
  ['village', 'fashion', 12, true, ''],
  ['village', 'beauty', 22, false, ''],
  ['village', 'fashion', 22, true, '&w=16&d=12'],
];

// Draw calls of the colour pass: soft clay within the shop's aim of 60; the village, over it by its
// swinging door leaves and its own materials (84 to 85 now), with a little room. The shadow maps' likewise.
const COLOUR_CALLS: Record<string, number> = { 'soft-clay': 60, village: 95 };
const SHADOW_CALLS = 55;
const SOFT_CLAY_ONLY = ['feature-table', 'sample-bench', 'sold-out'];

describe('shop development page', () => {
  it.each(CASES)('%s %s at %i h, models %s %s', async (look, type, hour, models, size) => {
    const file = `shop-${look}-${type}-${hour < 18 ? 'day' : 'night'}${models ? '-models' : ''}${size ? '-large' : ''}.png`;
    const { report, errors } = await shoot(`look=${look}&type=${type}&hour=${hour}&models=${models ? 1 : 0}${size}`, file);
    console.info(`${file}: ${report.colourCalls} colour and ${report.shadowCalls} shadow draws, ${report.triangles} triangles (${report.casterTriangles} casting)`);
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    const [left, top, right, bottom] = report.screen;
    expect(left).toBeGreaterThanOrEqual(0);
    expect(top).toBeGreaterThanOrEqual(0);
    expect(right).toBeLessThanOrEqual(WIDTH);
    expect(bottom).toBeLessThanOrEqual(HEIGHT);
    expect(right - left).toBeGreaterThan(WIDTH * 0.6);
    expect(report.sign).toBe('name');
    // the counter with its till, the door's two leaves and the shop's pieces are there
    expect(report.pieces).toContain('counter');
    expect(report.till).toBe(true);
    expect(report.door).toBe(2);
    expect(report.pieces.length).toBeGreaterThanOrEqual(20);
    if (look === 'soft-clay') expect(report.pieces.filter((p) => SOFT_CLAY_ONLY.includes(p))).toEqual([]);
    expect(report.things).toBeGreaterThan(20);
    expect(report.colourCalls).toBeLessThanOrEqual(COLOUR_CALLS[look]!);
    expect(report.shadowCalls).toBeLessThanOrEqual(SHADOW_CALLS);
    expect(report.triangles).toBeLessThan(60000);
  }, 200000);

  // one copy of every catalogue row, each at its first place: all placed, nothing logged
  it.each([
    ['soft-clay', false], ['soft-clay', true], ['village', false], ['village', true],
  ] as const)('places the whole catalogue in the %s look, models %s', async (look, models) => {
    const { ACCESSORIES } = await import('../../../web/boards/accessories');
    const file = `shop-${look}-catalogue${models ? '-models' : ''}.png`;
    const { report, errors } = await shoot(`look=${look}&type=fashion&hour=12&models=${models ? 1 : 0}&catalogue=1`, file);
    console.info(`${file}: ${report.catalogueRows} rows, ${report.colourCalls} colour and ${report.shadowCalls} shadow draws, ${report.triangles} triangles`);
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    // the van is built only from its model, and a street row only once
    expect(report.catalogueRows).toBe(ACCESSORIES.length - (models ? 0 : 1));
  }, 200000);

  it('shows the upper floor over a larger shop', async () => {
    const { report, errors } = await shoot('look=village&type=toys&w=16&d=12&hour=17&upstairs=1', 'shop-village-toys-upstairs.png');
    expect(errors).toEqual([]);
    expect(report.ok, report.error).toBe(true);
    expect(report.screen[2]).toBeLessThanOrEqual(WIDTH);
  }, 200000);
});
