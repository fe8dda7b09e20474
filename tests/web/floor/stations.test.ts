import { afterAll, describe, expect, it } from 'vitest';
import { ACTIVITIES, ACTIVITY_NAMES, DEFAULT_STATIONS } from '../../../web/data/vocabulary';
import { grow, stationSpec } from '../../../web/floor/layout';
import { makeFloorPlan } from '../../../web/floor/occupancy';
import { PIECES, stationPlan } from '../../../web/floor/plan';
import { freshShop, restoreSeams } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

afterAll(restoreSeams);

const stationsOf = (look: 'soft-clay' | 'village', type?: string): Record<string, string> =>
  Object.fromEntries(ACTIVITY_NAMES.map((n) => [n, stationPlan(look, type)[n]]));

const VILLAGE_ONLY_TILES = ['2,10', '3,10', '0,5', '0,6', '11,9', '12,9'];

describe('stations by look', () => {
  it('a soft-clay plan keeps every default station', () => {
    expect(freshShop().look).toBe('soft-clay');
    expect(makeFloorPlan({ look: 'soft-clay', stations: stationPlan('soft-clay') }).stations).toEqual(DEFAULT_STATIONS);
    expect(stationsOf('soft-clay')).toEqual(DEFAULT_STATIONS);
  });

  it.each([
    ['fashion', 'mirror'],
    [undefined, 'mirror'],
    ['toys', 'sample'],
    ['general', 'sample'],
  ])('moves the village stations for store type %s (option goes to %s)', (type, option) => {
    expect(stationsOf('village', type)).toEqual({
      ...DEFAULT_STATIONS,
      homepage: 'feature',
      sold_out: 'soldout',
      back_in_stock: 'soldout',
      variant_preview: 'sample',
      product_click: 'shelves',
      option,
    });
  });

  it('restores every row when going back to soft-clay', () => {
    makeFloorPlan({ look: 'village', stations: stationPlan('village', 'toys') });
    makeFloorPlan({ look: 'soft-clay', stations: stationPlan('soft-clay', 'toys') });
    expect(stationsOf('soft-clay', 'toys')).toEqual(DEFAULT_STATIONS);
    expect(ACTIVITIES.product_click.station).toBe('rack');
    expect(ACTIVITIES.homepage.station).toBe('doormat');
  });

  it('leaves the village-only pieces out of soft-clay', () => {
    plan = freshShop({ look: 'soft-clay' });
    const villageOnly = PIECES.map((_, i) => i).filter((i) => !plan.pieceInLook(i));
    expect(villageOnly).toEqual([20, 21, 22]);
    for (const key of VILLAGE_ONLY_TILES) expect(plan.occupancy[0].has(key)).toBe(false);
    expect(stationSpec(plan, 'feature')).toBeUndefined();
    const used = new Set(Object.values(stationsOf('soft-clay')));
    for (const s of ['feature', 'sample', 'soldout']) expect(used.has(s)).toBe(false);

    plan = freshShop({ look: 'village' });
    for (const key of VILLAGE_ONLY_TILES) expect(plan.occupancy[0].has(key)).toBe(true);
    expect(stationSpec(plan, 'feature')?.spots[0]).toEqual({ x: 2.3, z: 10.35 });
  });

  it('keeps the stations in place when the floor grows', () => {
    plan = freshShop();
    expect(grow(plan, 'deep')).toBe(true);
    expect(plan.d).toBe(12);
    expect(stationSpec(plan, 'podium')).toEqual({
      spots: [{ x: 7, z: 10.15 }, { x: 8, z: 10.15 }, { x: 7.5, z: 7.95 }],
      look: { x: 7.5, z: 9 },
      floor: 0,
    });
  });
});
