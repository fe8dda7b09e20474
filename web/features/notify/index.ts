// Desktop notifications of the main window as a feature: the kinds the user
// chose, raised only while the window is hidden; the permission asked once
// per installation, a little after start.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import { askNotifyPermission, checkNotifyPermission, notifyGranted, sendDesktopNotification } from '../../data/notify';
import { seams } from '../../data/seams';
import { MAIN_WINDOW, type Feature, type FeatureContext, type Installed } from '../contract';
import { notificationOf, notifyKindOf } from '../../ui/notify-wording';

export const NOTIFY_ASKED_KEY = 'pevex.notify.asked.v1';
export const NOTIFY_ASK_AFTER_MS = 4000;

/** Whether this installation may still be asked; marks it asked. A storage failure lets the question through. */
function firstAsk(): boolean {
  try {
    const storage = seams().storage;
    if (storage.getItem(NOTIFY_ASKED_KEY) !== null) return false;
    storage.setItem(NOTIFY_ASKED_KEY, '1');
  } catch {
    // unreadable or full storage: ask anyway
  }
  return true;
}

export function installNotify(context: FeatureContext): Installed {
  const own = new DisposableStore();
  const { page, settings } = context;
  const ask = own.add(new Holder<Disposable>());

  own.add(page.onDidShowActivity.listen((e) => {
    const kind = notifyKindOf(e.activity);
    const s = settings.get();
    if (!kind || !s.notifyOn[kind]) return;
    if (!seams().isHidden() || !s.notify || !notifyGranted()) return;
    const text = notificationOf(e, context.store?.name ?? '');
    if (text) sendDesktopNotification(text.title, text.body);
  }));

  const askNotifications = () => {
    void checkNotifyPermission().then((granted) => {
      if (own.isDisposed || granted || !settings.get().notify || !firstAsk()) return;
      ask.value = context.schedule.after(NOTIFY_ASK_AFTER_MS, () => void askNotifyPermission());
    });
  };
  return Object.assign(own, { askNotifications });
}

export const notifyFeature: Feature = {
  name: 'notify',
  windows: MAIN_WINDOW,
  install: (context) => installNotify(context),
};
