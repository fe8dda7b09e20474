// The page's events, declared here once, with the one piece that fires each.
// Any number of features listen, and each listening answers a disposable; only
// an event's owner fires it (the start-up, the scene's callbacks among it, or
// the feature named). Work one piece does when others ask is a request
// (page-requests.ts), not an event. A feature's context hands it every event to listen to and
// the firing side of its own only, so the type checker keeps the rest out.
import { Emitter, type Listenable } from '../base/event';
import type { ActivityEvent, Settings, SettingsKey, StoreRecord, Visitor } from '../data/types';
import type { WorldStatePatch } from '../boards/world-state';
import type { DailySummary } from '../data/summary';
import type { ShopperAgent } from '../scene/shopper-agent';

export type { WorldStatePatch } from '../boards/world-state';

export type ScreenPoint = { x: number; y: number };

export function makePageEvents() {
  return {
    // ---- the page as a whole
    /** A setting changed, here or in the other window (`fromOtherWindow`). */
    onDidChangeSettings: new Emitter<[settings: Settings, changed: Set<SettingsKey>, fromOtherWindow: boolean]>(),
    /** The account's stores changed (the active store may be another). */
    onDidChangeStore: new Emitter<[store: StoreRecord | null]>(),
    /** A visitor already in the shop signed in during the visit (the desktop feed's report). */
    onDidSignIn: new Emitter<[visitor: Visitor]>(),

    // ---- the scene's reports
    onDidSelect: new Emitter<[agent: ShopperAgent | null]>(),
    onDidHover: new Emitter<[agent: ShopperAgent | null, at: ScreenPoint]>(),
    onDidFollow: new Emitter<[agent: ShopperAgent | null]>(),
    onDidPointAtStation: new Emitter<[station: { id: string; name: string }, at: ScreenPoint & { box: unknown }]>(),
    onDidPointAtThing: new Emitter<[info: unknown, at: ScreenPoint]>(),
    onDidPickStreetStore: new Emitter<[handle: string]>(),
    onDidPickThing: new Emitter<[info: unknown]>(),
    onDidChangeLevel: new Emitter<[level: 0 | 1]>(),
    /** The shop assistant was clicked while calling. */
    onDidClickCallingAssistant: new Emitter(),

    // ---- the shoppers' activity
    /** An activity reached the shop, shown or not (the assistant counts it into its day). */
    onDidReachShop: new Emitter<[event: ActivityEvent]>(),
    /** A shopper's activity was shown in the shop (the feed, the profile, carts, notifications, the news line). */
    onDidShowActivity: new Emitter<[event: ActivityEvent, agent: ShopperAgent]>(),
    // ---- the live feed
    /** The window's layout folds the feed away or opens it. */
    onDidFoldFeed: new Emitter<[collapsed: boolean]>(),
    // ---- pictures, carts and orders, notifications
    /** An event of the store's was replayed into the shop (its picture looked up, told to the small window). */
    onDidReplayEvent: new Emitter<[event: ActivityEvent]>(),
    /** The shop's products shown again (the daily summary's most wanted first). */
    onDidRankProducts: new Emitter(),
    /** An order reached the till: its milestones, stamps and season count follow. */
    onDidNoteOrder: new Emitter<[event: ActivityEvent]>(),
    // ---- milestones and stamps; seasons in the shop
    /** The daily summary's all-time totals, for the milestones. */
    onDidReportTotals: new Emitter<[totals: DailySummary['totals']]>(),
    onDidBuildLook: new Emitter(),
    // ---- daylight
    /** The store's hour for the daylight, or null when day and night are off. */
    onDidChangeStoreHour: new Emitter<[hour: number | null]>(),
    // ---- speed card and credits badge
    onDidChangeChecks: new Emitter(),
    // ---- the small window and the page-to-page events
    // ---- street and store switching
    onDidCountShoppers: new Emitter<[handle: string, visitors: number]>(),
    /** Opens the welcome screen in its add mode (the drawer's and the street's Connect a store). */
    onDidAskToAddStore: new Emitter(),
  };
}

export type PageEvents = ReturnType<typeof makePageEvents>;
export type PageEventName = keyof PageEvents;

/** Who fires a page event: the start-up (web/main) or the feature of that name. */
export type PageEventOwner = 'start-up' | 'stores' | 'selection-tips' | 'summary' | 'carts';

/** Each event's one owner. */
export const PAGE_EVENT_OWNERS = {
  onDidChangeSettings: 'start-up',
  onDidChangeStore: 'start-up',
  onDidSignIn: 'start-up',
  onDidSelect: 'start-up',
  onDidHover: 'start-up',
  onDidFollow: 'start-up',
  onDidPointAtStation: 'start-up',
  onDidPointAtThing: 'start-up',
  onDidPickStreetStore: 'start-up',
  onDidPickThing: 'start-up',
  onDidChangeLevel: 'start-up',
  onDidClickCallingAssistant: 'start-up',
  onDidReachShop: 'start-up',
  onDidShowActivity: 'start-up',
  onDidFoldFeed: 'selection-tips',
  onDidReplayEvent: 'start-up',
  onDidRankProducts: 'summary',
  onDidNoteOrder: 'carts',
  onDidReportTotals: 'summary',
  onDidBuildLook: 'start-up',
  onDidChangeStoreHour: 'start-up',
  onDidChangeChecks: 'start-up',
  onDidCountShoppers: 'start-up',
  onDidAskToAddStore: 'stores',
} as const satisfies Record<PageEventName, PageEventOwner>;

/** The one piece that fires an event. */
export function ownerOf(name: PageEventName): PageEventOwner {
  return PAGE_EVENT_OWNERS[name];
}

/** The events the piece `N` fires. */
export type OwnedBy<N extends string> = { [K in PageEventName]: N extends (typeof PAGE_EVENT_OWNERS)[K] ? K : never }[PageEventName];

type Args<E> = E extends Emitter<infer A> ? A : never;

/** What a feature sees of the page's events: every one to listen to, its own also to fire. */
export type PageView<N extends string> = {
  readonly [K in PageEventName]: K extends OwnedBy<N> ? PageEvents[K] : Listenable<Args<PageEvents[K]>>;
};

/** The view of `page` the feature `name` gets: the others' events lose their firing side. */
export function pageViewFor<N extends string>(page: PageEvents, name: N): PageView<N> {
  const view: Record<string, Listenable<unknown[]>> = {};
  for (const key of Object.keys(page) as PageEventName[]) {
    const event = page[key] as unknown as Emitter<unknown[]>;
    view[key] = ownerOf(key) === (name as string) ? event : { listen: (fn) => event.listen(fn) };
  }
  return view as unknown as PageView<N>;
}

/** How many listeners all page events hold. */
export function listeners(page: PageEvents): number {
  return Object.values(page).reduce((n, e) => n + e.size, 0);
}
