// The small window's shop stands while it shows: hidden a while, its scene
// gives back everything only the picture needs, and its shoppers go their
// rounds unseen, so the counters and the news still follow the main window;
// showing it builds it again. (The main window keeps its shop in the tray:
// its process was not seen to shrink after a rest, and a rebuild costs
// seconds when it comes back.)
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { seams } from '../../data/seams';
import { MINI_WINDOW, type Feature, type SceneView } from '../contract';

/** Hidden this long, the shop is given back; a window brought back sooner finds it standing. */
export const REST_AFTER_MS = 300_000;

export function restWhileHidden(scene: Pick<SceneView, 'rest' | 'wake'>, schedule: Scheduler): Disposable {
  const own = new DisposableStore();
  const pending = own.add(new Holder<Disposable>());
  const follow = (hidden: boolean): void => {
    if (!hidden) {
      pending.clear();
      void scene.wake();
      return;
    }
    pending.value ??= schedule.after(REST_AFTER_MS, () => {
      pending.value = null;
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
