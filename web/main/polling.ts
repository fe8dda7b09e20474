// The main window's checks on the store: when the next one runs (the chosen
// rate, another while hidden, the service's waits, back-off, pauses), what
// one check does, and how the credits pace the checking.
import { Emitter } from '../base/event';
import type { Disposable } from '../base/lifecycle';
import { checksPerHour, creditsLeft, hoursOfCredits } from '../data/credits';
import { keychainFaultOf } from '../data/faults';
import { PollError } from '../data/feed';
import { seams } from '../data/seams';
import { failureText } from '../data/shell';
import type { Account, ActivityEvent, Settings } from '../data/types';
import { formatEvery, SPEED_STEPS, STEP_HIDDEN_DEFAULT, STEP_LIVE, STEP_OPEN_DEFAULT } from '../data/vocabulary';
import { CREDIT_PACKS } from '../ui/links';
import type { Notice } from '../ui/notice';
import { formatCount, formatDuration } from '../ui/text';

export const OUT_OF_CREDITS_RECHECK = 600_000;
export const BACKOFF_STEPS: readonly number[] = Object.freeze([5, 15, 30, 60]);
/** Gaining the focus while out of credits checks again when the last check is older than this. */
export const FOCUS_RECHECK_MS = 20_000;

type RateKey = 'rateOpen' | 'rateHidden';
const RATE_KEYS: readonly RateKey[] = ['rateOpen', 'rateHidden'];
const RATE_DEFAULT: Record<RateKey, number> = { rateOpen: STEP_OPEN_DEFAULT, rateHidden: STEP_HIDDEN_DEFAULT };
const PLAN_STOPS = new Set(['no-mcp', 'plan-inactive', 'not-in-plan', 'level']);
const TRANSIENT = new Set(['offline', 'unavailable', 'failed']);

/** What the card says while a transient failure holds the checks. */
function transientText(why: string, err: unknown): string {
  if (why === 'offline') return 'Orvane cannot be reached';
  const keychain = keychainFaultOf(failureText(err));
  if (keychain === 'keychain-refused') return 'Your password store is locked';
  if (keychain === 'keychain-silent') return 'Your password store did not answer';
  return 'Orvane did not answer';
}

export const PLAN_NOTICES: Readonly<Record<string, { title: string; text: string }>> = Object.freeze({
  'no-mcp': {
    title: 'Your Orvane plan does not include MCP requests',
    text: 'Pennyfold reads your store through Orvane MCP, which your store’s current Orvane plan does not include. Watching is paused. You can change your plan in Orvane.',
  },
  'plan-inactive': {
    title: 'Your Orvane plan is not active',
    text: 'Orvane has no data to share while the store’s plan is not active. Watching is paused until it is.',
  },
  'not-in-plan': {
    title: 'This is not in your Orvane plan',
    text: 'Your store’s current Orvane plan does not include what Pennyfold reads. Watching is paused.',
  },
  level: {
    title: 'Orvane did not allow the app to read',
    text: 'This connection’s access level does not allow reading. Check it in Orvane > Settings > MCP. Watching is paused.',
  },
});

export interface ActivitySource {
  poll(now: number): ActivityEvent[] | Promise<ActivityEvent[]>;
}

export interface SettingsLike {
  get(): Settings;
  set(patch: Partial<Settings>): void;
}

export interface NoticesLike {
  show(notice: Notice): void;
  isOpen(): boolean;
}

/** What the checks need of the rest of the page. */
export interface PollingDeps {
  account: Pick<Account, 'balance' | 'spend'> & { lastCharge?: string | null };
  /** The desktop account is in use (not a memory account). */
  desktop: boolean;
  source: ActivitySource;
  hasStore: boolean;
  mini: boolean;
  settings: SettingsLike;
  notices(): NoticesLike | null;
  ingestEvent(e: ActivityEvent): void;
  refreshCounters(): void;
  refreshSpeedCard(): void;
  openBuyCredits(pack?: number): void;
  openPlanSettings(): void;
  /** In the small window: whether the last forwarded credits were known. */
  miniCreditsKnown?(): boolean;
}

