// The product displays: the framed product's pick, the shelves' boxes, the
// hero's picture and the rail's header, built as a shop build builds them.
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial } from 'three';
import { Displays } from '../../../web/boards/displays';
import type { InspectCard } from '../../../web/boards/inspect';
import { makeFramedProduct, makeHeroDisplay, makeNewArrivalsRail } from '../../../web/boards/product-displays';
import { buildStockShelves, findShelfLevels } from '../../../web/boards/stock-shelves';
import { PicSlot } from '../../../web/toolkit/pic-slot';
import { MemoryStorage, seams } from '../../../web/data/seams';
import { loadCachedSummary, saveSummary } from '../../../web/data/summary';
import { built, modelSet, stats, useRecordingCanvas } from './support/decorations';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let canvas: ReturnType<typeof useRecordingCanvas>;
beforeAll(() => (canvas = useRecordingCanvas()));
afterAll(() => canvas.restore());
afterEach(() => {
  displays.dispose();
  displays = new Displays();
  (seams().storage as MemoryStorage).clear();
});

const product = (k: number, image = `https://cdn.example/p${k}.png`) => ({ key: `p${k}`, title: `Product ${k}`, image, score: 10 - k });

function card(id: string): InspectCard {
  const item = displays.inspectables().find((i) => i.id === id);
  return item!.info() as InspectCard;
}

/** Shelves of three boards under a top, 0.5 m apart. */
function shelvesModel(boards: number[]): Group {
  const g = new Group();
  for (const y of boards) {
    const m = new Mesh(new BoxGeometry(1, 0.02, 0.4), new MeshStandardMaterial());
    m.position.y = y;
    g.add(m);
  }
  return g;
}

describe('the framed product', () => {
  it('shows candidate pick mod count, second of three for pick 4', () => {
    displays.record.savePrefs({ pick: 4 });
    const { ended } = built(() => makeFramedProduct(look, null), displays);
    const data = stats({ top: [product(1), product(2, ''), product(3), product(4)] });
    ended.displays.forEach((d) => d.update(data));
    const slot = ended.trash.find((t): t is PicSlot => t instanceof PicSlot)!;
    expect(slot.want).toBe('https://cdn.example/p3.png');
    const info = card('picture');
    expect(info.sub).toBe('Product 3');
    expect(info.rows[0]).toEqual(['Wanted today', '#2 of 3']);
    expect(info.act).toBeTypeOf('function');
    // the second click's action moves the pick; the card shown after it names the product moved to
    info.act!();
    const next = card('picture');
    expect([next.sub, next.rows[0]]).toEqual(['Product 4', ['Wanted today', '#3 of 3']]);
  });

  it('rests on its icon without candidates, with no rows and no change', () => {
    const { ended } = built(() => makeFramedProduct(look, null), displays);
    ended.displays.forEach((d) => d.update(stats({ top: [product(1, '')] })));
    const slot = ended.trash.find((t): t is PicSlot => t instanceof PicSlot)!;
    expect(slot.want).toBeNull();
    expect(slot.mesh.visible).toBe(true);
    expect(card('picture').rows).toEqual([]);
    expect(card('picture').act).toBeUndefined();
  });
});

