// The card over the stage while a shop is built: the store's name and a
// progress bar. A rebuild shows it only after 250 ms, so quick ones never
// flash it; each build takes a turn and only the latest turn's end hides it.
// A card whose build has ended goes whatever begins next, so it never stands
// over the shop it opened; a card still up when a newer build takes it over
// keeps its bar where it stood, so the bar never runs back under the eye.
// The drawn frames move a fade-out on, as the timers of a page whose frames
// take seconds come seconds late.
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
  /** The current turn's progress. */
  k = 0;
  /** What the bar shows: never less than a card still up showed before. */
  drawnK = 0;
  /** The turn whose fade-out has begun (0: none). */
  ending = 0;
  /** The turn whose card shows once the ended card before it has gone (0: none). */
  showNext = 0;
  /** When the bar filled and when the fade began, by the page clock. */
  fullSince = 0;
  fadeSince = 0;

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

  /** A card up for a build that has not ended yet. */
  private get up(): boolean {
    return this.shown && this.ending === 0;
  }

  begin(store: string, atOnce: boolean): number {
    this.turn += 1;
    const takesOver = this.up;
    this.k = 0;
    // a card still up for an overtaken build stays, its bar where it was
    if (!takesOver && !this.fadingOut) this.drawnK = 0;
    this.set(0);
    const label = `Opening ${store}`;
    this.name.textContent = label;
    this.el.setAttribute('aria-label', label);
    this.cancelShow();
    if (takesOver) return this.turn;
    if (atOnce) this.show(true);
    else {
      const turn = this.turn;
      this.timer = seams().schedule.after(VEIL_DELAY_MS, () => {
        if (turn === this.turn) this.show();
      });
    }
    return this.turn;
  }

  /** An ended build's card on its way out. */
  private get fadingOut(): boolean {
    return this.ending !== 0 && !this.el.hidden;
  }

  /** A frame reached the stage: a fade-out begun is moved on by the clock. */
  drawn(): void {
    const turn = this.ending;
    if (turn === 0) return;
    const now = seams().clock.perf();
    if (this.shown && now - this.fullSince >= FULL_BAR_MS) this.fade(turn);
    else if (!this.shown && now - this.fadeSince >= FADE_OUT_MS) this.hideFaded(turn);
  }

  /** Progress of the current turn; the bar never moves back within a turn. */
  step(k: number): void {
    if (k > this.k) this.set(k);
  }

  set(k: number): void {
    this.k = k;
    if (this.fadingOut) return; // the ended build's card keeps its full bar
    this.drawnK = Math.max(this.drawnK, k);
    const shownK = k >= 1 ? 1 : this.drawnK;
    const scale = Math.min(1, Math.max(MIN_SCALE, shownK));
    this.fill.style.transform = `scaleX(${scale})`;
    this.el.setAttribute('aria-valuenow', String(Math.round(shownK * 100)));
  }

  /**
   * Shows the card. A rebuild's card fades in: the class goes on a frame later,
   * so the fade runs from transparent. The first build's stands at once, in
   * place of the same card that the window's opening picture showed.
   */
  show(atOnce = false): void {
    this.timer = null;
    // an ended build's card fades out first; the new one comes in after it
    if (this.fadingOut) {
      this.showNext = this.turn;
      return;
    }
    this.shown = true;
    this.ending = 0;
    this.drawnK = 0;
    this.set(this.k);
    this.el.hidden = false;
    if (atOnce) {
      this.el.classList.add('on');
      return;
    }
    const turn = this.turn;
    seams().schedule.frame(() => {
      if (this.shown && this.ending === 0 && turn === this.turn) this.el.classList.add('on');
    });
  }

  end(turn: number): void {
    if (turn !== this.turn) return;
    this.cancelShow();
    if (!this.up) return;
    this.set(1);
    this.ending = turn;
    this.fullSince = seams().clock.perf();
    seams().schedule.after(FULL_BAR_MS, () => this.fade(turn));
  }

  /** The ended turn's card still on its way out (no newer card shown since). */
  private fading(turn: number): boolean {
    return this.ending === turn;
  }

  private fade(turn: number): void {
    if (!this.fading(turn) || !this.shown) return;
    this.el.classList.remove('on');
    this.shown = false;
    this.fadeSince = seams().clock.perf();
    seams().schedule.after(FADE_OUT_MS, () => this.hideFaded(turn));
  }

  private hideFaded(turn: number): void {
    if (!this.fading(turn) || this.shown) return;
    this.el.hidden = true;
    this.ending = 0;
    const next = this.showNext;
    this.showNext = 0;
    if (next === this.turn) this.show();
  }

  private cancelShow(): void {
    this.timer?.dispose();
    this.timer = null;
    this.showNext = 0;
  }
}
