// The shop's daylight and its dressing with the store's own content.
import { describe, expect, it, vi } from 'vitest';
import { Color, Group } from 'three';
import { Daylight, type DaylightHost } from '../../../web/scene/daylight';
import { nightTint } from '../../../web/toolkit/lighting';
import { type DressedParts, Dressing } from '../../../web/scene/dressing';

function daylightHost(shown: boolean) {
  const glow: number[] = [];
  const sun: string[] = [];
  const host: DaylightHost = {
    sky: { color: new Color(), groundColor: new Color(), intensity: 0.55 },
    sun: { color: new Color(), intensity: 2.25 },
    scene: { environmentIntensity: 0.3 },
    shade: { style: { setProperty: (_n: string, v: string) => void sun.push(v) } },
    showing: () => shown,
    lampGlow: (v) => void glow.push(v),
    night: () => {},
  };
  return { host, glow, sun };
}

describe('daylight', () => {
  it.each([
    { hour: null, night: 0 },
    { hour: 13, night: 0 },
    { hour: 19, night: 0.5 },
    { hour: 22, night: 1 },
  ])('hour $hour wants night $night', ({ hour, night }) => {
    const d = new Daylight(daylightHost(false).host);
    d.setHour(hour);
    expect([d.nightTo, d.night]).toEqual([night, night]);
  });

  it.each([
    { shown: true, after: [0, 0.25, 1, 1] },
    { shown: false, after: [1, 1, 1, 1] },
  ])('day to night, shown $shown', ({ shown, after }) => {
    const { host, sun } = daylightHost(shown);
    const d = new Daylight(host);
    d.setHour(22);
    const seen = [d.night];
    d.ease(0.5);
    seen.push(d.night);
    d.ease(0.1);
    d.ease(0.1);
    for (let i = 0; i < 13; i++) d.ease(0.1);
    seen.push(d.night);
    d.ease(0.1);
    seen.push(d.night);
    expect(seen).toEqual(after);
    expect(sun.at(-1)).toBe('0.00');
  });

  it('every relight tints the town with the night tint', () => {
    const { host } = daylightHost(false);
    const towns: string[] = [];
    const d = new Daylight({ ...host, tintTown: (t) => void towns.push('#' + t.getHexString()) });
    d.setHour(22);
    d.setHour(13);
    expect(towns).toEqual(['#' + nightTint(1, new Color()).getHexString(), '#ffffff']);
  });

  it('with the shutter down and no flash: sun at 68 %, lamps at 40 % of the night', () => {
    const { host, glow } = daylightHost(false);
    const d = new Daylight(host);
    d.setHour(22);
    const open = [host.sun.intensity, host.sky.intensity];
    d.followShutter(1);
    expect(host.sun.intensity / open[0]).toBeCloseTo(0.68);
    expect(host.sky.intensity / open[1]).toBeCloseTo(0.68);
    expect(glow.at(-1)).toBeCloseTo(0.4);
  });

  it('at the darkest hour the lights, the town and the street sky are dark and the lamps full on', () => {
    const { host, glow } = daylightHost(false);
    const seen: { town?: [Color, number]; street?: [Color, number, number] } = {};
    let windows = 0;
    const d = new Daylight({
      ...host,
      night: (n) => void (windows = n),
      tintTown: (t, strength) => void (seen.town = [t.clone(), strength]),
      tintStreet: (t, env, strength) => void (seen.street = [t.clone(), env, strength]),
    });
    d.setHour(3);
    const brightest = (c: Color, k: number) => Math.max(c.r, c.g, c.b) * k;
    // shares of the day's figures
    expect(host.sun.intensity / 2.25).toBeLessThanOrEqual(0.25);
    expect(host.sky.intensity / 0.55).toBeLessThanOrEqual(0.4);
    expect(host.scene.environmentIntensity / 0.3).toBeLessThanOrEqual(0.3);
    expect(brightest(host.sun.color, host.sun.intensity / 2.25)).toBeLessThan(0.25);
    expect(brightest(seen.town![0], seen.town![1])).toBeLessThan(0.3);
    expect(brightest(seen.street![0], seen.street![2])).toBeLessThan(0.3);
    expect(seen.street![1]).toBe(host.scene.environmentIntensity);
    // lit windows and lamps
    expect([windows, glow.at(-1)]).toEqual([1, 1]);
    // and by day all of it at full strength again
    d.setHour(12);
    expect([host.sun.intensity, host.sky.intensity, host.scene.environmentIntensity, seen.town![1], seen.street![2]])
      .toEqual([2.25, 0.55, 0.3, 1, 1]);
  });

  it('an order lifts the lights and leaves them after', () => {
    const { host, glow } = daylightHost(false);
    const d = new Daylight(host);
    d.brighten(1);
    expect([host.sun.intensity, host.sky.intensity, glow.at(-1)]).toEqual([2.25 * 1.1, 0.55 * 1.16, 0.6]);
    d.brighten(0);
    expect([host.sun.intensity, glow.at(-1)]).toEqual([2.25, 0]);
  });
});

