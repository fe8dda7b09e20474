// The small window beside the tray icon as a feature: it never checks the
// store; what it shows comes from the main window's page-to-page events
// (events, credits, pictures, status) and the shared settings and account.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import { ACCOUNT_KEY } from '../../data/account-record';
import { isObject } from '../../data/json';
import { STORES_KEY } from '../../data/memory-account';
import { safePictureUrl } from '../../data/pictures';
import { seams } from '../../data/seams';
import { invokeShell, listenShell } from '../../data/shell';
import type { ActivityEvent } from '../../data/types';
import { ingestIntoScene, productImage } from '../../scene/scene-operations';
import { formatCount } from '../../ui/text';
import { MINI_WINDOW, type Feature, type FeatureContext, type Installed } from '../contract';
import { miniNews } from './news';
import { miniShopOf, showPill } from './pill';

/** The shoppers counter follows a new shopper a moment after it is added. */
export const COUNTERS_AFTER_MS = 50;

/** The active handle of a stored account record; undefined when the value is malformed. */
export function storedActiveHandle(text: string | null): string | null | undefined {
  if (text === null) return null;
  let record: unknown;
  try {
    record = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (!isObject(record) || !Array.isArray(record.stores)) return undefined;
  const handles = record.stores.filter(isObject).map((s) => s.handle).filter((h): h is string => typeof h === 'string');
  return handles.find((h) => h === record.active) ?? handles[0] ?? null;
}

function isEvent(payload: unknown): payload is ActivityEvent {
  return isObject(payload) && typeof payload.activity === 'string' && isObject(payload.visitor) && typeof payload.visitor.id === 'string';
}

export function installMini(context: FeatureContext<'mini'>, doc: Document = document): Installed {
  const own = new DisposableStore();
  const { page, scene, settings, store, watching, smallWindow } = context;
  const hasStore = store !== null;
  const root = doc.getElementById('m-news');
  const news = root
    ? own.add(miniNews({ root, hasStore, settings, schedule: context.schedule, now: () => seams().clock.now() }))
    : null;
  own.add(page.notifyActivity.listen((e) => news?.arrive(e)));
  own.add(context.requests.serve('miniNewsRender', () => news?.render()));
  own.add(page.miniNewsTick.listen(() => news?.refreshTimes()));

  const creditsBox = doc.getElementById('m-credits-box');
  function creditsTip(): void {
    if (!creditsBox || !watching) return;
    const n = watching.knownCredits;
    creditsBox.setAttribute(
      'data-tip',
      watching.creditsKnown ? `${formatCount(n)} Orvane credit${n === 1 ? '' : 's'} left` : 'Orvane reports your credits with the next check',
    );
  }

  function listen(name: string, cb: (payload: unknown) => void): void {
    own.defer(listenShell(name, (payload) => {
      if (!own.isDisposed) cb(payload);
    }));
  }

  function start(): void {
    news?.render();
    context.requests.refreshCredits();
    creditsTip();

    const counters = own.add(new Holder<Disposable>());
    listen('pevex-event', (payload) => {
      if (!isEvent(payload)) return;
      ingestIntoScene(scene, payload);
      counters.value ??= context.schedule.after(COUNTERS_AFTER_MS, () => {
        counters.value = null;
        smallWindow?.refreshCounters();
      });
    });
    listen('pevex-credits', (payload) => {
      smallWindow?.takeCredits(typeof payload === 'number' && Number.isFinite(payload) ? payload : null);
      context.requests.refreshCredits();
      creditsTip();
    });
    listen('pevex-picture', (payload) => {
      if (!isObject(payload) || typeof payload.handle !== 'string') return;
      const url = safePictureUrl(payload.url) ?? null;
      productImage(scene, payload.handle, url);
      news?.settlePicture(payload.handle, url);
    });
    showPill(doc, miniShopOf(hasStore, 'live'));
    listen('pevex-status', (payload) => showPill(doc, miniShopOf(hasStore, payload)));

    const open = doc.getElementById('open');
    if (open) {
      open.textContent = hasStore ? 'Open the shop' : 'Connect a store';
      const press = () => void invokeShell('open_main').catch(() => {});
      open.addEventListener('click', press);
      own.defer(() => open.removeEventListener('click', press));
    }
    if (creditsBox) creditsBox.hidden = !hasStore;
    const bell = doc.getElementById('m-bell');
    if (bell) {
      const flip = () => settings.set({ notify: !settings.get().notify });
      bell.addEventListener('click', flip);
      own.defer(() => bell.removeEventListener('click', flip));
    }

    own.defer(seams().onVisibility((hidden) => {
      if (!hidden) news?.refreshTimes();
    }));
    // the main window switched or dropped the store: this page's life ends
    own.defer(seams().onStorage((key) => {
      if (key !== ACCOUNT_KEY && key !== STORES_KEY) return;
      let text: string | null;
      try {
        text = seams().storage.getItem(key);
      } catch {
        return;
      }
      const now = storedActiveHandle(text);
      if (now !== undefined && now !== (store?.handle ?? null)) smallWindow?.reload();
    }));
  }

  return Object.assign(own, { startMini: start });
}

export const miniFeature: Feature<'mini'> = {
  name: 'mini',
  windows: MINI_WINDOW,
  install: (context) => installMini(context),
};
