// The accessory catalogue: its 68 rows in the sheet's order, every row built
// with and without models, the placeholders, the model-first pieces and the
// building works' thumbnails; and how a shop places repeated copies.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, BoxGeometry, Group, Mesh, MeshStandardMaterial, type Object3D } from 'three';
import { ACCESSORIES, ACCESSORY_GROUPS, ACCESSORY_ORDER, accessoryById } from '../../../web/boards/accessories';
import { BUILDING_WORKS } from '../../../web/boards/building-works';
import { Displays } from '../../../web/boards/displays';
import { buildShop, type BuiltShop } from '../../../web/floor/build-shop';
import { addThing } from '../../../web/floor/layout';
import { FLOOR_THING_SPOTS } from '../../../web/floor/piece-builders';
import { makeBuildContext } from '../../../web/floor/build-context';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { aBuild } from './support/decorations';
import { freshShop, restoreSeams } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

const restoreCanvas = useNodeCanvas();
afterAll(() => {
  displays.dispose();
  look = 'soft-clay';
  emptyMakerCaches();
  restoreCanvas();
  restoreSeams();
});
beforeEach(() => {
  displays.dispose();
  displays = new Displays();
});

const box = new BoxGeometry(0.5, 1, 0.5);
const paint = new MeshStandardMaterial({ color: '#887766' });
const model = () => new Group().add(new Mesh(box, paint));
/** A model set holding a model under every name a row may ask for. */
const everyModel = () => ({
  props: new Map<string, Object3D>(
    [...ACCESSORY_ORDER, 'footfall', 'asked-board', 'record-board', 'coat-stand', 'regulars-bench', 'hero', 'tree', 'street-tree', 'cat-walk', 'cat-asleep', 'floor-lamp', 'balloons']
      .map((n) => [n, model()]),
  ),
});

const meshColours = (o: Object3D): string[] => {
  const out: string[] = [];
  o.traverse((m) => {
    if ((m as Mesh).isMesh) out.push(`#${((m as Mesh).material as MeshStandardMaterial).color.getHexString()}`);
  });
  return out;
};
const meshCount = (o: Object3D): number => {
  let n = 0;
  o.traverse((m) => { if ((m as Mesh).isMesh || (m as { isSprite?: boolean }).isSprite) n += 1; });
  return n;
};

describe('the rows', () => {
  it('are the 68 ids of the sheet, each once, in its order', () => {
    expect(new Set(ACCESSORY_ORDER).size).toBe(68);
    expect(ACCESSORIES.map((r) => r.id)).toEqual(ACCESSORY_ORDER);
  });

  it.each([
    { group: 'Seasonal', first: 'xmas-tree', last: 'pumpkin-cart' },
    { group: 'Character and comfort', first: 'cat', last: 'stool' },
    { group: 'Live boards', first: 'footfall', last: 'review-wall' },
    { group: 'Shop front', first: 'van', last: 'armchair' },
  ])('keep the order of "$group"', ({ group, first, last }) => {
    const ids = ACCESSORIES.filter((r) => r.group === group).map((r) => r.id);
    expect([ids[0], ids.at(-1)]).toEqual([first, last]);
  });

  it('name their section, and row 5 opens with a double quote', () => {
    for (const row of ACCESSORIES) expect(ACCESSORY_GROUPS).toContain(row.group);
    expect(accessoryById('asked-board')!.name).toBe('"Most asked" board');
    expect(accessoryById('no-such-row')).toBeUndefined();
  });
});

describe.each(['soft-clay', 'village'] as LookId[])('every row in the %s look', (look) => {
  beforeEach(() => emptyMakerCaches());

  it.each(ACCESSORIES.map((r) => r.id))('%s builds without models and with them', (id) => {
    const row = accessoryById(id)!;
    expect(meshCount(row.build(look, null, aBuild()))).toBeGreaterThan(0);
    expect(meshCount(row.build(look, everyModel(), aBuild()))).toBeGreaterThan(0);
  });
});

