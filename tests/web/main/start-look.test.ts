// @vitest-environment happy-dom
// The start builds the shop once, for the look and store type the settings
// hold (in the self-test, the ones it asks for): no model set of another look
// is loaded before it.
import { describe, expect, it } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { SETTINGS_KEY, settingsStore } from '../../../web/data/settings';
import { fakeBridge } from '../data/support/fake-bridge';
import type { LookId } from '../../../web/data/types';
import { usePageStart, fakeSceneParts } from './page-start';
import { fakeShop, NO_MODELS } from '../scene/scene-fakes';

const h = usePageStart();

function recordingParts(loads: string[], builds: string[]) {
  return {
    ...fakeSceneParts(),
    loadModels: (l: LookId, t: string) => {
      loads.push(`${l}/${t}`);
      return Promise.resolve(NO_MODELS);
    },
    buildShop: () => {
      builds.push('shop');
      return fakeShop();
    },
  };
}

describe('the start', () => {
  it.each(['village', 'soft-clay'] as const)('on %s loads and builds only that look, once', async (look: LookId) => {
    h.storage.setItem(SETTINGS_KEY, JSON.stringify({ look }));
    const loads: string[] = [];
    const builds: string[] = [];
    await h.start(new MemoryAccount(true), { sceneParts: recordingParts(loads, builds) });
    expect(loads).toEqual([`${look}/fashion`]);
    expect(builds).toHaveLength(1);
  });

  it.each([
    [['village', null], 'village/fashion'],
    [['village', 'toys'], 'village/toys'],
    [[null, 'pets'], 'soft-clay/pets'],
  ] as const)('in the self-test asking for %j builds only %s, once, and the settings say so', async (pair, want) => {
    h.query = 'selftest=1';
    h.bridge = fakeBridge({ selftest_wanted: () => true, selftest_shop: () => pair, selftest_full: () => false, selftest_note: () => null });
    const loads: string[] = [];
    const builds: string[] = [];
    const c = await h.start(new MemoryAccount(true), { sceneParts: recordingParts(loads, builds) });
    expect(loads).toEqual([want]);
    expect(builds).toHaveLength(1);
    expect(`${settingsStore.get().look}/${settingsStore.get().storeType}`).toBe(want);
    expect(`${c.scene.look}/${c.scene.storeType}`).toBe(want);
  });
});
