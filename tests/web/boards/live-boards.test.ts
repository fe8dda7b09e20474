// The live boards' faces and the cart rack, drawn on Node canvases.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial, type MeshStandardMaterial as Std } from 'three';
import type { LiveStatsData } from '../../../web/data/live-stats';
import { type BoardCanvas, boardPalette, ellipsize, fitFont, makeBoardCanvas, makeBoardPanel } from '../../../web/boards/board-kit';
import { type BoardDraw, drawAskedBoard, drawRecordsBoard, drawVisitorsBoard } from '../../../web/boards/board-faces';
import { buildCartRack } from '../../../web/boards/cart-rack';
import { makeLiveBoard } from '../../../web/boards/live-boards';
import { BOARD_PLACES } from '../../../web/boards/places';
import type { LookId } from '../../../web/data/types';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  restore();
});

const pal = boardPalette('soft-clay');

function stats(patch: Partial<LiveStatsData>): LiveStatsData {
  return {
    visits: 0, lastWeek: null, asked: [], abandoned: 0,
    best: { day: null, hour: null, once: null }, fresh: { day: false, hour: false, once: false },
    ...patch,
  } as LiveStatsData;
}

function drawn(name: 'footfall' | 'asked' | 'record', draw: BoardDraw, data: LiveStatsData) {
  const board = makeBoardCanvas(look, BOARD_PLACES['soft-clay'][name]);
  const texts = recordTexts(board.c);
  draw(board, data);
  return { board, texts, words: texts.map((t) => t.text) };
}

/** The colour at a logical point of the board. */
function colourAt(board: BoardCanvas, x: number, y: number): string {
  const px = pixels(board.cv);
  const i = (Math.round(2 * y) * board.cv.width + Math.round(2 * x)) * 4;
  return `#${[0, 1, 2].map((k) => px[i + k].toString(16).padStart(2, '0')).join('')}`;
}

describe('the footfall counter', () => {
  it.each([
    { visits: 7, tiles: ['0', '0', '7'], dimmed: [true, true, false] },
    { visits: 123456, tiles: ['9', '9', '9', '9', '9'], dimmed: [false, false, false, false, false] },
  ])('$visits visitors', ({ visits, tiles, dimmed }) => {
    const { texts } = drawn('footfall', drawVisitorsBoard, stats({ visits }));
    const digits = texts.filter((t) => /^\d$/.test(t.text));
    expect(digits.map((t) => t.text)).toEqual(tiles);
    expect(digits.map((t) => t.fill.startsWith('rgba'))).toEqual(dimmed);
    // spaced by the canvas or letter by letter
    expect(texts.filter((t) => /^[A-Z]+$/.test(t.text)).map((t) => t.text).join('')).toBe('VISITORS');
    expect(texts.map((t) => t.text)).toContain('today');
  });

  it.each([
    { visits: 5, week: 8, text: '3 fewer than last Tue', colour: pal.red, arrow: 'down' },
    { visits: 8, week: 8, text: 'same as last Tue', colour: pal.soft, arrow: 'none' },
    { visits: 11, week: 8, text: '3 more than last Tue', colour: pal.teal, arrow: 'up' },
  ])('$visits against $week a week ago', ({ visits, week, text, colour, arrow }) => {
    const { board, texts } = drawn('footfall', drawVisitorsBoard, stats({ visits, lastWeek: { n: week, day: 'Tue' } }));
    const line = texts.find((t) => t.text === text);
    expect(line?.fill).toBe(colour);
    // the arrow sits in the 0.95·s before the text: wide at its base, narrow at its tip
    const H = board.place.px[1];
    const from = (line?.x ?? 0) - 0.12 * H;
    const inRow = (y: number) => {
      let n = 0;
      for (let x = from; x < (line?.x ?? 0) - 1; x += 0.5) if (colourAt(board, x, y) === colour) n++;
      return n;
    };
    const [upper, lower] = [inRow(0.84 * H - 2.5), inRow(0.84 * H + 2.5)];
    const seen = upper + lower === 0 ? 'none' : upper > lower ? 'down' : 'up';
    expect(seen).toBe(arrow);
  });
});

