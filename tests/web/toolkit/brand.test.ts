import { describe, expect, it } from 'vitest';
import type { LookId } from '../../../web/data/types';
import { brandPalette } from '../../../web/toolkit/brand';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

describe('brandPalette', () => {
  it.each<[string, LookId, string, string, string]>([
    ['#ff0000', 'soft-clay', '#ad5252', '#caa6a6', '#793939'],
    ['#ff0000', 'village', '#c23d3d', '#d29e9e', '#882b2b'],
    ['#000000', 'soft-clay', '#757575', '#adadad', '#525252'],
    ['#fff', 'soft-clay', '#949494', '#cccccc', '#686868'],
    ['  #FF0000 ', 'soft-clay', '#ad5252', '#caa6a6', '#793939'],
  ])('%j in %s', (colour, look, base, light, dark) => {
    expect(brandPalette(colour, look)).toEqual({ base, light, dark });
  });

  it.each(['ff0000', '#ff000', 'red', '#ggg', '', null, undefined])('refuses %j', (colour) => {
    expect(brandPalette(colour, 'soft-clay')).toBeUndefined();
  });

  it('gives the soft-clay palette in the soft-clay look', () => {
    expect(brandPalette('#ff0000', 'soft-clay')?.base).toBe('#ad5252');
  });
});
