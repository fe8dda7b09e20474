// @vitest-environment happy-dom
// The settings dialog on the page skeleton with scripted hooks: sections and
// keys, closing, jobs, switches and their dependent rows, sounds, the rate
// cards, the volume, the reset, and the Credits and Updates panels.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { toDisposable } from '../../../web/base/lifecycle';
import { settingsStore } from '../../../web/data/settings';
import type { StampEntry } from '../../../web/data/stamps';
import type { Balance, Settings } from '../../../web/data/types';
import { JOB_OPEN_DELAY_MS, openSettings, SETTINGS_CLOSE_MS, type SettingsControl } from '../../../web/ui/settings/dialog';
import type { SettingsHooks, SettingsJob, UpdatePrefs, UpdateStatus } from '../../../web/ui/settings/hooks';
import { FakeScheduler } from '../support/fake-scheduler';
import { onSkeleton } from '../features/support/skeleton';

let undo: () => void;
let sched: FakeScheduler;
let reduced: boolean;
let log: string[];
let dialog: HTMLDialogElement;
let control: SettingsControl;
let state: {
  credits: number;
  balance: Balance;
  stamps: { balance: number; recent: StampEntry[] };
  update: UpdateStatus;
  prefs: UpdatePrefs | null;
  jobs: SettingsJob[];
};

const $ = <T extends HTMLElement = HTMLElement>(sel: string) => dialog.querySelector<T>(sel)!;
const text = (sel: string) => $(sel).textContent;
const click = (el: Element) => el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
const key = (el: Element, k: string) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
const selected = () => dialog.querySelector('[aria-selected=true]')?.getAttribute('data-tab');

function hooks(): SettingsHooks {
  return {
    credits: () => state.credits,
    allowance: () => state.balance.allowance + state.balance.extra,
    balance: () => state.balance,
    stamps: () => state.stamps,
    update: () => state.update,
    updatePrefs: () => state.prefs,
    setUpdatePrefs: (p) => void log.push(`prefs ${p.autoCheck} ${p.autoDownload}`),
    checkUpdate: () => void log.push('check'),
    downloadUpdate: () => void log.push('download'),
    restartToUpdate: () => void log.push('restart'),
    sawUpdates: () => {
      log.push('saw');
      control.markUpdates(false);
    },
    jobReward: () => 3,
    jobs: () => state.jobs,
    today: () => null,
    openFinding: (id) => void log.push(`job ${id}`),
    pickType: (t) => void log.push(`type ${t}`),
    confirmReset: (action) => {
      log.push('confirm');
      action();
    },
  };
}

beforeEach(() => {
  undo = onSkeleton();
  sched = new FakeScheduler();
  reduced = false;
  log = [];
  state = {
    credits: 0,
    balance: { allowance: 0, used: 0, extra: 0, resetsOn: 0, freeResets: -1, freeResetsExpire: null, known: false },
    stamps: { balance: 0, recent: [] },
    update: { state: 'off' },
    prefs: null,
    jobs: [],
  };
  dialog = document.getElementById('settings') as HTMLDialogElement;
  control = openSettings(dialog, hooks(), {
    settings: { get: () => settingsStore.get(), set: (p) => settingsStore.set(p), reset: () => settingsStore.reset() },
    onSettingsChange: (cb) => toDisposable(settingsStore.subscribe(() => cb())),
    schedule: sched,
    reducedMotion: () => reduced,
    askNotifyPermission: () => void log.push('ask'),
    previewSound: (n) => void log.push(`play ${n}`),
  });
});

afterEach(() => {
  control.dispose();
  undo();
});

function report(credits: number, b: Partial<Balance> = {}): void {
  state.credits = credits;
  state.balance = { ...state.balance, allowance: 1000, used: 1000 - credits, known: true, ...b };
}

