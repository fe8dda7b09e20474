import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  DEMO_HANDLE, DEMO_STORES, MemoryAccount, STORES_KEY, demoBalance, guessStore, pickAccount, pickWindowAccount,
} from '../../../web/data/memory-account';
import { OrvaneAccount } from '../../../web/data/account';
import { creditsLeft } from '../../../web/data/credits';
import { StorageHub, installSeams } from '../../../web/data/seams';
import { fakeBridge } from './support/fake-bridge';

const NOW = new Date(2025, 4, 14, 10, 0).getTime();
let restore: () => void;
let hub: StorageHub;
let draws: number[];

function useSeams(bridge: boolean, query: string): void {
  hub = new StorageHub();
  const b = fakeBridge({ orvane_status: () => ({ connected: false }) });
  restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    bridge: () => (bridge ? b : null),
    query: () => new URLSearchParams(query),
    random: () => draws.shift() ?? 0.5,
    clock: { now: () => Date.now(), perf: () => Date.now() },
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  draws = [];
  useSeams(false, '');
});
afterEach(() => {
  restore();
  vi.useRealTimers();
});

describe('pickAccount', () => {
  it.each([
    ['?selftest=1&mini=1', true, 'memory'],
    ['?selftest=1&mini=1', false, 'memory'],
    ['?selftest=1', true, 'memory'],
    ['?mini=1', true, 'passive'],
    ['', true, 'desktop'],
    ['?mini=1', false, 'stored'],
    ['', false, 'stored'],
  ])('%s, in the shell %s: %s', (query, shell, kind) => {
    restore();
    useSeams(shell, query);
    const a = pickAccount();
    if (kind === 'memory' || kind === 'stored') {
      expect(a).toBeInstanceOf(MemoryAccount);
      expect((a as MemoryAccount).memory).toBe(kind === 'memory');
    } else {
      expect(a).toBeInstanceOf(OrvaneAccount);
      expect((a as OrvaneAccount).passive).toBe(kind === 'passive');
    }
  });

  it.each([
    [true, 'memory'],
    [false, 'passive'],
  ])('the small window in the shell, self-test %s: %s', async (selftest, kind) => {
    restore();
    hub = new StorageHub();
    const b = fakeBridge({ orvane_status: () => ({ connected: false }), selftest_wanted: () => selftest });
    restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage, bridge: () => b, query: () => new URLSearchParams('?mini=1') });
    const a = await pickWindowAccount();
    if (kind === 'memory') {
      expect(a).toBeInstanceOf(MemoryAccount);
      expect(a.active()?.name).toBe('Bramble and Button');
      expect(creditsLeft(a.balance())).toBe(700);
    } else {
      expect((a as OrvaneAccount).passive).toBe(true);
    }
  });

  it('starts the self-test on the demo store with a fresh balance, storing nothing', () => {
    const a = new MemoryAccount(true);
    expect(a.active()?.handle).toBe(DEMO_HANDLE);
    expect(a.active()?.logo).toBe(`/stores/${DEMO_HANDLE}/logo.png`);
    expect(a.balance()).toEqual(demoBalance());
    a.spend(5);
    expect(hub.storage.getItem(STORES_KEY)).toBeNull();
  });
});

describe('demoBalance', () => {
  it('resets at the next month and its free resets run out at the end of next year', () => {
    const b = demoBalance(NOW);
    expect(b).toMatchObject({ allowance: 1000, used: 300, extra: 0, freeResets: 2, known: true });
    expect(b.resetsOn).toBe(new Date(2025, 5, 1).getTime());
    expect(b.freeResetsExpire).toBe(new Date(2026, 11, 31).getTime());
  });
});

