// The sign-in and add-store attempts: the first connection through the
// shell's browser sign-in, adding a store (the merchant approves it in the
// browser while the account looks for it on the connection), cancelling,
// and taking stores or the whole connection off.
import { own, text } from './account-record';
import { ReadingAccount, type ConnectionInfo } from './account-reads';
import { joinedText } from './call-gate';
import { readUsageMeta, usageMetaOf } from './credits';
import { keychainFaultOf, parseToolError } from './faults';
import { normaliseHandle, parseStoreAddress } from './handles';
import { isObject } from './json';
import { failureText, faultOf, invokeShell, listenShell } from './shell';
import type { ConnectError, WhyCode } from './types';

/** How long an add-store attempt waits for the merchant: 31 minutes. */
export const ADD_STORE_WAIT = 1_860_000;
/** How often a running add-store attempt looks for the new store. */
export const ADD_STORE_LOOK_EVERY = 120_000;
/** Pause between the extra looks after a store-added event. */
export const ADD_STORE_RELOOK = 3_000;

/** The store-added events of one add: the attempt they go to once it runs, and those heard before. */
interface Heard {
  attempt: AddAttempt | null;
  early: unknown[];
  stop: () => void;
}

interface AddAttempt {
  link: string;
  before: Set<string>;
  until: number;
  timer: ReturnType<typeof setInterval> | null;
  relook: ReturnType<typeof setTimeout> | null;
  expect: string | null;
  finished: boolean;
  tries: number;
}

/** The account's sign-in and add-store attempts. */
export abstract class ConnectingAccount extends ReadingAccount {
  private adding: AddAttempt | null = null;
  private stopLooking: () => void = () => {};
  private addRun = 0;
  /** add_store calls still waiting for their answer: the shell may record a listener for each. */
  private addAsking = 0;
  private looking = false;

  private fail(error: ConnectError, address?: string | null): void {
    const c = this.connecting;
    const addr = address !== undefined ? address : c.step === 'waiting' ? c.address : null;
    this.setState({ step: 'failed', address: addr, error });
  }

  reset(): void {
    this.setState({ step: 'idle' });
  }

  /** The first sign-in, an added store, or the running attempt's page again. */
  async connect(address?: string | null): Promise<void> {
    const typed = typeof address === 'string' && address.trim() !== '' ? address.trim() : null;
    if (this.connecting.step === 'waiting') {
      try {
        if (this.adding) await invokeShell('orvane_open_link', { url: this.adding.link });
        else await invokeShell('orvane_connect_reopen');
      } catch {
        // the browser page could not be shown again; the attempt goes on
      }
      return;
    }
    if (this.saved.first !== null) {
      await this.addStore(typed);
      return;
    }
    this.setState({ step: 'waiting', address: null, returned: false });
    const stop = listenShell('orvane-returned', () => {
      const c = this.connecting;
      if (c.step === 'waiting' && !c.returned) this.setState({ ...c, returned: true });
    });
    let answer: unknown;
    try {
      answer = await invokeShell('orvane_connect');
    } catch (err) {
      stop();
      await this.connectFailed(faultOf(err), failureText(err));
      return;
    }
    stop();
    this.ended = false;
    const ans = isObject(answer) ? answer : {};
    const c = isObject(ans.connection) ? ans.connection : null;
    const meta = c && isObject(c._meta) ? c._meta : null;
    const usageStore = text(usageMetaOf(meta)?.store);
    if (c && isObject(c.structuredContent) && c.isError !== true) {
      this.apply(c.structuredContent as ConnectionInfo);
    } else if (usageStore !== null) {
      this.apply({ store: usageStore });
    } else if (!(await this.refresh())) {
      const why = parseToolError(c ? joinedText(c) : '', meta).why;
      const plan: WhyCode[] = ['no-mcp', 'plan-inactive', 'not-in-plan', 'quota'];
      this.fail(plan.includes(why) ? 'plan' : 'unavailable');
      return;
    }
    const first = this.saved.first;
    if (first !== null) {
      const b = readUsageMeta(meta, own(this.saved.balances, first) ?? null);
      if (b) this.keep(first, b, ++this.sent);
    }
    const store = this.active();
    if (!store) {
      this.fail('unavailable');
      return;
    }
    this.saved.active = store.handle;
    this.connecting = { step: 'connected', store };
    this.save();
  }

