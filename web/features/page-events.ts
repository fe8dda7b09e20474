// The page's events, declared here once. Each is named after the point of the
// start-up or the scene where it fires; any number of features listen, and
// each listening answers a disposable. The start-up and the scene's callbacks
// fire them; a feature fires only the events its own piece is named for.
import { Emitter } from '../base/event';
import type { Account, ActivityEvent, FeedFilter, Settings, SettingsKey, StoreRecord, Visitor } from '../data/types';
import type { WorldStatePatch } from '../boards/world-state';
import type { DailySummary } from '../data/summary';
import type { ShopperAgent } from '../scene/shopper-agent';

export type { WorldStatePatch } from '../boards/world-state';

export type ScreenPoint = { x: number; y: number };

export function makePageEvents() {
  return {
    // ---- the page as a whole
    /** A setting changed, here or in the other window (`fromOtherWindow`). */
    settingsChanged: new Emitter<[settings: Settings, changed: Set<SettingsKey>, fromOtherWindow: boolean]>(),
    /** Every second while the page is shown. */
    tick: new Emitter(),
    /** The account's stores changed (the active store may be another). */
    storeChanged: new Emitter<[store: StoreRecord | null]>(),
    /** A visitor already in the shop signed in during the visit (the desktop feed's report). */
    onSignIn: new Emitter<[visitor: Visitor]>(),

    // ---- the scene's reports
    /** A shopper's event took effect in the scene. */
    onActivity: new Emitter<[event: ActivityEvent, agent: ShopperAgent]>(),
    onSelect: new Emitter<[agent: ShopperAgent | null]>(),
    onHover: new Emitter<[agent: ShopperAgent | null, at: ScreenPoint]>(),
    onFollow: new Emitter<[agent: ShopperAgent | null]>(),
    onStation: new Emitter<[station: { id: string; name: string }, at: ScreenPoint & { box: unknown }]>(),
    onThingShow: new Emitter<[info: unknown, at: ScreenPoint]>(),
    onThingHide: new Emitter(),
    onStreetPick: new Emitter<[handle: string]>(),
    onPicked: new Emitter<[info: unknown]>(),
    onLevel: new Emitter<[level: 0 | 1]>(),
    /** The shop assistant was clicked while calling. */
    openFirstJob: new Emitter(),

    // ---- the live feed
    feedAdd: new Emitter<[event: ActivityEvent, agent: ShopperAgent]>(),
    feedTick: new Emitter(),
    feedSetFilter: new Emitter<[filter: FeedFilter]>(),
    feedRelabel: new Emitter(),
    /** The window's layout folds the feed away or opens it. */
    feedSetCollapsed: new Emitter<[collapsed: boolean]>(),
    // ---- the visitor profile
    profileUpdate: new Emitter<[agent: ShopperAgent]>(),
    profileTick: new Emitter(),
    /** A selected shopper's profile shown again (details hidden or shown). */
    profileRefresh: new Emitter(),
    // ---- the assistant and its jobs
    assistantNote: new Emitter<[event: ActivityEvent, agent: ShopperAgent]>(),
    refreshJobs: new Emitter(),
    /** Opens the job of that finding in the jobs drawer (a job picked in the settings). */
    openJob: new Emitter<[findingId: string]>(),
    // ---- pictures, carts and orders, notifications
    lookUpPicture: new Emitter<[event: ActivityEvent]>(),
    /** The shop's products shown again (the daily summary's most wanted first). */
    refreshProducts: new Emitter(),
    noteCartsAndOrders: new Emitter<[event: ActivityEvent]>(),
    notifyActivity: new Emitter<[event: ActivityEvent]>(),
    askNotifications: new Emitter(),
    /** An order reached the till: its milestones, stamps and season count follow. */
    orderNoted: new Emitter<[event: ActivityEvent]>(),
    // ---- milestones and stamps; seasons in the shop
    milestones: new Emitter(),
    /** The daily summary's all-time totals, for the milestones. */
    milestonesFromOrvane: new Emitter<[totals: DailySummary['totals']]>(),
    /** The last step of the main window's start, with a wallet and a store: the rewards due at start. */
    startRewards: new Emitter(),
    /** The stamps, the owned pieces or the season's pieces changed: the shop sheet shows them again. */
    refreshShopSheet: new Emitter(),
    /** Closes the floor menu and the shop sheet (Escape's list). */
    closeFloorMenu: new Emitter(),
    closeShopSheet: new Emitter(),
    seasonProgress: new Emitter(),
    seasonState: new Emitter(),
    seasonPieces: new Emitter(),
    placePartnerPieces: new Emitter(),
    // ---- world state, daylight
    setWorldState: new Emitter<[patch: WorldStatePatch]>(),
    /** The store's hour for the daylight, or null when day and night are off. */
    setDaylight: new Emitter<[hour: number | null]>(),
    // ---- tooltips
    floatTips: new Emitter(),
    placeTips: new Emitter(),
    // ---- speed card and credits badge
    refreshSpeedCard: new Emitter(),
    refreshCredits: new Emitter(),
    // ---- the small window and the page-to-page events
    startMini: new Emitter(),
    miniNewsTick: new Emitter(),
    miniNewsRender: new Emitter(),
    emitEvent: new Emitter<[event: ActivityEvent]>(),
    /** Every 5 s in the main window: the status and the credits told to the small window again. */
    repeatToMini: new Emitter(),
    // ---- layout, inspect cards
    layout: new Emitter<[settings: Settings]>(),
    inspectCards: new Emitter(),
    // ---- street and store switching
    streetCount: new Emitter<[handle: string, visitors: number]>(),
    refreshStoresDrawer: new Emitter(),
    redrawStreet: new Emitter(),
    /** Opens the welcome screen in its add mode (the drawer's and the street's Connect a store). */
    addStore: new Emitter(),
    /** The stores drawer is opening: the drawers and sheets it shares the window with give way. */
    storesOpening: new Emitter(),
    // ---- panels and the rest of the main window
    wirePanels: new Emitter(),
    /** Opens the settings dialog, at the tab of that id when one is given (e.g. "set-stamps"). */
    openSettings: new Emitter<[tab: string | null]>(),
    // ---- the welcome screen
    welcome: new Emitter<[account: Account]>(),
  };
}

export type PageEvents = ReturnType<typeof makePageEvents>;

/** How many listeners all page events hold. */
export function listeners(page: PageEvents): number {
  return Object.values(page).reduce((n, e) => n + e.size, 0);
}
