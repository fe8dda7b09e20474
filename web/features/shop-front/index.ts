// The shop-front pieces' scene-wide side: the staff are dressed on every
// frame while a stand is in (the shutters' amount and the stands' count are
// the world's registry's, started over by each build), and the shop cat walks
// the shop's floor and tells the crowd and the staff where it is.
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import { pageStart } from '../../boards/quiet-shutter';
import { dressStaff } from '../../boards/staff-outfits';
import { shopCatGround } from '../../floor/cat-ground';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installShopFront({ scene }: FeatureContext) {
  const own = new DisposableStore();
  // the ten quiet minutes count from the page's start at the latest
  pageStart();
  const displays = scene.world.displays;
  own.add(displays.onEveryFrame(() => dressStaff(scene.built.look, displays)));
  own.add(toDisposable(() => displays.wardrobe.undressAll()));
  own.add(displays.useCatGround(shopCatGround(() => scene.plan)));
  own.add(scene.phases.cats.add(() => displays.catPositions()));
  return own;
}

export const shopFrontFeature: Feature = {
  name: 'shop-front',
  windows: BOTH_WINDOWS,
  install: installShopFront,
};
