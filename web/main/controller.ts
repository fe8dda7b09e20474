// The page's start in either window: the account and store, the shop scene
// and its callbacks, the settings reactions, the seconds tick and daylight,
// then (main window) the panels, the checks on the store and the self-test.
import { OrvaneAccount } from '../data/account';
import { deriveBrandColour } from '../data/brand-colour';
import { setStoreTimeZone, storeHourOfDay } from '../data/clock';
import { DemoFeed } from '../data/demo-feed';
import { ActivityFeed } from '../data/feed';
import { pickAccount } from '../data/memory-account';
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import { startAudio } from '../data/sounds';
import { openOwnedPieces, openStampsWallet, openStoreTypes, type OwnedPieces, type StampsWallet, type StoreTypes } from '../data/stamps';
import type { Account, ActivityEvent, LookId, StoreRecord } from '../data/types';
import { STORE_TYPES } from '../data/vocabulary';
import { loadLayout } from '../floor/layout';
import { ShopScene, type SceneEvents, type SceneParts } from '../scene/shop-scene';
import { ingestIntoScene, setMaxPeople } from '../scene/shop-features';
import { fillIcons } from '../ui/icons';
import { openBuyCredits, openLink, buyCreditsUrl, setAdminTarget } from '../ui/links';
import { swapLookIcons } from '../ui/look-icons';
import { openNotice, type NoticeControl } from '../ui/notice';
import { byId, formatCount, formatMoney, setCurrency } from '../ui/text';
import { freshCounts, showCounter, type SessionCounts } from './counters';
import { hooks } from './hooks';
import { guardPage } from './page-guards';
import { Watching, type ActivitySource } from './polling';
import { sceneEvents } from './scene-events';
import { applySettings, reactToSettings } from './settings-reactions';
import { runSelfTest } from './self-test';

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
  /** The look the scene was last built with. */
  builtLook: LookId;
  /** The shoppers count last stored as this store's street count. */
  streetCount: number;
  refreshCounters(): void;
  ingestEvent(event: ActivityEvent): void;
  applyDaylight(): void;
  /** Reloads the page (a store change, a disconnect, the end of the welcome flow). */
  reload(): void;
}

export interface StartOptions {
  account?: Account;
  sceneParts?: Partial<SceneParts>;
  reload?: () => void;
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
    hooks.streetCount?.(c.activeStore.handle, n);
    hooks.refreshStoresDrawer?.();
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
  const reload = options.reload ?? (() => globalThis.location?.reload());
  account.subscribe(() => {
    const now = account.active();
    setStoreTimeZone(now?.timeZone ?? store?.timeZone);
    if (store && (!now || now.handle !== store.handle)) reload();
  });

  // 2. the window's class, icons and tooltips
  document.body.classList.add(isMini ? 'mini' : 'main');
  fillIcons();
  hooks.floatTips?.();
  hooks.placeTips?.();

  // 3. the browser's own menus and keys
  guardPage();

  // 4. the activity source, the store's layout, wallet, types, pieces, seasons
  const activitySource: ActivitySource = desktop && handle ? new ActivityFeed(desktop, handle) : new DemoFeed(handle);
  const main = !isMini;
  if (store && main) loadLayout(store.handle);
  const stampsWallet = store && main ? openStampsWallet(store.handle) : null;
  const storeTypes = store && main ? openStoreTypes(store.handle, STORE_TYPES) : null;
  const ownedPieces = openOwnedPieces(store && main ? store.handle : null);

  // 5. the scene, with the store
  const c = {} as Controller;
  const stage = byId('stage') as HTMLElement;
  const events: SceneEvents = sceneEvents(c, isMini);
  const scene = new ShopScene(stage, events, options.sceneParts);
  const notices = main ? noticeControl() : null;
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
    builtLook: 'soft-clay' as LookId,
    streetCount: -1,
    reload,
  });
  c.refreshCounters = () => refreshCounters(c);
  c.ingestEvent = (e) => ingestEvent(c, e);
  c.applyDaylight = () => applyDaylight(c);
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
    refreshCredits: () => hooks.refreshCredits?.(),
    refreshSpeedCard: () => hooks.refreshSpeedCard?.(),
    openBuyCredits: (pack) => openBuyCredits(pack),
    openPlanSettings: () => openLink(buyCreditsUrl()),
  });
  hooks.seasonProgress?.(c);
  hooks.seasonState?.(c);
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
  hooks.setWorldState?.({ hidden: s.hideDetails });

  // 8. milestones
  if (store && main) hooks.milestones?.(c);

  // 9. daylight now and every 300 s
  c.applyDaylight();
  setInterval(() => c.applyDaylight(), DAYLIGHT_MS);

  // 10. inspect and station cards
  if (main) hooks.inspectCards?.(c);

  // 11. sounds, look, bell and counters; audio on the first press; the seconds tick
  applySettings(c, s);
  settingsStore.subscribe((next, changed, other) => reactToSettings(c, next, changed, other));
  let audioStarted = false;
  const stopPress = seams().onPointerDown(() => {
    if (audioStarted) return;
    audioStarted = true;
    startAudio();
    stopPress();
  });
  setInterval(() => {
    if (seams().isHidden()) return;
    hooks.feedTick?.();
    hooks.miniNewsTick?.();
    hooks.profileTick?.();
    c.refreshCounters();
  }, SECOND_TICK_MS);
  const title = byId('m-store');
  if (title) title.textContent = store?.name ?? 'Pennyfold';

  // 12. the small window takes over from here
  if (isMini) {
    hooks.startMini?.(c);
    return c;
  }

  // 13. panels, the welcome screen, the checks, the self-test
  hooks.wirePanels?.(c);
  hooks.welcome?.(account);
  c.watching.bindControls(byId<HTMLInputElement>('rate'), byId('pause'));
  c.watching.start();
  // the credit rules once the day tick runs
  setTimeout(() => c.watching.checkCreditsLeft(), SECOND_TICK_MS);
  void runSelfTest(c);

  // 14. the notification permission
  hooks.askNotifications?.();
  return c;
}

function applyDaylight(c: Controller): void {
  const hour = storeHourOfDay();
  hooks.setDaylight?.(c.scene, settingsStore.get().dayNight ? hour : null);
  hooks.setWorldState?.({ hour });
}

/** Every replayed event: its picture looked up, into the scene, on to the small window. */
export function ingestEvent(c: Controller, e: ActivityEvent): void {
  if (!c.isMini) hooks.lookUpPicture?.(e);
  ingestIntoScene(c.scene, e);
  hooks.emitEvent?.(e);
}

