// The start-up's meeting points with the controller's pieces still to come:
// each is a named, optional hook that the piece fills when it arrives. The
// start-up calls them where they take part; a missing one does nothing.
import type { Account, ActivityEvent, FeedFilter, Settings } from '../data/types';
import type { ShopScene } from '../scene/shop-scene';
import type { ShopperAgent } from '../scene/shopper-agent';
import type { Controller } from './controller';

export interface WorldStatePatch {
  hour?: number;
  hidden?: boolean;
}

export interface LaterHooks {
  // the live feed
  feedAdd?(event: ActivityEvent, agent: ShopperAgent): void;
  feedTick?(): void;
  feedSetFilter?(filter: FeedFilter): void;
  feedRelabel?(): void;
  // the visitor profile
  profileUpdate?(agent: ShopperAgent): void;
  profileTick?(): void;
  /** A selected shopper's profile shown again (details hidden or shown). */
  profileRefresh?(): void;
  // the assistant and its jobs
  assistantNote?(event: ActivityEvent, agent: ShopperAgent): void;
  refreshJobs?(): void;
  openFirstJob?(): void;
  // pictures, carts and orders, notifications
  lookUpPicture?(event: ActivityEvent): void;
  noteCartsAndOrders?(event: ActivityEvent): void;
  notifyActivity?(event: ActivityEvent): void;
  askNotifications?(): void;
  // milestones and stamps
  milestones?(c: Controller): void;
  // seasons in the shop
  seasonProgress?(c: Controller): void;
  seasonState?(c: Controller): void;
  seasonPieces?(c: Controller): void;
  placePartnerPieces?(c: Controller): void;
  // world state, daylight
  setWorldState?(patch: WorldStatePatch): void;
  setDaylight?(scene: ShopScene, hour: number | null): void;
  // tooltips
  floatTips?(): void;
  placeTips?(): void;
  // speed card and credits badge
  refreshSpeedCard?(): void;
  refreshCredits?(): void;
  // the small window and the page-to-page events
  startMini?(c: Controller): void;
  miniNewsTick?(): void;
  miniNewsRender?(): void;
  emitEvent?(event: ActivityEvent): void;
  // selection, tips, layout, inspect and station cards
  onSelect?(agent: ShopperAgent | null): void;
  onHover?(agent: ShopperAgent | null, at: { x: number; y: number }): void;
  onFollow?(agent: ShopperAgent | null): void;
  onStation?(station: { id: string; name: string }, at: { x: number; y: number; box: unknown }): void;
  layout?(settings: Settings): void;
  inspectCards?(c: Controller): void;
  onThingShow?(info: unknown, at: { x: number; y: number }): void;
  onThingHide?(): void;
  // street and store switching
  onStreetPick?(handle: string): void;
  streetCount?(handle: string, visitors: number): void;
  refreshStoresDrawer?(): void;
  redrawStreet?(): void;
  // the arrange bar and floors
  onPicked?(info: unknown): void;
  onLevel?(level: 0 | 1): void;
  // panels and the rest of the main window
  wirePanels?(c: Controller): void;
  // the welcome screen
  welcome?(account: Account): void;
}

/** The page's hooks; each piece sets its own entries before the start-up runs. */
export const hooks: LaterHooks = {};