describe('the most asked board', () => {
  it('without searches shows the blank list', () => {
    const { words } = drawn('asked', drawAskedBoard, stats({}));
    expect(words).toEqual(['Most asked today', 'No searches yet today']);
  });

  it('marks a search that found nothing with a red disc, red words and a pill', () => {
    const { board, texts } = drawn('asked', drawAskedBoard, stats({
      asked: [{ words: 'linen shirt', n: 4, none: false }, { words: 'blue socks', n: 2, none: true }],
    }));
    const [W, H] = board.place.px;
    const r = 0.24 * H;
    const m = 0.06 * W;
    expect(texts.filter((t) => t.text !== 'Most asked today').map((t) => [t.text, t.fill])).toEqual([
      ['1', '#ffffff'], ['4×', pal.soft], ['linen shirt', pal.ink],
      ['2', '#ffffff'], ['2×', pal.soft], ['blue socks', pal.red], ['no results', pal.red],
    ]);
    expect(colourAt(board, m + 0.26 * r, 0.33 * H + r - 0.15 * r)).toBe(pal.red);
    expect(colourAt(board, m + 0.26 * r, 0.33 * H - 0.15 * r)).toBe(pal.teal);
    const words = texts.find((t) => t.text === 'blue socks');
    expect(words?.y).toBeCloseTo(0.33 * H + r - 0.12 * r);
  });

  it('cuts long words with an ellipsis between whole characters', () => {
    const board = makeBoardCanvas(look, BOARD_PLACES['soft-clay'].asked);
    fitFont(board.c, 'x', 20, 1000);
    const cut = ellipsize(board.c, 'socks 🧦🧦🧦🧦🧦🧦🧦🧦🧦🧦', 90);
    expect(cut.endsWith('…')).toBe(true);
    expect(cut.length).toBeLessThan(26);
    expect(/[\uD800-\uDBFF]…$/.test(cut)).toBe(false);
    expect(ellipsize(board.c, 'socks', 500)).toBe('socks');
  });
});

describe('the records board', () => {
  it.each([
    { name: 'no records', data: stats({}), values: ['–', '–', '–'], captions: ['visitors in a day', 'visitors in an hour', 'shoppers in the shop'], badges: 0 },
    {
      name: 'a fresh best hour',
      data: stats({
        best: { day: ['2025-03-04', 40], hour: ['2025-03-04', 9, 12], once: ['2025-03-03', 5] },
        fresh: { day: false, hour: true, once: false },
      }),
      values: ['40', '12', '5'], captions: ['Tue 4 Mar', '9–10 am, 4 Mar', 'Mon 3 Mar'], badges: 1,
    },
  ])('$name', ({ data, values, captions, badges }) => {
    const { texts, words } = drawn('record', drawRecordsBoard, data);
    const at = (label: string) => words.indexOf(label);
    expect(['Best day', 'Best hour', 'At once'].map((l) => words[at(l) + 1])).toEqual(values);
    expect(['Best day', 'Best hour', 'At once'].map((l) => words[at(l) + 2])).toEqual(captions);
    expect(texts.filter((t) => t.text === '–').every((t) => t.fill === pal.line)).toBe(true);
    expect(words.filter((w) => w === 'New')).toHaveLength(badges);
  });
});

describe('redrawing', () => {
  it.each([
    ['footfall', drawVisitorsBoard, stats({ visits: 3, lastWeek: { n: 1, day: 'Mon' } })],
    ['asked', drawAskedBoard, stats({ asked: [{ words: 'tea', n: 1, none: false }] })],
    ['record', drawRecordsBoard, stats({ best: { day: ['2025-03-04', 4], hour: null, once: null } })],
  ] as const)('the %s board draws the same stats only once', (name, draw, data) => {
    const { board } = drawn(name, draw, data);
    const version = board.tex.version;
    const texts = recordTexts(board.c);
    draw(board, { ...data });
    expect([texts.length, board.tex.version]).toEqual([0, version]);
  });
});

