// The memory account: the desktop account's operations without the shell, for
// a plain browser and the self-test. Its sign-in is made up and succeeds after
// a short wait, it knows the demo store, and its balances and visitor counts
// are invented.
import type { Disposable } from '../base/lifecycle';
import { seams, type Seams } from './seams';
import { inShell, invokeShell } from './shell';
import { OrvaneAccount } from './account';
import { DEMO_STORE_DOMAIN, DEMO_STORE_HANDLE, SHOPIFY_ADMIN_HOST, SHOPIFY_STORE_DOMAIN } from './handles';
import { isObject } from './json';
import { StoreListAccount } from './store-list-account';
import type { Account, Balance, ConnectError, StoreRecord } from './types';

export const STORES_KEY = 'pevex.stores.v1';
/** How long the made-up sign-in waits before it answers. */
export const APPROVE_AFTER = 3200;

export const DEMO_HANDLE = DEMO_STORE_HANDLE;
export const DEMO_DOMAIN = DEMO_STORE_DOMAIN;
/** Where the demo store's returning customers come from when they sign in first. */
export const DEMO_ACCOUNT_HOST = 'account.bramble-and-button.com';

export const DEMO_STORES: readonly StoreRecord[] = Object.freeze([
  Object.freeze({
    handle: DEMO_HANDLE,
    name: 'Bramble and Button',
    domain: DEMO_DOMAIN,
    logo: `/stores/${DEMO_HANDLE}/logo.png`,
    color: '#7F2F53',
    timeZone: null,
    currency: null,
    tagline: 'Cosy everyday clothes',
    type: 'fashion',
    typeChosen: true,
  } satisfies StoreRecord),
]);

/** The made-up sign-in fails with these words after "fail-". */
const FAIL_WORDS: readonly ConnectError[] = ['declined', 'timeout', 'not-installed', 'not-found', 'offline', 'unavailable'];

export interface StoresRecord {
  stores: StoreRecord[];
  active: string | null;
  balances: Record<string, Balance>;
}

function localDate(now: number): Date {
  return new Date(now);
}

/** 00:00 local time on the first day of next month. */
export function nextMonthStart(now = seams().clock.now()): number {
  const d = localDate(now);
  return new Date(d.getFullYear(), d.getMonth() + 1, 1).getTime();
}

export function demoBalance(now = seams().clock.now()): Balance {
  return {
    allowance: 1000,
    used: 300,
    extra: 0,
    resetsOn: nextMonthStart(now),
    freeResets: 2,
    freeResetsExpire: new Date(localDate(now).getFullYear() + 1, 11, 31).getTime(),
    known: true,
  };
}

function emptyStores(): StoresRecord {
  return { stores: [], active: null, balances: Object.create(null) };
}

function isBalance(v: unknown): v is Balance {
  return isObject(v) && ['allowance', 'used', 'extra'].every((k) => typeof v[k] === 'number');
}

function own<T>(map: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined;
}

/** Reads the stored record; anything but an object with a list of stores gives an empty one. */
export function readStoresRecord(raw: string | null): StoresRecord {
  let v: unknown;
  try {
    v = raw === null ? null : JSON.parse(raw);
  } catch {
    return emptyStores();
  }
  if (!isObject(v) || !Array.isArray(v.stores)) return emptyStores();
  const stores = v.stores.filter((s): s is StoreRecord => isObject(s) && typeof s.handle === 'string');
  const balances = Object.create(null) as Record<string, Balance>;
  if (isObject(v.balances)) for (const [k, b] of Object.entries(v.balances)) if (isBalance(b)) balances[k] = b;
  const active = typeof v.active === 'string' ? v.active : stores[0]?.handle ?? null;
  return { stores, active, balances };
}

const NAME_TAIL = /-(com|co|io|shop|store)$/;

