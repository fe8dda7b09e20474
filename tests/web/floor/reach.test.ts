import { afterAll, describe, expect, it } from 'vitest';
import { stationSpec } from '../../../web/floor/layout';
import { findPath } from '../../../web/floor/paths';
import { OUTSIDE_POINT, STATION_PIECE } from '../../../web/floor/plan';
import { freshShop, restoreSeams, walkProblems } from './support';
import { shownPlan } from '../../../web/floor/shown-plan';

afterAll(restoreSeams);

describe('the default plan', () => {
  it.each(['soft-clay', 'village'] as const)('lets a shopper from outside reach every station spot in %s', (look) => {
    freshShop({ look, storeType: 'toys' });
    const problems: string[] = [];
    let spots = 0;
    for (const name of ['doormat', ...Object.keys(STATION_PIECE)]) {
      const stationInfo = stationSpec(shownPlan(), name);
      if (!stationInfo) continue;
      for (const spot of stationInfo.spots) {
        spots++;
        const path = findPath(shownPlan(), OUTSIDE_POINT, spot, stationInfo.floor ?? 0);
        if (path.length < 2) problems.push(`${name}: no way to ${spot.x},${spot.z}`);
        for (const p of walkProblems(OUTSIDE_POINT, spot, path)) problems.push(`${name} ${spot.x},${spot.z}: ${p}`);
      }
    }
    expect(problems).toEqual([]);
    expect(spots).toBe(look === 'village' ? 41 : 34);
  });
});
