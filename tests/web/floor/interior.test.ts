import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, Group, Mesh, MeshStandardMaterial, BoxGeometry, type Object3D, Vector3 } from 'three';
import { createCanvas } from '@napi-rs/canvas';
import { addThing, addUpstairs, removeThing, setThingUpstairs } from '../../../web/floor/layout';
import { buildInterior, builtPictures } from '../../../web/floor/interior';
import { drawSign } from '../../../web/floor/sign';
import { buildDoorBell, buildWindow } from '../../../web/floor/door';
import { colourScheme } from '../../../web/floor/schemes';
import { buildThings, startBuildLists } from '../../../web/floor/things';
import type { LookId } from '../../../web/data/types';
import { setStaticMerging } from '../../../web/floor/merge-static';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';
import { DisposableStore } from '../../../web/base/lifecycle';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
// the parts are read one by one here; merging has tests of its own
setStaticMerging(false);
beforeEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  plan = freshShop();
  startBuildLists();
});
afterAll(() => { setStaticMerging(true); emptyMakerCaches(); restoreCanvas(); restoreSeams(); });

const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example' };

function build(look: LookId = 'soft-clay', models?: { props: Map<string, Object3D> }): Group {
  emptyMakerCaches();
  plan = freshShop({ look });
  startBuildLists();
  return buildInterior(plan, look, colourScheme(look, 'fashion'), STORE, models ?? null, new DisposableStore());
}

const ids = () => buildThings.map((t) => t.id);

describe('interior fittings', () => {
  it('registers every fitting, the sign alone not removable', () => {
    build();
    expect(ids()).toEqual(['picture-1', 'picture-2', 'picture-3', 'clock', 'shelf', 'umbrellas', 'shoe-boxes', 'sign']);
    expect(buildThings.filter((t) => !t.removable).map((t) => t.id)).toEqual(['sign']);
    expect(builtPictures.map((p) => [p.id, +p.w.toFixed(2), +p.h.toFixed(2), +p.side.toFixed(2)])).toEqual([
      ['picture-1', 0.66, 0.52, 0.42], ['picture-2', 0.8, 0.52, 0.42], ['picture-3', 0.66, 0.52, 0.42],
    ]);
  });

  it('a removed picture is neither built nor recorded', () => {
    removeThing(plan, 'picture-2');
    startBuildLists();
    buildInterior(plan, look, colourScheme('soft-clay', 'fashion'), STORE, null, new DisposableStore());
    expect(ids()).not.toContain('picture-2');
    expect(builtPictures.map((p) => p.id)).toEqual(['picture-1', 'picture-3']);
  });

  it('a rush clock downstairs takes the wall clock\'s place; carried up or removed, the clock is back', () => {
    const n = addThing(plan, 'rush-clock');
    const rebuild = () => {
      startBuildLists();
      buildInterior(plan, look, colourScheme('soft-clay', 'fashion'), STORE, null, new DisposableStore());
      return ids().includes('clock');
    };
    expect(rebuild()).toBe(false);
    addUpstairs(plan);
    setThingUpstairs(plan, `acc-${n}`, true);
    expect(rebuild()).toBe(true);
    setThingUpstairs(plan, `acc-${n}`, false);
    expect(rebuild()).toBe(false);
    removeThing(plan, `acc-${n}`);
    expect(rebuild()).toBe(true);
  });

  it('uses fitting models only in the village look', () => {
    const marked = (name: string) => {
      const g = new Group();
      const m = new Mesh(new BoxGeometry(0.3, 0.3, 0.3), new MeshStandardMaterial());
      m.name = `model:${name}`;
      g.add(m);
      return g;
    };
    const props = new Map<string, Object3D>(
      ['clock', 'wall-shelf', 'umbrella-tub', 'shoe-boxes', 'flower-box'].map((n) => [n, marked(n)]),
    );
    const found = (root: Object3D) => {
      const names: string[] = [];
      root.traverse((o) => { if (o.name.startsWith('model:')) names.push(o.name); });
      return names.sort();
    };
    expect(found(build('soft-clay', { props }))).toEqual([]);
    expect(found(build('village', { props }))).toEqual(
      ['model:clock', 'model:flower-box', 'model:flower-box', 'model:shoe-boxes', 'model:umbrella-tub', 'model:wall-shelf'],
    );
    // the wall models are turned to face the room and sit just off the wall
    const clock = buildThings.find((t) => t.id === 'clock')!;
    const box = new Box3().setFromObject(clock.holder.children[0]);
    expect(box.min.x).toBeCloseTo(0.005);
  });

  it('builds in both looks without models', () => {
    for (const look of ['soft-clay', 'village'] as const) {
      const g = build(look);
      expect(ids().length).toBe(8);
      expect(new Box3().setFromObject(g).getSize(new Vector3()).x).toBeGreaterThan(10);
    }
  });
});

describe('store sign', () => {
  const sign = () => createCanvas(768, 256).getContext('2d') as unknown as CanvasRenderingContext2D;
  const logo = (w: number, h: number) => createCanvas(w, h) as unknown as HTMLCanvasElement;

  it.each([
    ['no logo', null, 'name', 'Fern & Moss', 120],
    ['a logo just under 1.8 times as wide', logo(350, 200), 'beside', 'Fern & Moss', 110],
    ['a logo twice as wide as high', logo(400, 200), 'wide', 'FERN & MOSS', 34],
    ['a square logo', logo(200, 200), 'beside', 'Fern & Moss', 110],
  ])('with %s', (_what, image, layout, text, size) => {
    const face = drawSign(look, sign(), 'Fern & Moss', '#3f8f8a', image);
    expect(face.layout).toBe(layout);
    expect(face.text).toBe(text);
    expect(face.size).toBeLessThanOrEqual(size);
    expect(face.size).toBeGreaterThanOrEqual(20);
  });

  it('a long name shrinks in 4 px steps from 120 px, never below 20 px', () => {
    const medium = drawSign(look, sign(), 'The Very Long Name Shop', '#3f8f8a');
    expect((120 - medium.size) % 4).toBe(0);
    expect(medium.size).toBeLessThan(120);
    expect(medium.size).toBeGreaterThan(20);
    const huge = drawSign(look, sign(), 'An Extraordinarily Long Store Name That Will Never Fit On Any Sign At All', '#3f8f8a');
    expect(huge.size).toBe(20);
  });
});

describe('door', () => {
  it.each(['soft-clay', 'village'] as const)('%s: a leaf is 0.84 wide and stands on the floor; the bell hangs below its pivot', (look) => {
    emptyMakerCaches();
    const leaf = buildWindow(look, 0.3);
    const box = new Box3().setFromObject(leaf);
    expect(box.max.z - box.min.z).toBeCloseTo(0.84);
    expect(box.min.y).toBeCloseTo(0.01, 1);
    const bell = new Box3().setFromObject(buildDoorBell(look));
    expect(bell.max.y).toBeLessThanOrEqual(0.03);
    expect(bell.min.y).toBeLessThan(-0.25);
  });
});