describe('without models', () => {
  beforeEach(() => {
    look = 'soft-clay';
    emptyMakerCaches();
  });

  it.each([
    { id: 'footfall', colour: '#c9705a' },
    { id: 'asked-board', colour: '#7fa39a' },
    { id: 'record-board', colour: '#5b7f8f' },
    { id: 'new-arrivals', colour: '#c9a26a' },
    { id: 'stock-shelves', colour: '#c9a26a' },
    { id: 'cart-rack', colour: '#c9a26a' },
    { id: 'sold-out-stand', colour: '#d2604a' },
    { id: 'van', colour: '#9fc3bb' },
    { id: 'armchair', colour: '#7fa39a' },
    { id: 'staff-outfits', colour: '#c9a26a' },
  ])('$id is a placeholder board in $colour', ({ id, colour }) => {
    expect(meshColours(accessoryById(id)!.build(look, null, aBuild()))).toEqual([colour, colour]);
  });

  it('hangs the footfall placeholder with its lowest point at 2.6 m', () => {
    const board = accessoryById('footfall')!.build(look, null, aBuild());
    board.updateMatrixWorld(true);
    expect(new Box3().setFromObject(board).min.y).toBeCloseTo(2.6);
  });
});

describe('model first', () => {
  it.each([
    { id: 'stool', y: 0 },
    { id: 'lantern', y: 0 },
    { id: 'mirror-round', y: 1.35 },
  ])('$id shows the look\'s model, at $y m', ({ id, y }) => {
    const models = { props: new Map<string, Object3D>([[id, model()]]) };
    const built = accessoryById(id)!.build(look, models, aBuild());
    expect(built.children).toHaveLength(1);
    expect(built.children[0]!.position.y).toBe(y);
    expect(meshColours(built)).toEqual(['#887766']);
  });
});

describe('the building works', () => {
  it.each([
    { id: 'tiles-wide', meshes: 3 + 4 },
    { id: 'tiles-deep', meshes: 3 + 5 },
    { id: 'upstairs', meshes: 2 * 3 + 6 },
  ])('$id has its thumbnail', ({ id, meshes }) => {
    const work = BUILDING_WORKS.find((w) => w.id === id)!;
    expect(meshCount(work.build())).toBe(meshes);
  });

  it('lays the new tiles in turns of two teals', () => {
    const wide = BUILDING_WORKS[0]!.build();
    expect(meshColours(wide).slice(3)).toEqual(['#6fcdc5', '#4dbdb4', '#6fcdc5', '#4dbdb4']);
  });
});

describe('copies in the shop', () => {
  const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example', color: '#3f8f8a' };
  const build = (): BuiltShop => buildShop(makeBuildContext('soft-clay', 'fashion', STORE, false), plan);
  const thing = (shop: BuiltShop, n: number) => shop.loose.find((t) => t.id === `acc-${n}`);
  beforeEach(() => {
    plan = freshShop({ look: 'soft-clay' });
  });

  it('skips an unknown id', () => {
    const n = addThing(plan, 'no-such-row');
    expect(thing(build(), n)).toBeUndefined();
  });

  it('puts a second cart rack on a default floor place', () => {
    addThing(plan, 'cart-rack');
    const b = addThing(plan, 'cart-rack');
    const holder = thing(build(), b)!.holder.children[0]!;
    const spot = FLOOR_THING_SPOTS[(b - 1) % FLOOR_THING_SPOTS.length]!;
    expect([holder.position.x, holder.position.z]).toEqual([spot.x, spot.z]);
  });

  it.each(['snowman', 'anniversary-tree'])('builds a second %s not at all', (id) => {
    const a = addThing(plan, id);
    const b = addThing(plan, id);
    const shop = build();
    expect([thing(shop, a) !== undefined, thing(shop, b)]).toEqual([true, undefined]);
  });
});
