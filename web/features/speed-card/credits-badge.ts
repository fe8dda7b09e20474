// The credits badge in the header (credits left, a meter, the reset date)
// and, in the small window, the credits number alone.
import { formatCount, setText } from '../../ui/text';
import type { DisplayPorts } from '../watch-state';

export interface CreditsBadgePorts extends DisplayPorts {
  mini: boolean;
  /** Writes a counter's text (the counters' rise on change). */
  showCount(id: string, text: string): void;
  /** After the badge in the main window: the speed card and the panels that show credits. */
  after(): void;
}

const RESET_DATE = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });

export function creditsBadge(ports: CreditsBadgePorts): { refresh(): void } {
  const { doc, watching: w } = ports;
  const byId = (id: string) => doc.getElementById(id);

  function refresh(): void {
    const reported = w.creditsKnown;
    if (!ports.mini) ports.emit?.('pevex-credits', reported ? w.knownCredits : null);
    const low = reported && w.knownCredits > 0 && w.knownCredits <= ports.settings.get().lowCredits;
    const out = reported && w.knownCredits <= 0;
    const count = reported ? formatCount(w.knownCredits) : '–';
    ports.showCount('c-left', count);
    ports.showCount('m-credits', count);
    if (ports.mini) return;

    const badge = byId('credits');
    if (badge) {
      badge.classList.toggle('low', low);
      badge.classList.toggle('out', out);
      badge.setAttribute(
        'data-tip',
        !reported
          ? 'Orvane reports your credits with the next check'
          : out
            ? 'Out of credits: watching is paused'
            : `Credits last ${w.creditsLastText(ports.settings.get().rateOpen)} at this speed`,
      );
    }
    setText(byId('c-word'), out ? 'credits left' : low ? 'running low' : 'credits');
    const balance = ports.balance();
    const total = balance.allowance + balance.extra;
    const share = reported && total > 0 ? Math.min(100, (Math.max(0, w.knownCredits) / total) * 100) : 0;
    byId('c-meter')?.style.setProperty('--p', `${share}%`);
    // the reset day is a calendar date (00:00 UTC of it): shown as that date in every zone
    setText(byId('c-reset'), reported && balance.resetsOn ? `Resets ${RESET_DATE.format(balance.resetsOn)}` : '');
    ports.after();
  }

  return { refresh };
}
