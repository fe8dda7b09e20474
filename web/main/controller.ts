// The page's start in either window: the account and store, the shop scene
// and its callbacks, the settings reactions, the seconds tick and daylight,
// then (main window) the panels, the checks on the store and the self-test.
import { DisposableStore } from '../base/lifecycle';
import { markMoment } from '../base/timeline';
import { OrvaneAccount } from '../data/account';
import { openAssistant } from '../data/assistant';
import { deriveBrandColour } from '../data/brand-colour';
import { setStoreTimeZone, storeHourOfDay } from '../data/clock';
import { DemoFeed } from '../data/demo-feed';
import { ActivityFeed } from '../data/feed';
import { MemoryAccount, pickWindowAccount } from '../data/memory-account';
import { seams } from '../data/seams';
import { everySecondShown } from '../data/timers';
import { openSeasonProgress } from '../data/season-progress';
import { settingsStore } from '../data/settings';
import { startAudio } from '../data/sounds';
import { openOwnedPieces, openStampsWallet, openStoreTypes } from '../data/stamps';
import type { Account, ActivityEvent } from '../data/types';
import { STORE_TYPES } from '../data/vocabulary';
import { loadLayout } from '../floor/layout';
import type { Feature } from '../features/contract';
import { makePageEvents } from '../features/page-events';
import { makePageRequests } from '../features/page-requests';
import { ShopScene, type SceneEvents, type SceneParts } from '../scene/shop-scene';
import { ingestIntoScene, setMaxPeople } from '../scene/scene-operations';
import { fillIcons } from '../ui/icons';
import { openBuyCredits, openLink, buyCreditsUrl, setAdminTarget } from '../ui/links';
import { swapLookIcons } from '../ui/look-icons';
import { openNotice, type NoticeControl } from '../ui/notice';
import { OpenPanels } from '../ui/open-panels';
import { byId, formatCount, formatMoney, setCurrency } from '../ui/text';
import { showCounter } from '../ui/show-counter';
import { freshCounts } from './counters';
import { installFeatures } from './feature-context';
import { FEATURES } from './features';
import { guardPage } from './page-guards';
import { Watching, type ActivitySource } from './polling';
import { sceneEvents } from './scene-events';
import { applySettings, reactToSettings } from './settings-reactions';
import { welcomeOpen, wireMainWindow } from './main-window';
import { selfTestShop } from './self-test';

export const DAYLIGHT_MS = 300_000;

import type { Controller } from './controller-handles';

export type { Controller } from './controller-handles';

export interface StartOptions {
  account?: Account;
  sceneParts?: Partial<SceneParts>;
  reload?: () => void;
  /** The features to install (all of the page's by default). */
  features?: readonly Feature[];
}

function shoppersNow(c: Controller): number {
  return c.scene.people.size;
}

function refreshCounters(c: Controller): void {
  const n = shoppersNow(c);
  showCounter('s-visitors', formatCount(n));
  showCounter('m-visitors', formatCount(n));
  showCounter('s-carts', formatCount(c.sessionCounts.carts));
  showCounter('s-orders', formatCount(c.sessionCounts.orders));
  showCounter('m-orders', formatCount(c.sessionCounts.orders));
  showCounter('s-revenue', formatMoney(c.sessionCounts.revenue));
  showCounter('m-revenue', formatMoney(c.sessionCounts.revenue));
  if (!c.isMini && c.activeStore && n !== c.streetCount) {
    c.streetCount = n;
    c.page.onDidCountShoppers.fire(c.activeStore.handle, n);
  }
}

function noticeControl(): NoticeControl | null {
  const dialog = byId<HTMLDialogElement>('notice');
  return dialog && typeof dialog.showModal === 'function' ? openNotice(dialog) : null;
}

