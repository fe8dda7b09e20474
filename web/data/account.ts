// The desktop account: the stores on the connection, the shown store, each
// store's credits, and the sign-in and add-store attempts. Built in layers,
// one concern each: the record (account-record.ts), the call gate
// (call-gate.ts), the reads (account-reads.ts), the connect flows
// (connect-flows.ts); this is the account the page makes.
import { ConnectingAccount } from './connect-flows';
import { seams, type Seams } from './seams';
import { inShell, invokeShell } from './shell';
import { isObject } from './json';
import type { Account } from './types';

export { ACCOUNT_KEY, defaultRecord, readRecord, type AccountRecord, type Level } from './account-record';
export { CALLS_PER_MINUTE, MINUTE_SLACK_MS, PASSIVE_TEXT, type CallOptions } from './call-gate';
export { type ConnectionInfo, type StoreInfo } from './account-reads';
export { ADD_STORE_LOOK_EVERY, ADD_STORE_RELOOK, ADD_STORE_WAIT } from './connect-flows';

export class OrvaneAccount extends ConnectingAccount implements Account {
  /** Settles when the start-up status check is done. */
  readonly ready: Promise<void>;

  constructor(passive = false, seamsOf: () => Seams = seams) {
    super(passive, seamsOf);
    this.ready = inShell() && !passive ? this.startUp() : Promise.resolve();
  }

  private async startUp(): Promise<void> {
    try {
      const st = await invokeShell('orvane_status');
      const connected = isObject(st) && st.connected === true;
      if (!connected && this.saved.stores.length > 0) this.clear();
      else if (connected) await this.refresh();
    } catch {
      // no status: keep the record as it is
    }
  }
}
