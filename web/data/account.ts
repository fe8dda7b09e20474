// The desktop account: the stores on the connection, the shown store, each
// store's credits, and the sign-in and add-store attempts. Every call of a
// service tool goes through `call`, under a per-store per-minute gate.
import { seams, type Seams } from './seams';
import { faultOf, failureText, inShell, invokeShell, listenShell } from './shell';
import { parseToolError, readFreeResets } from './faults';
import { emptyBalance, readUsageMeta, usageMetaOf } from './credits';
import {
  SHOPIFY_ADMIN_HOST, SHOPIFY_STORE_DOMAIN, nameFromHandle, normaliseHandle, parseStoreAddress,
  storeTypeOfCategory,
} from './handles';
import { STORE_TYPES } from './vocabulary';
import { MAX_TIMER_MS, delay } from './timers';
import type {
  Account, Balance, ConnectError, JsonObject, ProfileAnswer, StoreRecord, StoreType, ToolAnswer,
  WhyCode,
} from './types';
import { isObject } from './json';
import { StoreListAccount } from './store-list-account';

export const ACCOUNT_KEY = 'pevex.orvane.v1';
/** How long an add-store attempt waits for the merchant: 31 minutes. */
export const ADD_STORE_WAIT = 1_860_000;
/** How often a running add-store attempt looks for the new store. */
export const ADD_STORE_LOOK_EVERY = 120_000;
/** Pause between the extra looks after a store-added event. */
export const ADD_STORE_RELOOK = 3_000;
export const CALLS_PER_MINUTE = 55;
/** Past the minute boundary before a held call tries again. */
export const MINUTE_SLACK_MS = 250;
export const PASSIVE_TEXT = 'the small view does not call Orvane';

const ADMIN_PREFIX = `https://${SHOPIFY_ADMIN_HOST}/`;
const MCP_SETTINGS_TAIL = '/app/settings/mcp';

export type Level = 'read' | 'write';

export interface AccountRecord {
  stores: StoreRecord[];
  active: string | null;
  first: string | null;
  balances: Record<string, Balance>;
  levels: Record<string, Level>;
  settingsUrl: Record<string, string>;
  infoKnown: Record<string, boolean>;
}

export interface StoreInfo {
  name?: unknown;
  domain?: unknown;
  currency?: unknown;
  time_zone?: unknown;
  category?: unknown;
}

