// The town behind the shop as a feature: one town per scene, built at each
// shop build (kept when nothing it is made from changed) and handed to the
// scene as its backdrop; the daylight's relight tints it, even before its
// first build.
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import { Town } from '../../outdoors/town';
import type { Backdrop } from '../../scene/backdrop';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installTown({ scene }: FeatureContext) {
  const own = new DisposableStore();
  const p = scene.phases;
  const town = new Town();
  const backdrop: Backdrop = {
    clear: () => town.clearFrame(scene.renderer),
    draw: () => town.render(scene.renderer, scene.camera),
    // the scene draws the folk's passes whenever this is set, so only while there are figures
    get folk() {
      return town.folk.length > 0 ? town.folkRoot : null;
    },
    stepFolk: (dt) => town.step(dt),
    setSize: (w, h) => town.resize(w, h),
    roots: [town.scene],
    tint: (colour) => town.tint(colour),
    dispose: () => town.dispose(),
  };
  own.add(p.buildBackdrop.add((ground, haze, models) => {
    town.build(scene.plan, scene.built.look, ground, haze, models, models?.shoppers ?? null);
    return backdrop;
  }));
  own.add(p.tintBackdrop.add((tint, strength) => town.tint(tint, strength)));
  own.add(toDisposable(() => town.dispose()));
  return own;
}

export const townFeature: Feature = {
  name: 'town',
  windows: BOTH_WINDOWS,
  install: installTown,
};
