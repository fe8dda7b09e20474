// The delivery van as a feature: an order sends it on a trip, each
// simulation slice drives it, and it stands parked while arranging.
import { DisposableStore } from '../../base/lifecycle';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installVan({ scene }: FeatureContext) {
  const own = new DisposableStore();
  const p = scene.phases;
  const van = () => scene.shop?.van ?? null;
  own.add(p.vanTrip.add((calm) => van()?.call(calm)));
  own.add(p.vanSlice.add((dt) => van()?.step(dt)));
  own.add(p.parkVan.add(() => van()?.park(p.arranging.some())));
  return own;
}

export const vanFeature: Feature = {
  name: 'van',
  windows: BOTH_WINDOWS,
  install: installVan,
};
