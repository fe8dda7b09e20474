// The page's requests: work one piece does when any other asks for it (a new
// layout, the settings at a tab, a job opened). Unlike an event, a request has
// exactly one piece that answers it, named here once; any piece may ask. The
// answering piece serves it while installed; asked before that, or in a window
// where that piece does not run, a request does nothing.
import { toDisposable, type Disposable } from '../base/lifecycle';
import type { WorldStatePatch } from '../boards/world-state';

export interface PageRequests {
  /** The window's layout worked out again (a panel opened or closed, the feed folded, the window resized). */
  layOutWindow(): void;
  /** Opens the settings dialog, at the tab of that id when one is given (e.g. "set-stamps"). */
  openSettings(tab: string | null): void;
  /** A change to the boards' world state (an empty patch wakes them). */
  setWorldState(patch: WorldStatePatch): void;
  /** The feed's rows labelled again (details hidden or shown, a name learnt). */
  relabelFeed(): void;
  /** Opens the job of that finding in the jobs drawer. */
  openJob(findingId: string): void;
  /** Hides the card of the thing pointed at in the shop. */
  hideThingTip(): void;
  /** The shop sheet, when open, shows the stamps and the pieces again. */
  refreshShopSheet(): void;
  /** The street's houses drawn again. */
  redrawStreet(): void;
}

export type PageRequestName = keyof PageRequests;

/** Who answers a request: the start-up (web/main) or the feature of that name. */
export type PageRequestOwner = 'start-up' | 'selection-tips' | 'settings' | 'world' | 'feed' | 'jobs' | 'tips' | 'shop' | 'stores';

/** Each request's one answering piece. */
export const PAGE_REQUEST_OWNERS = {
  layOutWindow: 'selection-tips',
  openSettings: 'settings',
  setWorldState: 'world',
  relabelFeed: 'feed',
  openJob: 'jobs',
  hideThingTip: 'tips',
  refreshShopSheet: 'shop',
  redrawStreet: 'stores',
} as const satisfies Record<PageRequestName, PageRequestOwner>;

/** The requests the piece `N` answers. */
export type ServedBy<N extends string> = {
  [K in PageRequestName]: N extends (typeof PAGE_REQUEST_OWNERS)[K] ? K : never;
}[PageRequestName];

type Serve<Names extends PageRequestName> = <K extends Names>(name: K, answer: PageRequests[K]) => Disposable;

/** What a piece `N` sees of the requests: every one to ask, its own also to serve. */
export type RequestsView<N extends string> = PageRequests & { serve: Serve<ServedBy<N>> };

/** The start-up's side: every request to ask and to serve (a test may wrap a request to watch it). */
export type PageRequestDesk = PageRequests & { serve: Serve<PageRequestName> };

export function makePageRequests(): PageRequestDesk {
  const answers = new Map<PageRequestName, (...args: never[]) => void>();
  const desk = {
    serve(name: PageRequestName, answer: (...args: never[]) => void): Disposable {
      if (answers.has(name)) throw new Error(`the request ${name} is answered already`);
      answers.set(name, answer);
      return toDisposable(() => {
        if (answers.get(name) === answer) answers.delete(name);
      });
    },
  } as Record<string, unknown>;
  for (const name of Object.keys(PAGE_REQUEST_OWNERS) as PageRequestName[]) {
    desk[name] = (...args: never[]) => answers.get(name)?.(...args);
  }
  return desk as unknown as PageRequestDesk;
}

/** The view of `desk` the piece `name` gets: asking goes through the desk, serving only what `name` answers. */
export function requestsViewFor<N extends string>(desk: PageRequestDesk, name: N): RequestsView<N> {
  const view = {
    serve(request: PageRequestName, answer: never): Disposable {
      if (PAGE_REQUEST_OWNERS[request] !== (name as string)) throw new Error(`${name} does not answer the request ${request}`);
      return desk.serve(request, answer);
    },
  } as Record<string, unknown>;
  // each ask reads the desk's request at the time, so a wrapped request sees every piece's asks
  for (const request of Object.keys(PAGE_REQUEST_OWNERS) as PageRequestName[]) {
    view[request] = (...args: never[]) => (desk[request] as (...a: never[]) => void)(...args);
  }
  return view as unknown as RequestsView<N>;
}
