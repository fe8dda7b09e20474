// The store's own content on the shop as a feature: the products, the last
// order and the trophies the page hands the scene, written onto each new
// build and kept across rebuilds; new trophies pop in.
import { DisposableStore } from '../../base/lifecycle';
import { seams } from '../../data/seams';
import { Dressing } from '../../scene/dressing';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installDressing({ scene }: FeatureContext) {
  const own = new DisposableStore();
  const p = scene.phases;
  const dressing = new Dressing(() => scene.shop?.own ?? null, () => seams().clock.perf());
  own.add(p.showProducts.add((list) => dressing.showProducts(list)));
  own.add(p.showLastOrder.add((order) => dressing.showLastOrder(order)));
  own.add(p.setTrophies.add((list) => dressing.setTrophies(list)));
  own.add(p.dress.add(() => {
    dressing.clearPops();
    dressing.dress();
  }));
  own.add(p.pops.add(() => dressing.stepPops()));
  return own;
}

export const dressingFeature: Feature = {
  name: 'dressing',
  windows: BOTH_WINDOWS,
  install: installDressing,
};
