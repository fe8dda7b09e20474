// The season's dressing of the shop and street: what each season adds, the
// snow and scatter pictures and their caches, drifts, snow caps and the lights
// under the eaves.
import { DEFAULT_IDENTITY } from '../../../web/toolkit/identity';
import { SCHEME_SOFT_CLAY } from '../../../web/floor/schemes';
import { makeBuildContext } from '../../../web/floor/build-context';
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Box3, BoxGeometry, ConeGeometry, Group, type InstancedMesh, Mesh, MeshStandardMaterial, type Object3D, Vector3 } from 'three';
import { Displays } from '../../../web/boards/displays';
import { eavesLine } from '../../../web/boards/eaves-line';
import { setSeasonState } from '../../../web/data/season-calendar';
import type { LookId } from '../../../web/data/types';
import { buildShop } from '../../../web/floor/build-shop';
import { lightStretches } from '../../../web/floor/fairy-lights';
import { addThing, addUpstairs } from '../../../web/floor/layout';
import { buildSeasonDressing } from '../../../web/floor/season-dressing';
import { forgetScatterPictures, scatterPicture } from '../../../web/floor/season-scatter';
import { drawTinted, forgetSnowPictures, snowPictures } from '../../../web/floor/snow-picture';
import { addSnowCaps, MAX_CAPS, makeSnowDrifts } from '../../../web/floor/snow-solids';
import { newDrawing } from '../../../web/toolkit/canvas';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams, homeFloor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

/** A soft-clay build with the plain scheme and the stand-in store. */
const plainBuild = () => ({ ...makeBuildContext('soft-clay', 'fashion', DEFAULT_IDENTITY, false), scheme: SCHEME_SOFT_CLAY });

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

// each floor size paints its 2048-pixel pictures once, slowly on a busy machine
vi.setConfig({ testTimeout: 120_000 });

let restoreCanvas: () => void;
beforeAll(() => (restoreCanvas = useNodeCanvas()));
beforeEach(() => {
  plan = freshShop();
  look = 'soft-clay';
  emptyMakerCaches();
  plan = homeFloor(14, 11);
});
afterAll(() => {
  setSeasonState({ season: null });
  displays.dispose();
  displays = new Displays();
  restoreSeams();
  restoreCanvas();
});

function dressed(season: string | null, obstacles: Object3D[] = [], outdoor: Object3D[] = [], van = false): Group {
  setSeasonState({ season });
  displays.begin();
  const group = buildSeasonDressing(plan, look, new Group(), obstacles, outdoor, van);
  displays.end();
  return group;
}

const named = (g: Object3D, name: string) => {
  const out: Object3D[] = [];
  g.traverse((o) => o.name === name && out.push(o));
  return out;
};

describe('what each season adds', () => {
  it.each([['summer'], ['valentines'], ['back-to-school'], [null]])('%s: nothing', (season) => {
    expect(dressed(season).children).toEqual([]);
  });

  it.each([['new-year'], ['spring'], ['halloween']])('%s: its scatter alone, lying just above the road', (season) => {
    const g = dressed(season);
    expect(g.children.map((c) => c.name)).toEqual([`${season} scatter`]);
    const decal = g.children[0] as Mesh;
    expect(decal.position.y).toBeCloseTo(-0.62 + 0.006, 6);
    expect((decal.material as MeshStandardMaterial).depthWrite).toBe(false);
    expect(decal.renderOrder).toBe(-0.5);
  });

  it('the holidays: snow rolls, the snowy road, drifts and lights; tyre tracks only with the van', () => {
    const without = dressed('holidays');
    const withVan = dressed('holidays', [], [], true);
    expect(withVan.children.length - without.children.length).toBe(1);
    expect(named(without, 'snow drifts')).toHaveLength(1);
    expect(named(without, 'fairy light bulbs')).toHaveLength(1);
  });
});

