// The live season and holiday pieces: what they show for the shoppers in the
// shop, today's orders and the season's orders, in a shop build and in a
// preview, and what their cards say.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Box3, type Group, type InstancedMesh, Matrix4, Vector3 } from 'three';
import { Displays } from '../../../web/boards/displays';
import { buildGarland, buildGiftStack, buildHolidayTree, buildSnowman, GARLAND_BULBS } from '../../../web/boards/holiday-pieces';
import type { InspectCard } from '../../../web/boards/inspect';
import { cityOfZone, SEASON_CARDS } from '../../../web/boards/season-cards';
import { buildSeasonModel } from '../../../web/boards/season-model';
import { buildSeasonPile } from '../../../web/boards/season-pile';
import { buildSeasonStrand, middleOut, type StrandKind } from '../../../web/boards/season-strand';
import { eavesLine } from '../../../web/boards/eaves-line';
import { liveStats, type LiveStatsData } from '../../../web/data/live-stats';
import { setSeasonState } from '../../../web/data/season-calendar';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  setSeasonState({ season: null, orders: 0, day: '' });
  displays.dispose();
  displays = new Displays();
  restore();
});

const data = (patch: Partial<LiveStatsData>): LiveStatsData => ({ ...liveStats.data(), ...patch });

/** Builds the piece as a shop build does, then feeds it the figures. */
function built<T extends Group>(make: () => T, figures: Partial<LiveStatsData> = {}): { piece: T; card: () => InspectCard } {
  displays.begin();
  const piece = make();
  const { id, info } = displays.inspectables()[0]!;
  const { displays: live } = displays.end();
  for (const d of live) d.update(data(figures));
  expect(id).toBe(piece.name);
  return { piece, card: () => info() as InspectCard };
}

const instanced = (g: Group, name?: string): InstancedMesh[] => {
  const out: InstancedMesh[] = [];
  g.traverse((o) => {
    if ((o as InstancedMesh).isInstancedMesh && (!name || o.name.includes(name))) out.push(o as InstancedMesh);
  });
  return out;
};

/** Which of the instances glow. */
function glowing(mesh: InstancedMesh): number[] {
  const glow = mesh.geometry.getAttribute('instanceGlow');
  return [...Array(mesh.count).keys()].filter((i) => glow.getX(i) > 0);
}

describe('strands', () => {
  it('light from the middle outwards', () => {
    expect(middleOut(12, 12)).toEqual([5, 6, 4, 7, 3, 8, 2, 9, 1, 10, 0, 11]);
    expect(middleOut(14, 14)).toEqual([6, 7, 5, 8, 4, 9, 3, 10, 2, 11, 1, 12, 0, 13]);
  });

  it.each([
    [0, [], 0], [1, [5], 1], [20, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], 12],
  ])('with %i shoppers: elements %j lit, card %i', (present, lit, shown) => {
    const { piece, card } = built(() => buildSeasonStrand(look, 'stars', 'star-tinsel'), { present });
    expect(glowing(instanced(piece, 'elements')[0]!)).toEqual(lit);
    expect(card()).toEqual({
      title: 'Gold star tinsel', sub: 'A star lights up for each shopper in your shop now.', rows: [['In the shop now', String(shown)]],
    });
  });

  it('stand crayons up for shoppers and lay the rest on the cord', () => {
    const { piece } = built(() => buildSeasonStrand(look, 'crayons', 'crayon-row'), { present: 1 });
    const mesh = instanced(piece, 'elements')[0]!;
    const up = new Vector3();
    const m = new Matrix4();
    const upright = [...Array(12).keys()].filter((i) => {
      mesh.getMatrixAt(i, m);
      return up.set(0, 1, 0).transformDirection(m).y > 0.99;
    });
    expect(upright).toEqual([5]);
  });

  it.each(['stars', 'hearts', 'flowers', 'crayons', 'leaves'] as StrandKind[])('%s: a preview shows 6 lit', (kind) => {
    const piece = buildSeasonStrand(look, kind, kind);
    expect(glowing(instanced(piece, 'elements')[0]!)).toHaveLength(6);
  });

  it('in the holiday season a straight cord sits 0.135 m higher, on the snow', () => {
    const cordY = () => {
      const piece = buildSeasonStrand(look, 'crayons', 'crayon-row');
      return (piece.children[0]!).position.y;
    };
    setSeasonState({ season: null });
    const plain = cordY();
    setSeasonState({ season: 'holidays' });
    const snowy = cordY();
    setSeasonState({ season: null });
    expect(snowy - plain).toBeCloseTo(0.135, 6);
    expect(plain).toBeCloseTo(eavesLine(look).y + 0.035, 6);
  });
});

