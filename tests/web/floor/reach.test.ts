import { afterAll, describe, expect, it } from 'vitest';
import { stationSpec } from '../../../web/floor/layout';
import { findPath } from '../../../web/floor/paths';
import { OUTSIDE_POINT, STATION_PIECE } from '../../../web/floor/plan';
import { freshShop, restoreSeams, walkProblems } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

afterAll(restoreSeams);

describe('the default plan', () => {
  it.each(['soft-clay', 'village'] as const)('lets a shopper from outside reach every station spot in %s', (look) => {
    plan = freshShop({ look, storeType: 'toys' });
    const problems: string[] = [];
    let spots = 0;
    for (const name of ['doormat', ...Object.keys(STATION_PIECE)]) {
      const stationInfo = stationSpec(plan, name);
      if (!stationInfo) continue;
      for (const spot of stationInfo.spots) {
        spots++;
        const path = findPath(plan, OUTSIDE_POINT, spot, stationInfo.floor ?? 0);
        if (path.length < 2) problems.push(`${name}: no way to ${spot.x},${spot.z}`);
        for (const p of walkProblems(plan, OUTSIDE_POINT, spot, path)) problems.push(`${name} ${spot.x},${spot.z}: ${p}`);
      }
    }
    expect(problems).toEqual([]);
    expect(spots).toBe(look === 'village' ? 41 : 34);
  });
});
