// Installs the page's features for one window: each gets the same narrow
// ports, and one disposable gives back everything they made.
import { DisposableStore } from '../base/lifecycle';
import { pickAccount } from '../data/memory-account';
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import type { Feature, FeatureContext, SceneView, WindowKind } from '../features/contract';
import { makePageEvents } from '../features/page-events';
import { SCENE_FEATURES } from './features';

/** Installs the features that run in the context's window, in list order. */
export function installFeatures(features: readonly Feature[], context: FeatureContext): DisposableStore {
  const installed = new DisposableStore();
  for (const f of features) {
    if (f.windows.includes(context.window)) installed.add(f.install(context));
  }
  return installed;
}

/**
 * A scene without the start-up around it (the dev pages, the onboarding
 * recording, tests) made into the shop: the scene's features on a context
 * of its own.
 */
export function installSceneFeatures(scene: SceneView, window: WindowKind = 'main'): DisposableStore {
  return installFeatures(SCENE_FEATURES, {
    window,
    page: makePageEvents(),
    scene,
    settings: settingsStore,
    account: pickAccount(),
    store: null,
    schedule: seams().schedule,
    watching: null,
    smallWindow: null,
    notices: null,
    stamps: null,
  });
}
