// What the account reads from the service: the connection and its stores
// (kept in the record), the day's summary, visitors right now and a signed-in
// visitor's facts.
import { ADMIN_PREFIX, level, own, text } from './account-record';
import { GatedAccount } from './call-gate';
import { readUsageMeta, usageMetaOf } from './credits';
import { SHOPIFY_STORE_DOMAIN, nameFromHandle, normaliseHandle, storeTypeOfCategory } from './handles';
import { isObject } from './json';
import { faultOf, invokeShell } from './shell';
import type { JsonObject, ProfileAnswer, StoreRecord, StoreType } from './types';
import { STORE_TYPES } from './vocabulary';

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

function storeDomainOf(handle: string): string {
  return `${handle}.${SHOPIFY_STORE_DOMAIN}`;
}

/** The account's reads of the service. */
export abstract class ReadingAccount extends GatedAccount {
  private described = new Set<string>();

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
    const finite = (x: unknown): x is number => typeof x === 'number' && Number.isFinite(x);
    const now = isObject(a.right_now) ? a.right_now.value : undefined;
    const v = finite(now) ? now : a.value;
    if (!finite(v)) return null;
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
}