export class Watching {
  knownCredits: number;
  lastCheckAt = 0;
  checkTimer: Disposable | null = null;
  checkHoldUntil = 0;
  backoffIndex = 0;
  waitingText: string | null = null;
  pausedByUser = false;
  held = false;
  lowWarned = false;
  outWarned = false;
  readonly planTold = new Set<string>();
  readonly liveAccepted: Record<RateKey, boolean>;
  readonly rateBeforeLive: Record<RateKey, number>;
  private readonly d: PollingDeps;
  /** Who shows the credits: told whenever they change or are reported. */
  private readonly creditsHeard = new Emitter();
  /** The one-off timers in flight and the page subscriptions, released on dispose. */
  private readonly pending = new Set<Disposable>();

  constructor(deps: PollingDeps) {
    this.d = deps;
    this.knownCredits = deps.hasStore ? creditsLeft(deps.account.balance()) : 0;
    const s = deps.settings.get();
    this.liveAccepted = { rateOpen: s.rateOpen === STEP_LIVE, rateHidden: s.rateHidden === STEP_LIVE };
    this.rateBeforeLive = {
      rateOpen: s.rateOpen === STEP_LIVE ? STEP_OPEN_DEFAULT : s.rateOpen,
      rateHidden: s.rateHidden === STEP_LIVE ? STEP_HIDDEN_DEFAULT : s.rateHidden,
    };
  }

  /** Runs `cb` whenever the credits change or are reported; answers the unsubscribe. */
  subscribe(cb: () => void): () => void {
    const listening = this.creditsHeard.listen(cb);
    return () => listening.dispose();
  }

  /** Tells everything that shows the credits to draw them again. */
  creditsChanged(): void {
    this.creditsHeard.fire();
  }

  private now(): number {
    return seams().clock.now();
  }

  get creditsKnown(): boolean {
    if (this.d.mini) return this.d.miniCreditsKnown?.() ?? false;
    return this.d.account.balance().known !== false;
  }

  /** The `SPEED_STEPS` index in effect: the hidden rate while the document is hidden. */
  rateInEffect(): number {
    const s = this.d.settings.get();
    return seams().isHidden() ? s.rateHidden : s.rateOpen;
  }

  private cancel(): void {
    this.checkTimer?.dispose();
    this.checkTimer = null;
  }

  private plan(ms: number): void {
    this.checkTimer = seams().schedule.after(Math.max(0, ms), () => {
      this.checkTimer = null;
      void this.checkNow();
    });
  }

  /** Binds the checks to visibility and focus and plans the first one. */
  start(): void {
    const stopVisibility = seams().onVisibility(() => this.scheduleCheck());
    const stopFocus = seams().onFocus(() => this.focused());
    this.pending.add({ dispose: stopVisibility });
    this.pending.add({ dispose: stopFocus });
    this.creditsChanged();
    this.scheduleCheck();
  }

  scheduleCheck(): void {
    this.cancel();
    this.d.refreshSpeedCard();
    if (this.d.mini || !this.d.hasStore || this.pausedByUser || this.held) return;
    const now = this.now();
    if (this.creditsKnown && this.knownCredits <= 0) {
      if (this.d.desktop) this.plan(this.lastCheckAt + OUT_OF_CREDITS_RECHECK - now);
      return;
    }
    const step = SPEED_STEPS[this.rateInEffect()] ?? SPEED_STEPS[STEP_OPEN_DEFAULT];
    this.plan(Math.max(this.lastCheckAt + step * 1000 - now, this.checkHoldUntil - now));
  }

