// The page's start in either window: the account and store, the shop scene
// and its callbacks, the settings reactions, the seconds tick and daylight,
// then (main window) the panels, the checks on the store and the self-test.
import { DisposableStore } from '../base/lifecycle';
import { OrvaneAccount } from '../data/account';
import { openAssistant, type Assistant } from '../data/assistant';
import { deriveBrandColour } from '../data/brand-colour';
import { setStoreTimeZone, storeHourOfDay } from '../data/clock';
import { DemoFeed } from '../data/demo-feed';
import { ActivityFeed } from '../data/feed';
import { pickAccount } from '../data/memory-account';
import { seams } from '../data/seams';
import { openSeasonProgress } from '../data/season-progress';
import { settingsStore } from '../data/settings';
import { startAudio } from '../data/sounds';
import { openOwnedPieces, openStampsWallet, openStoreTypes, type OwnedPieces, type StampsWallet, type StoreTypes } from '../data/stamps';
import type { Account, ActivityEvent, LookId, StoreRecord } from '../data/types';
import { STORE_TYPES } from '../data/vocabulary';
import { loadLayout } from '../floor/layout';
import type { Feature } from '../features/contract';
import { makePageEvents, type PageEvents } from '../features/page-events';
import { ShopScene, type SceneEvents, type SceneParts } from '../scene/shop-scene';
import { ingestIntoScene, setMaxPeople } from '../scene/scene-operations';
import { fillIcons } from '../ui/icons';
import { openBuyCredits, openLink, buyCreditsUrl, setAdminTarget } from '../ui/links';
import { swapLookIcons } from '../ui/look-icons';
import { openNotice, type NoticeControl } from '../ui/notice';
import { OpenPanels } from '../ui/open-panels';
import { byId, formatCount, formatMoney, setCurrency } from '../ui/text';
import { showCounter } from '../ui/show-counter';
import { freshCounts, type SessionCounts } from './counters';
import { installFeatures } from './feature-context';
import { FEATURES } from './features';
import { guardPage } from './page-guards';
import { Watching, type ActivitySource } from './polling';
import { sceneEvents } from './scene-events';
import { applySettings, reactToSettings } from './settings-reactions';
import { welcomeOpen, wireMainWindow } from './main-window';

export const SECOND_TICK_MS = 1000;
export const DAYLIGHT_MS = 300_000;

/** The controller's handles, made once at load and shared by its pieces. */
export interface Controller {
  account: Account;
  desktopAccount: OrvaneAccount | null;
  activeStore: StoreRecord | null;
  isMini: boolean;
  onMac: boolean;
  activitySource: ActivitySource;
  stampsWallet: StampsWallet | null;
  storeTypes: StoreTypes | null;
  ownedPieces: OwnedPieces;
  scene: ShopScene;
  sessionCounts: SessionCounts;
  stationCounts: Map<string, number>;
  watching: Watching;
  notices: NoticeControl | null;
  /** The panels Escape closes, in their order (main window). */
  panels: OpenPanels;
  /** The assistant's findings store (main window with a store; else null). */
  assistant: Assistant | null;
  /** The look the scene was last built with. */
  builtLook: LookId;
  /** The shoppers count last stored as this store's street count. */
  streetCount: number;
  refreshCounters(): void;
  ingestEvent(event: ActivityEvent): void;
  applyDaylight(): void;
  /** Reloads the page (a store change, a disconnect, the end of the welcome flow). */
  reload(): void;
  /** The page's events, which the features listen to. */
  page: PageEvents;
  /** Gives back the features, timers, subscriptions and the scene (tests; the app's page lives as long as its window). */
  dispose(): void;
}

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
    c.page.streetCount.fire(c.activeStore.handle, n);
    c.page.refreshStoresDrawer.fire();
  }
}

function noticeControl(): NoticeControl | null {
  const dialog = byId<HTMLDialogElement>('notice');
  return dialog && typeof dialog.showModal === 'function' ? openNotice(dialog) : null;
}

