// The main window's side of the page-to-page events: every replayed event
// sent on to the small window, and the status and credits told again every
// few seconds so a small window just opened or reloaded catches up.
import { DisposableStore } from '../../base/lifecycle';
import { shellEmitter } from '../../data/shell';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { watchStateOf } from '../watch-state';

/** How often the status and the credits are told to the small window again. */
export const MINI_REPEAT_MS = 5000;

export function installRelay(context: FeatureContext): DisposableStore {
  const own = new DisposableStore();
  const emit = shellEmitter();
  if (!emit) return own;
  const { page, watching } = context;
  own.add(page.onDidReplayEvent.listen((e) => emit('pevex-event', e)));
  own.add(context.schedule.every(MINI_REPEAT_MS, () => {
    if (!watching) return;
    emit('pevex-status', watchStateOf(watching));
    emit('pevex-credits', watching.creditsKnown ? watching.knownCredits : null);
  }));
  return own;
}

export const relayFeature: Feature = {
  name: 'relay',
  windows: MAIN_WINDOW,
  install: (context) => installRelay(context),
};