const slot = () => ({ shown: null as string | null, show(url: string | null) { this.shown = url; } });

function shopParts(trophyIds: string[] = []) {
  const made = new Map(trophyIds.map((id) => [id, new Group()]));
  const shelfSet = vi.fn((list: { id: string }[]) => {
    for (const [id, g] of made) {
      g.visible = list.some((t) => t.id === id);
      g.scale.setScalar(1.3);
    }
  });
  const parts = {
    board: [slot(), slot(), slot()],
    window: [slot(), slot(), slot(), slot()],
    podium: slot(),
    frames: [slot(), slot(), slot(), slot()],
    till: { show: vi.fn() },
    shelf: { set: shelfSet, mesh: (id: string) => made.get(id) },
  };
  return { parts, made, asParts: parts as unknown as DressedParts };
}

const product = (k: number) => ({ title: `p${k}`, image: `img${k}` });
const shown = (slots: { shown: string | null }[]) => slots.map((s) => (s.shown === null ? '–' : s.shown.slice(3)));

describe('dressing', () => {
  it.each([
    { n: 3, board: ['0', '1', '2'], podium: '0', window: ['0', '1', '2', '–'], frames: ['0', '1', '2', '–'] },
    { n: 9, board: ['0', '1', '2'], podium: '0', window: ['3', '4', '5', '6'], frames: ['6', '7', '8', '0'] },
    { n: 0, board: ['–', '–', '–'], podium: '–', window: ['–', '–', '–', '–'], frames: ['–', '–', '–', '–'] },
  ])('$n products', ({ n, board, podium, window, frames }) => {
    const { parts, asParts } = shopParts();
    const d = new Dressing(() => asParts, () => 0);
    d.showProducts(Array.from({ length: n }, (_, k) => product(k)));
    expect([shown(parts.board), shown([parts.podium])[0], shown(parts.window), shown(parts.frames)])
      .toEqual([board, podium, window, frames]);
  });

  it('keeps at most nine products, only those with a picture', () => {
    const d = new Dressing(() => null, () => 0);
    d.showProducts([{ title: 'x', image: '' }, ...Array.from({ length: 12 }, (_, k) => product(k))]);
    expect(d.products.map((p) => p.title)).toEqual(['p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8']);
  });

  it('pops in new trophies only, the first list after a rebuild included', () => {
    let clock = 0;
    let shop = shopParts(['first_order', 'record_day']);
    const d = new Dressing(() => shop.asParts, () => clock);
    d.setTrophies([{ id: 'first_order', label: 'First order' }]);
    expect(shop.made.get('first_order')?.scale.x).toBe(0.001);
    clock = 240;
    d.stepPops();
    expect(shop.made.get('first_order')?.scale.x).toBeGreaterThan(1);
    clock = 480;
    d.stepPops();
    expect([shop.made.get('first_order')?.scale.x, d.pops.length]).toEqual([1.3, 0]);

    // a rebuild: the dressing clears the pops and dresses the new shop
    shop = shopParts(['first_order', 'record_day']);
    d.clearPops();
    d.dress();
    d.setTrophies([{ id: 'first_order', label: 'First order' }, { id: 'record_day', label: 'Record day' }]);
    expect([shop.made.get('first_order')?.scale.x, shop.made.get('record_day')?.scale.x]).toEqual([1.3, 0.001]);
    expect(shop.parts.shelf.set).toHaveBeenLastCalledWith([
      { id: 'first_order', label: 'First order' }, { id: 'record_day', label: 'Record day' },
    ]);
  });

  it('shows the last order on the till, now and on every new shop', () => {
    const { parts, asParts } = shopParts();
    const d = new Dressing(() => asParts, () => 0);
    const order = { title: 'Mug', image: null, amount: '$12.00' };
    d.showLastOrder(order);
    d.dress();
    expect(parts.till.show.mock.calls).toEqual([[order], [order]]);
  });
});