  private async connectFailed(fault: string, text: string): Promise<void> {
    // the system's password store refused or did not answer: not Orvane's doing
    const keychain = keychainFaultOf(text);
    if (keychain) {
      this.fail(keychain);
      return;
    }
    switch (fault) {
      case 'cancelled':
        this.reset();
        return;
      case 'waiting':
        this.setState({ step: 'waiting', address: null, returned: false });
        return;
      case 'already': {
        const ok = await this.refresh();
        const store = this.active();
        if (ok && store) {
          this.connecting = { step: 'connected', store };
          this.save();
        } else {
          this.fail('unavailable');
        }
        return;
      }
      case 'declined':
      case 'not-open':
      case 'timeout':
      case 'offline':
        this.fail(fault);
        return;
      default:
        this.fail('unavailable');
    }
  }

  async addStore(address: string | null): Promise<void> {
    let handle: string | null = null;
    if (address !== null) {
      handle = parseStoreAddress(address);
      if (handle === null) {
        this.fail('not-found', address);
        return;
      }
      if (this.saved.stores.some((s) => s.handle === handle)) {
        this.fail('already', address);
        return;
      }
    }
    this.setState({ step: 'waiting', address, returned: false });
    const run = ++this.addRun;
    const stillMine = () => this.addRun === run && this.connecting.step === 'waiting';
    // heard from now on: the shell's event for a quick approval may reach the
    // page before the answers that start the attempt do
    const heard = this.hearStoreAdded();
    let started = false;
    this.addAsking++;
    try {
      started = await this.askToAdd(address, handle, stillMine, heard);
    } finally {
      this.addAsking--;
      if (!started) heard.stop();
    }
  }

  /** Listens for the shell's store-added event, keeping what comes before the attempt starts. */
  private hearStoreAdded(): Heard {
    const heard: Heard = { attempt: null, early: [], stop: () => {} };
    heard.stop = listenShell('orvane-store-added', (payload) => {
      if (heard.attempt) this.storeAdded(heard.attempt, payload);
      else heard.early.push(payload);
    });
    return heard;
  }

  /** The add_store call and the browser; true once the attempt runs. */
  private async askToAdd(address: string | null, handle: string | null, stillMine: () => boolean, heard: Heard): Promise<boolean> {
    const r = await this.call(null, 'add_store', {}, { named: handle });
    if (!stillMine()) {
      // cancelled while the shell was recording its listener: end that listener, unless a newer attempt owns it
      if (r.ok && this.adding === null && this.addAsking === 1) void this.endShellListener();
      return false;
    }
    if (!r.ok) {
      let error: ConnectError = keychainFaultOf(r.text) ?? 'unavailable';
      if (r.text.includes('is on this connection already') || r.text.includes('is the store this connection was made in')) {
        error = 'already';
      } else if (r.text.includes('is not a Shopify store name')) error = 'not-found';
      else if (r.why === 'offline') error = 'offline';
      this.fail(error, address);
      return false;
    }
    const link = text(r.data.add_store_url);
    if (link === null) {
      this.fail('unavailable', address);
      return false;
    }
    try {
      await invokeShell('orvane_open_link', { url: link });
    } catch {
      // the browser never got the link, so nothing will come back to the shell's listener
      if (this.adding === null) void this.endShellListener();
      if (stillMine()) this.fail('unavailable', address);
      return false;
    }
    if (!stillMine()) return false;
    const before = new Set<string>(this.saved.stores.map((s) => s.handle));
    if (Array.isArray(r.data.connected_now)) {
      for (const el of r.data.connected_now) {
        const name = typeof el === 'string' ? el : isObject(el) && typeof el.store === 'string' ? el.store : null;
        if (name !== null) before.add(normaliseHandle(name));
      }
    }
    this.startAttempt(link, before, heard);
    return true;
  }

