// The street of stores and what it is built from: front colours and state
// paint, name fitting on the sign, furnishings by store count, cards and
// their texts, house models for stores, late logos and fonts, picks, and a
// long street built, picked and given back.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Window } from 'happy-dom';
import { createCanvas } from '@napi-rs/canvas';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial, Ray, Vector3 } from 'three';
import { installSeams } from '../../../web/data/seams';
import { brandPalette } from '../../../web/toolkit/brand';
import { dropLogos } from '../../../web/toolkit/logos';
import { setImageLoader } from '../../../web/toolkit/images';
import type { ModelSet } from '../../../web/toolkit/models';
import { Street, type StreetStore } from '../../../web/outdoors/street';
import { FRONT_COLOURS, frontPalette, paintTexels, rgbOf } from '../../../web/outdoors/street-palette';
import { fitName } from '../../../web/outdoors/street-sign';
import { assignHouseModels, hashText, streetAt } from '../../../web/outdoors/street-path';

let win: Window;
let layer: HTMLElement;
let restore: () => void;
let streets: Street[] = [];

beforeEach(() => {
  win = new Window();
  layer = win.document.createElement('div') as unknown as HTMLElement;
  win.document.body.append(layer as never);
  restore = installSeams({ canvas: (w, h) => createCanvas(w, h) as unknown as HTMLCanvasElement });
  dropLogos();
});

afterEach(async () => {
  for (const s of streets) s.dispose();
  streets = [];
  restore();
  await win.happyDOM.close();
});

function store(i: number, more: Partial<StreetStore> = {}): StreetStore {
  return { id: `shop-${i}.example`, name: `Shop ${i}`, visitors: 3, note: 'live', active: false, ...more };
}

function houseModels(): ModelSet {
  const props = new Map();
  for (let i = 1; i <= 6; i++) {
    const g = new Group();
    const body = new Mesh(new BoxGeometry(2, 3, 2).translate(0, 1.5, 0), new MeshStandardMaterial({ color: '#ddccaa' }));
    g.add(body);
    props.set(`street-house-${i}`, g);
  }
  return { props, shoppers: [], byName: new Map(), staff: null, staff2: null };
}

function street(models: ModelSet | null = null, picks: string[] = []): Street {
  const s = new Street(layer, 7, 5.5, (id) => picks.push(id), 'soft-clay', models);
  streets.push(s);
  return s;
}

/** A ray straight down onto a point of the scene. */
const downOnto = (x: number, z: number) => new Ray(new Vector3(x, 30, z), new Vector3(0, -1, 0));

describe('front colours and paint', () => {
  const hex = (b: Uint8Array, slot: number) => [...b.slice(slot * 3, slot * 3 + 3)];
  it.each([
    ['with a brand colour', { color: '#2a7de1' }, 0, () => {
      const b = brandPalette('#2a7de1', 'soft-clay')!;
      return { 0: rgbOf(b.base), 2: rgbOf(b.dark), 3: rgbOf('#fbf3e6') };
    }],
    ['without, by index', {}, 2, () => ({ 0: rgbOf(FRONT_COLOURS[2][0]), 2: rgbOf(FRONT_COLOURS[2][1]) })],
    ['the ninth store repeats the first pair', { color: 'teal' }, 8, () => ({ 0: rgbOf(FRONT_COLOURS[0][0]), 2: rgbOf(FRONT_COLOURS[0][1]) })],
  ] as const)('%s', (_name, shop, index, want) => {
    const b = frontPalette(shop, index);
    for (const [slot, rgb] of Object.entries(want())) expect(hex(b, Number(slot))).toEqual(rgb);
  });

  it.each([
    [2, [247, 227, 180], [255, 198, 120]],
    [1, [84, 84, 92], [0, 0, 0]],
    [0, [96, 96, 102], [0, 0, 0]],
  ])('state %i: glass %j, glow %j, the wall greyed only below 2', (state, glass, glow) => {
    const base = frontPalette({}, 0);
    const map = new Uint8Array(32);
    const lit = new Uint8Array(32);
    paintTexels(base, state, map, lit);
    expect([...map.slice(20, 23)]).toEqual(glass);
    expect([...lit.slice(20, 23)]).toEqual(glow);
    expect([...lit.slice(0, 3)]).toEqual([0, 0, 0]);
    expect(map[3]).toBe(255);
    expect([...map.slice(0, 3)].join() === [...base.slice(0, 3)].join()).toBe(state === 2);
  });
});