/** The structured content of get_connection, as far as it is read. */
export interface ConnectionInfo {
  store?: unknown;
  stores?: unknown;
  store_info?: unknown;
  time_zone?: unknown;
  settings_url?: unknown;
  access_level?: unknown;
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

export interface CallOptions {
  /** A store to pass to the shell without counting the call against it. */
  named?: string | null;
}

function text(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

function own<T>(map: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined;
}

function dict<T>(v: unknown, keep: (x: unknown) => boolean): Record<string, T> {
  const out = Object.create(null) as Record<string, T>;
  if (isObject(v)) for (const k of Object.keys(v)) if (keep(v[k])) out[k] = v[k] as T;
  return out;
}

function isBalance(v: unknown): boolean {
  return isObject(v) && ['allowance', 'used', 'extra'].every((k) => typeof v[k] === 'number');
}

function level(v: unknown): Level | null {
  return v === 'read' || v === 'write' ? v : null;
}

export function defaultRecord(): AccountRecord {
  return {
    stores: [],
    active: null,
    first: null,
    balances: Object.create(null),
    levels: Object.create(null),
    settingsUrl: Object.create(null),
    infoKnown: Object.create(null),
  };
}

/** Reads the stored record; a damaged one falls back to the default. */
export function readRecord(raw: string | null): AccountRecord {
  let v: unknown;
  try {
    v = raw === null ? null : JSON.parse(raw);
  } catch {
    return defaultRecord();
  }
  if (!isObject(v) || !Array.isArray(v.stores)) return defaultRecord();
  return {
    // records are taken as stored; only entries that cannot be a store are left out
    stores: v.stores.filter((s): s is StoreRecord => isObject(s) && typeof s.handle === 'string'),
    active: typeof v.active === 'string' ? v.active : null,
    first: typeof v.first === 'string' ? v.first : null,
    balances: dict<Balance>(v.balances, isBalance),
    levels: dict<Level>(v.levels, (x) => level(x) !== null),
    settingsUrl: dict<string>(v.settingsUrl, (x) => typeof x === 'string'),
    infoKnown: dict<boolean>(v.infoKnown, (x) => typeof x === 'boolean'),
  };
}

function joinedText(result: JsonObject): string {
  const content = Array.isArray(result.content) ? result.content : [];
  return content.map((c) => (isObject(c) && typeof c.text === 'string' ? c.text : '')).join('\n');
}

function storeDomainOf(handle: string): string {
  return `${handle}.${SHOPIFY_STORE_DOMAIN}`;
}

export class OrvaneAccount extends StoreListAccount<AccountRecord> implements Account {
  readonly passive: boolean;
  saved: AccountRecord;
  // the gate and the balance bookkeeping
  private minute = new Map<string, { at: number; n: number }>();
  private holdUntil = new Map<string, number>();
  private sent = 0;
  private shownFrom = new Map<string, number>();
  private adding: AddAttempt | null = null;
  private ended = false;
  lastCharge: string | null = null;
  private described = new Set<string>();
  private stopLooking: () => void = () => {};
  private addRun = 0;
  private looking = false;
  /** Settles when the start-up status check is done. */
  readonly ready: Promise<void>;

  constructor(passive = false, seamsOf: () => Seams = seams) {
    super(seamsOf);
    this.passive = passive;
    this.saved = this.load();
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

  // ---- the record ----

  load(): AccountRecord {
    try {
      return readRecord(this.seams().storage.getItem(ACCOUNT_KEY));
    } catch {
      return defaultRecord();
    }
  }

  save(): void {
    try {
      this.seams().storage.setItem(ACCOUNT_KEY, JSON.stringify(this.saved));
    } catch {
      // a refused write: go on with what is in memory
    }
    this.tell();
  }

  clear(): void {
    this.saved = defaultRecord();
    this.save();
  }

  /** Empties the record once per connection (the shell said it is gone). */
  end(): void {
    if (this.ended) return;
    this.ended = true;
    this.clear();
  }

  first(): string | null {
    return this.saved.first;
  }

  writeStores(): StoreRecord[] {
    return this.saved.stores.filter((s) => own(this.saved.levels, s.handle) === 'write');
  }

  /** The address of the service's admin app for a store, for links into it. */
  orvaneBase(handle: string): string | null {
    let url = own(this.saved.settingsUrl, handle) ?? null;
    const first = this.saved.first;
    if (url === null && first !== null) {
      const mine = own(this.saved.settingsUrl, first);
      if (typeof mine === 'string') url = mine.replace(`/store/${first}/`, `/store/${handle}/`);
    }
    if (typeof url !== 'string' || !url.endsWith(MCP_SETTINGS_TAIL)) return null;
    return url.slice(0, -MCP_SETTINGS_TAIL.length);
  }

  drop(handle: string): void {
    const s = this.saved;
    s.stores = s.stores.filter((r) => r.handle !== handle);
    delete s.balances[handle];
    if (s.active === handle) s.active = s.first ?? s.stores[0]?.handle ?? null;
    this.save();
  }

  // ---- what the service tells of the connection ----

  /** Asks the service about the connection; true when the record was updated. */
  async refresh(): Promise<boolean> {
    const r = await this.call(null, 'get_connection', {});
    if (r.ok) {
      this.apply(r.data as ConnectionInfo);
      return true;
    }
    const store = text(usageMetaOf(r.meta ?? null)?.store);
    if (store !== null && this.saved.stores.length === 0) {
      this.apply({ store });
      return true;
    }
    return false;
  }

  apply(info: ConnectionInfo): void {
    const ownStore = text(info.store);
    if (ownStore === null) return;
    const me = normaliseHandle(ownStore);
    if (me === '') return;
    const s = this.saved;
    const entries: { handle: string; level: unknown }[] = [];
    if (Array.isArray(info.stores) && info.stores.length > 0) {
      for (const el of info.stores) {
        if (!isObject(el) || typeof el.store !== 'string') continue;
        const handle = normaliseHandle(el.store);
        if (handle === '' || entries.some((e) => e.handle === handle)) continue;
        entries.push({ handle, level: el.access_level });
      }
    }
    if (entries.length === 0) entries.push({ handle: me, level: info.access_level });
    const si: StoreInfo = isObject(info.store_info) ? info.store_info : {};
    s.first = me;
    const list: StoreRecord[] = [];
    for (const { handle, level: lv } of entries) {
      const old = s.stores.find((r) => r.handle === handle);
      const mine = handle === me;
      const l = level(lv);
      if (l) s.levels[handle] = l;
      let derived: StoreType;
      if (mine) derived = storeTypeOfCategory(si.category) ?? 'general';
      else derived = old && STORE_TYPES.includes(old.type) ? old.type : 'general';
      list.push({
        handle,
        name: (mine ? text(si.name) : null) ?? text(old?.name) ?? nameFromHandle(handle),
        domain: (mine ? text(si.domain) : null) ?? text(old?.domain) ?? storeDomainOf(handle),
        logo: old?.logo ?? null,
        color: old?.color ?? null,
        timeZone: (mine ? text(si.time_zone) ?? text(info.time_zone) : null) ?? text(old?.timeZone) ?? null,
        currency: (mine ? text(si.currency) : null) ?? text(old?.currency) ?? null,
        tagline: text(old?.tagline) ?? storeDomainOf(handle),
        type: old?.typeChosen === true && STORE_TYPES.includes(old.type) ? old.type : derived,
        typeChosen: old && typeof old.typeChosen === 'boolean' ? old.typeChosen : derived !== 'general',
      });
    }
    s.stores = list;
    const url = info.settings_url;
    if (typeof url === 'string' && url.startsWith(ADMIN_PREFIX)) s.settingsUrl[me] = url;
    if (isObject(info.store_info)) s.infoKnown[me] = true;
    for (const r of list) {
      if (r.handle !== me && own(s.infoKnown, r.handle) !== true) void this.describe(r.handle);
    }
    if (!list.some((r) => r.handle === s.active)) s.active = me;
    this.save();
  }

  /** Asks the service about one store, once per page. */
  async describe(handle: string): Promise<void> {
    if (this.described.has(handle)) return;
    this.described.add(handle);
    const r = await this.call(handle, 'get_connection', {});
    if (!r.ok || !isObject(r.data.store_info)) return;
    const info = r.data.store_info as StoreInfo;
    const i = this.saved.stores.findIndex((s) => s.handle === handle);
    if (i < 0) return;
    const rec: StoreRecord = { ...this.saved.stores[i] };
    rec.name = text(info.name) ?? rec.name;
    rec.domain = text(info.domain) ?? rec.domain;
    rec.currency = text(info.currency) ?? rec.currency;
    rec.timeZone = text(info.time_zone) ?? text(r.data.time_zone) ?? rec.timeZone;
    const t = storeTypeOfCategory(info.category);
    if (!rec.typeChosen && t) {
      rec.type = t;
      rec.typeChosen = true;
    }
    this.saved.stores[i] = rec;
    const l = level(r.data.access_level);
    if (l) this.saved.levels[handle] = l;
    this.saved.infoKnown[handle] = true;
    this.save();
  }

  /** Asks the service again about a store. */
  async reread(handle: string): Promise<void> {
    if (handle === this.saved.first) {
      await this.refresh();
      return;
    }
    this.described.delete(handle);
    await this.describe(handle);
  }

  // ---- sign-in and adding stores ----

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
      await this.connectFailed(faultOf(err));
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

  private async connectFailed(fault: string): Promise<void> {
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
    const r = await this.call(null, 'add_store', {}, { named: handle });
    if (!stillMine()) return;
    if (!r.ok) {
      let error: ConnectError = 'unavailable';
      if (r.text.includes('is on this connection already') || r.text.includes('is the store this connection was made in')) {
        error = 'already';
      } else if (r.text.includes('is not a Shopify store name')) error = 'not-found';
      else if (r.why === 'offline') error = 'offline';
      this.fail(error, address);
      return;
    }
    const link = text(r.data.add_store_url);
    if (link === null) {
      this.fail('unavailable', address);
      return;
    }
    try {
      await invokeShell('orvane_open_link', { url: link });
    } catch {
      if (stillMine()) this.fail('unavailable', address);
      return;
    }
    if (!stillMine()) return;
    const before = new Set<string>(this.saved.stores.map((s) => s.handle));
    if (Array.isArray(r.data.connected_now)) {
      for (const el of r.data.connected_now) {
        const name = typeof el === 'string' ? el : isObject(el) && typeof el.store === 'string' ? el.store : null;
        if (name !== null) before.add(normaliseHandle(name));
      }
    }
    this.startAttempt(link, before);
  }

  private startAttempt(link: string, before: Set<string>): void {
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
    const stopEvent = listenShell('orvane-store-added', (payload) => this.storeAdded(attempt, payload));
    attempt.timer = setInterval(look, ADD_STORE_LOOK_EVERY);
    this.stopLooking = () => {
      stopFocus();
      stopEvent();
      if (attempt.timer !== null) clearInterval(attempt.timer);
      if (attempt.relook !== null) clearTimeout(attempt.relook);
      attempt.timer = attempt.relook = null;
      if (this.adding === attempt) this.adding = null;
      this.stopLooking = () => {};
    };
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
    const wasAdding = this.adding !== null;
    this.stopLooking();
    try {
      await invokeShell(wasAdding ? 'orvane_add_cancel' : 'orvane_connect_cancel');
    } catch {
      // nothing to cancel in the shell
    }
    this.reset();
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

  // ---- tool calls, the gate and the balance ----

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

  /** The day's summary of the shown store, passed on unread, or null. */
  async summary(): Promise<JsonObject | null> {
    const store = this.active();
    if (!store || this.passive) return null;
    const r = await this.call(store.handle, 'get_daily_summary', {});
    return r.ok ? r.data : null;
  }

  /** Visitors on a store right now, or null. */
  async peek(handle: string): Promise<number | null> {
    const r = await this.call(handle, 'get_live_signals', { signals: ['active_sessions'], window_minutes: 5 });
    if (!r.ok) return null;
    const a = r.data.active_sessions;
    if (!isObject(a)) return null;
    const v = isObject(a.right_now) ? a.right_now.value : a.value;
    if (typeof v !== 'number' || !Number.isFinite(v)) return null;
    return Math.max(0, Math.floor(v + 0.5));
  }

  /** The facts of a signed-in visitor. */
  async profile(store: string, visitor: string): Promise<ProfileAnswer> {
    if (this.passive) return { ok: false, why: 'unavailable' };
    await this.turn(store);
    const number = ++this.sent;
    let rest: unknown;
    try {
      rest = await invokeShell('orvane_profile', { store, visitor });
    } catch (err) {
      const fault = faultOf(err);
      if (fault === 'disconnected' || fault === 'not-connected') this.end();
      return { ok: false, why: 'unavailable' };
    }
    const r = isObject(rest) ? rest : {};
    const a = isObject(r.answer) ? r.answer : {};
    const b = readUsageMeta({ 'orvane/usage': a.usage }, own(this.saved.balances, store) ?? null);
    if (b) {
      this.keep(store, b, number);
      this.save();
    }
    const finite = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
    if (r.status === 200 && a.ok === true) {
      return {
        ok: true,
        name: typeof a.name === 'string' ? a.name : '',
        email: typeof a.email === 'string' ? a.email : '',
        orders: finite(a.orders),
        spent: finite(a.spent),
      };
    }
    const reason = typeof a.reason === 'string' ? a.reason : '';
    if (reason === 'store') this.drop(store);
    if (reason === 'not_signed_in') return { ok: false, why: 'not-signed-in' };
    if (reason === 'not_recent') return { ok: false, why: 'not-recent' };
    return { ok: false, why: r.status === 429 ? 'cap' : 'unavailable' };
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
