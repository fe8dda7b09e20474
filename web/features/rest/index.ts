// A window's shop stands while it shows: hidden a while, its scene gives
// back everything only the picture needs, and its shoppers go their rounds
// unseen, so the counters, the news and the notifications still follow the
// checks; showing it builds it again over its last picture. The main window
// waits longer in the tray, as it is the one a user comes back to, and keeps
// its shop while it is being arranged or shows the street.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { seams } from '../../data/seams';
import { MAIN_WINDOW, MINI_WINDOW, type Feature, type SceneView } from '../contract';

/** Hidden this long, the small window's shop is given back; a window brought back sooner finds it standing. */
export const REST_AFTER_MS = 300_000;
/** The main window's wait in the tray (or minimised) before it gives its shop back. */
export const MAIN_REST_AFTER_MS = 180_000;

type Resting = Pick<SceneView, 'rest' | 'wake'> & Partial<Pick<SceneView, 'street' | 'phases'>>;

export function restWhileHidden(scene: Resting, schedule: Scheduler, afterMs = REST_AFTER_MS): Disposable {
  const own = new DisposableStore();
  const pending = own.add(new Holder<Disposable>());
  const follow = (hidden: boolean): void => {
    if (!hidden) {
      pending.clear();
      void scene.wake();
      return;
    }
    pending.value ??= schedule.after(afterMs, () => {
      pending.value = null;
      // a street shown or a shop being arranged stays as the user left it
      if (scene.street || scene.phases?.arranging.some()) return;
      scene.rest();
    });
  };
  own.defer(seams().onVisibility(follow));
  if (seams().isHidden()) follow(true);
  return own;
}

export const restFeature: Feature = {
  name: 'rest',
  windows: MINI_WINDOW,
  install: (context) => restWhileHidden(context.scene, context.schedule),
};

export const mainRestFeature: Feature = {
  name: 'main rest',
  windows: MAIN_WINDOW,
  install: (context) => restWhileHidden(context.scene, context.schedule, MAIN_REST_AFTER_MS),
};
