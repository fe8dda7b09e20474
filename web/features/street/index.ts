// Street mode as a feature: the street of stores drawn instead of the shop
// while it is shown, its hover, clicks and walkers, the camera's flights out
// and back, the drawer's room, and the street's share of the daylight. What
// a pick does is the host's: the scene reports it as `onStreetPick`. Both
// windows run it (only the main window steps out).
import { type Disposable, DisposableStore, toDisposable } from '../../base/lifecycle';
import { StreetMode } from '../../scene/street-mode';
import { iconMarkup } from '../../ui/icons';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface StreetPart extends Disposable {
  mode: StreetMode;
}

export function installStreet(scene: SceneView): StreetPart {
  const p = scene.phases;
  const own = new DisposableStore();
  const mode = new StreetMode(scene, iconMarkup);
  own.add(p.drawStreet.add(() => scene.street && mode.draw()));
  own.add(p.flight.add((dt) => mode.step(dt)));
  own.add(p.aimStreet.add(() => mode.lookAtStreet()));
  own.add(p.grab.add((e) => mode.grab(e)));
  own.add(p.hover.add((e) => mode.move(e)));
  own.add(p.unhover.add(() => mode.unhover()));
  own.add(p.pick.add((e) => mode.pick(e)));
  own.add(p.relightStreet.add((tint, envBase, strength) => mode.relight(tint, envBase, strength)));
  own.add(p.showStreet.add((stores) => mode.showStreet(stores)));
  own.add(p.streetRoom.add((px) => mode.streetRoom(px)));
  own.add(p.flyTo.add((pose) => mode.flyTo(pose)));
  own.add(toDisposable(() => mode.dispose()));
  return { mode, dispose: () => own.dispose() };
}

export const streetFeature: Feature = {
  name: 'street',
  windows: BOTH_WINDOWS,
  install: (context) => installStreet(context.scene),
};