  /** The main window got the focus: out of credits, look again at once when the last check is old. */
  private focused(): void {
    if (this.d.mini || !this.d.desktop || !this.d.hasStore) return;
    if (!this.creditsKnown || this.knownCredits > 0) return;
    if (this.now() - this.lastCheckAt <= FOCUS_RECHECK_MS) return;
    this.cancel();
    void this.checkNow();
  }

  async checkNow(): Promise<void> {
    const now = this.now();
    const since = this.lastCheckAt || now;
    this.lastCheckAt = now;
    this.d.account.spend(1);
    if (this.creditsKnown) this.knownCredits = Math.max(0, this.knownCredits - 1);
    this.creditsChanged();
    let events: ActivityEvent[];
    try {
      events = await this.d.source.poll(now);
    } catch (err) {
      this.syncCredits();
      this.handlePollError(err);
      return;
    }
    this.syncCredits();
    this.backoffIndex = 0;
    if (this.waitingText !== null) {
      this.waitingText = null;
      this.d.refreshSpeedCard();
    }
    for (const e of events) this.later(Math.max(0, e.t - since), () => this.d.ingestEvent(e));
    this.later(50, () => this.d.refreshCounters());
    this.slowDownOnExtra();
    if (this.checkCreditsLeft() || (this.creditsKnown && this.knownCredits <= 0)) this.scheduleCheck();
  }

  syncCredits(): void {
    if (!this.creditsKnown) return;
    const left = creditsLeft(this.d.account.balance());
    if (left !== this.knownCredits) {
      this.knownCredits = left;
      this.creditsChanged();
    }
  }

  /** A one-off timer that the dispose stops if it has not run. */
  private later(ms: number, fn: () => void): void {
    const timer = seams().schedule.after(ms, () => {
      this.pending.delete(timer);
      fn();
    });
    this.pending.add(timer);
  }

  /** Stops the planned check, the events still to come in and the page subscriptions. */
  dispose(): void {
    this.cancel();
    for (const d of [...this.pending]) d.dispose();
    this.pending.clear();
  }

  private holdFor(secs: number, text: string | null): void {
    this.checkHoldUntil = this.now() + secs * 1000;
    this.waitingText = text;
    this.d.refreshSpeedCard();
    this.scheduleCheck();
  }

  handlePollError(err: unknown): void {
    const why: string = err instanceof PollError ? err.why : 'failed';
    const wait = err instanceof PollError ? (err.wait ?? 0) : 0;
    if (!TRANSIENT.has(why)) this.backoffIndex = 0;
    if (why === 'burst') this.holdFor(Math.max(wait, 5), 'Waiting: Orvane asked to slow down');
    else if (why === 'busy') this.holdFor(Math.max(wait, 10), 'Waiting: Orvane is busy');
    else if (TRANSIENT.has(why)) {
      const step = BACKOFF_STEPS[Math.min(this.backoffIndex, 3)];
      this.backoffIndex += 1;
      if (this.backoffIndex === 1) {
        this.checkHoldUntil = this.now() + step * 1000;
        this.scheduleCheck();
      } else this.holdFor(step, transientText(why, err));
    } else if (why === 'quota') {
      this.knownCredits = 0;
      this.creditsChanged();
      this.checkCreditsLeft();
      this.scheduleCheck();
    } else if (PLAN_STOPS.has(why)) {
      this.held = true;
      this.cancel();
      this.waitingText = null;
      this.d.refreshSpeedCard();
      if (!this.planTold.has(why)) {
        this.planTold.add(why);
        const n = PLAN_NOTICES[why];
        this.d.notices()?.show({
          kind: 'stop',
          icon: 'info',
          title: n.title,
          text: n.text,
          actions: [
            { label: 'Open Orvane settings', main: true, run: () => this.d.openPlanSettings() },
            { label: 'Not now', run: () => {} },
          ],
        });
      }
    } else this.cancel();
  }