describe('names on the sign', () => {
  // 14 px a character at size 38, in proportion to the size
  const measure = (text: string, size: number) => text.length * 14 * (size / 38);
  it.each([
    ['a blank name', '   ', ['Store']],
    ['runs of blanks become one', '  Two   Words ', ['Two Words']],
    ['a long single word splits after ceil(len / 2)', 'Supercalifragilisticexpialidocious', ['Supercalifragilis', 'ticexpialidocious']],
    ['words split at the boundary nearest half', 'The Very Long Named Corner Shop Of Things', ['The Very Long Named', 'Corner Shop Of Things']],
  ])('%s', (_name, text, lines) => {
    expect(fitName(text, measure, 248, 54, 38).lines).toEqual(lines);
  });

  it('a second line that still does not fit ends in "…", the first is cut without one', () => {
    const fit = fitName('Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', measure, 248, 54, 38);
    expect(fit.size).toBe(15);
    const [first, second] = fit.lines;
    expect(second.endsWith('…')).toBe(true);
    expect(first.includes('…')).toBe(false);
    expect(first.length).toBeLessThan(56);
    for (const line of fit.lines) expect(measure(line, fit.size)).toBeLessThanOrEqual(248);
  });
});

describe('furnishings', () => {
  it.each([
    [1, { lamps: 1, between: 0, benches: 1 }],
    [8, { lamps: 4, between: 4, benches: 2 }],
    [0, { lamps: 1, between: 0, benches: 1 }],
  ])('%i stores', (n, want) => {
    const s = street();
    s.show(Array.from({ length: n }, (_, i) => store(i)));
    const f = s.furnished!;
    expect(f.lamps.length).toBe(want.lamps);
    expect(f.trees.filter((t) => t.t === -0.55).length).toBe(want.between);
    expect(f.benches.length).toBe(want.benches);
    if (n === 1) expect(f.benches[0]).toBeCloseTo(s.half + 2.1);
  });
});

describe('the street and its cards', () => {
  it('an empty list builds the plot alone at s 0 with two walkers', () => {
    const s = street();
    expect(s.show([])).toBe(true);
    expect(s.slots.map((x) => x.id)).toEqual(['add']);
    const p = streetAt(7, 5.5, 0, 0);
    expect(s.slots[0].gx).toBeCloseTo(p.x);
    expect(s.slots[0].gz).toBeCloseTo(p.z);
    expect(s.walkers.walkers).toBe(2);
  });

  it('the same list again rebuilds nothing; counts, notes and the active flag update the cards in place', () => {
    const s = street();
    const list = [store(0), store(1)];
    s.show(list);
    const turn = s.turn;
    const card = s.slots[1].el;
    expect(s.show(list.map((x) => ({ ...x })))).toBe(false);
    expect(s.show([store(0), store(1, { visitors: 9, note: '2 min ago', active: true })])).toBe(false);
    expect(s.turn).toBe(turn);
    expect(s.slots[1].el).toBe(card);
    expect(card.querySelector('.lot-n')!.textContent).toBe('9');
    expect(card.querySelector('.lot-note')!.textContent).toBe('2 min ago');
    expect(s.show([store(0, { name: 'Renamed' }), store(1)])).toBe(true);
  });

  it.each([
    [null, '–', 'lot unknown', 'Shop 0: not seen yet, live'],
    [0, '0', 'lot zero', 'Shop 0: 0 visitors now, live'],
    [1, '1', 'lot lit', 'Shop 0: 1 visitor now, live'],
    [1000, '999+', 'lot lit', 'Shop 0: 999+ visitors now, live'],
    [2.6, '3', 'lot lit', 'Shop 0: 3 visitors now, live'],
  ])('visitors %s: count %s, classes %s', (visitors, count, classes, label) => {
    const s = street();
    s.show([store(0, { visitors })]);
    const slot = s.slots[0];
    expect(slot.count!.textContent).toBe(count);
    expect(slot.el.className).toBe(classes);
    expect(slot.button.getAttribute('aria-label')).toBe(label);
    expect(slot.button.querySelector('.lot-name')!.textContent).toBe('Shop 0');
  });

  it('a name is shown as text, never as markup', () => {
    const s = street();
    s.show([store(0, { name: '<img src=x onerror=alert(1)>' })]);
    expect(s.slots[0].el.querySelector('img')).toBeNull();
    expect(s.slots[0].el.querySelector('.lot-name')!.textContent).toBe('<img src=x onerror=alert(1)>');
  });

  it('the active store is "on", aria-current "true", and ringed on the ground; none leaves the ring hidden', () => {
    const s = street();
    s.show([store(0), store(1, { active: true })]);
    expect(s.slots[1].el.classList.contains('on')).toBe(true);
    expect(s.slots[1].button.getAttribute('aria-current')).toBe('true');
    expect(s.slots[1].button.getAttribute('aria-label')).toMatch(/\. You are here$/);
    expect(s.slots[0].button.hasAttribute('aria-current')).toBe(false);
    expect(s.mark!.visible).toBe(true);
    expect(s.mark!.position.x).toBeCloseTo(s.slots[1].gx);
    s.show([store(0), store(1)]);
    expect(s.mark!.visible).toBe(false);
  });

  it('Enter, Space and a click on a card pick it; the plot picks "add"', () => {
    const picks: string[] = [];
    const s = street(null, picks);
    s.show([store(0)]);
    const key = (el: HTMLElement, k: string) => el.dispatchEvent(new win.KeyboardEvent('keydown', { key: k, cancelable: true }) as unknown as Event);
    key(s.slots[0].button, 'Enter');
    key(s.slots[1].button, ' ');
    key(s.slots[1].button, 'a');
    s.slots[1].button.click();
    expect(picks).toEqual(['shop-0.example', 'add', 'add']);
  });

  it('a ray onto a house picks it, onto the plot "add", and a card under the pointer lifts its house', () => {
    const s = street();
    s.show([store(0), store(1)]);
    const [a, , plot] = s.slots;
    expect(s.pick(downOnto(a.x, a.z))).toBe('shop-0.example');
    expect(s.pick(downOnto(plot.gx, plot.gz))).toBe('add');
    expect(s.pick(downOnto(a.x + 100, a.z))).toBeUndefined();
    expect(s.hover(downOnto(a.x, a.z))).toBe(true);
    expect(s.hover(null)).toBe(false);
    a.button.dispatchEvent(new win.PointerEvent('pointerenter') as unknown as Event);
    for (let i = 0; i < 30; i++) s.step(0.05);
    expect(a.lift).toBe(0.07);
    expect(a.group.position.y).toBe(0.07);
    s.hide();
    expect(a.lift).toBe(0);
    expect(a.el.hidden).toBe(true);
  });
});

