// Installs the page's features for one window: each gets the same narrow
// ports (the page's events seen as that feature may), and one disposable gives back everything they made.
import { DisposableStore } from '../base/lifecycle';
import { pickAccount } from '../data/memory-account';
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import { START_STEPS, type AnyFeature, type Installed, type SceneView, type StartStep, type StartUpContext, type WindowKind } from '../features/contract';
import { makePageEvents, pageViewFor } from '../features/page-events';
import { makePageRequests, requestsViewFor } from '../features/page-requests';
import { OpenPanels } from '../ui/open-panels';
import { SCENE_FEATURES } from './features';

/** The installed features: one disposable for all, and their start-up steps to run. */
export class InstalledFeatures extends DisposableStore {
  private readonly installed: Installed[] = [];
  private reached = -1;

  take(feature: Installed): void {
    this.installed.push(this.add(feature));
  }

  /**
   * Runs a start-up step in every feature that takes part, in install order.
   * Steps go forward in `START_STEPS` order only, each once.
   */
  run(step: StartStep): void {
    const at = START_STEPS.indexOf(step);
    if (at <= this.reached) throw new Error(`the start-up step ${step} comes too late or again`);
    this.reached = at;
    for (const f of this.installed) f[step]?.();
  }
}

/**
 * Installs the features that run in the context's window, in list order; each
 * sees the page's events and requests through the view of its own name (it fires
 * only its own events and serves only its own requests).
 */
export function installFeatures(features: readonly AnyFeature[], context: StartUpContext): InstalledFeatures {
  const installed = new InstalledFeatures();
  for (const f of features) {
    if (f.windows.includes(context.window)) installed.take(f.install({ ...context, page: pageViewFor(context.page, f.name), requests: requestsViewFor(context.requests, f.name) }));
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
    requests: makePageRequests(),
    scene,
    settings: settingsStore,
    account: pickAccount(),
    store: null,
    schedule: seams().schedule,
    watching: null,
    smallWindow: null,
    notices: null,
    stamps: null,
    panels: new OpenPanels(),
  });
}
