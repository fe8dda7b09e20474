// The card over the stage while a shop is built: the store's name and a
// progress bar. A rebuild shows it only after 250 ms, so quick ones never
// flash it; each build takes a turn and only the latest turn's end hides it.
// The card never stands over a shop being drawn: the scene says when its
// stage stops drawing for a build, as a slow machine's frames can come
// further apart than the delay and a busy stage would look idle; and the
// drawn frames move its fade-out on, as the timers of a page whose frames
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
  k = 0;
  /** Since when the stage has not drawn (a build holds it), or null while it draws. */
  stoppedAt: number | null = -Infinity;
  /** The current turn's card is to show once the stage has not drawn for the delay. */
  wanted = false;
  /** When the current turn began. */
  began = 0;
  /** The turn whose fade-out has begun. */
  ending = 0;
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

  begin(store: string, atOnce: boolean): number {
    this.turn += 1;
    this.k = 0;
    this.set(0);
    const label = `Opening ${store}`;
    this.name.textContent = label;
    this.el.setAttribute('aria-label', label);
    this.cancelShow();
    this.began = seams().clock.perf();
    if (atOnce) this.show(true);
    else {
      this.wanted = true;
      this.showLater();
    }
    return this.turn;
  }

  /**
   * A frame of a shop reached the stage: a shown card goes as at its turn's
   * end, and a rebuild's card waits until the stage stops drawing again.
   */
  drawn(): void {
    this.stoppedAt = null;
    this.timer?.dispose();
    this.timer = null;
    this.fadeOut(this.turn);
    this.fadeByClock();
  }

  /** The stage stopped drawing: a build holds it while it makes its shop. */
  stopped(): void {
    if (this.stoppedAt !== null) return;
    this.stoppedAt = seams().clock.perf();
    if (this.wanted) this.showLater();
  }

  /** The wanted card shows once the turn and the stage's stop have both lasted the delay. */
  private showLater(): void {
    this.timer?.dispose();
    this.timer = null;
    if (this.stoppedAt === null) return;
    const due = Math.max(this.began, this.stoppedAt) + VEIL_DELAY_MS;
    this.timer = seams().schedule.after(Math.max(0, due - seams().clock.perf()), () => this.show());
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

  /**
   * Shows the card. A rebuild's card fades in: the class goes on a frame later,
   * so the fade runs from transparent. The first build's stands at once, in
   * place of the same card that the window's opening picture showed.
   */
  show(atOnce = false): void {
    this.timer = null;
    this.wanted = false;
    this.shown = true;
    this.ending = 0;
    this.el.hidden = false;
    if (atOnce) {
      this.el.classList.add('on');
      return;
    }
    // a frame drawn before the fade-in began has already sent the card away
    seams().schedule.frame(() => {
      if (this.shown && this.ending === 0) this.el.classList.add('on');
    });
  }

  end(turn: number): void {
    if (turn !== this.turn) return;
    this.cancelShow();
    this.fadeOut(turn);
  }

  /** The full bar's moment, the fade, then hidden; a newer turn or a new show stops it. */
  private fadeOut(turn: number): void {
    if (!this.shown || this.ending === turn) return;
    this.ending = turn;
    this.fullSince = seams().clock.perf();
    this.set(1);
    seams().schedule.after(FULL_BAR_MS, () => this.fade(turn));
  }

  private fading(turn: number): boolean {
    return turn === this.turn && this.ending === turn;
  }

  private fade(turn: number): void {
    if (!this.fading(turn) || !this.shown) return;
    this.el.classList.remove('on');
    this.shown = false;
    this.fadeSince = seams().clock.perf();
    seams().schedule.after(FADE_OUT_MS, () => this.hideFaded(turn));
  }

  private hideFaded(turn: number): void {
    if (this.fading(turn) && !this.shown) this.el.hidden = true;
  }

  /**
   * Each drawn frame moves a begun fade-out on by the clock: while a slow
   * machine's frames take seconds the page's timers come that late too.
   */
  private fadeByClock(): void {
    const turn = this.turn;
    if (!this.fading(turn)) return;
    const now = seams().clock.perf();
    if (this.shown && now - this.fullSince >= FULL_BAR_MS) this.fade(turn);
    else if (!this.shown && now - this.fadeSince >= FADE_OUT_MS) this.hideFaded(turn);
  }

  private cancelShow(): void {
    this.wanted = false;
    this.timer?.dispose();
    this.timer = null;
  }
}
