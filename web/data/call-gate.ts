// Every call of a service tool goes through `call`, under a per-store
// per-minute gate (`turn`), and leaves the balance the service reported; the
// shown store's balance is read and spent here too.
import { ADMIN_PREFIX, RecordAccount, own, text } from './account-record';
import { emptyBalance, readUsageMeta, usageMetaOf } from './credits';
import { parseToolError, readFreeResets } from './faults';
import { normaliseHandle } from './handles';
import { isObject } from './json';
import type { Seams } from './seams';
import { faultOf, failureText, invokeShell } from './shell';
import { MAX_TIMER_MS, delay } from './timers';
import type { Balance, JsonObject, ToolAnswer, WhyCode } from './types';

export const CALLS_PER_MINUTE = 55;
/** Past the minute boundary before a held call tries again. */
export const MINUTE_SLACK_MS = 250;
export const PASSIVE_TEXT = 'the small view does not call Orvane';

export interface CallOptions {
  /** A store to pass to the shell without counting the call against it. */
  named?: string | null;
}

/** The texts of a tool result, one a line. */
export function joinedText(result: JsonObject): string {
  const content = Array.isArray(result.content) ? result.content : [];
  return content.map((c) => (isObject(c) && typeof c.text === 'string' ? c.text : '')).join('\n');
}

/** The account's calls of the service through the shell. */
export abstract class GatedAccount extends RecordAccount {
  /** The small view only shows; it never calls the service. */
  readonly passive: boolean;
  private minute = new Map<string, { at: number; n: number }>();
  private holdUntil = new Map<string, number>();
  /** Numbers the calls, so an older call's balance never replaces a newer one's. */
  protected sent = 0;
  private shownFrom = new Map<string, number>();
  lastCharge: string | null = null;

  constructor(passive: boolean, seamsOf: () => Seams) {
    super(seamsOf);
    this.passive = passive;
  }

  /** Waits until a call for `key` may start, and counts it. */
  async turn(key: string): Promise<void> {
    for (;;) {
      const now = this.now();
      const hold = this.holdUntil.get(key) ?? 0;
      if (hold > now) {
        // a long hold is waited out in steps; each step checks again
        await delay(Math.min(hold - now, MAX_TIMER_MS));
        continue;
      }
      const m = Math.floor(now / 60_000);
      const c = this.minute.get(key);
      if (!c || c.at !== m) {
        this.minute.set(key, { at: m, n: 1 });
        return;
      }
      if (c.n < CALLS_PER_MINUTE) {
        c.n++;
        return;
      }
      await delay((m + 1) * 60_000 - now + MINUTE_SLACK_MS);
    }
  }

  /** Calls a service tool through the shell. */
  async call(store: string | null, tool: string, args: JsonObject = {}, options: CallOptions = {}): Promise<ToolAnswer> {
    if (this.passive) return { ok: false, why: 'failed', text: PASSIVE_TEXT };
    const key = store || this.saved.first || '';
    await this.turn(key);
    const number = ++this.sent;
    const named = options.named || null;
    let result: unknown;
    try {
      result =
        tool === 'add_store'
          ? await invokeShell('orvane_add_store', { store: named })
          : await invokeShell('orvane_call', { store: store || named, tool, args });
    } catch (err) {
      const fault = faultOf(err);
      if (fault === 'disconnected' || fault === 'not-connected') this.end();
      const passOn: string[] = ['disconnected', 'not-connected', 'offline', 'busy', 'unavailable'];
      const why = (passOn.includes(fault) ? fault : 'failed') as WhyCode;
      const answer: ToolAnswer = { ok: false, why, text: failureText(err) };
      if (fault === 'busy') answer.wait = 30;
      return answer;
    }
    if (!isObject(result)) return { ok: false, why: 'failed', text: '' };
    const meta = isObject(result._meta) ? result._meta : null;
    const u = usageMetaOf(meta);
    const charged = text(u?.store);
    const h = charged !== null ? normaliseHandle(charged) : key;
    const b = readUsageMeta(meta, own(this.saved.balances, h) ?? null);
    const url = u?.settings_url;
    if (h !== '' && (b || url !== undefined)) {
      if (b) this.keep(h, b, number);
      if (typeof url === 'string' && url.startsWith(ADMIN_PREFIX)) this.saved.settingsUrl[h] = url;
      this.save();
    }
    this.lastCharge = typeof u?.charged_to === 'string' ? u.charged_to : null;
    if (result.isError !== true) {
      const data = isObject(result.structuredContent) ? result.structuredContent : {};
      return { ok: true, data, meta };
    }
    const errText = joinedText(result);
    const f = parseToolError(errText, meta);
    if (f.why === 'burst' && f.wait !== undefined) this.holdUntil.set(key, this.now() + f.wait * 1000);
    if (f.why === 'quota' && key !== '') {
      const bal = { ...(own(this.saved.balances, key) ?? emptyBalance()) };
      bal.used = Math.max(bal.used, bal.allowance);
      bal.extra = 0;
      const free = readFreeResets(errText);
      if (free !== undefined) bal.freeResets = free;
      this.saved.balances[key] = bal;
      this.save();
    }
    if (f.why === 'disconnected') {
      try {
        await invokeShell('orvane_recheck');
        return { ok: false, why: 'unavailable', text: errText, meta };
      } catch (err) {
        const fault = faultOf(err);
        if (fault !== 'disconnected' && fault !== 'not-connected') {
          return { ok: false, why: 'unavailable', text: errText, meta };
        }
        this.end();
      }
    }
    if (f.why === 'store-gone' && store) this.drop(store);
    const answer: ToolAnswer = { ok: false, why: f.why, text: errText, meta };
    if (f.wait !== undefined) answer.wait = f.wait;
    return answer;
  }

  /** Stores a reported balance unless a later call's balance is kept already. */
  keep(handle: string, balance: Balance, number: number): void {
    if (number <= (this.shownFrom.get(handle) ?? 0)) return;
    this.saved.balances[handle] = balance;
    this.shownFrom.set(handle, number);
  }

  /** The shown store's credits as last reported. */
  balance(): Balance {
    const store = this.active();
    const b = store ? own(this.saved.balances, store.handle) : undefined;
    return b ? { ...b } : emptyBalance();
  }

  /** Takes credits off the shown store's balance: the allowance first, then the extra. */
  spend(credits: number): void {
    const store = this.active();
    if (!store) return;
    const b = own(this.saved.balances, store.handle);
    if (!b || !b.known) return;
    const from = Math.min(credits, Math.max(0, b.allowance - b.used));
    this.saved.balances[store.handle] = {
      ...b,
      used: b.used + from,
      extra: Math.max(0, b.extra - (credits - from)),
    };
    this.save();
  }
}