/** Runs the start-up in the order the page needs; answers the controller's handles. */
export async function startController(options: StartOptions = {}): Promise<Controller> {
  // 1. account and store, money, clock, admin links, the look's icons
  const account = options.account ?? pickAccount();
  const desktop = account instanceof OrvaneAccount ? account : null;
  if (desktop) await desktop.ready;
  const store = account.active();
  const handle = store?.handle ?? null;
  const isMini = seams().query().has('mini');
  setCurrency(store?.currency);
  setStoreTimeZone(store?.timeZone);
  setAdminTarget(handle, () => (desktop && handle ? desktop.orvaneBase(handle) : null));
  swapLookIcons();
  const reloadPage = options.reload ?? (() => globalThis.location?.reload());
  // one life per load: once a reload is asked for, further asks (a switch that
  // also changed the account, a disconnect that also dropped the open store) are the same one
  let reloading = false;
  const reload = () => {
    if (reloading) return;
    reloading = true;
    reloadPage();
  };
  const own = new DisposableStore();
  const page = makePageEvents();
  const schedule = seams().schedule;
  own.defer(account.subscribe(() => {
    const now = account.active();
    setStoreTimeZone(now?.timeZone ?? store?.timeZone);
    page.storeChanged.fire(now);
    if (!store) return;
    // this page's store left the account (dropped by the service, disconnected): start on what is left
    const gone = !account.stores().some((s) => s.handle === store.handle);
    // the account moved on to another store; while the welcome screen shows the
    // store being added, its end reloads instead, once the kind of shop is chosen
    const moved = now?.handle !== store.handle && !welcomeOpen(document);
    if (gone || moved) reload();
  }));

  // 2. the window's class, icons and tooltips
  document.body.classList.add(isMini ? 'mini' : 'main');
  fillIcons();

  // 3. the browser's own menus and keys
  guardPage();

  // 4. the activity source, the store's layout, wallet, types, pieces, seasons
  const activitySource: ActivitySource = desktop && handle ? new ActivityFeed(desktop, handle) : new DemoFeed(handle);
  const main = !isMini;
  if (store && main) loadLayout(store.handle);
  const stampsWallet = store && main ? openStampsWallet(store.handle) : null;
  const storeTypes = store && main ? openStoreTypes(store.handle, STORE_TYPES) : null;
  const ownedPieces = openOwnedPieces(store && main ? store.handle : null);
  const seasons = store && main ? openSeasonProgress(store.handle, () => account.active()?.timeZone ?? store.timeZone) : null;

  // 5. the scene, with the store
  const c = {} as Controller;
  const stage = byId('stage') as HTMLElement;
  const events: SceneEvents = sceneEvents(c, isMini);
  const scene = new ShopScene(stage, events, options.sceneParts);
  own.defer(() => scene.dispose());
  const notices = main ? noticeControl() : null;
  const panels = new OpenPanels();
  const assistant = store && main ? openAssistant(store.handle, () => page.refreshJobs.fire(), () => settingsStore.get().jobAfter) : null;
  if (assistant) own.add(assistant);
  if (main && activitySource instanceof ActivityFeed) {
    activitySource.onSignIn = (visitor) => page.onSignIn.fire(visitor);
    own.defer(() => {
      activitySource.onSignIn = null;
    });
  }
  Object.assign(c, {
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
    sessionCounts: freshCounts(),
    stationCounts: new Map<string, number>(),
    notices,
    panels,
    assistant,
    builtLook: 'soft-clay' as LookId,
    streetCount: -1,
    reload,
    page,
    dispose: () => own.dispose(),
  });
  c.refreshCounters = () => refreshCounters(c);
  c.ingestEvent = (e) => ingestEvent(c, e);
  c.applyDaylight = () => applyDaylight(c);
  // the small window's credits are the stored count until the main window reports
  let miniCreditsKnown = true;
  c.watching = new Watching({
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
    ingestEvent: c.ingestEvent,
    refreshCounters: c.refreshCounters,
    refreshCredits: () => page.refreshCredits.fire(),
    refreshSpeedCard: () => page.refreshSpeedCard.fire(),
    openBuyCredits: (pack) => openBuyCredits(pack),
    openPlanSettings: () => openLink(buyCreditsUrl()),
    miniCreditsKnown: () => miniCreditsKnown,
  });
  own.add(c.watching);

  // the features of this window, on the scene and its events
  own.add(installFeatures(options.features ?? FEATURES, {
    window: isMini ? 'mini' : 'main',
    page,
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
          },
          refreshCounters: () => c.refreshCounters(),
          reload: () => c.reload(),
        }
      : null,
    notices,
    stamps: stampsWallet,
    panels: main ? panels : null,
    mainWindow: main ? { assistant, stationCounts: c.stationCounts, ownedPieces, seasons, reload: () => c.reload() } : null,
  }));
  // step 2's tooltips: their feature installs with the others, once the scene is there
  page.floatTips.fire();
  page.placeTips.fire();
  page.seasonProgress.fire();
  page.seasonState.fire();
  if (store) {
    const shown = { name: store.name, logo: store.logo ?? undefined, domain: store.domain, color: store.color ?? undefined, handle: main ? store.handle : '' };
    void scene.setStore(shown);
    if (!store.color && main) {
      void deriveBrandColour(store.logo).then((color) => {
        if (color) void scene.setStore({ ...shown, color });
      });
    }
  }

  // 6. the store type in use is forced into the settings
  if (store && storeTypes) {
    const using = storeTypes.using() ?? store.type;
    if (settingsStore.get().storeType !== using) settingsStore.set({ storeType: using });
  }

  // 7. the shopper limit, the store type, the world state
  const s = settingsStore.get();
  setMaxPeople(scene, s.maxShoppers);
  void scene.setStoreType(s.storeType);
  page.setWorldState.fire({ hidden: s.hideDetails });

  // 8. milestones
  if (store && main) page.milestones.fire();

  // 9. daylight now and every 300 s
  c.applyDaylight();
  own.add(schedule.every(DAYLIGHT_MS, () => c.applyDaylight()));

  // 10. inspect and station cards
  if (main) page.inspectCards.fire();

  // 11. sounds, look, bell and counters; audio on the first press; the seconds tick
  applySettings(c, s);
  own.add(page.settingsChanged.listen((next, changed, other) => reactToSettings(c, next, changed, other)));
  own.defer(settingsStore.subscribe((next, changed, other) => page.settingsChanged.fire(next, changed, other)));
  let audioStarted = false;
  const stopPress = seams().onPointerDown(() => {
    if (audioStarted) return;
    audioStarted = true;
    startAudio();
    stopPress();
  });
  own.defer(stopPress);
  own.add(schedule.every(SECOND_TICK_MS, () => {
    if (seams().isHidden()) return;
    page.tick.fire();
    page.feedTick.fire();
    page.miniNewsTick.fire();
    page.profileTick.fire();
    c.refreshCounters();
  }));
  const title = byId('m-store');
  if (title) title.textContent = store?.name ?? 'Pennyfold';

  // 12. the small window takes over from here
  if (isMini) {
    page.startMini.fire();
    return c;
  }

  // 13. the panels and the rest of the main window, then the checks
  wireMainWindow(c, own);

  // 14. the notification permission
  page.askNotifications.fire();
  return c;
}

function applyDaylight(c: Controller): void {
  const hour = storeHourOfDay();
  c.page.setDaylight.fire(settingsStore.get().dayNight ? hour : null);
  c.page.setWorldState.fire({ hour });
}

/** Every replayed event: its picture looked up, into the scene, on to the small window. */
export function ingestEvent(c: Controller, e: ActivityEvent): void {
  if (!c.isMini) c.page.lookUpPicture.fire(e);
  ingestIntoScene(c.scene, e);
  c.page.emitEvent.fire(e);
}

