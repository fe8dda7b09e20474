// The quiet shutter, the open sign and the anniversary tree, built inside a
// shop build with statistics and the wall clock in the test's hands.
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Group, type Object3D, Scene } from 'three';
import { liveStats, type LiveStatsData } from '../../../web/data/live-stats';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { Displays, type LiveDisplay } from '../../../web/boards/displays';
import { makeCampaignBanner, makeRecordBalloons, makeSaleBunting } from '../../../web/boards/front-signs';
import { makeOpenSign } from '../../../web/boards/front-signs';
import { treePlate, treeScale, yearsConnected, YEAR_MS } from '../../../web/boards/keepsakes';
import { makeQuietShutter, notePageStart, shutterAmount } from '../../../web/boards/quiet-shutter';
import type { InspectCard } from '../../../web/boards/inspect';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
let now = 0;
let stats: Partial<LiveStatsData> = {};
beforeAll(() => {
  restore = useNodeCanvas();
});
afterAll(() => restore());
beforeEach(() => {
  now = 1_700_000_000_000;
  stats = { present: 0, lastSeen: 0, lastOrder: 0, recordDay: false, promo: null, busiestToday: null };
  installSeams({ clock: { now: () => now, perf: () => now }, storage: new MemoryStorage() });
  vi.spyOn(liveStats, 'data').mockImplementation(() => stats as LiveStatsData);
  displays.dispose();
  displays = new Displays();
  notePageStart(now);
});
afterEach(() => vi.restoreAllMocks());

/** Builds the pieces as a shop build does; answers their statistics listeners. */
function build(...makers: ((look: LookId) => Object3D)[]): { pieces: Object3D[]; displays: LiveDisplay[] } {
  // the registry's opening puts the shutters' frame up, as at each of the scene's builds
  displays.begin();
  const pieces = makers.map((make) => make('soft-clay'));
  return { pieces, displays: displays.end().displays };
}

function curtain(shutter: Object3D): Object3D {
  return shutter.children[1]!;
}

const card = (id: string): InspectCard => (displays.inspectables().find((i) => i.id === id)!.info() as InspectCard);

describe('the quiet shutter', () => {
  it('stays up ten minutes into an empty page, then rolls down over 84 frames', () => {
    const { pieces: [shutter] } = build(makeQuietShutter);
    let s = 0;
    const frame = () => displays.tick((s += 1 / 60), false);
    for (let k = 0; k < 600 * 6; k++) {
      now += 1000 / 6;
      if (k % 10 === 0) frame();
    }
    expect(shutterAmount(displays)).toBe(0);
    now += 6000; // past ten minutes, checked within 5 s
    const amounts: number[] = [];
    for (let k = 0; k < 90; k++) {
      s += 6;
      displays.tick(s, false);
      amounts.push(shutterAmount(displays));
    }
    const firstDown = amounts.findIndex((a) => a > 0);
    const full = amounts.indexOf(1);
    expect(full - firstDown + 1).toBe(84);
    expect(amounts[firstDown]).toBeCloseTo(0.012);
    expect(curtain(shutter).scale.y).toBeCloseTo(0.86);
  });

  it.each([
    { name: 'two shutters give the larger amount', shutters: 2, arranging: false, expected: 1 },
    { name: 'no shutter after a rebuild gives 0', shutters: 0, arranging: false, expected: 0 },
    { name: 'arrange mode lifts it', shutters: 1, arranging: true, expected: 0 },
  ])('$name', ({ shutters, arranging, expected }) => {
    now += 11 * 60_000;
    // one quiet, one busy shutter: their frame amount is the largest
    build(makeQuietShutter, makeQuietShutter);
    displays.tick(1, true);
    expect(shutterAmount(displays)).toBe(1);
    build(...Array.from({ length: shutters }, () => makeQuietShutter));
    displays.record.set({ arranging });
    displays.tick(2, true);
    expect(shutterAmount(displays)).toBe(expected);
  });

  it('shows the banner, the bunting and the balloons in arrange mode without a promotion or a record', () => {
    displays.record.set({ arranging: true });
    const { pieces, displays: live } = build(makeCampaignBanner, () => makeSaleBunting(new Group().add(new Group())), () => makeRecordBalloons(null));
    for (const d of live) d.update(stats as LiveStatsData);
    expect(pieces.map((p) => p.children[0]!.visible)).toEqual([true, true, true]);
    displays.record.set({ arranging: false });
    for (const d of live) d.update(stats as LiveStatsData);
    expect(pieces.map((p) => p.children[0]!.visible)).toEqual([false, false, false]);
  });
});

describe('the open sign', () => {
  it.each([
    { word: 0, present: 1, said: 'open', sub: 'Lit: shoppers are in your shop.' },
    { word: 6, present: 0, said: 'come in', sub: 'Dark: nobody is in your shop right now. It lights up when someone comes in.' },
    { word: 3, present: 0, said: 'hello', sub: 'Dark: nobody is in your shop right now. It lights up when someone comes in.' },
  ])('stored word $word shows "$said"', ({ word, present, said, sub }) => {
    displays.record.savePrefs({ word });
    stats.present = present;
    const { pieces: [sign] } = build(makeOpenSign);
    const c = card('neon-open');
    expect(c.sub).toBe(sub);
    expect(c.rows[0]).toEqual(['Word', `\u201c${said}\u201d`]);
    // the glow shows exactly while lit
    expect(sign.children.at(-1)!.visible).toBe(present > 0);
  });

  it('its change action cycles the words and redraws', () => {
    displays.record.savePrefs({ word: 3 });
    const { pieces: [sign], displays: live } = build(makeOpenSign);
    const face = sign.children[3]! as unknown as { material: { map: { image: HTMLCanvasElement } } };
    const texts = recordTexts(face.material.map.image.getContext('2d') as CanvasRenderingContext2D);
    card('neon-open').act!();
    live[0]!.update(stats as LiveStatsData);
    expect(texts.map((t) => t.text)).toEqual(['open']);
  });
});

describe('the anniversary tree', () => {
  it.each([
    { days: null, years: 0, scale: 0.36, plate: 'Planted when you connected' },
    { days: 400, years: 1, scale: 0.52, plate: 'year 2' },
    { days: 3 * 365.25 + 1, years: 3, scale: 0.84, plate: 'year 4' },
    { days: 9 * 365.25, years: 9, scale: 1, plate: 'year 10' },
  ])('connected $days days ago', ({ days, years, scale, plate }) => {
    const since = days === null ? undefined : now - days * 86_400_000;
    expect(yearsConnected(since, now)).toBe(years);
    expect(treeScale(years)).toBe(scale);
    expect(treePlate(since, years)).toContain(plate);
  });

  it('writes the connection month by the computer\'s clock', () => {
    const since = new Date(2024, 2, 15, 12).getTime();
    expect(treePlate(since, yearsConnected(since, since + YEAR_MS + 1))).toBe('Since Mar 2024 \u00b7 year 2');
  });
});

describe('a piece in a scene', () => {
  it('lowers its curtain in the drawn scene, not in a copy', () => {
    now += 11 * 60_000;
    const scene = new Scene();
    const { pieces: [shutter] } = build(makeQuietShutter);
    scene.add(shutter);
    displays.tick(1, true);
    scene.updateMatrixWorld(true);
    const mesh = curtain(shutter).children[0]!;
    expect(mesh.visible).toBe(true);
    expect(curtain(shutter).matrix.elements[5]).toBeCloseTo(0.86);
  });
});
