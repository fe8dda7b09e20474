// How a piece of the page joins it: a feature installs itself into a context
// of narrow ports and answers a disposable that takes back everything it
// made or registered, with the start-up's one-shot steps it takes part in.
// The start-up installs the features of `web/main/features.ts` in that order,
// each only in the windows it names, then runs the steps in `START_STEPS` order.
import type { Disposable } from '../base/lifecycle';
import type { Scheduler } from '../base/scheduler';
import type { OwnedPieces, StampsWallet } from '../data/stamps';
import type { SeasonProgress } from '../data/season-progress';
import type { Assistant } from '../data/assistant';
import type { Account, Settings, StoreRecord } from '../data/types';
import type { ShopScene } from '../scene/shop-scene';
import type { NoticeControl } from '../ui/notice';
import type { OpenPanels } from '../ui/open-panels';
import type { PageView } from './page-events';
import type { RequestsView } from './page-requests';

export type WindowKind = 'main' | 'mini';

/** What features may read and change of the scene: its phases and the parts its steps work on. */
export type SceneView = Pick<
  ShopScene,
  | 'phases' | 'world' | 'events' | 'people' | 'staff' | 'maxPeople' | 'ready' | 'waiting' | 'now' | 'street' | 'level'
  | 'view' | 'wide' | 'fit' | 'build' | 'rest' | 'wake' | 'staffHints'
  | 'selected' | 'shop' | 'coins' | 'camera' | 'host' | 'bubbles' | 'scene' | 'assets' | 'look' | 'built' | 'quality' | 'person'
  | 'sky' | 'sun' | 'shade' | 'plan'
  | 'following' | 'alone' | 'controls' | 'raycaster' | 'renderer' | 'ring' | 'birds' | 'signBody' | 'draw'
>;

/** What the displays read of the checks on the store (`Watching` in web/main/polling.ts). */
export interface WatchingView {
  readonly knownCredits: number;
  readonly creditsKnown: boolean;
  readonly pausedByUser: boolean;
  readonly held: boolean;
  readonly waitingText: string | null;
  creditsLastText(rate: number): string;
  /** Takes up the account's balance after a metered call outside the checks. */
  syncCredits?(): void;
  /** Runs `cb` whenever the credits change or are reported; answers the unsubscribe. */
  subscribe(cb: () => void): () => void;
}

/** What the small window takes from the start-up: the main window's credits, the counters, the reload. */
export interface SmallWindowPort {
  /** The main window's report of the credits (null: not reported); what shows them draws again. */
  takeCredits(count: number | null): void;
  refreshCounters(): void;
  /** Reloads the page (the stored active store changed). */
  reload(): void;
}

/** What the main window's pieces share of the start-up: the assistant's store, the station counts. */
export interface MainWindowPort {
  /** The assistant's findings store of the store in use (null: no store). */
  readonly assistant: Assistant | null;
  /** How often each activity happened since the page opened. */
  readonly stationCounts: ReadonlyMap<string, number>;
  /** The decorations the store owns. */
  readonly ownedPieces?: OwnedPieces;
  /** How the seasons are going for the store (null: no store). */
  readonly seasons?: SeasonProgress | null;
  /** Reloads the page (a store switched or disconnected). */
  readonly reload?: () => void;
}

export interface SettingsPort {
  get(): Settings;
  set(patch: Partial<Settings>): void;
}

/** The name a feature goes by in the types when it fires no page event of its own. */
export type ListenerOnly = '(listens only)';

/** What a feature `N` works with; `N` names it, so it fires only the page events it owns. */
export interface FeatureContext<N extends string = ListenerOnly> {
  /** The window this page runs in. */
  readonly window: WindowKind;
  /** The page's events (see page-events.ts): every one to listen to, the feature's own to fire. */
  readonly page: PageView<N>;
  /** The page's requests (see page-requests.ts): every one to ask, the feature's own to serve. */
  readonly requests: RequestsView<N>;
  /** The scene's phases and what its steps work on. */
  readonly scene: SceneView;
  readonly settings: SettingsPort;
  readonly account: Account;
  /** The store the page started on (null: none connected). */
  readonly store: StoreRecord | null;
  /** Timers and frames; whatever a feature starts it gives back through its disposable. */
  readonly schedule: Scheduler;
  /** The checks on the store (null where nothing checks, as on a dev page). */
  readonly watching: WatchingView | null;
  /** The small window's own needs (null in the main window and where nothing starts the page). */
  readonly smallWindow: SmallWindowPort | null;
  /** The main window's one notice dialog (null in the small window and where none is on the page). */
  readonly notices: NoticeControl | null;
  /** The active store's stamps wallet (null without a store and in the small window). */
  readonly stamps: StampsWallet | null;
  /** The main window's side panels (`PANELS` in open-panels.ts): a panel joins its slot; in the small window no panel joins. */
  readonly panels: OpenPanels;
  /** The main window's shared handles (missing or null elsewhere). */
  readonly mainWindow?: MainWindowPort | null;
}

/**
 * The start-up's one-shot steps after the install, in the order the start runs
 * them (a step a window or a store does not need is left out, never moved):
 * the tooltips, the season state, the milestones, the inspect cards; then in
 * the small window its own start; in the main window the panels' buttons, the
 * welcome screen, the rewards due at start (with a wallet and a store) and the
 * notification permission.
 */
export const START_STEPS = [
  'floatTips', 'placeTips', 'seasonState', 'milestones', 'inspectCards', 'startMini',
  'wirePanels', 'welcome', 'startRewards', 'askNotifications',
] as const;

export type StartStep = (typeof START_STEPS)[number];

/** The steps a feature takes part in, each run once at its point of the start. */
export type StartSteps = { readonly [K in StartStep]?: () => void };

/** What an install answers: everything it made to give back, and its start-up steps. */
export type Installed = Disposable & StartSteps;

/** A page piece; `N` names a piece that fires page events of its own (see PAGE_EVENT_OWNERS). */
export interface Feature<N extends string = ListenerOnly> {
  readonly name: N extends ListenerOnly ? string : N;
  /** The windows it runs in. */
  readonly windows: readonly WindowKind[];
  install(context: FeatureContext<N>): Installed;
}

/**
 * The context the start-up holds (and a test standing in for it): every page
 * event's firing side and every request to serve; it hands each feature the view of its own name.
 */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type StartUpContext = FeatureContext<any>;

/** Any feature, as the start-up's list holds them. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type AnyFeature = Feature<any>;

export const BOTH_WINDOWS: readonly WindowKind[] = Object.freeze(['main', 'mini']);
export const MAIN_WINDOW: readonly WindowKind[] = Object.freeze(['main']);
export const MINI_WINDOW: readonly WindowKind[] = Object.freeze(['mini']);