describe('the settings dialog', () => {
  it('is built on the first opening only, with eight tabs and panels', () => {
    expect(dialog.innerHTML).toBe('');
    control.open();
    expect(dialog.querySelectorAll('[role=tab]')).toHaveLength(8);
    expect(dialog.querySelectorAll('[data-panel]')).toHaveLength(8);
    const set = dialog.querySelector('.set');
    control.close();
    sched.advance(SETTINGS_CLOSE_MS);
    control.open();
    expect(dialog.querySelector('.set')).toBe(set);
  });

  it('opening on Updates calls sawUpdates and clears the dot', () => {
    control.open();
    control.markUpdates(true);
    expect($('[data-tab=updates] .tab-dot')).not.toBeNull();
    expect($('[data-tab=updates]').getAttribute('aria-label')).toBe('Updates: news not yet seen');
    control.open('updates');
    expect(log).toContain('saw');
    expect(dialog.querySelector('[data-tab=updates] .tab-dot')).toBeNull();
    expect($('[data-tab=updates]').getAttribute('aria-label')).toBe('Updates');
    expect(control.showing()).toBe('updates');
    expect(text('.set-heading')).toBe('Updates');
  });

  it('opening without a section shows the last one, Speed the first time', () => {
    control.open();
    expect(selected()).toBe('speed');
    expect($('[data-panel=speed]').hidden).toBe(false);
    expect($('[data-panel=credits]').hidden).toBe(true);
    click($('[data-tab=look]'));
    control.close();
    sched.advance(SETTINGS_CLOSE_MS);
    control.open();
    expect(selected()).toBe('look');
    expect(text('.set-heading')).toBe('Look');
  });

  it.each([
    ['updates', 'ArrowRight', 'speed'],
    ['updates', 'ArrowDown', 'speed'],
    ['speed', 'ArrowLeft', 'updates'],
    ['speed', 'ArrowUp', 'updates'],
    ['credits', 'ArrowDown', 'shoppers'],
  ] as const)('%s then %s shows %s, focused', (from, k, to) => {
    control.open(from);
    key($(`[data-tab=${from}]`), k);
    expect(selected()).toBe(to);
    expect(document.activeElement?.getAttribute('data-tab')).toBe(to);
    expect($(`[data-tab=${to}]`).tabIndex).toBe(0);
  });

  it.each([
    [false, SETTINGS_CLOSE_MS],
    [true, 0],
  ])('Escape with reduced motion %s closes after %i ms and gives the focus back to the cog', (motion, ms) => {
    reduced = motion;
    const cog = document.getElementById('open-settings')!;
    cog.focus();
    control.open();
    key($('[data-tab=speed]'), 'Escape');
    if (ms > 0) {
      expect(dialog.open).toBe(true);
      expect(dialog.classList.contains('closing')).toBe(true);
      sched.advance(ms - 1);
      expect(dialog.open).toBe(true);
      sched.advance(1);
    }
    expect(dialog.open).toBe(false);
    expect(dialog.classList.contains('closing')).toBe(false);
    expect(document.activeElement).toBe(cog);
  });

  it('a job closes the dialog and opens 220 ms later', () => {
    state.jobs = [{ finding: { id: 'f<1>', title: 'Search for <mugs>', icon: 'search' }, done: false }, { finding: { id: 'f2', title: 'Done one', icon: 'x' }, done: true }];
    control.open('assistant');
    expect(text('[data-as-done]')).toBe('1 of 2');
    expect($('[data-finding]').querySelector('b')!.textContent).toBe('Search for <mugs>');
    expect($('[data-finding] .earn-n').getAttribute('data-tip')).toBe('Marking it done earns 3 stamps');
    click($('[data-finding] b'));
    expect(dialog.classList.contains('closing')).toBe(true);
    sched.advance(JOB_OPEN_DELAY_MS - 1);
    expect(log).toEqual([]);
    sched.advance(1);
    expect(dialog.open).toBe(false);
    expect(log).toEqual(['job f<1>']);
  });

  it('notify off greys the six rows; turning it on asks for permission once per change', () => {
    settingsStore.set({ notify: false });
    control.open('notifications');
    const list = $('[data-panel=notifications] [data-needs=notify]');
    expect(list.classList.contains('off')).toBe(true);
    expect(list.querySelectorAll('[data-toggle^="notifyOn."]')).toHaveLength(6);
    click($('[data-toggle=notify]'));
    expect(settingsStore.get().notify).toBe(true);
    expect(list.classList.contains('off')).toBe(false);
    expect($('[data-toggle=notify]').getAttribute('aria-checked')).toBe('true');
    click($('[data-toggle=notify]'));
    expect(log).toEqual(['ask']);
  });

  it('a dotted switch flips its flag and keeps the record\u2019s others', () => {
    control.open('notifications');
    click($('[data-toggle="notifyOn.leave"]'));
    expect(settingsStore.get().notifyOn).toEqual({ order: true, enter: true, leave: false, add_to_cart: true, not_found: true, no_results: true });
  });

  it('a play button plays its sound with that sound and all sounds off', () => {
    settingsStore.set({ sound: false, sounds: { ...settingsStore.get().sounds, coin: false } });
    control.open('sounds');
    click($('[data-preview=coin]'));
    expect(log).toEqual(['play coin']);
  });

  it.each<[number, string, string]>([
    [9, 'Every second', '3,300 credits an hour'],
    [5, 'Every minute', '60 credits an hour'],
    [1, 'Every half hour', '2 credits an hour'],
    [0, 'Every hour', '1 credit an hour'],
  ])('the open-window rate at step %i reads %s and %s', (step, every, cost) => {
    settingsStore.set({ rateOpen: step });
    control.open();
    const card = $('[data-rate=rateOpen]');
    expect(card.querySelector('[data-every]')!.textContent).toBe(every);
    expect(card.querySelector('[data-cost]')!.textContent).toBe(cost);
    expect(card.querySelector('.on')!.getAttribute('data-tick')).toBe(String(step));
  });

  it('the volume slider at 35 stores 0.35 and shows 35%', () => {
    control.open('sounds');
    const range = $<HTMLInputElement>('[data-range=volume]');
    range.value = '35';
    range.dispatchEvent(new Event('input', { bubbles: true }));
    expect(settingsStore.get().volume).toBe(0.35);
    expect(text('[data-vol]')).toBe('35%');
    expect(range.style.getPropertyValue('--f')).toBe('0.35');
  });

  it.each<[UpdatePrefs | null, string[]]>([
    [null, ['confirm']],
    [{ autoCheck: false, autoDownload: false }, ['confirm', 'prefs true true']],
  ])('reset with update prefs %j keeps the store type', (prefs, calls) => {
    state.prefs = prefs;
    settingsStore.set({ storeType: 'toys', maxShoppers: 12, volume: 0.2 });
    control.open();
    click($('[data-reset]'));
    expect(log).toEqual(calls);
    expect(settingsStore.get()).toMatchObject({ storeType: 'toys', maxShoppers: 30, volume: 0.7 } satisfies Partial<Settings>);
  });

  it('a store type button asks for that type; a look choice sets the look', () => {
    control.open('look');
    click($('[data-store-type=pets] b'));
    click($('[data-choice=look][data-value=village] b'));
    expect(log).toEqual(['type pets']);
    expect(settingsStore.get().look).toBe('village');
    expect($('[data-value=village]').getAttribute('aria-checked')).toBe('true');
  });
});

