// The stamps count in the top bar and the toast under it: earned entries that
// arrive close together (350 ms) show as one toast with their sum; the count
// climbs to a new balance over 700 ms.
import { html, setMarkup } from '../../base/markup';
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { seams } from '../../data/seams';
import { formatStamps, STAMP_REWARDS, type StampEntry } from '../../data/stamps';
import { stampMark } from '../../ui/icons';
import { formatCount } from '../../ui/text';

export const TOAST_BATCH_MS = 350;
export const TOAST_SHOW_MS = 4200;
export const COUNT_UP_MS = 700;
const COUNT_STEP_MS = 40;

/** The toast's words for a batch of earned entries. */
export function toastLabel(batch: readonly StampEntry[]): string {
  const first = batch[0];
  let label = STAMP_REWARDS[first.kind].label;
  if (first.kind === 'trophy' && first.detail) label = `New trophy: ${first.detail}`;
  else if (first.kind === 'season_piece' && first.detail) label = `New for the season: ${first.detail}`;
  return batch.length > 1 ? `${label} and ${batch.length - 1} more` : label;
}

export interface StampsDisplay extends Disposable {
  showToast(entry: StampEntry): void;
  refreshCount(): void;
}

/** The right-hand sheets a toast keeps clear of. */
const RIGHT_SHEETS = ['accessories', 'jobs', 'stores'];

export function stampsDisplay(doc: Document, schedule: Scheduler, balance: () => number): StampsDisplay {
  const own = new DisposableStore();
  const batchTimer = own.add(new Holder<Disposable>());
  const hideTimer = own.add(new Holder<Disposable>());
  const countTimer = own.add(new Holder<Disposable>());
  let batch: StampEntry[] = [];
  let shown: number | null = null;

  const placeToast = (toast: HTMLElement) => {
    const width = doc.defaultView?.innerWidth ?? 0;
    const badge = doc.getElementById('stamps');
    let right = 12;
    if (badge) right = Math.max(right, width - badge.getBoundingClientRect().right);
    for (const id of RIGHT_SHEETS) {
      const sheet = doc.getElementById(id);
      if (sheet?.classList.contains('open')) right = Math.max(right, width - sheet.getBoundingClientRect().left + 8);
    }
    toast.style.right = `${Math.round(right)}px`;
  };

  const flush = () => {
    const entries = batch;
    batch = [];
    const toast = doc.getElementById('stamp-toast');
    if (!toast || entries.length === 0) return;
    const total = entries.reduce((n, e) => n + e.stamps, 0);
    setMarkup(toast, html`${stampMark()}<span><b>+${formatStamps(total)}</b><small>${toastLabel(entries)}</small></span>`);
    toast.hidden = false;
    if (!seams().reducedMotion()) {
      toast.animate?.([{ transform: 'translateY(-8px)', opacity: 0 }, { transform: 'none', opacity: 1 }],
        { duration: 260, easing: 'cubic-bezier(.2,.8,.2,1)' });
      doc.getElementById('stamps')?.animate?.([{ transform: 'scale(1)' }, { transform: 'scale(1.07)' }, { transform: 'scale(1)' }],
        { duration: 420, easing: 'ease-out' });
    }
    placeToast(toast);
    hideTimer.value = schedule.after(TOAST_SHOW_MS, () => {
      toast.hidden = true;
    });
  };

  return {
    showToast(entry) {
      batch.push(entry);
      batchTimer.value = schedule.after(TOAST_BATCH_MS, flush);
    },
    refreshCount() {
      const el = doc.getElementById('st-left');
      if (!el) return;
      // the badge's name holds the count it shows, so it can be called by what is seen
      const show = (n: number): void => {
        el.textContent = formatCount(n);
        el.closest('button')?.setAttribute('aria-label', `Stamps ${el.textContent}`);
      };
      countTimer.clear();
      const to = balance();
      const from = shown;
      shown = to;
      if (from === null || to <= from || seams().reducedMotion()) {
        show(to);
        return;
      }
      const start = seams().clock.perf();
      countTimer.value = schedule.every(COUNT_STEP_MS, () => {
        const p = Math.min(1, (seams().clock.perf() - start) / COUNT_UP_MS);
        show(Math.round(from + (to - from) * (1 - (1 - p) ** 3)));
        if (p >= 1) countTimer.clear();
      });
    },
    dispose: () => own.dispose(),
  };
}
