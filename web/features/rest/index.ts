// A window's shop stands while it shows: hidden a while (in the tray, or the
// small window put away), its scene gives back everything only the picture
// needs, and its shoppers go their rounds unseen, so the counters, the news
// and the notifications still follow the store; showing it builds it again.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { seams } from '../../data/seams';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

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
  windows: BOTH_WINDOWS,
  install: (context) => restWhileHidden(context.scene, context.schedule),
};
