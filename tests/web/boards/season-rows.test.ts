// The seasonal rows of the catalogue: their table values, and every row builds
// in both looks, without models, in a preview and in a shop build.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Box3 } from 'three';
import { accessoryById } from '../../../web/boards/accessories';
import { Displays } from '../../../web/boards/displays';
import type { InspectCard } from '../../../web/boards/inspect';
import { SEASON_ROWS } from '../../../web/boards/season-rows';
import { SEASONS } from '../../../web/data/season-calendar';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { aBuild } from './support/decorations';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  displays.dispose();
  displays = new Displays();
  restore();
});

describe('the seasonal rows', () => {
  it('hold every season piece once, holiday pieces first, in the seasons’ earning order', () => {
    const holidays = SEASONS.find((s) => s.id === 'holidays')!.pieces;
    const others = SEASONS.filter((s) => s.id !== 'holidays').flatMap((s) => s.pieces);
    expect(SEASON_ROWS.map((r) => r.id)).toEqual([...holidays, ...others]);
    expect(SEASON_ROWS.every((r) => r.group === 'Seasonal' && accessoryById(r.id) === r)).toBe(true);
  });

  it.each([
    ['xmas-tree', 'Holiday tree', 'floor', { x: 1, z: 0.72, yaw: 0 }, true],
    ['wreath', 'Holiday wreath', 'left', { z: 6.2 }, undefined],
    ['garland', 'Garland of lights', 'back', { x: 3.15 }, undefined],
    ['gift-stack', 'Gift stack', 'floor', { x: 1.82, z: 1.68, yaw: 0 }, true],
    ['snowman', 'Snowman', 'street', { x: 0.95, z: 8.6, fromRight: 1 }, undefined],
    ['party-star', 'Gold star', 'left', { z: 6.2 }, undefined],
    ['leaf-garland', 'Autumn leaf garland', 'back', { x: 3.15 }, undefined],
    ['pumpkins', 'Pumpkin patch', 'floor', { x: 1.82, z: 1.68, yaw: 0 }, true],
    ['pumpkin-cart', 'Pumpkin cart', 'street', { x: 0.95, z: 8.6, fromRight: 1 }, undefined],
  ])('%s: %s, %s', (id, name, kind, spot, solid) => {
    const row = accessoryById(id)!;
    expect({ name: row.name, kind: row.kind, spot: row.spot, solid: row.solid }).toEqual({ name, kind, spot, solid });
  });

  it.each(['soft-clay', 'village'] as const)('each builds without models in the %s look, clickable only in a shop build', (look) => {
    emptyMakerCaches();
    for (const row of SEASON_ROWS) {
      const preview = row.build(look, null, aBuild(look));
      expect(new Box3().setFromObject(preview).isEmpty(), row.id).toBe(false);
    }
    displays.begin();
    for (const row of SEASON_ROWS) row.build(look, null, aBuild(look));
    expect(displays.inspectables().map((i) => i.id)).toEqual(SEASON_ROWS.map((r) => r.id));
    expect(displays.inspectables().every((i) => (i.info() as InspectCard).title !== '')).toBe(true);
    displays.end();
  });

  it('a wall piece’s card is its fixed text with no rows', () => {
    displays.begin();
    accessoryById('heart-wreath')!.build(look, null, aBuild(look));
    expect(displays.inspectables()[0]!.info()).toEqual({
      title: 'Heart wreath', sub: 'Hung in the window for Valentine’s. It comes back by itself each year.', rows: [],
    });
    displays.end();
  });
});