const box = (w: number, h: number, d: number) => new Group().add(new Mesh(new BoxGeometry(w, h, d), new MeshStandardMaterial()));

describe('the boards on their models', () => {
  it('gives nothing without the model, else the model with its face', () => {
    expect(makeLiveBoard(look, 'footfall', { props: new Map() })).toBeNull();
    const group = makeLiveBoard(look, 'record', { props: new Map([['record-board', box(1, 0.6, 0.1)]]) });
    expect(group?.children).toHaveLength(2);
    const face = group?.children[1] as Mesh;
    expect(((face.material as Std).map)?.generateMipmaps).toBe(false);
  });

  it('lays a face on a sloping board a little in front of it', () => {
    const board = makeBoardCanvas(look, BOARD_PLACES['soft-clay'].asked);
    const panel = makeBoardPanel(board);
    expect(panel.scale.toArray()).toEqual([0.81, 0.74, 1]);
    const normal = panel.getWorldDirection(panel.position.clone());
    expect(normal.y).toBeCloseTo(0.058 / Math.hypot(1, 0.058));
    expect(panel.position.z).toBeGreaterThan(0.057);
  });
});

describe('the cart rack', () => {
  it.each([
    { look: 'soft-clay', abandoned: 7, baskets: 5, tag: '+2' },
    { look: 'village', abandoned: 7, baskets: 6, tag: '+1' },
    { look: 'soft-clay', abandoned: 0, baskets: 0, tag: null },
  ] as const)('$look with $abandoned abandoned carts', ({ look, abandoned, baskets, tag }) => {
    emptyMakerCaches();
    const rack = buildCartRack(look, { props: new Map([['cart-rack', box(1.4, 1, 0.3)], ['basket-full', box(0.3, 0.2, 0.2)]]) });
    if (!rack) throw new Error('no rack');
    const tagCanvas = ((rack.tag.material as Std).map?.image) as HTMLCanvasElement;
    const texts = recordTexts(tagCanvas.getContext('2d') as CanvasRenderingContext2D);
    rack.update({ abandoned });
    expect(rack.baskets.filter((b) => b.visible)).toHaveLength(baskets);
    expect(rack.tag.visible).toBe(tag !== null);
    if (tag) expect(texts.map((t) => t.text)).toEqual([tag]);
  });

  it('redraws the same overflow in a new look\'s paper', () => {
    const props = () => ({ props: new Map([['cart-rack', box(1.4, 1, 0.3)], ['basket-full', box(0.3, 0.2, 0.2)]]) });
    const paperOf = (look: LookId) => {
      emptyMakerCaches();
      const rack = buildCartRack(look, props())!;
      const canvas = ((rack.tag.material as Std).map?.image) as HTMLCanvasElement;
      // six baskets in the village, five in soft-clay: the same "+1" overflow in both
      rack.update({ abandoned: look === 'village' ? 7 : 6 });
      const [r, g, b] = (canvas.getContext('2d') as CanvasRenderingContext2D).getImageData(8, 8, 1, 1).data;
      return [r, g, b].join(',');
    };
    const soft = paperOf('soft-clay');
    expect(paperOf('village')).not.toBe(soft);
    expect(paperOf('soft-clay')).toBe(soft);
  });

  it('gives nothing without its model, and no baskets without theirs', () => {
    expect(buildCartRack(look, { props: new Map() })).toBeNull();
    const rack = buildCartRack(look, { props: new Map([['cart-rack', box(1.4, 1, 0.3)]]) });
    rack?.update({ abandoned: 9 });
    expect([rack?.baskets.length, rack?.tag.visible]).toEqual([0, false]);
  });
});
