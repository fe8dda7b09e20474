import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { Vector3 } from 'three';
import { Displays, onFrame } from '../../../web/boards/displays';
import { drawOffer } from '../../../web/floor/screen-faces';
import { Screens, wrapText } from '../../../web/floor/screens';
import { newDrawing } from '../../../web/toolkit/canvas';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  restore();
  displays.dispose();
  displays = new Displays();
});

/** Ten units per character, so widths are easy to reason about. */
const tenPerChar = { measureText: (s: string) => ({ width: 10 * s.length }) as TextMetrics };


describe('wrapText', () => {
  it.each([
    ['words', 'red green blue', 100, 3, false, ['red green', 'blue']],
    ['a path at its separators', '/shop/summer-sale/old_link', 70, 3, true, ['/shop/', 'summer-', 'sale/…']],
    ['a long path cut after three lines', '/a-b/c-d/e-f/g-h/i-j', 40, 3, true, ['/a-', 'b/c-', 'd/e…']],
    ['a word too wide for its line', 'abcdefghij', 50, 1, false, ['abcd…']],
  ])('breaks %s', (_what, text, width, lines, punct, want) => {
    const got = wrapText(tenPerChar as CanvasRenderingContext2D, text, width, lines, punct);
    expect(got).toEqual(want);
    for (const line of got) expect(line.length * 10).toBeLessThanOrEqual(width);
  });
});

describe('screens', () => {
  it('gives a second cone no screen but every feature table its card', () => {
    const s = new Screens();
    const trash = new DisposableStore();
    expect(s.add('cone', trash)).not.toBeNull();
    expect(s.add('cone', trash)).toBeNull();
    expect(s.add('feature-table', trash)).not.toBeNull();
    expect(s.add('feature-table', trash)).not.toBeNull();
    expect(s.add('shelf', trash)).toBeNull();
    expect(trash.size).toBe(6);
  });

  it('faces the screen out of its sloped surface, standing off it', () => {
    const mesh = new Screens().add('cone', new DisposableStore())!;
    const normal = new Vector3(0, 0, 1).applyQuaternion(mesh.quaternion);
    const want = new Vector3(0, 0.394, 1).normalize();
    expect(normal.distanceTo(want)).toBeLessThan(1e-6);
    expect(mesh.position.distanceTo(new Vector3(-0.012, 1.065, -0.12).addScaledVector(want, 0.014))).toBeLessThan(1e-6);
    expect([mesh.scale.x, mesh.scale.y]).toEqual([0.47, 0.61]);
  });

  it('alternates face and path every 4.6 s once a path is known', () => {
    const s = new Screens();
    s.add('cone', new DisposableStore());
    const modes = (times: number[]) => times.map((t) => (s.tick(t, true), s.shown.split('|')[0]));
    expect(modes([1, 5, 10])).toEqual(['0', '0', '0']);
    s.setBroken('/old-page', 3);
    expect(s.shown).toBe('');
    expect(modes([1, 5, 10, 14])).toEqual(['0', '1', '0', '1']);
  });

  it('glitches at each cycle start and once more inside it, never with reduced motion', () => {
    const s = new Screens();
    s.add('cone', new DisposableStore());
    const seed = (t: number, calm = false) => (s.tick(t, calm), Number(s.shown.split('|')[1]));
    expect(seed(0.1)).toBe(Math.floor(0.1 * 14));
    expect(seed(4.6 + 0.1)).toBe(Math.floor(4.7 * 14));
    expect(seed(0.1, true)).toBe(-1);
    // cycle 0: the second glitch starts at 1.4 s
    expect(seed(1.45)).toBe(Math.floor(1.45 * 14));
    expect(seed(1.6)).toBe(-1);
    // cycle 1: (7919 mod 23) / 10 = 0.7, so it starts at 2.1 s
    expect(seed(4.6 + 2.15)).toBeGreaterThanOrEqual(0);
    expect(seed(4.6 + 1.45)).toBe(-1);
    const calm = Array.from({ length: 200 }, (_, k) => seed(k * 0.05, true));
    expect(calm.every((v) => v === -1)).toBe(true);
  });

  it('runs the display registry frame callbacks on every tick', () => {
    const s = new Screens(displays);
    const seen = vi.fn();
    displays.begin();
    onFrame(seen);
    displays.end();
    s.tick(3, true);
    expect(seen).toHaveBeenCalledWith(3, true);
  });

  it('says "No results" for a search that found nothing, and no count line without a count', () => {
    const s = new Screens();
    s.add('kiosk', new DisposableStore());
    const drawn = recordTexts(s.search!.c);
    const said = () => drawn.splice(0).map((t) => t.text);
    s.setSearch('blue teapot', 0);
    expect(said()).toEqual(['blue teapot', 'No results']);
    s.setSearch('socks', 12);
    expect(said()).toEqual(['socks', '12 results']);
    s.setSearch('socks', null);
    expect(said()).toEqual(['socks']);
    s.setSearch('socks', null);
    expect(said()).toEqual([]);
  });

  it.each([
    ['one', 1, ['socks', '1 result']],
    ['grouped', 12_345, ['socks', '12,345 results']],
    ['a fraction, rounded', 2.6, ['socks', '3 results']],
    ['millions, short', 1_234_567, ['socks', '1.2M results']],
    ['absurdly many: no count', 1e308, ['socks']],
    ['endless: no count', Infinity, ['socks']],
    ['not a number: no count', NaN, ['socks']],
    ['negative: no count', -4, ['socks']],
  ])('words the search desk’s count sanely: %s', (_case, results, want) => {
    const s = new Screens();
    s.add('kiosk', new DisposableStore());
    const drawn = recordTexts(s.search!.c);
    s.setSearch('socks', results);
    expect(drawn.map((t) => t.text)).toEqual(want);
  });

  it('draws a 40-character one-word offer at 22, cut', () => {
    const { ctx } = newDrawing(512, 448);
    ctx.scale(2, 2);
    const drawn = recordTexts(ctx);
    const said = () => drawn.splice(0).map((t) => t.text);
    expect(drawOffer(ctx, 256, 224, 'x'.repeat(40), false)).toBe(22);
    const cut = said();
    expect(cut).toHaveLength(1);
    expect(cut[0]?.endsWith('…')).toBe(true);
    expect(drawOffer(ctx, 256, 224, 'Summer sale', true)).toBeGreaterThan(22);
    expect(said().join(' ')).toBe('Summer sale');
  });
});
