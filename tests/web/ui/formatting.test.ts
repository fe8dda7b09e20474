import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import type { Visitor } from '../../../web/data/types';
import {
  displayName, downloadFigures, formatAge, formatCount, formatDuration, formatMoney,
  formatMoneyCents, noteDownload, safeColour, setCurrency, shortId, timeLeftText,
} from '../../../web/ui';

let restore: () => void;
beforeEach(() => {
  dropSettingsStore();
  restore = installSeams({ storage: new MemoryStorage(), onStorage: () => () => {} });
});
afterEach(() => {
  setCurrency(undefined);
  noteDownload({ state: 'idle' });
  dropSettingsStore();
  restore();
});

const NOW = 1_800_000_000_000;
const named = { id: 'Zq7Kp2xw', name: 'Ada Byron', signedIn: false } as Pick<Visitor, 'id' | 'name' | 'signedIn'>;

describe('text vectors', () => {
  const cases: [string, () => unknown, unknown][] = [
    ['shortId of a plain id', () => shortId('Zq7Kp2xw'), 'zq7kp2'],
    ['shortId of a short id hashes', () => shortId('abc'), '1a47e9'],
    ['shortId at 8', () => shortId('abc', 8), '1a47e90b'],
    ['shortId of a missing id', () => shortId(undefined).length, 6],
    ['shortId with marks hashes', () => /^[0-9a-f]{6}$/.test(shortId('ab-cd-ef')), true],
    ['formatAge in the future', () => formatAge(NOW + 60_000, NOW), 'now'],
    ['formatAge of 4 s', () => formatAge(NOW - 4_000, NOW), 'now'],
    ['formatAge of 42 s', () => formatAge(NOW - 42_000, NOW), '42s'],
    ['formatAge of 59.6 s', () => formatAge(NOW - 59_600, NOW), '1m'],
    ['formatAge of 7200 s', () => formatAge(NOW - 7_200_000, NOW), '2h'],
    ['formatDuration 0', () => formatDuration(0), 'no time'],
    ['formatDuration NaN', () => formatDuration(Number.NaN), 'no time'],
    ['formatDuration 0.004', () => formatDuration(0.004), 'about 1 minute'],
    ['formatDuration 0.5', () => formatDuration(0.5), 'about 30 minutes'],
    ['formatDuration 1', () => formatDuration(1), 'about 1 hour'],
    ['formatDuration 1.3', () => formatDuration(1.3), 'about 1.5 hours'],
    ['formatDuration 9.75', () => formatDuration(9.75), 'about 10 hours'],
    ['formatDuration 47.6', () => formatDuration(47.6), 'about 48 hours'],
    ['formatDuration 60', () => formatDuration(60), 'about 3 days'],
    ['formatMoney in dollars', () => formatMoney(1234.5), '$1,235'],
    ['formatMoney of text', () => formatMoney('lots'), '$0'],
    ['formatMoneyCents in dollars', () => formatMoneyCents(1234.5), '$1,234.50'],
    ['formatCount', () => formatCount(12345), '12,345'],
    ['formatCount of nothing', () => formatCount(undefined), '0'],
    ['safeColour short', () => safeColour('#AbC', '#000'), '#AbC'],
    ['safeColour with alpha', () => safeColour('#11223344', '#000'), '#11223344'],
    ['safeColour too long', () => safeColour('#112233445', '#000'), '#000'],
    ['safeColour of a style break-out', () => safeColour('red;background:url(x)', '#000'), '#000'],
    ['displayName shows the name', () => displayName(named), 'Ada Byron'],
    ['displayName of a guest', () => displayName({ id: 'abc', name: null, signedIn: false }), 'Guest 1a47e9'],
    ['displayName of a signed-in shopper', () => displayName({ id: 'Zq7Kp2xw', name: null, signedIn: true }), 'Customer zq7kp2'],
    ['timeLeftText 9', () => timeLeftText(9), 'A few seconds left'],
    ['timeLeftText 41', () => timeLeftText(41), 'About 50 seconds left'],
    ['timeLeftText 60', () => timeLeftText(60), 'About a minute left'],
    ['timeLeftText 600', () => timeLeftText(600), 'About 10 minutes left'],
    ['timeLeftText 3600', () => timeLeftText(3600), 'More than an hour left'],
  ];
  it.each(cases)('%s', (_what, run, want) => {
    expect(run()).toBe(want);
  });

  it('hides names while details are hidden', () => {
    settingsStore.set({ hideDetails: true });
    expect(displayName(named)).toBe('Customer zq7kp2');
  });
});

