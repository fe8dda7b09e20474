// The controller's handles as its helpers see them, kept apart from the
// start-up that makes them so the helpers need not import the start-up.
import type { OrvaneAccount } from '../data/account';
import type { Assistant } from '../data/assistant';
import type { OwnedPieces, StampsWallet, StoreTypes } from '../data/stamps';
import type { Account, ActivityEvent, StoreRecord } from '../data/types';
import type { PageEvents } from '../features/page-events';
import type { PageRequestDesk } from '../features/page-requests';
import type { ShopScene } from '../scene/shop-scene';
import type { NoticeControl } from '../ui/notice';
import type { OpenPanels } from '../ui/open-panels';
import type { SessionCounts } from './counters';
import type { ActivitySource, Watching } from './polling';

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
  /** The shoppers count last stored as this store's street count. */
  streetCount: number;
  refreshCounters(): void;
  ingestEvent(event: ActivityEvent): void;
  applyDaylight(): void;
  /** Reloads the page (a store change, a disconnect, the end of the welcome flow). */
  reload(): void;
  /** The page's events, which the features listen to. */
  page: PageEvents;
  /** The page's requests, each answered by its one piece. */
  requests: PageRequestDesk;
  /** Gives back the features, timers, subscriptions and the scene (tests; the app's page lives as long as its window). */
  dispose(): void;
}
