import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  askNotifyPermission, checkNotifyPermission, notifyGranted, resetNotify, sendDesktopNotification,
} from '../../../web/data/notify';
import {
  USAGE_KEY, clearUsageQueue, countUsage, resetUsage, startUsageCounting, usageRecord,
} from '../../../web/data/usage';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import { MemoryStorage, installSeams } from '../../../web/data/seams';
import { fakeBridge, type FakeBridge } from './support/fake-bridge';
import { countingIds } from './support/random';

const DAY = Date.UTC(2025, 6, 3, 12);
let now = DAY;
let storage: MemoryStorage;
let bridge: FakeBridge | null;
let errors: (() => void)[];
let restore: () => void;

beforeEach(() => {
  now = DAY;
  storage = new MemoryStorage();
  bridge = null;
  errors = [];
  restore = installSeams({
    storage,
    onStorage: () => () => {},
    clock: { now: () => now, perf: () => now },
    bridge: () => bridge,
    uuid: countingIds(),
    onPageError: (cb) => {
      errors.push(cb);
      return () => (errors = errors.filter((c) => c !== cb));
    },
  });
  dropSettingsStore();
  resetUsage();
  resetNotify();
});
afterEach(() => {
  vi.unstubAllGlobals();
  resetUsage();
  dropSettingsStore();
  restore();
});

function shellWithNotifications(granted: boolean, answer = 'granted') {
  const sent: { title: string; body?: string }[] = [];
  bridge = fakeBridge();
  bridge.notification = {
    isPermissionGranted: () => Promise.resolve(granted),
    requestPermission: () => Promise.resolve(answer),
    sendNotification: (o) => void sent.push(o),
  };
  return sent;
}

describe('notifications', () => {
  it('in a browser without notifications asks false and sends nothing', async () => {
    vi.stubGlobal('Notification', undefined);
    expect(await askNotifyPermission()).toBe(false);
    expect(notifyGranted()).toBe(false);
    expect(() => sendDesktopNotification('New order', '$12.00')).not.toThrow();
  });

  it('in a browser shows a silent notification once allowed', async () => {
    const shown: unknown[] = [];
    class N {
      static permission = 'default';
      static requestPermission = () => Promise.resolve((N.permission = 'granted'));
      constructor(title: string, o: unknown) {
        shown.push([title, o]);
      }
    }
    vi.stubGlobal('Notification', N);
    sendDesktopNotification('too early', '');
    expect(await checkNotifyPermission()).toBe(false);
    expect(await askNotifyPermission()).toBe(true);
    sendDesktopNotification('New order', '$12.00 · Shop');
    expect(shown).toEqual([['New order', { body: '$12.00 · Shop', silent: true }]]);
  });

  it('inside the shell goes through the bridge', async () => {
    const sent = shellWithNotifications(true);
    expect(await checkNotifyPermission()).toBe(true);
    sendDesktopNotification('A shopper came in', 'Shop');
    expect(sent).toEqual([{ title: 'A shopper came in', body: 'Shop' }]);
  });

  it('a refused or failing permission counts as not allowed', async () => {
    const sent = shellWithNotifications(false, 'denied');
    expect(await askNotifyPermission()).toBe(false);
    (bridge as FakeBridge).notification!.isPermissionGranted = () => Promise.reject(new Error('gone'));
    expect(await checkNotifyPermission()).toBe(false);
    sendDesktopNotification('x', 'y');
    expect(sent).toEqual([]);
  });
});

const queue = () => JSON.parse(storage.getItem(USAGE_KEY) as string).queue;

describe('usage counters', () => {
  it('counts one open a day, every error, and a new day afresh', () => {
    for (let i = 0; i < 10; i++) {
      resetUsage();
      startUsageCounting();
    }
    errors.forEach((e) => e());
    errors.forEach((e) => e());
    errors.forEach((e) => e());
    expect(errors).toHaveLength(1);
    expect(queue()).toEqual([
      { e: 'first_open', d: '2025-07-03', n: 1 },
      { e: 'open', d: '2025-07-03', n: 1 },
      { e: 'error', d: '2025-07-03', n: 3 },
    ]);
    now += 86_400_000;
    resetUsage();
    startUsageCounting();
    expect(queue().at(-1)).toEqual({ e: 'open', d: '2025-07-04', n: 1 });
    expect(usageRecord().install).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('with shareUsage off counts nothing; turning it off empties the queue but keeps the install', () => {
    startUsageCounting();
    const install = usageRecord().install;
    settingsStore.set({ shareUsage: false });
    clearUsageQueue();
    countUsage('connected');
    expect(JSON.parse(storage.getItem(USAGE_KEY) as string)).toEqual({ install, queue: [] });
  });

  it('a record whose queue is not a list is replaced, and counts first_open again', () => {
    storage.setItem(USAGE_KEY, JSON.stringify({ install: 'old', queue: { e: 'open' } }));
    startUsageCounting();
    expect(queue().map((c: { e: string }) => c.e)).toEqual(['first_open', 'open']);
    expect(usageRecord().install).not.toBe('old');
  });

  it('keeps the newest 200 entries', () => {
    const old = Array.from({ length: 200 }, (_, i) => ({ e: `e${i}`, d: '2025-07-01', n: 1 }));
    storage.setItem(USAGE_KEY, JSON.stringify({ install: 'kept', queue: old }));
    countUsage('connect_started');
    const q = queue();
    expect(q).toHaveLength(200);
    expect(q[0].e).toBe('e1');
    expect(q.at(-1)).toEqual({ e: 'connect_started', d: '2025-07-03', n: 1 });
  });

  it('goes on in memory when storage refuses writes', () => {
    storage.setItem = () => {
      throw new Error('full');
    };
    startUsageCounting();
    countUsage('connected');
    countUsage('connected');
    expect(usageRecord().queue.at(-1)).toEqual({ e: 'connected', d: '2025-07-03', n: 2 });
  });
});