  /** Applies the credit rules; answers whether watching may go on. */
  checkCreditsLeft(): boolean {
    if (this.d.mini || !this.d.hasStore) return false;
    if (!this.creditsKnown) return !this.held && !this.pausedByUser;
    if (this.knownCredits <= 0) {
      this.cancel();
      this.d.refreshSpeedCard();
      if (!this.outWarned) {
        this.outWarned = true;
        this.d.notices()?.show({
          kind: 'stop',
          icon: 'dollar',
          title: 'You are out of Orvane credits',
          text: 'Watching is paused, and your shop stays as you arranged it. Buy more credits, or use a free reset if you still have one, in your store’s Orvane settings. It starts again by itself once there are credits.',
          actions: [
            { label: 'Buy credits', main: true, run: () => this.d.openBuyCredits(this.suggestedPack()) },
            { label: 'Not now', run: () => {} },
          ],
        });
      }
      return false;
    }
    this.outWarned = false;
    const s = this.d.settings.get();
    if (this.knownCredits <= s.lowCredits && !this.lowWarned) {
      this.lowWarned = true;
      this.held = true;
      this.cancel();
      this.d.refreshSpeedCard();
      const open = SPEED_STEPS[s.rateOpen];
      this.d.notices()?.show({
        kind: 'warn',
        icon: 'dollar',
        title: 'Running low on credits',
        text: `${formatCount(this.knownCredits)} credits left. Each check on your store is one credit, so checking ${formatEvery(open)} they last ${this.creditsLastText(s.rateOpen)}. Watching is paused so you decide how they are used: nothing is spent while it is paused.`,
        actions: [
          {
            label: 'Keep watching',
            main: true,
            run: () => {
              this.held = false;
              this.scheduleCheck();
            },
          },
          { label: 'Buy credits', run: () => this.d.openBuyCredits(this.suggestedPack()) },
        ],
        // Esc leaves watching paused, as the hint says
        dismiss: () => {},
        hint: 'Esc keeps watching paused. Press play in the speed card to carry on.',
      });
      return false;
    }
    return !this.held && !this.pausedByUser;
  }

  /** The low-credit threshold changed: below the credits left, the pause may come again. */
  lowCreditsChanged(): void {
    if (this.knownCredits > this.d.settings.get().lowCredits) this.lowWarned = false;
    this.creditsChanged();
  }

  slowDownOnExtra(): void {
    if (!this.d.desktop || this.d.account.lastCharge !== 'extra') return;
    const s = this.d.settings.get();
    const patch: Partial<Settings> = {};
    if (s.rateOpen === STEP_LIVE) patch.rateOpen = STEP_OPEN_DEFAULT;
    if (s.rateHidden === STEP_LIVE) patch.rateHidden = STEP_HIDDEN_DEFAULT;
    if (Object.keys(patch).length === 0) return;
    this.d.settings.set(patch);
    this.d.notices()?.show({
      kind: 'info',
      icon: 'dollar',
      title: 'Checking slowed down',
      text: `This month’s plan is used up, so each check now spends extra requests you bought. Checking ${formatEvery(1)} would use them fast, so the app now checks ${formatEvery(60)}. You can still choose ${formatEvery(5)} or slower in Settings.`,
      actions: [{ label: 'OK', main: true, run: () => {} }],
    });
  }

  /**
   * Runs first on every change of a rate; a new 1-second rate is put back and
   * asked about. Answers whether it took the change over.
   */
  confirmLiveRate(fromOtherWindow: boolean): boolean {
    if (this.d.mini) return false;
    const s = this.d.settings.get();
    for (const key of RATE_KEYS) {
      const value = s[key];
      if (fromOtherWindow && value === STEP_LIVE) this.liveAccepted[key] = true;
      if (value !== STEP_LIVE) {
        this.liveAccepted[key] = false;
        this.rateBeforeLive[key] = value;
        continue;
      }
      if (this.liveAccepted[key]) continue;
      const previous = this.rateBeforeLive[key];
      this.d.settings.set({ [key]: previous } as Partial<Settings>);
      const notices = this.d.notices();
      if (!notices || notices.isOpen()) return true;
      notices.show(this.liveNotice(key, previous));
      return true;
    }
    return false;
  }