describe('the Credits panel', () => {
  it('before any report: dashes, no colour, the next-check lines', () => {
    control.open('credits');
    expect(text('[data-credits]')).toBe('–');
    expect($('[data-credit-state]').className).toBe('tag');
    expect(text('[data-credit-state]')).toBe('Not reported yet');
    expect([text('[data-est-open]'), text('[data-est-hidden]')]).toEqual(['–', '–']);
    expect([text('[data-plan]'), text('[data-extra]')]).toEqual(['Orvane reports it with the next check.', 'Orvane reports it with the next check.']);
    for (const lasts of dialog.querySelectorAll('[data-lasts]')) expect(lasts.textContent).toMatch(/ Orvane reports your credits with the next check\.$/);
  });

  it.each<[number, number, string, string, boolean]>([
    [40, 50, 'Running low', 'tag warn', true],
    [400, 50, 'Healthy', 'tag ok', false],
    [0, 50, 'Out of credits', 'tag bad', true],
  ])('%i credits with the warning at %i: %s', (credits, warn, tag, cls, low) => {
    settingsStore.set({ lowCredits: warn });
    report(credits);
    control.open('credits');
    expect(text('[data-credit-state]')).toBe(tag);
    expect($('[data-credit-state]').className).toBe(cls);
    expect($('[data-meter]').classList.contains('low')).toBe(low);
    expect($('[data-meter]').style.getPropertyValue('--mark')).toBe('5%');
    expect($('[data-meter]').style.getPropertyValue('--p')).toBe(`${credits / 10}%`);
  });

  it('an allowance of 0 puts the fill and the mark at 0 %', () => {
    report(20, { allowance: 0, used: 0 });
    control.open('credits');
    expect($('[data-meter]').style.getPropertyValue('--p')).toBe('0%');
    expect($('[data-meter]').style.getPropertyValue('--mark')).toBe('0%');
  });

  it.each<[number, number | null, string | null, string]>([
    [-1, null, 'See in Orvane', 'If your store has any left, they are in your store\u2019s Orvane settings. A reset refills this month\u2019s plan straight away.'],
    [0, null, null, 'None left. Your plan refills by itself on the reset date.'],
    [2, Date.UTC(2026, 1, 1, 12), 'Use one in Orvane', "2 available, until Feb 1, 2026. A reset refills this month's plan straight away."],
  ])('free resets %i (expiry %s): button %s', (n, expire, button, line) => {
    report(100, { freeResets: n, freeResetsExpire: expire });
    control.open('credits');
    expect(text('[data-resets-tx]')).toBe(line);
    const b = $('[data-resets-btn]');
    expect(b.hidden).toBe(button === null);
    if (button) expect(b.textContent).toBe(button);
  });

  it('lists only the newest 8 of 9 stamp entries', () => {
    state.stamps = { balance: 1, recent: Array.from({ length: 9 }, (_, i) => ({ t: Date.UTC(2026, 0, 9 - i), kind: 'job_done' as const, stamps: 3, detail: `job ${i}` })) };
    control.open('credits');
    const items = dialog.querySelectorAll('[data-earned] li');
    expect(items).toHaveLength(8);
    expect(items[0].querySelector('small')!.textContent).toMatch(/^job 0 · Jan \d+$/);
    expect(text('[data-stamps-unit]')).toBe('stamp to spend');
  });
});

