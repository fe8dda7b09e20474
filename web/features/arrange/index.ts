// Arrange mode, the floors and building works, and accessories in the scene
// as one feature: the canvas's press, move, release and double click while
// arranging, the marks' fading and the landing bounces before each frame, the
// level and camera steps of every build, and the operations the host's
// arrange bar and shop sheet call. Both windows run it.
import { type Disposable, DisposableStore, toDisposable } from '../../base/lifecycle';
import { ArrangeMode } from '../../scene/arrange-mode';
import { Levels } from '../../scene/levels';
import { ShopAccessories } from '../../scene/shop-accessories';
import { Thumbnails } from '../../scene/thumbnails';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface ArrangePart extends Disposable {
  mode: ArrangeMode;
  levels: Levels;
  accessories: ShopAccessories;
  thumbnails: Thumbnails;
}

export function installArrange(scene: SceneView): ArrangePart {
  const p = scene.phases;
  const own = new DisposableStore();
  let levels: Levels | null = null;
  const mode = new ArrangeMode(scene, {
    setLevel: (level) => levels?.setLevel(level),
    showLevel: () => levels?.showLevel(),
  });
  const accessories = new ShopAccessories(scene, (thing) => mode.pickThing(thing));
  levels = new Levels(scene, {
    clearPick: () => mode.clearPick(),
    showHints: () => mode.showHints(),
    settleOutside: () => mode.settleOutside(),
    waiting: () => accessories.landing,
  });
  const floors = levels;
  const thumbnails = new Thumbnails(scene, () => [...floors.rows(), ...accessories.rows()].map((r) => r.id));

  // the build's steps
  own.add(p.settleOutdoor.add(() => mode.settleOutside()));
  own.add(p.showLevel.add(() => {
    mode.refreshTargets();
    accessories.forgetOld();
    floors.showLevel();
  }));
  own.add(p.frameCamera.add(() => floors.frame()));
  // before each frame
  own.add(p.drops.add(() => accessories.stepDrops()));
  own.add(p.fadeMarks.add(() => mode.fadeMarks()));
  // the canvas while arranging
  own.add(p.grab.add((e) => mode.grab(e)));
  own.add(p.drag.add((e) => mode.drag(e)));
  own.add(p.drop.add((e) => mode.drop(e)));
  own.add(p.turnUnder.add((e) => mode.spin(e)));
  own.add(p.arranging.add(() => mode.on));
  // the operations
  own.add(p.arrange.add((on) => mode.arrange(on)));
  own.add(p.turnPicked.add(() => mode.turnPicked()));
  own.add(p.removePicked.add(() => mode.removePicked()));
  own.add(p.carryPicked.add(() => mode.carryPicked()));
  own.add(p.resetLayout.add(() => mode.resetLayout()));
  own.add(p.setLevel.add((level) => floors.setLevel(level)));
  own.add(p.canBuild.add((id) => floors.canBuild(id)));
  own.add(p.canUnbuild.add((id) => floors.canUnbuild(id)));
  own.add(p.build_.add((id) => floors.build_(id)));
  own.add(p.unbuild_.add((id) => floors.unbuild_(id)));
  own.add(p.catalogue.add(() => [...floors.rows(), ...accessories.rows()]));
  own.add(p.unlock.add((id) => accessories.unlock(id)));
  own.add(p.addAccessory.add((id, fly) => accessories.addAccessory(id, fly)));
  own.add(p.land.add(() => accessories.land()));
  own.add(p.thumbnail.add((id) => thumbnails.thumbnail(id)));
  own.add(p.floorTaken.add(() => accessories.floorTaken()));
  own.add(p.heightOf.add((id) => accessories.heightOf(id)));
  own.add(p.poseThing.add((id) => mode.poseThing(id)));
  own.add(toDisposable(() => mode.dispose()));
  own.add(thumbnails);
  return { mode, levels, accessories, thumbnails, dispose: () => own.dispose() };
}

export const arrangeFeature: Feature = {
  name: 'arrange',
  windows: BOTH_WINDOWS,
  install: (context) => installArrange(context.scene),
};