  private liveNotice(key: RateKey, previous: number): Notice {
    const every = formatEvery(1);
    const prevEvery = formatEvery(SPEED_STEPS[previous]);
    const def = RATE_DEFAULT[key];
    let text = `Each check is one credit, so checking ${every}`;
    if (key === 'rateHidden') text += ' while minimized';
    text += ` costs up to ${formatCount(checksPerHour(1))} credits an hour.`;
    if (this.creditsKnown) text += ` Your ${formatCount(this.knownCredits)} credits would last ${formatDuration(hoursOfCredits(this.knownCredits, 1))}.`;
    text += ` Once this month’s plan is used up, checks spend the extra requests you bought, and the app then slows back down by itself. Orvane allows 60 requests a minute per store for every app together, so while this runs, Claude, ChatGPT and other apps connected to this store may be turned away. Checking ${prevEvery} costs ${formatCount(checksPerHour(SPEED_STEPS[previous]))} an hour`;
    if (previous !== def) text += `, and ${formatEvery(SPEED_STEPS[def])} (recommended) costs ${formatCount(checksPerHour(SPEED_STEPS[def]))}`;
    text += '.';
    return {
      kind: 'warn',
      icon: 'dollar',
      title: `Check your store ${every}?`,
      text,
      actions: [
        { label: `Keep ${prevEvery}`, main: true, run: () => {} },
        {
          label: `Check ${every}`,
          run: () => {
            this.liveAccepted[key] = true;
            this.d.settings.set({ [key]: STEP_LIVE } as Partial<Settings>);
          },
        },
      ],
      // Esc keeps the previous rate, which is already back in place
      dismiss: () => {},
      hint: `Esc keeps checking ${prevEvery}.`,
    };
  }

  /** A week of 8 hours open and 16 hidden a day at the chosen rates, as the smallest pack that covers it. */
  suggestedPack(): number {
    const s = this.d.settings.get();
    const need = 7 * (8 * checksPerHour(SPEED_STEPS[s.rateOpen]) + 16 * checksPerHour(SPEED_STEPS[s.rateHidden]));
    return CREDIT_PACKS.find((p) => p >= need) ?? CREDIT_PACKS[CREDIT_PACKS.length - 1];
  }

  creditsLastText(rate: number): string {
    return formatDuration(hoursOfCredits(this.knownCredits, SPEED_STEPS[rate]));
  }

  /** The speed card's pause button: resumes a hold, else flips the user's pause. */
  pressPause(): void {
    if (this.held) this.held = false;
    else this.pausedByUser = !this.pausedByUser;
    this.scheduleCheck();
  }

  /** The speed card's rate slider. */
  slideRate(value: number): void {
    this.d.settings.set({ rateOpen: value });
  }

  /** The speed card's slider sets the open rate on every input; its button pauses and resumes. */
  bindControls(rate: HTMLInputElement | null, pause: HTMLElement | null): void {
    const slid = (): void => {
      const v = Number(rate?.value);
      if (Number.isInteger(v)) this.slideRate(v);
    };
    const pressed = (): void => this.pressPause();
    rate?.addEventListener('input', slid);
    pause?.addEventListener('click', pressed);
    this.pending.add({
      dispose: () => {
        rate?.removeEventListener('input', slid);
        pause?.removeEventListener('click', pressed);
      },
    });
  }

  /** A rate setting changed: the 1-second question first, else plan again. */
  ratesChanged(fromOtherWindow: boolean): void {
    if (this.confirmLiveRate(fromOtherWindow)) return;
    this.scheduleCheck();
    this.creditsChanged();
  }
}