describe('the Updates panel', () => {
  const action = () => $<HTMLButtonElement>('[data-up-action]');

  it('state off: switches disabled and unchecked, the list greyed, the action hidden', () => {
    state.prefs = { autoCheck: true, autoDownload: true };
    control.open('updates');
    for (const sw of dialog.querySelectorAll<HTMLButtonElement>('[data-up-toggle]')) {
      expect([sw.disabled, sw.getAttribute('aria-checked')]).toEqual([true, 'false']);
    }
    expect($('[data-up-prefs]').classList.contains('off')).toBe(true);
    expect(action().hidden).toBe(true);
    expect(text('[data-up-note]')).toBe('This copy doesn\u2019t update itself. Copies installed from the Pennyfold download page do.');
    click($('[data-up-toggle=autoCheck]'));
    expect(log).toEqual(['saw']);
  });

  it('automatic checks off: the download row hidden, the idle line says so', () => {
    state.update = { state: 'idle' };
    state.prefs = { autoCheck: false, autoDownload: true };
    control.open('updates');
    expect($('[data-up-download]').hidden).toBe(true);
    expect(text('[data-up-note]')).toBe('Automatic checks are off.');
    click($('[data-up-toggle=autoCheck]'));
    expect(log).toContain('prefs true true');
  });

  it.each<[string, string, string, 'plain' | 'primary' | 'disabled', string | null]>([
    ['checking', 'Checking\u2026', 'Looking for a new version\u2026', 'disabled', null],
    ['current', 'Check for updates', 'You\u2019re on the latest version.', 'plain', 'check'],
    ['available', 'Download update', 'Version 2.1.0 is available.', 'primary', 'download'],
    ['ready', 'Restart to update', 'Version 2.1.0 is downloaded. Restart to install it.', 'primary', 'restart'],
    ['install-failed', 'Try again', 'Version 2.1.0 couldn\u2019t be installed.', 'primary', 'restart'],
    ['download-failed', 'Try again', 'Version 2.1.0 couldn\u2019t be downloaded.', 'plain', 'download'],
  ])('state %s: "%s", "%s"', (s, button, note, kind, does) => {
    state.update = { state: s, version: '2.1.0' };
    state.prefs = { autoCheck: true, autoDownload: true };
    control.open('updates');
    expect(action().textContent).toBe(button);
    expect(text('[data-up-note]')).toBe(note);
    expect(action().disabled).toBe(kind === 'disabled');
    expect(action().classList.contains('primary')).toBe(kind === 'primary');
    log = [];
    click(action());
    expect(log).toEqual(does ? [does] : []);
  });

  it('a download at 37.5 %: the bar at 37.5%, aria-valuenow 37; installing: indeterminate', () => {
    state.update = { state: 'downloading', version: '2.1.0', received: 375, total: 1000 };
    control.open('updates');
    const bar = $('[data-up-progress] .up-bar');
    expect($('[data-up-progress]').hidden).toBe(false);
    expect(bar.querySelector('i')!.style.width).toBe('37.5%');
    expect(bar.getAttribute('aria-valuenow')).toBe('37');
    expect(text('[data-up-pct]')).toBe('37%');
    state.update = { state: 'downloading', version: '2.1.0', received: 999, total: 1000 };
    control.refreshUpdate();
    expect(text('[data-up-pct]')).toBe('99%');
    state.update = { state: 'installing', version: '2.1.0' };
    control.refreshUpdate();
    expect(bar.classList.contains('unknown')).toBe(true);
    expect(bar.hasAttribute('aria-valuenow')).toBe(false);
    expect(text('[data-up-size]')).toBe('This takes a few seconds.');
    expect(text('[data-up-pct]')).toBe('');
  });
});