describe('the made-up sign-in', () => {
  it('adds the demo store, then store-2, after 3.2 s each', () => {
    const a = new MemoryAccount();
    a.connect();
    expect(a.state()).toEqual({ step: 'waiting', address: null, returned: false });
    vi.advanceTimersByTime(3199);
    expect(a.state().step).toBe('waiting');
    vi.advanceTimersByTime(1);
    expect(a.state()).toMatchObject({ step: 'connected', store: { handle: DEMO_HANDLE } });
    a.connect('  ');
    vi.advanceTimersByTime(3200);
    expect(a.active()).toMatchObject({ handle: 'store-2', name: 'Store 2', domain: 'store-2.myshopify.com' });
    expect(JSON.parse(hub.storage.getItem(STORES_KEY) as string).stores.map((s: { handle: string }) => s.handle))
      .toEqual([DEMO_HANDLE, 'store-2']);
    expect(new MemoryAccount().active()?.handle).toBe('store-2');
  });

  it.each([
    ['fail-timeout', 'timeout'],
    ['fail-timeout-and-more', 'timeout'],
    ['fail-not-installed', 'not-installed'],
    ['fail-declined', 'declined'],
    ['fail-offline', 'offline'],
  ])('%s fails with %s', (address, error) => {
    const a = new MemoryAccount();
    a.connect(address);
    vi.advanceTimersByTime(3200);
    expect(a.state()).toEqual({ step: 'failed', address, error });
    expect(a.stores()).toEqual([]);
  });

  it('takes a "fail-" word outside the list as a store address', () => {
    const a = new MemoryAccount();
    a.connect('fail-whale');
    vi.advanceTimersByTime(3200);
    expect(a.active()?.handle).toBe('fail-whale');
  });

  it('fails the same address the second time with "already"', () => {
    const a = new MemoryAccount();
    a.connect('https://www.bramble.shop/collections');
    vi.advanceTimersByTime(3200);
    a.connect('www.bramble.shop');
    vi.advanceTimersByTime(3200);
    expect(a.state()).toEqual({ step: 'failed', address: 'www.bramble.shop', error: 'already' });
    expect(a.stores()).toHaveLength(1);
  });

  it('restarts the wait with a new address typed while waiting', () => {
    const a = new MemoryAccount();
    a.connect('first-shop');
    vi.advanceTimersByTime(3000);
    a.connect('second-shop');
    vi.advanceTimersByTime(3000);
    expect(a.state()).toMatchObject({ step: 'waiting', address: 'second-shop' });
    vi.advanceTimersByTime(200);
    expect(a.stores().map((s) => s.handle)).toEqual(['second-shop']);
  });

  it('cancel calls the sign-in off', () => {
    const a = new MemoryAccount();
    a.connect();
    a.cancel();
    vi.advanceTimersByTime(5000);
    expect(a.state()).toEqual({ step: 'idle' });
    expect(a.stores()).toEqual([]);
  });
});

describe('guessStore', () => {
  it.each([
    ['www.bramble.shop', 'bramble-shop', 'Bramble', 'www.bramble.shop'],
    ['https://admin.shopify.com/store/cosy-knits/products?x=1', 'cosy-knits', 'Cosy Knits', 'cosy-knits.myshopify.com'],
    ['Tea-Time.myshopify.com/', 'tea-time', 'Tea Time', 'tea-time.myshopify.com'],
    ['http://hat-store.co.uk#top', 'hat-store-co-uk', 'Hat Store Co Uk', 'hat-store.co.uk'],
    ['https://', 'my-store', 'My', 'my-store.myshopify.com'],
  ])('%s', (address, handle, name, domain) => {
    expect(guessStore(address)).toEqual({
      handle, name, domain, logo: null, color: null, timeZone: null, currency: null,
      tagline: 'Connected with Orvane', type: 'general', typeChosen: false,
    });
  });
});

describe('balance, peek and spend', () => {
  it('gives no stores a used-up balance', () => {
    const b = new MemoryAccount().balance();
    expect([b.allowance, b.used, creditsLeft(b)]).toEqual([1000, 1000, 0]);
  });

  it('peek takes a credit from the allowance, then from extra, then nothing', () => {
    const a = new MemoryAccount(true);
    const h = DEMO_HANDLE;
    a.saved.balances[h] = { ...demoBalance(), used: 999, extra: 1 };
    a.peek(h);
    expect(a.balance()).toMatchObject({ used: 1000, extra: 1 });
    a.peek(h);
    expect(a.balance()).toMatchObject({ used: 1000, extra: 0 });
    draws = [0.5, 0.99];
    const sum = [...h].reduce((s, c) => s + c.charCodeAt(0), 0);
    expect(a.peek(h)).toBe(Math.floor((sum % 9) + 0.99 * 14 + 0.5));
    expect(a.balance()).toMatchObject({ used: 1000, extra: 0 });
    draws = [0.1];
    expect(a.peek(h)).toBe(0);
  });

  it('spend takes the allowance first, the rest from extra, not below 0', () => {
    const a = new MemoryAccount(true);
    a.saved.balances[DEMO_HANDLE] = { ...demoBalance(), used: 990, extra: 4, known: false };
    a.spend(12);
    expect(a.balance()).toMatchObject({ used: 1000, extra: 2 });
    a.spend(5);
    expect(a.balance()).toMatchObject({ used: 1000, extra: 0 });
  });

  it('disconnect drops the store and shows the next', () => {
    const a = new MemoryAccount(true);
    a.connect('other-shop');
    vi.advanceTimersByTime(3200);
    expect(a.active()?.handle).toBe('other-shop');
    a.disconnect('other-shop');
    expect(a.active()?.handle).toBe(DEMO_STORES[0].handle);
    expect(a.saved.balances['other-shop']).toBeUndefined();
  });
});
