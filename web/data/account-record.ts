// The desktop account's record: what is kept in storage between runs (the
// stores on the connection, the shown and the first store, each store's
// balance, access level and admin address), read back leniently, and the
// account's base that loads, saves and trims it.
import { StoreListAccount } from './store-list-account';
import { SHOPIFY_ADMIN_HOST } from './handles';
import { isObject } from './json';
import type { Balance, StoreRecord } from './types';

export const ACCOUNT_KEY = 'pevex.orvane.v1';

/** The start of the service's admin addresses, the only ones kept. */
export const ADMIN_PREFIX = `https://${SHOPIFY_ADMIN_HOST}/`;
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

/** A non-empty text, or null. */
export function text(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

/** A record entry of the map itself, never of its prototype. */
export function own<T>(map: Record<string, T>, key: string): T | undefined {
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

/** An access level, or null. */
export function level(v: unknown): Level | null {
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

/** The account's base: the record and its keeping. */
export abstract class RecordAccount extends StoreListAccount<AccountRecord> {
  saved: AccountRecord = this.load();
  /** Set once the record was emptied for the connection's end. */
  protected ended = false;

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
}
