// The card over the stage while a shop is built: the store's name and a
// progress bar. A rebuild shows it only after 250 ms, so quick ones never
// flash it; each build takes a turn and only the latest turn's end hides it.
import type { Disposable } from '../base/lifecycle';
import { seams } from '../data/seams';

/** A rebuild shows the card only once it has taken this long. */
export const VEIL_DELAY_MS = 250;
/** The full bar stays this long before the fade-out starts. */
const FULL_BAR_MS = 180;
/** The fade-out's length; the veil is hidden after it. */
const FADE_OUT_MS = 320;
const MIN_SCALE = 0.04;

export class LoadingVeil {
  readonly el: HTMLDivElement;
  readonly fill: HTMLElement;
  readonly name: HTMLElement;
  turn = 0;
  timer: Disposable | null = null;
  shown = false;
  k = 0;

  constructor(host: HTMLElement) {
    const doc = host.ownerDocument;
    this.el = doc.createElement('div');
    this.el.className = 'loading-veil';
    this.el.hidden = true;
    this.el.setAttribute('role', 'progressbar');
    this.el.setAttribute('aria-valuemin', '0');
    this.el.setAttribute('aria-valuemax', '100');
    const card = doc.createElement('div');
    card.className = 'loading-card';
    this.name = doc.createElement('span');
    this.name.className = 'loading-name';
    const track = doc.createElement('span');
    track.className = 'loading-track';
    this.fill = doc.createElement('i');
    track.append(this.fill);
    card.append(this.name, track);
    this.el.append(card);
    host.append(this.el);
  }

  begin(store: string, atOnce: boolean): number {
    this.turn += 1;
    this.k = 0;
    this.set(0);
    const label = `Opening ${store}`;
    this.name.textContent = label;
    this.el.setAttribute('aria-label', label);
    this.cancelShow();
    if (atOnce) this.show();
    else this.timer = seams().schedule.after(VEIL_DELAY_MS, () => this.show());
    return this.turn;
  }

  /** Progress of the current turn; the bar never moves back within a turn. */
  step(k: number): void {
    if (k > this.k) this.set(k);
  }

  set(k: number): void {
    this.k = k;
    const scale = Math.min(1, Math.max(MIN_SCALE, k));
    this.fill.style.transform = `scaleX(${scale})`;
    this.el.setAttribute('aria-valuenow', String(Math.round(k * 100)));
  }

  show(): void {
    this.timer = null;
    this.shown = true;
    this.el.hidden = false;
    // the class goes on a frame later so the fade-in runs from transparent
    seams().schedule.frame(() => {
      if (this.shown) this.el.classList.add('on');
    });
  }

  end(turn: number): void {
    if (turn !== this.turn) return;
    this.cancelShow();
    if (!this.shown) return;
    this.set(1);
    const later = seams().schedule;
    later.after(FULL_BAR_MS, () => {
      if (turn !== this.turn) return;
      this.el.classList.remove('on');
      this.shown = false;
      later.after(FADE_OUT_MS, () => {
        if (turn === this.turn) this.el.hidden = true;
      });
    });
  }

  private cancelShow(): void {
    this.timer?.dispose();
    this.timer = null;
  }
}
