// Selection, hover and follow as a feature: the canvas's click, press, move,
// leave and double click outside arrange mode, the glide after the followed
// shopper, the hover test before a frame and the ring; and the scene
// operations `select`, `follow` and `showAlone`. Both windows run it.
import { type Disposable, DisposableStore, toDisposable } from '../../base/lifecycle';
import { Selection } from '../../scene/selection';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface SelectionPart extends Disposable {
  selection: Selection;
}

export function installSelection(scene: SceneView): SelectionPart {
  const p = scene.phases;
  const own = new DisposableStore();
  const sel = new Selection(scene);
  own.add(p.select.add((agent) => sel.select(agent)));
  own.add(p.followShopper.add((agent) => sel.follow(agent)));
  own.add(p.showAlone.add((on) => sel.showAlone(on)));
  own.add(p.pick.add((e) => sel.pick(e)));
  own.add(p.grab.add((e) => sel.grab(e)));
  own.add(p.hover.add((e) => sel.move(e)));
  own.add(p.unhover.add(() => sel.unhover()));
  own.add(p.follow.add((e) => sel.followAt(e)));
  own.add(p.glide.add((dt) => sel.glide(dt)));
  own.add(p.hoverTest.add(() => sel.hoverTest()));
  own.add(p.placeRing.add(() => sel.placeRing()));
  own.add(toDisposable(() => {
    scene.ring.visible = false;
  }));
  return { selection: sel, dispose: () => own.dispose() };
}

export const selectionFeature: Feature = {
  name: 'selection',
  windows: BOTH_WINDOWS,
  install: (context) => installSelection(context.scene),
};