/** Runs the start-up in the order the page needs; answers the controller's handles. */
export async function startController(options: StartOptions = {}): Promise<Controller> {
  // 2, first: the window's class and icons (the look's pictures too), so the
  // skeleton shows while the account is asked
  const isMini = seams().query().has('mini');
  document.body.classList.add(isMini ? 'mini' : 'main');
  fillIcons();
  swapLookIcons();

  // 1. account and store, money, clock, admin links
  const account = options.account ?? (await pickWindowAccount());
  const desktop = account instanceof OrvaneAccount ? account : null;
  if (desktop) await desktop.ready;
  markMoment('account-ready');
  const store = account.active();
  const handle = store?.handle ?? null;
  setCurrency(store?.currency);
  setStoreTimeZone(store?.timeZone);
  setAdminTarget(handle, () => (desktop && handle ? desktop.orvaneBase(handle) : null));
  const reloadPage = options.reload ?? (() => globalThis.location?.reload());
  // one life per load: once a reload is asked for, further asks (a switch that
  // also changed the account, a disconnect that also dropped the open store) are the same one
  let reloading = false;
  // the shop stops drawing first: its frames would hold the next page up
  let leaveScene = () => {};
  const reload = () => {
    if (reloading) return;
    reloading = true;
    leaveScene();
    reloadPage();
  };
  const own = new DisposableStore();
  const page = makePageEvents();
  const requests = makePageRequests();
  const schedule = seams().schedule;
  own.defer(account.subscribe(() => {
    const now = account.active();
    setStoreTimeZone(now?.timeZone ?? store?.timeZone);
    page.onDidChangeStore.fire(now);
    if (!store) return;
    // this page's store left the account (dropped by the service, disconnected): start on what is left
    const gone = !account.stores().some((s) => s.handle === store.handle);
    // the account moved on to another store; while the welcome screen shows the
    // store being added, its end reloads instead, once the kind of shop is chosen
    const moved = now?.handle !== store.handle && !welcomeOpen(document);
    if (gone || moved) reload();
  }));

  // 3. the browser's own menus and keys
  guardPage();

  // 4. the activity source, the store's layout, wallet, types, pieces, seasons
  const activitySource: ActivitySource = desktop && handle ? new ActivityFeed(desktop, handle) : new DemoFeed(handle);
  const main = !isMini;
  const arrangement = store && main ? loadLayout(store.handle) : undefined;
  const stampsWallet = store && main ? openStampsWallet(store.handle) : null;
  const storeTypes = store && main ? openStoreTypes(store.handle, STORE_TYPES) : null;
  const ownedPieces = openOwnedPieces(store && main ? store.handle : null);
  const seasons = store && main ? openSeasonProgress(store.handle, () => account.active()?.timeZone ?? store.timeZone) : null;

  // 6, before the scene: the store type in use is forced into the settings,
  // so the scene's first build is for the look and type it shows
  if (store && storeTypes) {
    const using = storeTypes.using() ?? store.type;
    if (settingsStore.get().storeType !== using) settingsStore.set({ storeType: using });
  }
  // the self-test's look and type are chosen as a user would, before the first build
  if (store && main) {
    const asked = await selfTestShop();
    if (asked.look) settingsStore.set({ look: asked.look });
    if (asked.type) settingsStore.set({ storeType: asked.type });
  }
  const first = settingsStore.get();

  // 5. the scene, with the store; its callbacks count from the first event,
  // and refresh the counters once the controller below is assembled
  const sessionCounts = freshCounts();
  const stationCounts = new Map<string, number>();
  let refreshNow: () => void = () => {};
  const stage = byId('stage') as HTMLElement;
  const events: SceneEvents = sceneEvents(
    { isMini, sessionCounts, stationCounts, page, requests, activeStore: store, refreshCounters: () => refreshNow() }, isMini,
  );
  // the store's name and brand as the shop wears them (the small window's keep no handle)
  const shown = store
    ? { name: store.name, logo: store.logo ?? undefined, domain: store.domain, color: store.color ?? undefined, handle: main ? store.handle : '' }
    : null;
  // the small window, not shown yet, builds its shop when it first shows
  const scene = new ShopScene(stage, events, options.sceneParts, {
    look: first.look, storeType: first.storeType, store: shown, resting: isMini && seams().isHidden(), arrangement,
  });
  leaveScene = () => scene.leave();
  markMoment('scene-made');
  own.defer(() => scene.dispose());
  const notices = main ? noticeControl() : null;
  const panels = new OpenPanels();
  // the demo in memory keeps no day of its own between runs: its "So far" is what this shop saw
  const keepsDays = !(account instanceof MemoryAccount && account.memory);
  const assistant = store && main ? openAssistant(store.handle, () => settingsStore.get().jobAfter, keepsDays) : null;
  if (assistant) own.add(assistant);
  if (main && activitySource instanceof ActivityFeed) {
    activitySource.onSignIn = (visitor) => page.onDidSignIn.fire(visitor);
    own.defer(() => {
      activitySource.onSignIn = null;
    });
  }
  // the small window's credits are the stored count until the main window reports
  let miniCreditsKnown = true;
  // the checks call back only once started, when the controller is there
  const watching = new Watching({
    account: {
      balance: () => account.balance(),
      spend: (n) => account.spend(n),
      get lastCharge() {
        return desktop?.lastCharge ?? null;
      },
    },
    desktop: desktop !== null,
    source: activitySource,
    hasStore: store !== null,
    mini: isMini,
    settings: settingsStore,
    notices: () => notices,
    ingestEvent: (e) => c.ingestEvent(e),
    refreshCounters: () => c.refreshCounters(),
    refreshSpeedCard: () => page.onDidChangeChecks.fire(),
    openBuyCredits: (pack) => openBuyCredits(pack),
    openPlanSettings: () => openLink(buyCreditsUrl()),
    miniCreditsKnown: () => miniCreditsKnown,
  });
  own.add(watching);
  const c: Controller = {
    account,
    desktopAccount: desktop,
    activeStore: store,
    isMini,
    onMac: /mac/i.test(globalThis.navigator?.userAgent ?? ''),
    activitySource,
    stampsWallet,
    storeTypes,
    ownedPieces,
    scene,
    sessionCounts,
    stationCounts,
    watching,
    notices,
    panels,
    assistant,
    streetCount: -1,
    refreshCounters: () => refreshCounters(c),
    ingestEvent: (e) => ingestEvent(c, e),
    applyDaylight: () => applyDaylight(c),
    reload,
    page,
    requests,
    dispose: () => own.dispose(),
  };
  refreshNow = c.refreshCounters;

  // the features of this window, on the scene and its events
  const features = own.add(installFeatures(options.features ?? FEATURES, {
    window: isMini ? 'mini' : 'main',
    page,
    requests,
    scene,
    settings: settingsStore,
    account,
    store,
    schedule,
    watching: c.watching,
    smallWindow: isMini
      ? {
          takeCredits: (count) => {
            miniCreditsKnown = count !== null;
            c.watching.knownCredits = count ?? 0;
            c.watching.creditsChanged();
          },
          refreshCounters: () => c.refreshCounters(),
          reload: () => c.reload(),
        }
      : null,
    notices,
    stamps: stampsWallet,
    panels,
    mainWindow: main ? { assistant, stationCounts: c.stationCounts, ownedPieces, seasons, reload: () => c.reload() } : null,
  }));
  markMoment('features-installed');
  // step 2's tooltips: their feature installs with the others, once the scene is there
  features.run('floatTips');
  features.run('placeTips');
  features.run('seasonState');
  if (store && shown) {
    void scene.setStore(shown);
    if (!store.color && main) {
      void deriveBrandColour(store.logo).then((color) => {
        if (color) void scene.setStore({ ...shown, color });
      });
    }
  }

  // 7. the shopper limit, the store type, the world state
  const s = settingsStore.get();
  setMaxPeople(scene, s.maxShoppers);
  void scene.setStoreType(s.storeType);
  requests.setWorldState({ hidden: s.hideDetails });

  // 8. milestones
  if (store && main) features.run('milestones');

  // 9. daylight now and every 300 s
  c.applyDaylight();
  own.add(schedule.every(DAYLIGHT_MS, () => c.applyDaylight()));

  // 10. inspect and station cards
  if (main) features.run('inspectCards');

  // 11. sounds, look, bell and counters; audio on the first press; the seconds tick
  applySettings(c, s);
  own.add(page.onDidChangeSettings.listen((next, changed, other) => reactToSettings(c, next, changed, other)));
  own.defer(settingsStore.subscribe((next, changed, other) => page.onDidChangeSettings.fire(next, changed, other)));
  let audioStarted = false;
  const stopPress = seams().onPointerDown(() => {
    if (audioStarted) return;
    audioStarted = true;
    startAudio();
    stopPress();
  });
  own.defer(stopPress);
  // the counters' second; the feed, the profile and the news line keep their own
  own.add(everySecondShown(schedule, () => c.refreshCounters()));
  const title = byId('m-store');
  if (title) title.textContent = store?.name ?? 'Pennyfold';

  // 12. the small window takes over from here
  if (isMini) {
    // the stored count shows until the main window reports
    c.watching.creditsChanged();
    features.run('startMini');
    return c;
  }

  // 13. the panels and the rest of the main window, then the checks
  wireMainWindow(c, own, features);

  // 14. the notification permission
  features.run('askNotifications');
  markMoment('start-done');
  return c;
}

function applyDaylight(c: Controller): void {
  const hour = storeHourOfDay();
  c.page.onDidChangeStoreHour.fire(settingsStore.get().dayNight ? hour : null);
  c.requests.setWorldState({ hour });
}

/** Every replayed event: told (its picture looked up, on to the small window), then into the scene. */
export function ingestEvent(c: Controller, e: ActivityEvent): void {
  c.page.onDidReplayEvent.fire(e);
  ingestIntoScene(c.scene, e);
}

