import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  BOUGHT_KEY_PREFIX, FIRST_STORE_KEY, HIDDEN_UNTIL_OWNED, PRICES, REWARD_PIECES, STAMPS_KEY_PREFIX,
  STAMP_REWARDS, STAMP_REWARD_ORDER, TYPES_KEY_PREFIX, formatPrice, formatStamps, openOwnedPieces,
  openStampsWallet, openStoreTypes, priceOf, weekStartKey,
} from '../../../web/data/stamps';
import { setStoreTimeZone } from '../../../web/data/clock';
import { StorageHub, installSeams } from '../../../web/data/seams';
import { STORE_TYPES } from '../../../web/data/vocabulary';

let hub: StorageHub;
let now = Date.UTC(2025, 4, 14, 9);
let restore: () => void;
beforeEach(() => {
  hub = new StorageHub();
  now = Date.UTC(2025, 4, 14, 9);
  restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage, clock: { now: () => now, perf: () => now } });
});
afterEach(() => {
  setStoreTimeZone(null);
  restore();
});

const stored = (handle: string) => JSON.parse(hub.storage.getItem(STAMPS_KEY_PREFIX + handle) as string);

describe('tables', () => {
  it('prices, rewards and pieces', () => {
    expect(Object.keys(STAMP_REWARDS).sort()).toEqual([...STAMP_REWARD_ORDER].sort());
    expect(STAMP_REWARDS.job_done.how).toBe('Mark one of your assistant\u2019s jobs as done');
    expect(priceOf('cat')).toEqual({ currency: 'stamps', price: 30 });
    expect(priceOf('unknown-piece')).toBeUndefined();
    expect(formatPrice(priceOf('balloons')!)).toBe('Earned');
    expect(formatPrice(priceOf('plant')!)).toBe('Free');
    expect(formatPrice(priceOf('goal')!)).toBe('20 stamps');
    for (const piece of Object.values(REWARD_PIECES)) expect(priceOf(piece as string)?.earned).toBeTruthy();
    for (const id of HIDDEN_UNTIL_OWNED) expect(PRICES[id].price).toBeGreaterThan(0);
  });

  it.each([[1, '1 stamp'], [0, '0 stamps'], [2500, '2,500 stamps']])('formatStamps(%s)', (n, text) => {
    expect(formatStamps(n)).toBe(text);
  });
});

describe('the wallet', () => {
  it('pays a reward once per kind and key', () => {
    const w = openStampsWallet('shop');
    const told: unknown[] = [];
    w.subscribe((e) => told.push(e?.kind ?? null));
    expect(w.earn('job_done', 'f-1')).toBe(3);
    expect(w.earn('job_done', 'f-1')).toBe(0);
    expect(w.earn('job_done', 'f-2')).toBe(3);
    expect(w.balance()).toBe(6);
    expect(w.wasPaid('job_done', 'f-1')).toBe(true);
    expect(w.hasEarned('trophy')).toBe(false);
    expect(told).toEqual(['job_done', 'job_done']);
    expect(stored('shop').balance).toBe(6);
    expect(openStampsWallet('shop').recent().map((e) => e.kind)).toEqual(['job_done', 'job_done']);
  });

  it('pays first_store once per installation', () => {
    expect(openStampsWallet('a').earn('first_store', 'first')).toBe(10);
    expect(openStampsWallet('b').earn('first_store', 'first')).toBe(0);
    expect(hub.storage.getItem(FIRST_STORE_KEY)).toBe('a');
  });

  it('pays no first_store when it cannot tell', () => {
    hub.storage.getItem = (k: string) => {
      if (k === FIRST_STORE_KEY) throw new Error('refused');
      return null;
    };
    expect(openStampsWallet('a').earn('first_store', 'first')).toBe(0);
  });

  it.each([
    [12.6, 13],
    [-4, 0],
    ['7.5', 8],
    ['lots', 0],
    [null, 0],
  ])('reads a stored balance of %j as %s', (balance, want) => {
    hub.storage.setItem(STAMPS_KEY_PREFIX + 's', JSON.stringify({ balance, paid: {}, log: [], opened: [] }));
    expect(openStampsWallet('s').balance()).toBe(want);
  });

  it.each(['not json', '[1,2]', '"text"'])('reads %s as an empty wallet', (raw) => {
    hub.storage.setItem(STAMPS_KEY_PREFIX + 's', raw);
    const w = openStampsWallet('s');
    expect([w.balance(), w.recent()]).toEqual([0, []]);
  });

  it('spends only what it has', () => {
    const w = openStampsWallet('s');
    w.earn('record_day', '2025-05-14');
    expect([w.spend(0), w.spend(-1), w.spend(11)]).toEqual([false, false, false]);
    expect(w.balance()).toBe(10);
    expect(w.spend(4)).toBe(true);
    expect(w.balance()).toBe(6);
  });

  it('keeps the newest 30 log entries but every payment mark; details cut to 120', () => {
    const w = openStampsWallet('s');
    for (let i = 0; i < 31; i++) {
      now += 1000;
      w.earn('trophy', `t${i}`, i === 30 ? 'x'.repeat(150) : undefined);
    }
    expect(w.recent()).toHaveLength(30);
    expect(w.recent()[0].detail).toHaveLength(120);
    expect(w.recent().at(-1)?.t).toBe(Date.UTC(2025, 4, 14, 9) + 2000);
    expect(w.wasPaid('trophy', 't0')).toBe(true);
    expect(w.earn('trophy', 't0')).toBe(0);
  });

  it('follows the other window, keeping its record when the stored one is unreadable', () => {
    const w = openStampsWallet('s');
    w.earn('trophy', 'a');
    const told: unknown[] = [];
    w.subscribe((e) => told.push(e));
    hub.storage.setItem(STAMPS_KEY_PREFIX + 's', JSON.stringify({ balance: 40, paid: {}, log: [], opened: [] }));
    hub.fire(STAMPS_KEY_PREFIX + 's');
    expect(w.balance()).toBe(40);
    hub.storage.setItem(STAMPS_KEY_PREFIX + 's', '{broken');
    hub.fire(STAMPS_KEY_PREFIX + 's');
    expect(w.balance()).toBe(40);
    hub.fire('other-key');
    expect(told).toEqual([null, null]);
  });
});

