// Wiring for account and feed tests: in-memory storage, a fake bridge, a
// focus hub and helpers for deferred answers.
import { StorageHub, installSeams } from '../../../../web/data/seams';
import { ACCOUNT_KEY } from '../../../../web/data/account';
import { fakeBridge, type FakeBridge, type Handler } from './fake-bridge';
import type { StoreRecord } from '../../../../web/data/types';

export interface Harness {
  hub: StorageHub;
  bridge: FakeBridge;
  focus(): void;
  record(): Record<string, unknown> | null;
  restore(): void;
}

export function harness(handlers: Record<string, Handler> = {}, stored?: unknown): Harness {
  const hub = new StorageHub();
  if (stored !== undefined) hub.storage.setItem(ACCOUNT_KEY, typeof stored === 'string' ? stored : JSON.stringify(stored));
  const bridge = fakeBridge(handlers);
  const focusers = new Set<() => void>();
  const restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    bridge: () => bridge,
    onFocus: (cb) => {
      focusers.add(cb);
      return () => focusers.delete(cb);
    },
  });
  return {
    hub,
    bridge,
    focus: () => {
      for (const cb of [...focusers]) cb();
    },
    record: () => {
      const t = hub.storage.getItem(ACCOUNT_KEY);
      return t === null ? null : JSON.parse(t);
    },
    restore,
  };
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(v: T): void;
  reject(e: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export function store(handle: string, more: Partial<StoreRecord> = {}): StoreRecord {
  return {
    handle,
    name: handle,
    domain: `${handle}.myshopify.com`,
    logo: null,
    color: null,
    timeZone: null,
    currency: null,
    tagline: `${handle}.myshopify.com`,
    type: 'general',
    typeChosen: false,
    ...more,
  };
}

/** A stored record with the given stores, the first being the connection's own. */
export function recordOf(handles: string[], more: Record<string, unknown> = {}) {
  return {
    stores: handles.map((h) => store(h)),
    active: handles[0] ?? null,
    first: handles[0] ?? null,
    balances: {},
    levels: {},
    settingsUrl: {},
    infoKnown: Object.fromEntries(handles.map((h) => [h, true])),
    ...more,
  };
}

export const ok = (structuredContent: unknown = {}, meta?: unknown) =>
  meta === undefined ? { structuredContent } : { structuredContent, _meta: meta };

export const toolError = (text: string, meta?: unknown) =>
  meta === undefined
    ? { isError: true, content: [{ type: 'text', text }] }
    : { isError: true, content: [{ type: 'text', text }], _meta: meta };

export const usage = (u: Record<string, unknown>) => ({ 'orvane/usage': u });
