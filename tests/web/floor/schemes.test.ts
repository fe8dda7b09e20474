import { afterAll, describe, expect, it } from 'vitest';
import { colourHsl, colourScheme, SCHEME_SOFT_CLAY, SCHEME_VILLAGE, shadeColour } from '../../../web/floor/schemes';
import type { StoreType } from '../../../web/data/types';
import { stationInfo } from '../../../web/floor/station-info';
import { freshShop, restoreSeams } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

afterAll(() => { restoreSeams(); });

describe('colour schemes', () => {
  it.each([
    ['soft-clay', 'fashion', SCHEME_SOFT_CLAY],
    ['soft-clay', 'no-such-type', SCHEME_SOFT_CLAY],
    ['village', 'fashion', SCHEME_VILLAGE],
  ])('%s / %s is the base scheme unchanged', (look, type, base) => {
    expect(colourScheme(look, type)).toEqual(base);
  });

  it('takes a soft-clay store type row and derives the wainscot from its walls', () => {
    const s = colourScheme('soft-clay', 'toys');
    expect(s).toMatchObject({ wallBack: '#9fcfe0', wallLeft: '#f8d987', accent: '#e0623f', boards: '#f2dcb4' });
    const wall = colourHsl('#9fcfe0');
    const dado = colourHsl(s.dadoBack!);
    expect(dado.l).toBeCloseTo(wall.l - 0.06, 2);
    expect(dado.s).toBeCloseTo(wall.s + 0.02, 2);
    expect(s.battenLeft).toBe(shadeColour('#f8d987', -0.02));
    expect(s.floor).toBe(SCHEME_SOFT_CLAY.floor);
  });

  it('takes plaster, planks and accent from a village row', () => {
    expect(colourScheme('village', 'beauty')).toEqual({
      ...SCHEME_VILLAGE, plaster: '#ffe8ea', planks: [350, 30, 62], accent: '#b5657a',
    });
  });

  it('shades within bounds and answers six lower-case hex digits', () => {
    expect(shadeColour('#FFFFFF', 0.2)).toBe('#ffffff');
    expect(shadeColour('#000000', -0.3)).toBe('#000000');
    expect(shadeColour('#808080', 0)).toMatch(/^#[0-9a-f]{6}$/);
    // a grey gains 2 % saturation: no longer exactly grey
    expect(shadeColour('#808080', 0)).not.toBe('#808080');
  });
});

describe('station info', () => {
  it.each([
    ['soft-clay', 'beauty', 'rack', 'Perfume stand', 'Shoppers come here when they open a collection.'],
    ['village', 'beauty', 'rack', 'Perfume stand', 'Shoppers come here when they open a collection.'],
    ['soft-clay', 'beauty', 'table', 'Perfume bottle display', 'Shoppers come here when they view a product.'],
    ['village', 'beauty', 'table', 'Product pedestal', 'Shoppers come here when they view a product.'],
    ['village', 'fashion', 'podium', 'Best sellers podium', 'Shoppers come here when they look at best sellers.'],
    ['soft-clay', 'fashion', 'rack', 'Clothes rack', 'Shoppers come here when they open a collection or click a product.'],
    ['village', 'fashion', 'counter', 'Till', 'Shoppers come here to check out and pay.'],
    ['village', 'toys', 'feature-table', 'Front table', 'Shoppers come here when they open your homepage.'],
  ])('%s %s %s', (look, type, piece, name, explanation) => {
    plan = freshShop({ look: look as 'soft-clay' | 'village', storeType: type });
    expect(stationInfo(piece, { look: look as 'soft-clay' | 'village', storeType: type as StoreType })).toEqual({ name, explanation });
  });

  it('has nothing for the plant in either look, nor for village-only pieces in soft clay', () => {
    for (const look of ['soft-clay', 'village'] as const) {
      plan = freshShop({ look });
      expect(stationInfo('plant', { look, storeType: 'beauty' })).toBeUndefined();
    }
    plan = freshShop({ look: 'soft-clay' });
    expect(stationInfo('sold-out', { look: 'soft-clay', storeType: 'beauty' })).toBeUndefined();
  });
});
