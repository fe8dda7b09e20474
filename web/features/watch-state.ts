// What the speed card and the credits badge read of the checks on the store.
import type { Balance, Settings } from '../data/types';
import type { WatchingView } from './contract';

export type WatchState = 'live' | 'paused' | 'out';

/** The polling state as the two displays read it. */
export type WatchingPort = WatchingView;

export interface DisplayPorts {
  doc: Document;
  watching: WatchingPort;
  settings: { get(): Settings };
  balance(): Balance;
  /** Emits a page-to-page event through the shell; null outside the shell. */
  emit: ((name: string, payload: unknown) => void) | null;
}

/** Out when the credits are reported and gone; paused by the user or a hold; else live. */
export function watchStateOf(w: WatchingPort): WatchState {
  if (w.creditsKnown && w.knownCredits <= 0) return 'out';
  return w.pausedByUser || w.held ? 'paused' : 'live';
}
