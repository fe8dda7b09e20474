// The decorations' world state as a feature: every piece's patches (the
// store's hour, hidden details, earned fixes, arrange mode) go into the
// scene's world's record, and the live displays redraw. Both windows run it.
import { DisposableStore } from '../../base/lifecycle';
import type { WorldStatePatch } from '../../boards/world-state';
import type { BuildContext } from '../../toolkit/build-context';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

export function installWorld(context: Pick<FeatureContext<'world'>, 'page' | 'requests' | 'scene'>): DisposableStore {
  const own = new DisposableStore();
  const { page, requests, scene } = context;
  const record = scene.world.displays.record;
  const setWorldState = (patch: WorldStatePatch) => record.set(patch);
  own.add(requests.serve('setWorldState', (patch) => setWorldState(patch)));
  own.add(page.onDidChangeSettings.listen((s, changed) => {
    if (changed.has('hideDetails')) setWorldState({ hidden: s.hideDetails });
  }));
  // the stored choices belong to the store each build is made for, named before
  // the build makes anything; a stand-in store is none: nothing is kept for it
  const standFor = (build: BuildContext) => setWorldState({ store: build.stored ? build.identity : null });
  standFor(scene.built);
  own.add(scene.phases.beginBuild.add(standFor));
  return own;
}

export const worldFeature: Feature<'world'> = {
  name: 'world',
  windows: BOTH_WINDOWS,
  install: (context) => installWorld(context),
};