describe('piles', () => {
  it.each([
    [0, 0, 'One pumpkin for each order today. The first order of the day starts it.', [['Orders today', '0']]],
    [15, 12, 'One pumpkin for each order today. Cleared at midnight.',
      [['Orders today', '15'], ['On the pile', '12, the rest counted here']]],
  ])('with %i orders today: %i items', (orders, items, sub, rows) => {
    const { piece, card } = built(() => buildSeasonPile(look, 'pumpkins', 'pumpkins'), { orders });
    expect(instanced(piece).map((m) => m.count)).toEqual([items, items]);
    expect(card()).toEqual({ title: 'Pumpkin patch', sub, rows });
  });

  it.each(['bags', 'hearts', 'pots', 'books', 'pumpkins'] as const)('%s: a preview shows 12 items', (kind) => {
    expect(instanced(buildSeasonPile(look, kind, kind)).every((m) => m.count === 12)).toBe(true);
  });
});

describe('holiday pieces', () => {
  it('the tree carries 40 baubles for 55 orders this season and says it is full', () => {
    setSeasonState({ orders: 55 });
    const { piece, card } = built(() => buildHolidayTree(look, null));
    expect(instanced(piece)[0]!.count).toBe(40);
    expect(card().rows).toEqual([['Orders this season', '55'], ['Baubles', '40, the tree is full']]);
    setSeasonState({ orders: 0 });
  });

  it('a tree preview shows 18 baubles and leaves the season record alone', () => {
    setSeasonState({ orders: 3 });
    expect(instanced(buildHolidayTree(look, null))[0]!.count).toBe(18);
    setSeasonState({ orders: 0 });
  });

  it.each([[1, [6]], [20, [...Array(GARLAND_BULBS).keys()]]])('the garland with %i shoppers lights %j', (present, lit) => {
    const { piece, card } = built(() => buildGarland(look), { present });
    expect(glowing(instanced(piece).find((m) => m.count === GARLAND_BULBS)!)).toEqual(lit);
    expect(card().rows).toEqual([['In the shop now', String(lit.length)]]);
  });

  it('the gift stack piles a present per order today, 12 at most, and a preview is full', () => {
    const { piece, card } = built(() => buildGiftStack(look), { orders: 3 });
    expect(instanced(piece).map((m) => m.count)).toEqual([3, 3]);
    expect(card().sub).toBe('One present for each order today. Cleared at midnight.');
    expect(instanced(buildGiftStack(look)).map((m) => m.count)).toEqual([12, 12]);
  });

  it('the snowman’s card reads the sign’s text for the day', () => {
    setSeasonState({ day: '2025-12-02', blackFriday: '11-28' });
    const { card } = built(() => buildSnowman(look, null));
    expect(card().rows).toEqual([['Today', '23 days to Christmas']]);
    setSeasonState({ day: '' });
  });
});

describe('season cards', () => {
  it.each([['Europe/London', 'London'], ['America/Los_Angeles', 'Los Angeles'], ['UTC', 'UTC']])('%s: %s', (zone, city) => {
    expect(cityOfZone(zone)).toBe(city);
  });

  it('the globe lists its top zones by city, the balloons wait for a visit', () => {
    const d = data({ zones: [{ zone: 'Europe/London', n: 1200 }, { zone: 'America/Los_Angeles', n: 3 }], busiestToday: null });
    expect(SEASON_CARDS.globe(d).rows).toEqual([['London', '1,200'], ['Los Angeles', '3']]);
    expect(SEASON_CARDS.balloons(d).rows).toEqual([['Busiest hour today', 'Not yet']]);
    expect(SEASON_CARDS.balloons(data({ busiestToday: { hour: 9, n: 1234 } })).rows)
      .toEqual([['Busiest hour today', '9:00, 1,234 visits']]);
  });

  it('a modelled piece without its model is a block 1.2 m high that keeps the latest figures for its card', () => {
    const { piece, card } = built(() => buildSeasonModel(null, 'scarecrow', SEASON_CARDS.scarecrow), { abandoned: 4, orders: 2 });
    expect(card().rows).toEqual([['Carts left today', '4'], ['Orders today', '2']]);
    const box = new Box3().setFromObject(piece);
    expect([box.min.y, box.max.y].map((v) => Math.round(v * 100) / 100 + 0)).toEqual([0, 1.2]);
  });
});