/** A store record made up from a typed address. */
export function guessStore(address: string): StoreRecord {
  let t = String(address ?? '').trim().toLowerCase();
  if (t.startsWith('https://')) t = t.slice(8);
  else if (t.startsWith('http://')) t = t.slice(7);
  const admin = `${SHOPIFY_ADMIN_HOST}/store/`;
  if (t.startsWith(admin)) t = t.slice(admin.length);
  const cut = t.search(/[/?#]/);
  if (cut >= 0) t = t.slice(0, cut);
  let h = t;
  const suffix = '.' + SHOPIFY_STORE_DOMAIN;
  if (h.endsWith(suffix)) h = h.slice(0, -suffix.length);
  if (h.startsWith('www.')) h = h.slice(4);
  const handle = h.replace(/\./g, '-') || 'my-store';
  const name =
    handle
      .replace(NAME_TAIL, '')
      .split('-')
      .filter((p) => p !== '')
      .map((p) => p.charAt(0).toUpperCase() + p.slice(1))
      .join(' ') || 'My store';
  return {
    handle,
    name,
    domain: t.includes('.') ? t : `${handle}.${SHOPIFY_STORE_DOMAIN}`,
    logo: null,
    color: null,
    timeZone: null,
    currency: null,
    tagline: 'Connected with Orvane',
    type: 'general',
    typeChosen: false,
  };
}

export class MemoryAccount extends StoreListAccount<StoresRecord> implements Account {
  readonly memory: boolean;
  saved: StoresRecord;
  private timer: Disposable | null = null;
  approveAfter = APPROVE_AFTER;

  /** `memory`: keep nothing in local storage and start on the demo store. */
  constructor(memory = false, seamsOf: () => Seams = seams) {
    super(seamsOf);
    this.memory = memory;
    if (memory) {
      const demo = { ...DEMO_STORES[0] };
      this.saved = emptyStores();
      this.saved.stores.push(demo);
      this.saved.active = demo.handle;
      this.saved.balances[demo.handle] = demoBalance(this.now());
    } else {
      this.saved = this.load();
    }
  }

  load(): StoresRecord {
    try {
      return readStoresRecord(this.seams().storage.getItem(STORES_KEY));
    } catch {
      return emptyStores();
    }
  }

  save(): void {
    if (!this.memory) {
      try {
        this.seams().storage.setItem(STORES_KEY, JSON.stringify(this.saved));
      } catch {
        // a refused write: go on with what is in memory
      }
    }
    this.tell();
  }

  disconnect(handle: string): void {
    const s = this.saved;
    s.stores = s.stores.filter((r) => r.handle !== handle);
    delete s.balances[handle];
    if (s.active === handle) s.active = s.stores[0]?.handle ?? null;
    this.save();
  }

  connect(address?: string | null): void {
    const typed = typeof address === 'string' && address.trim() !== '' ? address.trim() : null;
    this.stopTimer();
    this.setState({ step: 'waiting', address: typed, returned: false });
    this.timer = seams().schedule.after(this.approveAfter, () => {
      this.timer = null;
      const word = typed !== null ? FAIL_WORDS.find((w) => typed.startsWith(`fail-${w}`)) : undefined;
      if (word) this.fail(word);
      else this.finish();
    });
  }

  cancel(): void {
    this.stopTimer();
    this.setState({ step: 'idle' });
  }

  fail(error: ConnectError): void {
    this.stopTimer();
    const c = this.connecting;
    this.setState({ step: 'failed', address: c.step === 'waiting' ? c.address : null, error });
  }

  finish(): void {
    this.stopTimer();
    const c = this.connecting;
    const s = this.saved;
    const listed = (h: string) => s.stores.some((r) => r.handle === h);
    const store =
      c.step === 'waiting' && c.address !== null
        ? guessStore(c.address)
        : (() => {
            const demo = DEMO_STORES.find((d) => !listed(d.handle));
            return demo ? { ...demo } : guessStore(`store-${s.stores.length + 1}`);
          })();
    if (listed(store.handle)) {
      this.fail('already');
      return;
    }
    s.stores.push(store);
    s.balances[store.handle] = demoBalance(this.now());
    s.active = store.handle;
    this.connecting = { step: 'connected', store };
    this.save();
  }

  reset(): void {
    this.cancel();
  }

  /** A made-up visitor count; each look costs a credit while the store has any. */
  peek(handle: string): number {
    const b = own(this.saved.balances, handle);
    if (b && b.allowance - b.used + b.extra > 0) {
      const next = { ...b };
      if (next.used < next.allowance) next.used += 1;
      else next.extra = Math.max(0, next.extra - 1);
      this.saved.balances[handle] = next;
      this.save();
    }
    const random = () => this.seams().random();
    if (random() < 0.2) return 0;
    let sum = 0;
    for (let i = 0; i < handle.length; i++) sum += handle.charCodeAt(i);
    return Math.floor((sum % 9) + random() * 14 + 0.5);
  }

  balance(): Balance {
    const store = this.active();
    if (!store) return { ...demoBalance(this.now()), used: 1000 };
    let b = own(this.saved.balances, store.handle);
    if (!b) {
      b = demoBalance(this.now());
      this.saved.balances[store.handle] = b;
    }
    return { ...b };
  }

  spend(credits: number): void {
    const b = this.balance();
    const from = Math.min(credits, Math.max(0, b.allowance - b.used));
    const store = this.active();
    if (store) {
      this.saved.balances[store.handle] = {
        ...b,
        used: b.used + from,
        extra: Math.max(0, b.extra - (credits - from)),
      };
    }
    this.save();
  }

  private stopTimer(): void {
    this.timer?.dispose();
    this.timer = null;
  }
}

/**
 * The account of this window, chosen once at start: the self-test's demo
 * store in memory, the desktop account inside the shell (passive in the small
 * window), else a memory account kept in local storage.
 */
export function pickAccount(): OrvaneAccount | MemoryAccount {
  const q = seams().query();
  if (q.has('selftest')) return new MemoryAccount(true);
  if (inShell()) return new OrvaneAccount(q.has('mini'));
  return new MemoryAccount(false);
}

/**
 * The account of this window once the shell has answered: the shell marks
 * only the main window's address in its self-test mode, so the small window
 * asks whether the run is one, and then shows the same demo store in memory.
 */
export async function pickWindowAccount(): Promise<OrvaneAccount | MemoryAccount> {
  const q = seams().query();
  if (q.has('mini') && !q.has('selftest') && inShell()) {
    const selftest = await invokeShell('selftest_wanted').catch(() => false);
    if (selftest === true) return new MemoryAccount(true);
  }
  return pickAccount();
}
