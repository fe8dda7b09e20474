// @vitest-environment happy-dom
// A look switch keeps nothing of the other look: the real model loader on
// small model files, the real shop, and the renderer's counts as the
// lifetimes test counts them, back to a fresh build's on every return; a
// change of store or type within the page keeps what the next build draws.
import type { Object3D } from 'three';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams } from '../../../web/data/seams';
import type { LookId } from '../../../web/data/types';
import { installSceneFeatures } from '../../../web/main/feature-context';
import { ShopScene } from '../../../web/scene/shop-scene';
import { dropModelSets, keepOnlyModelSet, loadedModelSets, loadModelSet, type ModelSet } from '../../../web/toolkit/models';
import { useNodeGltf } from '../models/support/read';
import { makeGlb } from '../toolkit/support/glb';
import { useWholePage } from './support/whole-page';

vi.setConfig({ testTimeout: 180_000 });

const whole = useWholePage();
const memory = () => ({ ...whole.renderer.info.memory });
let box: Uint8Array;
let asked: string[] = [];
let restore: (() => void)[] = [];

beforeAll(async () => {
  box = await makeGlb({ boxes: [{ size: [0.6, 0.8, 0.5] }, { size: [0.2, 0.2, 0.2], at: [0, 0.9, 0] }] });
});
beforeEach(() => {
  dropModelSets();
  asked = [];
  // every piece of either look is a small box; people files are missing (block figures)
  const fetch = async (input: RequestInfo | URL): Promise<Response> => {
    const path = String(input);
    asked.push(path);
    const piece = path.startsWith('/models/') && !/\/(shopper|staff|person)[^/]*\.glb$/.test(path);
    return piece ? new Response(box.slice().buffer, { status: 200 }) : new Response('<!doctype html>', { status: 200 });
  };
  restore = [useNodeGltf(), installSeams({ fetch: fetch as typeof globalThis.fetch })];
});
afterEach(() => {
  for (const r of restore.reverse()) r();
  dropModelSets();
});

/** Every geometry and material of a model set, each once. */
function partsOf(set: ModelSet): Set<{ addEventListener(type: 'dispose', fn: () => void): void }> {
  const parts = new Set<{ addEventListener(type: 'dispose', fn: () => void): void }>();
  const roots: Object3D[] = [...set.props.values(), ...set.shoppers.map((p) => p.scene)];
  for (const root of roots) {
    root.traverse((o) => {
      const m = o as unknown as { geometry?: never; material?: never };
      if (m.geometry) parts.add(m.geometry);
      if (m.material) parts.add(m.material);
    });
  }
  return parts;
}

