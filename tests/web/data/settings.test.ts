import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { SETTINGS_DEFAULTS, SETTINGS_KEY, SettingsStore, normaliseSettings } from '../../../web/data/settings';
import { StorageHub, installSeams } from '../../../web/data/seams';
import type { Settings, SettingsKey } from '../../../web/data/types';

describe('normaliseSettings', () => {
  it.each<[string, unknown, Partial<Settings>]>([
    ['not a record', 'hello', {}],
    ['null', null, {}],
    ['legacy rate 2 is 60 s', { rateOpen: 2 }, { rateOpen: 5, rateScale: 2 }],
    ['legacy rate 0 is 600 s', { rateOpen: 0, rateHidden: 6 }, { rateOpen: 3, rateHidden: 9 }],
    ['legacy rate 7 is out of range', { rateOpen: 7 }, { rateOpen: 5 }],
    ['legacy rate 2.5 is no index', { rateOpen: 2.5, rateScale: 1 }, { rateOpen: 5 }],
    ['scaled rate 12 is held at 9', { rateScale: 2, rateOpen: 12 }, { rateOpen: 9 }],
    ['scaled rate 4.5 rounds up', { rateScale: 2, rateOpen: 4.5 }, { rateOpen: 5 }],
    ['scaled rate -0.4 rounds to 0', { rateScale: 2, rateOpen: -0.4, rateHidden: '2' }, { rateOpen: 0, rateHidden: 3 }],
    ['text numbers give the default', { lowCredits: '40' }, { lowCredits: 50 }],
    ['clamping', { maxShoppers: 3, jobAfter: 31, lowCredits: 501.2 }, { maxShoppers: 5, jobAfter: 30, lowCredits: 500 }],
    ['infinite', { lowCredits: Infinity, maxShoppers: NaN }, {}],
    ['volume clamps without rounding', { volume: 1.5 }, { volume: 1 }],
    ['volume keeps fractions', { volume: 0.25 }, { volume: 0.25 }],
    ['volume as text', { volume: '0.3' }, { volume: 0.7 }],
    ['flags take only booleans', { hideDetails: 'true', hoverTags: 1, notify: false }, { notify: false }],
    ['choices', { look: 'village', storeType: 'toys', prioritise: 'VIP', feedFilter: 'cart' }, { look: 'village', storeType: 'toys', feedFilter: 'cart' }],
    ['flag set drops unknown switches', { notifyOn: { order: false, banana: false, leave: 'no' } },
      { notifyOn: { order: false, enter: true, leave: true, add_to_cart: true, not_found: true, no_results: true } }],
    ['flag set not a record', { sounds: [false] }, {}],
  ])('%s', (_name, raw, diff) => {
    expect(normaliseSettings(raw)).toEqual({ ...SETTINGS_DEFAULTS, ...diff });
  });

  it('drops unknown fields and keeps the field order', () => {
    const s = normaliseSettings({ banana: 1, volume: 0.5 });
    expect(Object.keys(s)).toEqual(Object.keys(SETTINGS_DEFAULTS));
    expect(JSON.stringify(s)).not.toContain('banana');
  });
});

describe('settings store', () => {
  let hub: StorageHub;
  let restore: () => void;
  let writes: number;
  beforeEach(() => {
    hub = new StorageHub();
    writes = 0;
    const set = hub.storage.setItem.bind(hub.storage);
    hub.storage.setItem = (k, v) => {
      writes++;
      set(k, v);
    };
    restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage });
  });
  afterEach(() => restore());

  function heard(store: SettingsStore) {
    const log: { changed: SettingsKey[]; other: boolean }[] = [];
    store.subscribe((_s, changed, other) => log.push({ changed: [...changed], other }));
    return log;
  }

  it('loads without writing and falls back on bad text', () => {
    hub.storage.setItem(SETTINGS_KEY, '{not json');
    writes = 0;
    const store = new SettingsStore();
    expect(store.get()).toEqual(SETTINGS_DEFAULTS);
    expect(writes).toBe(0);
    expect(hub.storage.getItem(SETTINGS_KEY)).toBe('{not json');
  });

  it('set with no change neither writes nor notifies', () => {
    const store = new SettingsStore();
    const log = heard(store);
    store.set({ volume: 0.7, look: 'soft-clay', notifyOn: { ...SETTINGS_DEFAULTS.notifyOn } });
    expect(writes).toBe(0);
    expect(log).toEqual([]);
  });

  it('set of a volume alone tells exactly volume and writes the record', () => {
    const store = new SettingsStore();
    const log = heard(store);
    store.set({ volume: 0.2 });
    expect(log).toEqual([{ changed: ['volume'], other: false }]);
    expect(JSON.parse(hub.storage.getItem(SETTINGS_KEY)!).volume).toBe(0.2);
    expect(store.get().volume).toBe(0.2);
  });

  it('a field given as undefined changes nothing', () => {
    const store = new SettingsStore();
    store.set({ volume: 0.4 });
    store.set({ volume: undefined, look: 'village' });
    expect(store.get()).toMatchObject({ volume: 0.4, look: 'village' });
  });

  it('a flag set in a patch replaces the whole set', () => {
    const store = new SettingsStore();
    store.set({ sounds: { ...SETTINGS_DEFAULTS.sounds, bell: false, coin: false } });
    store.set({ sounds: { bell: false } as never });
    expect(store.get().sounds.coin).toBe(true);
    expect(store.get().sounds.bell).toBe(false);
  });

  it('reset keeps the store type and tells only the fields that moved', () => {
    hub.storage.setItem(SETTINGS_KEY, JSON.stringify({ storeType: 'toys', volume: 0.1, seasons: false }));
    const store = new SettingsStore();
    const log = heard(store);
    store.reset();
    expect(store.get()).toEqual({ ...SETTINGS_DEFAULTS, storeType: 'toys' });
    expect(log).toEqual([{ changed: ['seasons', 'volume'], other: false }]);
  });

  it('a failed write still takes effect here', () => {
    hub.storage.setItem = () => {
      throw new Error('full');
    };
    const store = new SettingsStore();
    const log = heard(store);
    store.set({ maxShoppers: 40 });
    expect(store.get().maxShoppers).toBe(40);
    expect(log).toHaveLength(1);
  });

  it('follows the other window, also when it clears storage', () => {
    const store = new SettingsStore();
    store.set({ volume: 0.3, look: 'village' });
    const log = heard(store);
    hub.storage.setItem(SETTINGS_KEY, JSON.stringify({ ...store.get(), dayNight: false }));
    hub.fire(SETTINGS_KEY);
    expect(store.get().dayNight).toBe(false);
    hub.fire('pevex.other.v1');
    hub.storage.clear();
    hub.fire(null);
    expect(store.get()).toEqual(SETTINGS_DEFAULTS);
    expect(log).toEqual([
      { changed: ['dayNight'], other: true },
      { changed: ['dayNight', 'volume', 'look'], other: true },
    ]);
    const before = writes;
    hub.fire(null);
    expect(writes).toBe(before);
    expect(log).toHaveLength(2);
    store.dispose();
  });
});
