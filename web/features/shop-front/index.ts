// The shop-front pieces' page-wide side: the quiet shutter's amount and the
// coat stands' count start over with each build, the staff are dressed on
// every frame while a stand is in, and the shop cat walks the shop's floor
// and tells the crowd and the staff where it is.
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import { pageStart, resetShutterFrame } from '../../boards/quiet-shutter';
import { dressStaff, resetOutfitStands, undressAll } from '../../boards/staff-outfits';
import { shopCatGround } from '../../floor/cat-ground';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installShopFront({ scene }: FeatureContext) {
  const own = new DisposableStore();
  // the ten quiet minutes count from the page's start at the latest
  pageStart();
  const displays = scene.world.displays;
  own.add(scene.phases.beginBuild.add(() => {
    resetShutterFrame();
    resetOutfitStands();
  }));
  own.add(displays.onEveryFrame(() => dressStaff(scene.built.look, displays)));
  own.add(toDisposable(undressAll));
  own.add(displays.useCatGround(shopCatGround(() => scene.plan)));
  own.add(scene.phases.cats.add(() => displays.catPositions()));
  return own;
}

export const shopFrontFeature: Feature = {
  name: 'shop-front',
  windows: BOTH_WINDOWS,
  install: installShopFront,
};