describe('currencies', () => {
  const cases: [unknown, string, string][] = [
    ['EUR', '€1,235', '€1,234.50'],
    ['JPY', '¥1,235', '¥1,235'],
    ['USD', '$1,235', '$1,234.50'],
    ['eur', '$1,235', '$1,234.50'],
    ['QQQ', '$1,235', '$1,234.50'],
    [undefined, '$1,235', '$1,234.50'],
  ];
  it.each(cases)('%s', (code, whole, fine) => {
    setCurrency('EUR');
    setCurrency(code);
    expect([formatMoney(1234.5), formatMoneyCents(1234.5)]).toEqual([whole, fine]);
  });
});

describe('download figures', () => {
  const at = (received: number, total: number | null, version = '2.0.0') => ({ state: 'downloading', version, received, total });

  it('gives nothing unless downloading', () => {
    expect(downloadFigures({ state: 'ready', version: '2.0.0' }, 0)).toBeUndefined();
  });

  const shown: [string, number, number | null, Partial<ReturnType<typeof downloadFigures>>][] = [
    ['an unknown total', 12_300_000, null, { share: undefined, percent: '', size: '12.3 MB' }],
    ['999 of 1000', 999, 1000, { percent: '99%', size: '0.0 MB of 0.0 MB' }],
    ['all of it', 1000, 1000, { share: 1, percent: '99%' }],
    ['a quarter', 5_000_000, 20_000_000, { share: 0.25, percent: '25%', size: '5.0 MB of 20.0 MB' }],
  ];
  it.each(shown)('%s', (_what, received, total, want) => {
    expect(downloadFigures(at(received, total), 0)).toMatchObject({ ...want, speed: '', left: '' });
  });

  it('measures the speed over the samples and says the time left', () => {
    noteDownload(at(0, 50_000_000), 0);
    noteDownload(at(2_000_000, 50_000_000), 1000);
    expect(downloadFigures(at(2_000_000, 50_000_000), 1000)).toMatchObject({ speed: '', left: '' });
    noteDownload(at(4_000_000, 50_000_000), 2000);
    expect(downloadFigures(at(4_000_000, 50_000_000), 2000)).toMatchObject({ speed: '2.0 MB/s', left: 'About 30 seconds left' });
    // a slow line
    noteDownload(at(4_000_400, 50_000_000), 3000);
    for (let t = 4000; t <= 12000; t += 1000) noteDownload(at(4_000_400, 50_000_000), t);
    expect(downloadFigures(at(4_000_400, 50_000_000), 12000)?.speed).toBe('');
  });

  it('starts measuring again when the download starts over or the version changes', () => {
    noteDownload(at(0, 1_000_000), 0);
    noteDownload(at(600_000, 1_000_000), 3000);
    expect(downloadFigures(at(600_000, 1_000_000), 3000)).toMatchObject({ speed: '200 KB/s', left: 'A few seconds left' });
    noteDownload(at(0, 1_000_000), 3500);
    noteDownload(at(100_000, 1_000_000), 4500);
    expect(downloadFigures(at(100_000, 1_000_000), 4500)?.speed).toBe('');
    noteDownload(at(900_000, 1_000_000, '2.0.1'), 9000);
    expect(downloadFigures(at(900_000, 1_000_000, '2.0.1'), 9000)?.speed).toBe('');
    expect(downloadFigures(at(900_000, 1_000_000, '2.0.0'), 9000)?.speed).toBe('');
  });
});