describe('house models for stores', () => {
  it.each([
    ['no more stores than models: all differ', 6, 6],
    ['more stores than models: no two neighbours alike', 40, 6],
    ['two models for many', 25, 2],
  ])('%s', (_name, n, m) => {
    const ids = Array.from({ length: n }, (_, i) => `store-${i * 7}.example`);
    const got = assignHouseModels(ids, m);
    expect(got.length).toBe(n);
    if (n <= m) expect(new Set(got).size).toBe(n);
    else for (let i = 1; i < n; i++) expect(got[i]).not.toBe(got[i - 1]);
    // a store keeps its house while the list before it is unchanged
    if (n > m) expect(assignHouseModels([...ids, 'late.example'], m).slice(0, n)).toEqual(got);
  });

  it('none without models; the hash wraps at 2^32 and starts at 0', () => {
    expect(assignHouseModels(['a'], 0)).toEqual([]);
    expect(hashText('')).toBe(0);
    expect(hashText('a')).toBe(97);
    expect(hashText('zzzzzzzzzzzz')).toBe(Number([...'zzzzzzzzzzzz'].reduce((h, c) => (h * 31n + BigInt(c.charCodeAt(0))) % 2n ** 32n, 0n)));
  });
});

describe('late logos and fonts', () => {
  it('a logo or the font arriving after a rebuild draws nothing; one arriving in time marks the sign as a logo', async () => {
    const waits: ((img: { image: CanvasImageSource; width: number; height: number }) => void)[] = [];
    const undo = setImageLoader(() => new Promise((resolve) => waits.push(resolve)));
    const fonts: (() => void)[] = [];
    (win.document as unknown as { fonts: unknown }).fonts = { load: () => new Promise<void>((r) => fonts.push(r)) };
    try {
      const s = street();
      s.show([store(0, { logo: 'https://cdn.example/a.png' }), store(1)]);
      const first = s.sign!;
      let uploads: number;
      const version = () => first.texture.version;
      s.show([store(0, { logo: 'https://cdn.example/a.png', name: 'New name' }), store(1)]);
      const before = version();
      waits[0]({ image: createCanvas(8, 8) as unknown as CanvasImageSource, width: 8, height: 8 });
      for (const ready of fonts) ready();
      await new Promise((r) => setTimeout(r, 0));
      expect(version()).toBe(before);
      uploads = s.sign!.texture.version;
      expect(s.logoed.has(0)).toBe(true);
      expect(uploads).toBeGreaterThan(0);
    } finally {
      undo();
    }
  });
});

describe('a long street', () => {
  it.each([['plain fronts', null], ['model houses', houseModels()]] as const)('70 stores with %s build, pick and dispose cleanly', (_name, models) => {
    const s = street(models as ModelSet | null);
    const list = Array.from({ length: 70 }, (_, i) => store(i, { visitors: i % 3 === 0 ? null : i % 3, active: i === 5 }));
    expect(s.show(list)).toBe(true);
    expect(s.slots.length).toBe(71);
    expect(layer.querySelectorAll('.lot').length).toBe(71);
    const target = s.slots[40];
    expect(s.pick(downOnto(target.x, target.z))).toBe(target.id);
    s.step(0.1);
    s.dispose();
    expect(layer.querySelectorAll('.lot').length).toBe(0);
    expect(s.root.parent).toBeNull();
    expect(s.built.children.length).toBe(0);
  });

  it('with more than eight stores the shot frames the start of the street', () => {
    const s = street();
    s.show(Array.from({ length: 8 }, (_, i) => store(i)));
    const all = s.look.wide;
    s.show(Array.from({ length: 20 }, (_, i) => store(i)));
    expect(s.look.wide).toBeLessThan(all + 0.5);
    // the start end lies at the high end of s, toward +z
    expect(s.look.target.z).toBeGreaterThan(streetAt(7, 5.5, 0, 0).z + 10);
  });
});