describe('three days a week', () => {
  const utcDay = (m: number, d: number) => Date.UTC(2025, m - 1, d, 12);

  it('pays on the third day of a Monday-to-Sunday week, once', () => {
    const w = openStampsWallet('s');
    expect(w.openedToday(utcDay(5, 12))).toBe(0); // Monday
    expect(w.openedToday(utcDay(5, 14))).toBe(0);
    expect(w.openedToday(utcDay(5, 16))).toBe(5); // Friday
    expect(w.openedToday(utcDay(5, 17))).toBe(0);
    expect(w.wasPaid('three_days', '2025-05-12')).toBe(true);
    // Friday, Saturday and the next Monday are not one week
    const v = openStampsWallet('t');
    expect([v.openedToday(utcDay(5, 16)), v.openedToday(utcDay(5, 17)), v.openedToday(utcDay(5, 19))]).toEqual([0, 0, 0]);
  });

  it('keeps a store far ahead of the computer on its own calendar (Pacific/Auckland)', () => {
    setStoreTimeZone('Pacific/Auckland');
    // 10:00 in Auckland (UTC+12 in May) is 22:00 UTC the day before
    const auckland = (d: number) => Date.UTC(2025, 4, d, 10) - 12 * 3_600_000;
    expect(weekStartKey(auckland(18))).toBe('2025-05-12'); // a Sunday stays in its week
    const w = openStampsWallet('s');
    expect(w.openedToday(auckland(16))).toBe(0); // Friday
    expect(w.openedToday(auckland(17))).toBe(0); // Saturday
    expect(w.openedToday(auckland(18))).toBe(5); // Sunday: the third day of the week
    expect(w.openedToday(auckland(19))).toBe(0); // Monday: a new week
    expect(w.openedToday(auckland(20))).toBe(0);
    expect(stored('s').opened).toEqual(['2025-05-16', '2025-05-17', '2025-05-18', '2025-05-19', '2025-05-20']);
  });

  it('keeps the latest 14 opened days', () => {
    const w = openStampsWallet('s');
    for (let d = 1; d <= 20; d++) w.openedToday(utcDay(6, d));
    expect(stored('s').opened).toHaveLength(14);
    expect(stored('s').opened[0]).toBe('2025-06-07');
  });
});

describe('owned pieces and store types', () => {
  it('adds, removes and follows the other window', () => {
    const p = openOwnedPieces('s');
    p.add('cat');
    p.add('goal');
    p.remove('goal');
    expect(JSON.parse(hub.storage.getItem(BOUGHT_KEY_PREFIX + 's') as string)).toEqual(['cat']);
    hub.storage.setItem(BOUGHT_KEY_PREFIX + 's', JSON.stringify(['cat', 'rug-heart', 7]));
    hub.fire(BOUGHT_KEY_PREFIX + 's');
    expect([p.has('cat'), p.has('rug-heart'), p.has('goal')]).toEqual([true, true, false]);
  });

  it('keeps pieces of no store in memory only', () => {
    const p = openOwnedPieces(null);
    p.add('cat');
    expect(p.has('cat')).toBe(true);
    expect((hub.storage as unknown as { keys(): string[] }).keys()).toEqual([]);
  });

  it('remembers the store type in use, only one of the given types', () => {
    hub.storage.setItem(TYPES_KEY_PREFIX + 's', JSON.stringify({ using: 'spaceships' }));
    const t = openStoreTypes('s', STORE_TYPES);
    expect(t.using()).toBeNull();
    t.setUsing('beauty');
    expect(JSON.parse(hub.storage.getItem(TYPES_KEY_PREFIX + 's') as string)).toEqual({ using: 'beauty' });
    hub.storage.setItem(TYPES_KEY_PREFIX + 's', JSON.stringify({ using: 'pets' }));
    hub.fire(TYPES_KEY_PREFIX + 's');
    expect(t.using()).toBe('pets');
    expect(openStoreTypes('s', STORE_TYPES).using()).toBe('pets');
  });
});
