// The speed card in the rail: the rate slider, what the rate costs, how long
// the credits last, the watching status and the pause button.
import { checksPerHour } from '../../data/credits';
import { formatEvery, SPEED_STEPS, SPEED_TEXTS, STEP_OPEN_DEFAULT } from '../../data/vocabulary';
import { iconMarkup } from '../../ui/icons';
import { formatCount } from '../../ui/text';
import { watchStateOf, type DisplayPorts, type WatchState } from '../watch-state';
import { setMarkup } from '../../base/markup';

const STATUS_TEXT: Readonly<Record<WatchState, string>> = { out: 'Out of credits', paused: 'Paused', live: 'Live' };

export interface SpeedCard {
  /** The last drawn status (starts live). */
  readonly watchState: WatchState;
  refresh(): void;
}

export function speedCard(ports: DisplayPorts): SpeedCard {
  const { doc, watching: w } = ports;
  const byId = (id: string) => doc.getElementById(id);
  let watchState: WatchState = 'live';
  // the pause button's look is rewritten only when it changes
  let shownResume: boolean | null = null;

  function refresh(): void {
    const stored = ports.settings.get().rateOpen;
    const index = Number.isInteger(stored) && stored >= 0 && stored < SPEED_STEPS.length ? stored : STEP_OPEN_DEFAULT;
    const step = SPEED_STEPS[index];
    const every = formatEvery(step);

    const rate = byId('rate') as HTMLInputElement | null;
    if (rate) {
      rate.max = String(SPEED_STEPS.length - 1);
      rate.value = String(index);
      rate.style.setProperty('--f', String(index / (SPEED_STEPS.length - 1)));
      rate.setAttribute('aria-valuetext', every);
    }

    const reported = w.creditsKnown;
    const hasCredits = !reported || w.knownCredits > 0;
    const cost = byId('rate-cost');
    if (cost) {
      const n = checksPerHour(step);
      cost.textContent = hasCredits ? `${formatCount(n)} ${n === 1 ? 'credit' : 'credits'} an hour` : '';
      cost.setAttribute('data-tip', `${SPEED_TEXTS[index]} Each check is one credit.`);
    }
    const hint = byId('rate-hint');
    if (hint) {
      hint.textContent =
        w.waitingText ??
        (!reported
          ? `Checks ${every}`
          : hasCredits
            ? `Checks ${every} · lasts ${w.creditsLastText(index)}`
            : 'Watching starts again when you have credits');
    }

    watchState = watchStateOf(w);
    ports.emit?.('pevex-status', watchState);
    const status = byId('status');
    status?.setAttribute('data-state', watchState);
    const statusText = byId('status-text');
    if (statusText) statusText.textContent = watchState === 'live' && w.waitingText ? 'Waiting' : STATUS_TEXT[watchState];

    const pause = byId('pause') as HTMLButtonElement | null;
    if (!pause) return;
    const resume = watchState !== 'live';
    if (resume !== shownResume) {
      shownResume = resume;
      setMarkup(pause, iconMarkup(resume ? 'play' : 'pause', 14));
      pause.setAttribute('aria-pressed', resume ? 'true' : 'false');
      pause.setAttribute('aria-label', resume ? 'Resume' : 'Pause');
      pause.setAttribute('data-tip', resume ? 'Resume watching the store' : 'Pause watching. Nothing is spent while paused.');
    }
    // follows the credits on every drawing, so the button works again once they return
    pause.disabled = !hasCredits;
  }

  return {
    get watchState() {
      return watchState;
    },
    refresh,
  };
}