describe('a look switch', () => {
  it('gives back every model of the look left, and each look holds the same on every later showing', async () => {
    const stage = document.createElement('div');
    document.body.append(stage);
    const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, {
      ...whole.parts(), loadModels: loadModelSet, keepOnlyModels: keepOnlyModelSet,
    });
    const features = installSceneFeatures(scene);
    const turn = async (look: LookId) => {
      const built = scene.build(look);
      await vi.advanceTimersByTimeAsync(1000);
      await built;
      // the town comes in behind the shop shown
      await vi.advanceTimersByTimeAsync(1000);
      scene.draw();
      return memory();
    };
    await vi.advanceTimersByTimeAsync(1000);
    scene.draw();
    expect(asked.some((p) => p.startsWith('/models/soft-clay/'))).toBe(true);
    const softSet = await loadModelSet('soft-clay', 'fashion');
    const softParts = partsOf(softSet);
    expect(softParts.size).toBeGreaterThan(0);
    let given = 0;
    for (const p of softParts) p.addEventListener('dispose', () => void (given += 1));

    const counts = [memory(), await turn('village')];
    await vi.advanceTimersByTimeAsync(0);
    expect(loadedModelSets()).toEqual(['village/fashion']);
    expect(given).toBe(softParts.size);
    for (let i = 0; i < 2; i++) counts.push(await turn('soft-clay'), await turn('village'));
    expect(loadedModelSets()).toEqual(['village/fashion']);
    // each look holds the same from its second showing on: the models left behind never pile up
    expect(counts.slice(4)).toEqual(counts.slice(2, 4));
    features.dispose();
    scene.dispose();
  });

  // the street lamps' glow picture is the lamps' own for the page, shared by both looks;
  // the soft-clay shop makes it and the village is the first to draw it
  it.each([
    ['soft-clay', 'village', { geometries: 0, textures: 1 }],
    ['village', 'soft-clay', { geometries: 0, textures: 0 }],
  ] as const)('started on %s, every later showing holds what a fresh build did, beside the %s', async (first, other, shared) => {
    const stage = document.createElement('div');
    document.body.append(stage);
    const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, {
      ...whole.parts(), loadModels: loadModelSet, keepOnlyModels: keepOnlyModelSet,
    }, { look: first, storeType: 'fashion' });
    const features = installSceneFeatures(scene);
    await vi.advanceTimersByTimeAsync(1000);
    await vi.advanceTimersByTimeAsync(1000);
    scene.draw();
    const fresh = memory();
    const returns: ReturnType<typeof memory>[] = [];
    for (let i = 0; i < 3; i++) {
      for (const look of [other, first]) {
        const built = scene.build(look);
        await vi.advanceTimersByTimeAsync(1000);
        await built;
        await vi.advanceTimersByTimeAsync(1000);
        scene.draw();
      }
      returns.push(memory());
    }
    const expected = { geometries: fresh.geometries + shared.geometries, textures: fresh.textures + shared.textures };
    expect(returns).toEqual([expected, expected, expected]);
    features.dispose();
    scene.dispose();
  });

  it('loads only the look and type the page starts on', async () => {
    const stage = document.createElement('div');
    document.body.append(stage);
    const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, {
      ...whole.parts(), loadModels: loadModelSet, keepOnlyModels: keepOnlyModelSet,
    }, { look: 'village', storeType: 'toys' });
    const features = installSceneFeatures(scene);
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked.filter((p) => p.startsWith('/models/soft-clay/'))).toEqual([]);
    expect(loadedModelSets()).toEqual(['village/toys']);
    features.dispose();
    scene.dispose();
  });
});

describe('a change of store or store type within the page', () => {
  it('builds the next store on the same parsed models, and a new type gives back only what the old type alone held', async () => {
    const stage = document.createElement('div');
    document.body.append(stage);
    const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, {
      ...whole.parts(), loadModels: loadModelSet, keepOnlyModels: keepOnlyModelSet,
    }, { look: 'village', storeType: 'toys', store: { name: 'First', handle: 'first' } });
    const features = installSceneFeatures(scene);
    const settle = async (built: Promise<void>) => {
      await vi.advanceTimersByTimeAsync(1000);
      await built;
      // the town, and with it the models' clean-up, comes in behind the shop shown
      await vi.advanceTimersByTimeAsync(1000);
      scene.draw();
    };
    await settle(Promise.resolve());
    const toys = await loadModelSet('village', 'toys');
    expect(scene.assets).toBe(toys);
    const given = new Set<unknown>();
    const toysParts = partsOf(toys);
    for (const p of toysParts) p.addEventListener('dispose', () => void given.add(p));

    let from = asked.length;
    await settle(scene.setStore({ name: 'Second', handle: 'second' }));
    expect(asked.slice(from).filter((p) => p.startsWith('/models/'))).toEqual([]);
    expect(scene.assets).toBe(toys);
    expect(given.size).toBe(0);

    from = asked.length;
    await settle(scene.setStoreType('food'));
    await vi.advanceTimersByTimeAsync(0);
    expect(asked.slice(from).filter((p) => p.startsWith('/models/'))).toEqual([
      '/models/village/types/food/bay.glb', '/models/village/types/food/fixture.glb', '/models/village/types/food/hero.glb',
    ]);
    expect(loadedModelSets()).toEqual(['village/food']);
    const food = await loadModelSet('village', 'food');
    expect(scene.assets).toBe(food);
    const foodParts = partsOf(food);
    const toysOwn = [...toysParts].filter((p) => !foodParts.has(p));
    expect(toysOwn.length).toBeGreaterThan(0);
    expect([...given].filter((p) => foodParts.has(p as never))).toEqual([]);
    expect(given.size).toBe(toysOwn.length);
    features.dispose();
    scene.dispose();
  });
});