  private startAttempt(link: string, before: Set<string>, heard: Heard): void {
    this.stopLooking();
    const attempt: AddAttempt = {
      link,
      before,
      until: this.now() + ADD_STORE_WAIT,
      timer: null,
      relook: null,
      expect: null,
      finished: false,
      tries: 0,
    };
    this.adding = attempt;
    const look = () => void this.lookForAdded();
    const stopFocus = this.seams().onFocus(look);
    heard.attempt = attempt;
    attempt.timer = setInterval(look, ADD_STORE_LOOK_EVERY);
    this.stopLooking = () => {
      stopFocus();
      heard.stop();
      if (attempt.timer !== null) clearInterval(attempt.timer);
      if (attempt.relook !== null) clearTimeout(attempt.relook);
      attempt.timer = attempt.relook = null;
      if (this.adding === attempt) this.adding = null;
      this.stopLooking = () => {};
    };
    // what the shell told before the attempt ran
    for (const payload of heard.early.splice(0)) this.storeAdded(attempt, payload);
  }

  private storeAdded(attempt: AddAttempt, payload: unknown): void {
    if (this.adding !== attempt) return;
    const p = isObject(payload) ? payload : {};
    const ends: Record<string, ConnectError> = {
      declined: 'declined',
      not_available: 'not-open',
      already: 'already',
      home: 'already',
      error: 'unavailable',
    };
    const result = typeof p.result === 'string' ? p.result : null;
    if (result !== null && own(ends, result)) {
      this.stopLooking();
      this.fail(ends[result]);
      return;
    }
    if (result === 'added') attempt.expect = typeof p.store === 'string' ? normaliseHandle(p.store) : null;
    else attempt.finished = true;
    void this.lookForAdded();
  }

  /** Looks whether the store being added has arrived on the connection. */
  async lookForAdded(): Promise<void> {
    const attempt = this.adding;
    if (!attempt || this.looking) return;
    if (this.now() > attempt.until) {
      this.stopLooking();
      this.fail('timeout');
      return;
    }
    this.looking = true;
    let ok = false;
    try {
      ok = await this.refresh();
    } finally {
      this.looking = false;
    }
    if (!ok || this.adding !== attempt) return;
    const fresh = this.saved.stores.filter((s) => !attempt.before.has(s.handle));
    const found = fresh.find((s) => s.handle === attempt.expect) ?? fresh[0];
    if (found) {
      this.stopLooking();
      this.saved.active = found.handle;
      this.connecting = { step: 'connected', store: found };
      this.save();
      return;
    }
    if (attempt.expect !== null && !attempt.finished && ++attempt.tries <= 3) {
      attempt.relook = setTimeout(() => {
        attempt.relook = null;
        void this.lookForAdded();
      }, ADD_STORE_RELOOK);
      return;
    }
    if (attempt.finished) {
      this.stopLooking();
      this.fail('already');
    }
  }

  /** Stops the running sign-in or add attempt and goes back to idle. */
  async cancel(): Promise<void> {
    this.addRun++;
    const wasAdding = this.adding !== null || this.addAsking > 0;
    this.stopLooking();
    if (wasAdding) {
      await this.endShellListener();
    } else {
      try {
        await invokeShell('orvane_connect_cancel');
      } catch {
        // no sign-in running in the shell
      }
    }
    this.reset();
  }

  private async endShellListener(): Promise<void> {
    try {
      await invokeShell('orvane_add_cancel');
    } catch {
      // nothing waiting in the shell
    }
  }

  /** Takes a store off the connection, or ends the whole connection. */
  async disconnect(handle: string): Promise<void> {
    if (handle === this.saved.first || this.saved.stores.length <= 1) {
      try {
        await invokeShell('orvane_disconnect');
      } catch {
        // forget it here all the same
      }
      this.clear();
      return;
    }
    const r = await this.call(null, 'remove_store', {}, { named: handle });
    if (r.ok || r.why === 'failed' || r.why === 'store-gone') this.drop(handle);
  }

  async startOver(): Promise<void> {
    try {
      await invokeShell('orvane_disconnect');
    } catch {
      // forget it here all the same
    }
    this.clear();
    this.reset();
  }
}
