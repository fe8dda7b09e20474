// The small window's shop is built while it shows: hidden a while, the scene
// gives back everything only its picture needs, and its shoppers go their
// rounds unseen, so the counters and the news still follow the main window.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { seams } from '../../data/seams';
import type { SceneView } from '../contract';

/** Hidden this long, the small window's shop is given back; a click on the tray soon after finds it standing. */
export const REST_AFTER_MS = 60_000;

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