describe('the stock room shelves', () => {
  it.each([
    { name: 'three shelves', boards: [0.4, 0.9, 1.4, 1.9], levels: 3 },
    { name: 'no shelf hit', boards: [], levels: 2 },
  ])('finds the levels: $name', ({ boards, levels }) => {
    const model = boards.length ? shelvesModel(boards) : (() => {
      const g = new Group();
      const m = new Mesh(new BoxGeometry(1, 1.6, 0.4), new MeshStandardMaterial());
      m.position.set(0.8, 0.8, 0); // off the ray's line
      g.add(m);
      return g;
    })();
    const found = findShelfLevels(model);
    expect(found.levels).toHaveLength(levels);
    if (boards.length) found.levels.forEach((y, i) => expect(y).toBeCloseTo([1.41, 0.91, 0.41][i], 3));
    else expect(found.levels).toEqual([1, 0.5]);
  });

  const withStock = (levels: Record<string, string>) =>
    saveSummary('fern-moss', { date: '2025-06-10', stock: Object.entries(levels).map(([handle, level]) => ({ handle, level })) });

  it.each([
    { name: 'ten full on three levels', levels: 'full', soldOut: [] as string[], perLevel: [12, 12, 6], boxes: 30, row: 'In stock' },
    { name: 'ten thin', levels: 'thin', soldOut: [], perLevel: [4, 4, 2], boxes: 10, row: 'Running low' },
    { name: 'sold out today, summary full', levels: 'full', soldOut: Array.from({ length: 10 }, (_, k) => `p${k}`), perLevel: [0, 0, 0], boxes: 0, row: 'Sold out' },
  ])('stacks boxes: $name', ({ levels, soldOut, perLevel, boxes, row }) => {
    const top = Array.from({ length: 10 }, (_, k) => product(k));
    withStock(Object.fromEntries(top.map((p) => [p.key, levels])));
    const { made } = built(() => buildStockShelves(modelSet({ 'stock-shelves': shelvesModel([0.4, 0.9, 1.4, 1.9]) }))!, displays);
    made.update(stats({ top, soldOut: soldOut.map((key) => ({ key, title: key, image: '', n: 1 })) }));
    expect(made.boxes.count).toBe(boxes);
    const heights = [1.41, 0.91, 0.41];
    const onLevel = heights.map((h) => {
      let n = 0;
      for (let i = 0; i < made.boxes.count; i++) {
        const y = made.boxes.instanceMatrix.array[i * 16 + 13];
        if (y > h && y < h + 0.3) n++;
      }
      return n;
    });
    expect(onLevel).toEqual(perLevel);
    expect(card('stock-shelves').rows[0]).toEqual(['Product 0', row]);
    loadCachedSummary('nobody');
  });

  it('knows no level without a summary', () => {
    loadCachedSummary('nobody');
    const { made } = built(() => buildStockShelves(modelSet({ 'stock-shelves': shelvesModel([0.4, 0.9, 1.4, 1.9]) }))!, displays);
    made.update(stats({ top: [product(1)] }));
    expect(made.boxes.count).toBe(0);
    expect(card('stock-shelves').rows).toEqual([['Product 1', 'Not known']]);
  });
});

describe('the hero display and the new arrivals rail', () => {
  it('follows a new best seller with its picture; the face keeps its drawing', () => {
    const { ended, feed, made } = built(() => makeHeroDisplay(look, null, () => new Group()), displays);
    const slot = ended.trash.find((t): t is PicSlot => t instanceof PicSlot)!;
    feed(stats({ top: [product(1)] }));
    const faces = new Set(canvas.texts.map((t) => t.canvas));
    expect(slot.want).toBe('https://cdn.example/p1.png');
    const drawn = canvas.texts.length;
    feed(stats({ top: [product(2)] }));
    expect(slot.want).toBe('https://cdn.example/p2.png');
    expect(canvas.texts.length).toBe(drawn);
    expect(card('mannequin').sub).toBe('Today’s best seller: Product 2');
    expect(faces.size).toBeGreaterThan(0);
    expect(made).toBeInstanceOf(Group);
  });

  it('says nothing is new without a summary, and shows no cards', () => {
    const from = canvas.texts.length;
    const { ended } = built(() => makeNewArrivalsRail(look, modelSet({ 'new-arrivals': null })), displays);
    const words = canvas.texts.slice(from).map((t) => t.text);
    expect(words).toEqual(['Nothing new this fortnight']);
    const slots = ended.trash.filter((t): t is PicSlot => t instanceof PicSlot);
    expect(slots).toHaveLength(3);
    expect(slots.every((s) => !s.mesh.visible && !s.card!.visible)).toBe(true);
    expect(card('new-arrivals').rows).toEqual([]);
  });

  it.each(['new-arrivals', 'stock-shelves', 'sold-out-stand'])('needs its model: %s', async (id) => {
    const { makeSoldOutStand } = await import('../../../web/boards/product-displays');
    const { makeStockShelves } = await import('../../../web/boards/stock-shelves');
    const make = {
      'new-arrivals': (m: Parameters<typeof makeStockShelves>[0]) => makeNewArrivalsRail(look, m),
      'stock-shelves': makeStockShelves,
      'sold-out-stand': (m: Parameters<typeof makeStockShelves>[0]) => makeSoldOutStand(look, m),
    }[id]!;
    expect(make(null)).toBeNull();
    expect(make(modelSet({}))).toBeNull();
  });
});