describe('pictures', () => {
  const bytes = (t: { image: unknown }) => Buffer.from(pixels(t.image as HTMLCanvasElement)).toString('base64');

  it('the same floor gives the same snow, tracks and scatter, painted once and then reused', () => {
    forgetSnowPictures();
    forgetScatterPictures();
    const first = snowPictures(plan);
    const leaves = scatterPicture(plan, 'halloween')!;
    const [snow, tracks, scatter] = [bytes(first.snow), bytes(first.tracks), bytes(leaves)];
    expect(snowPictures(plan)).toBe(first);
    expect(scatterPicture(plan, 'halloween')).toBe(leaves);
    forgetSnowPictures();
    forgetScatterPictures();
    const again = snowPictures(plan);
    expect([bytes(again.snow), bytes(again.tracks), bytes(scatterPicture(plan, 'halloween')!)]).toEqual([snow, tracks, scatter]);
  });

  it('a wider floor paints a wider picture once, and reuses it', () => {
    const narrow = snowPictures(plan);
    plan = homeFloor(16, 12);
    const wide = snowPictures(plan);
    expect(wide).not.toBe(narrow);
    expect(snowPictures(plan)).toBe(wide);
    expect((wide.snow.image as HTMLCanvasElement).height).toBe(Math.round((2048 * 23.4) / 30.6));
  });

  it('tyre tracks show only where there is snow', () => {
    const { snow, tracks } = snowPictures(plan);
    const s = pixels(snow.image as HTMLCanvasElement);
    const t = pixels(tracks.image as HTMLCanvasElement);
    let marked = 0;
    for (let i = 3; i < t.length; i += 4) {
      if (t[i]! > 0) {
        marked++;
        expect(s[i]).toBeGreaterThan(0);
      }
    }
    expect(marked).toBeGreaterThan(1000);
  });

  it('blurs a tinted copy without a filter: soft on both sides of the edge', () => {
    const mask = newDrawing(40, 40);
    mask.ctx.fillStyle = '#ffffff';
    mask.ctx.fillRect(10, 10, 20, 20);
    const out = newDrawing(40, 40);
    drawTinted(out.ctx, mask.canvas, '#d9e2ec', 0, 0, 2);
    const px = pixels(out.canvas);
    const alpha = (x: number, y: number) => px[(y * 40 + x) * 4 + 3]!;
    expect(alpha(20, 20)).toBe(255);
    expect(alpha(8, 20)).toBeGreaterThan(10);
    expect(alpha(10, 20)).toBeLessThan(250);
    expect(alpha(2, 20)).toBe(0);
    expect([px[(20 * 40 + 20) * 4], px[(20 * 40 + 20) * 4 + 2]]).toEqual([0xd9, 0xec]);
  });
});

describe('drifts and caps', () => {
  it.each([[14, 11], [16, 12], [20, 16]])('drifts along both kerbs of a %i × %i floor, about 50 on the smallest', (w, d) => {
    plan = homeFloor(w, d);
    displays.begin();
    const drifts = makeSnowDrifts(plan);
    displays.end();
    expect(drifts.count).toBeGreaterThan(30);
    if (w === 14) expect(Math.abs(drifts.count - 50)).toBeLessThanOrEqual(10);
  });

  function thing(id: string, make: () => Mesh): Group {
    const holder = new Group();
    holder.userData.thing = { id };
    holder.add(make());
    holder.position.set(3, 0, 14);
    holder.updateMatrixWorld(true);
    return holder;
  }
  const flatTop = () => new Mesh(new BoxGeometry(1.6, 0.8, 1.2).translate(0, 0.4, 0), new MeshStandardMaterial());
  // a spire whose sides slope at about 68°
  const steep = () => new Mesh(new ConeGeometry(0.8, 2, 8).translate(0, 1, 0), new MeshStandardMaterial());

  it('caps the flat top of a thing, at most 46, never a street lamp or a steep one', () => {
    displays.begin();
    const bench = thing('bench-1', flatTop);
    const lamp = thing('street-lamp-0', flatTop);
    const roof = thing('roof', steep);
    const made = addSnowCaps([bench, lamp, roof]);
    displays.end();
    expect(made).toHaveLength(1);
    expect(made[0]!.parent).toBe(bench);
    expect(made[0]!.count).toBeGreaterThan(5);
    expect(made[0]!.count).toBeLessThanOrEqual(MAX_CAPS);
  });

  it('gives a thing the same caps on every build', () => {
    const caps = () => {
      displays.begin();
      const made = addSnowCaps([thing('bench-1', flatTop)]);
      displays.end();
      return Array.from((made[0] as InstancedMesh).instanceMatrix.array);
    };
    expect(caps()).toEqual(caps());
  });
});

