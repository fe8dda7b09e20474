// The decorations' world state as a feature: the controller's patches (the
// store's hour, hidden details, earned fixes, arrange mode) go into the
// page-wide record, and the live displays redraw. Both windows run it.
import { DisposableStore } from '../../base/lifecycle';
import { setWorldState } from '../../boards/world-state';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

export function installWorld(context: Pick<FeatureContext, 'page' | 'scene'>): DisposableStore {
  const own = new DisposableStore();
  const { page, scene } = context;
  own.add(page.setWorldState.listen((patch) => setWorldState(patch)));
  // the stored choices belong to the store each build is made for
  const standFor = () => setWorldState({ store: scene.built.identity });
  standFor();
  own.add(scene.phases.dress.add(standFor));
  return own;
}

export const worldFeature: Feature = {
  name: 'world',
  windows: BOTH_WINDOWS,
  install: (context) => installWorld(context),
};
