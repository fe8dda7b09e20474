// The town as the shop scene draws it: its own pass first, clearing the
// frame; its depth and the folk pass only while there are townsfolk; the
// daylight's tint reaching it even before its first build.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Color } from 'three';
import { installSeams } from '../../../web/data/seams';
import type { LookId } from '../../../web/data/types';
import type { StartUpContext } from '../../../web/features/contract';
import { townFeature } from '../../../web/features/town';
import { LAYER_FOLK } from '../../../web/scene/layers';
import { ShopScene } from '../../../web/scene/shop-scene';
import type { ModelSet } from '../../../web/toolkit/models';
import { NO_MODELS, rig, stillPageSeams, type Rig } from '../scene/scene-fakes';
import { villageSet } from '../outdoors/support/town-models';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const ALL = 0xffffffff | 0;
const NOT_FOLK = ALL & ~(1 << LAYER_FOLK);
const FOLK = 1 << LAYER_FOLK;

let r: Rig;
let restore: () => void = () => {};
let perf = 1000;
const own: { dispose(): void }[] = [];

beforeEach(() => {
  vi.useFakeTimers();
  restore = installSeams({ ...stillPageSeams(), clock: { now: () => 1_800_000_000_000, perf: () => perf }, reducedMotion: () => false });
  r = rig();
});

afterEach(async () => {
  for (const d of own.splice(0).reverse()) d.dispose();
  restore();
  look = 'soft-clay';
  emptyMakerCaches();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

async function townScene(look: LookId, models: ModelSet, before?: (s: ShopScene) => void): Promise<ShopScene> {
  r.parts.loadModels = () => Promise.resolve(models);
  const s = new ShopScene(r.stage, { onActivity: vi.fn(), onSelect: vi.fn() }, r.parts);
  own.push(s);
  own.push(townFeature.install({ scene: s } as unknown as StartUpContext));
  before?.(s);
  await vi.advanceTimersByTimeAsync(1000);
  if (look !== 'soft-clay') {
    void s.build(look);
    await vi.advanceTimersByTimeAsync(1000);
  }
  r.renderer.take();
  return s;
}

describe('the town in the frame', () => {
  it.each([
    ['without models: the shop, the town inside its pass', 'soft-clay', NO_MODELS, [] as unknown[]],
    ['with townsfolk: the folk alone over the shop\'s and the town\'s depth, once, after the town', 'village', villageSet(3), [
      { kind: 'render', mask: FOLK, shadows: false, scene: '' },
    ]],
  ] as const)('%s', async (_n, look, models, folkPasses) => {
    const s = await townScene(look, models);
    perf += 40;
    s.draw();
    // cleared to the town's sky; the maps are off here, so no pass draws them
    expect(r.renderer.take()).toEqual([
      { kind: 'clear', colour: '#b7aba2' },
      { kind: 'render', mask: NOT_FOLK, shadows: false, scene: '' },
      { kind: 'render', mask: NOT_FOLK, shadows: false, scene: 'town' },
      ...folkPasses,
    ]);
    expect(r.renderer.shadowMap.autoUpdate).toBe(true);
    expect(s.backdrop?.roots[0].name).toBe('town');
    expect(s.backdrop?.folk === null).toBe(folkPasses.length === 0);
  });

  it('a tint given before the first build lights the first town, and a rebuild keeps it', async () => {
    const dusk = new Color(0.5, 0.5, 0.5);
    const s = await townScene('soft-clay', NO_MODELS, (scene) => scene.phases.tintBackdrop.run(dusk, 1));
    s.draw();
    const dim = '#' + new Color('#b7aba2').multiply(dusk).getHexString();
    expect(r.renderer.take()[0]).toEqual({ kind: 'clear', colour: dim });
    void s.build('village');
    await vi.advanceTimersByTimeAsync(1000);
    r.renderer.take();
    s.draw();
    expect(r.renderer.take()[0]).toEqual({ kind: 'clear', colour: dim });
  });

  it('the feature gone, nothing of it stays registered and its folk leave the scene', async () => {
    const s = await townScene('village', villageSet(3));
    const folk = s.backdrop?.folk;
    expect(folk?.parent).toBe(s.scene);
    own.pop()?.dispose();
    expect(s.phases.buildBackdrop.size + s.phases.tintBackdrop.size).toBe(0);
    expect(folk?.parent).toBeNull();
    expect(s.backdrop?.folk).toBeNull();
  });
});