describe('lights under the eaves', () => {
  const y = eavesLine(look).under - 0.05;
  const board = (x0: number, x1: number) => new Box3(new Vector3(x0, y - 0.5, 0), new Vector3(x1, y + 0.2, 0.1));

  it('run the free length of both walls, split by a board that reaches the band', () => {
    expect(lightStretches(plan, y, []).map((s) => s.wall)).toEqual(['back', 'left']);
    const split = lightStretches(plan, y, [board(5, 6.2)]);
    expect(split.filter((s) => s.wall === 'back').map((s) => [s.from, s.to].map((v) => Math.round(v * 100) / 100)))
      .toEqual([[0.12, 4.88], [6.32, 13.85]]);
  });

  it('leave a gap shorter than 0.9 m bare, and ignore boards below the band or off the wall', () => {
    const backs = (boxes: Box3[]) => lightStretches(plan, y, boxes).filter((s) => s.wall === 'back').length;
    expect(backs([board(3, 4), board(4.98, 6)])).toBe(2);
    expect(backs([new Box3(new Vector3(5, 0, 0), new Vector3(6, 1.5, 0.1))])).toBe(1);
    expect(backs([new Box3(new Vector3(5, y - 0.5, 1), new Vector3(6, y + 0.2, 2))])).toBe(1);
  });

  it('in the village look, split at the timber posts', () => {
    look = 'village';
    emptyMakerCaches();
    const bulbsV = (named(dressed('holidays'), 'fairy lights')[0]!).children.length;
    look = 'soft-clay';
    emptyMakerCaches();
    const bulbsS = (named(dressed('holidays'), 'fairy lights')[0]!).children.length;
    // one cable per stretch and the bulbs: more stretches between the posts
    expect(bulbsV).toBeGreaterThan(bulbsS + 2);
  });

  it('step their colours every 1.5 s, and keep them with reduced motion', () => {
    setSeasonState({ season: 'holidays' });
    displays.begin();
    const g = buildSeasonDressing(plan, look, new Group(), [], [], false);
    const bulbs = named(g, 'fairy light bulbs')[0] as InstancedMesh;
    const colours = () => Array.from(bulbs.instanceColor!.array.slice(0, 6));
    const start = colours();
    displays.tick(1.4, false);
    expect(colours()).toEqual(start);
    displays.tick(1.6, true);
    expect(colours()).toEqual(start);
    displays.tick(1.6, false);
    const stepped = colours();
    expect(stepped).not.toEqual(start);
    expect(stepped.slice(0, 3)).toEqual(start.slice(3, 6));
    displays.end();
  });
});

describe('with an upper floor', () => {
  it('the snow rolls and the lights sit 3.5 m higher', () => {
    const heights = () => {
      const g = dressed('holidays');
      const bulbs = named(g, 'fairy light bulbs')[0] as InstancedMesh;
      const box = new Box3();
      bulbs.computeBoundingBox();
      box.copy(bulbs.boundingBox!);
      return [g.children[0]!.position.y, box.max.y];
    };
    const ground = heights();
    addUpstairs(plan);
    const upper = heights();
    expect(upper[0]! - ground[0]!).toBeCloseTo(3.5, 6);
    expect(upper[1]! - ground[1]!).toBeCloseTo(3.5, 6);
  });
});

describe('hung at the eaves of a two-storey shop', () => {
  it.each(['garland', 'star-tinsel'])('the %s hangs on the top storey\'s eaves, at the snow line', (id) => {
    setSeasonState({ season: 'holidays' });
    addUpstairs(plan);
    addThing(plan, id);
    const shop = buildShop(plainBuild(), plan);
    shop.root.updateMatrixWorld(true);
    let piece: Object3D | undefined;
    shop.root.traverse((o) => {
      if (o.name === id) piece = o;
    });
    const box = new Box3().setFromObject(piece!);
    const eaves = eavesLine(look, 3.5);
    // it sits at the wall top of the upper storey, not half-way up the ground floor's wall
    expect(box.max.y).toBeGreaterThan(eaves.under);
    expect(box.min.y).toBeGreaterThan(eaves.under - 1);
    shop.own.dispose();
    setSeasonState({ season: null });
  });
});

describe('in a built shop', () => {
  it('caps outdoor things but never a street lamp, and frees what it made with the shop', () => {
    setSeasonState({ season: 'holidays' });
    const shop = buildShop(plainBuild(), plan);
    const capped: string[] = [];
    shop.root.traverse((o) => {
      if (o.userData.snowCap) capped.push((o.parent!.userData.thing as { id: string }).id);
    });
    expect(capped.length).toBeGreaterThan(0);
    expect(capped.some((id) => id.startsWith('street-lamp'))).toBe(false);
    shop.own.dispose();
    setSeasonState({ season: null });
  });
});
