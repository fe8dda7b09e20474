// @vitest-environment happy-dom
// The settings feature in the main window inside the shell, over a stand-in
// bridge with scripted update statuses: the start, the dialog's openers, the
// update card and its put-away note, the settings dot, the prompts, the
// install, and the commands' failures.
import { Emitter } from '../../../web/base/event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { DisposableStore } from '../../../web/base/lifecycle';
import { installSeams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import { emptyBalance } from '../../../web/data/credits';
import type { StartUpContext } from '../../../web/features/contract';
import { makePageEvents, type PageEvents } from '../../../web/features/page-events';
import { makePageRequests, type PageRequestDesk } from '../../../web/features/page-requests';
import { installSettings } from '../../../web/features/settings';
import { NOTE_LEAVE_MS, NOTE_SHOWN_MS } from '../../../web/features/settings/update-card';
import { PROMPT_RETRY_MS } from '../../../web/features/settings/updates';
import { openNotice, type NoticeControl } from '../../../web/ui/notice';
import { fakeBridge, type FakeBridge } from '../data/support/fake-bridge';
import { FakeScheduler } from '../support/fake-scheduler';
import { onSkeleton } from './support/skeleton';

let undo: () => void;
let sched: FakeScheduler;
let bridge: FakeBridge;
let page: PageEvents;
let requests: PageRequestDesk;
let notices: NoticeControl;
let own: DisposableStore;
let reduced: boolean;

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const card = () => byId('update-card');
const inCard = <T extends HTMLElement = HTMLElement>(sel: string) => card().querySelector<T>(sel)!;
const dialog = () => byId<HTMLDialogElement>('settings');
const noticeTitle = () => (byId<HTMLDialogElement>('notice').open ? byId('notice').querySelector('h2')?.textContent : null);
const click = (el: Element) => el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};
const calls = () => bridge.calls.map((c) => c.cmd);

async function status(payload: unknown): Promise<void> {
  bridge.fire('pevex-update-status', payload);
  await flush();
}

const creditsTold = new Emitter();
const watching = { knownCredits: 0, subscribe: (cb: () => void) => { const l = creditsTold.listen(cb); return () => l.dispose(); } };
let balance = emptyBalance();

async function start(handlers: Record<string, (a: Record<string, unknown>) => unknown> = {}): Promise<void> {
  bridge.handlers = {
    update_status: () => ({ state: 'idle' }),
    update_prefs: () => ({ autoCheck: true, autoDownload: true }),
    set_update_prefs: () => null,
    ...handlers,
  };
  const context = {
    window: 'main',
    page,
    requests,
    settings: settingsStore,
    account: { balance: () => balance },
    store: null,
    schedule: sched,
    watching,
    smallWindow: null,
    notices,
    stamps: null,
  } as unknown as StartUpContext;
  const settings = installSettings(context);
  own = settings as DisposableStore;
  settings.wirePanels?.();
  await flush();
}

beforeEach(() => {
  undo = onSkeleton();
  watching.knownCredits = 0;
  balance = emptyBalance();
  sched = new FakeScheduler();
  bridge = fakeBridge();
  reduced = false;
  const restore = installSeams({ bridge: () => bridge, schedule: sched, reducedMotion: () => reduced, clock: { now: () => 0, perf: () => sched.now } });
  const before = undo;
  undo = () => {
    restore();
    before();
  };
  page = makePageEvents();
  requests = makePageRequests();
  HTMLElement.prototype.animate = () => ({}) as Animation;
  notices = openNotice(byId<HTMLDialogElement>('notice'));
});

afterEach(() => {
  own?.dispose();
  undo();
});

describe('the settings feature', () => {
  it('listens to the shell first, then asks for the status and the preferences', async () => {
    await start();
    expect(bridge.listening('pevex-update-status')).toBe(1);
    expect(calls()).toEqual(['update_status', 'update_prefs']);
    own.dispose();
    expect(bridge.listening('pevex-update-status')).toBe(0);
  });

  it.each<[string, string | null, string]>([
    ['open-settings', null, 'speed'],
    ['credits', 'credits', 'credits'],
  ])('#%s opens the settings at %s', async (id, _tab, shown) => {
    await start();
    click(byId(id));
    expect(dialog().open).toBe(true);
    expect(dialog().querySelector('[aria-selected=true]')?.getAttribute('data-tab')).toBe(shown);
  });

  it('the stamps anchor opens the Credits panel', async () => {
    await start();
    requests.openSettings('set-stamps');
    expect(dialog().querySelector('[aria-selected=true]')?.getAttribute('data-tab')).toBe('credits');
  });

  it('an open dialog shows the credits the checks report', async () => {
    await start();
    requests.openSettings('credits');
    expect(dialog().querySelector('[data-credits]')!.textContent).toBe('–');
    balance = { ...balance, allowance: 500, used: 20, known: true };
    watching.knownCredits = 480;
    creditsTold.fire();
    expect(dialog().querySelector('[data-credits]')!.textContent).toBe('480');
    expect(dialog().querySelector('[data-credit-state]')!.textContent).toBe('Healthy');
  });

  it('when the shell refuses the preferences the switch flips, then flips back', async () => {
    let refuse!: (e: unknown) => void;
    await start({ set_update_prefs: () => new Promise((_ok, no) => (refuse = no)) });
    requests.openSettings('updates');
    const sw = dialog().querySelector('[data-up-toggle=autoDownload]')!;
    expect(sw.getAttribute('aria-checked')).toBe('true');
    click(sw);
    expect(sw.getAttribute('aria-checked')).toBe('false');
    expect(bridge.calls.at(-1)).toEqual({ cmd: 'set_update_prefs', args: { prefs: { autoCheck: true, autoDownload: false } } });
    refuse('failed: disk full');
    await flush();
    expect(sw.getAttribute('aria-checked')).toBe('true');
  });

  it('a download of known size: card texts, bar at 37.5%, aria-valuenow 37', async () => {
    await start();
    await status({ state: 'downloading', version: '2.1.0', received: 37_500_000, total: 100_000_000 });
    expect(card().hidden).toBe(false);
    expect(card().getAttribute('data-state')).toBe('downloading');
    expect([inCard('.uc-title').textContent, inCard('.uc-sub').textContent, inCard('.uc-pct').textContent]).toEqual(['Updating Pennyfold', 'Version 2.1.0', '37%']);
    expect(inCard('.uc-size').textContent).toBe('37.5 MB of 100.0 MB');
    expect(inCard('.uc-left').textContent).toBe('Working out the time left\u2026');
    expect(inCard('.up-bar i').style.width).toBe('37.5%');
    expect(inCard('.up-bar').getAttribute('aria-valuenow')).toBe('37');
    expect(inCard('.uc-act').hidden).toBe(true);
  });

  it('texts are written only when they change', async () => {
    await start();
    await status({ state: 'downloading', version: '2.1.0', received: 1, total: 100 });
    const title = inCard('.uc-title').firstChild;
    await status({ state: 'downloading', version: '2.1.0', received: 2, total: 100 });
    expect(inCard('.uc-title').firstChild).toBe(title);
  });

  it('the card closed while downloading: the note for 4 s, then hidden, and the settings dot until Updates is shown', async () => {
    await start();
    await status({ state: 'downloading', version: '2.1.0', received: 10, total: 100 });
    click(inCard('.uc-close'));
    expect(card().getAttribute('data-state')).toBe('note');
    expect(inCard('.uc-title').textContent).toBe('Still downloading in the background');
    expect(inCard('.uc-sub').textContent).toBe('Find it in Settings \u2192 Updates');
    await status({ state: 'downloading', version: '2.1.0', received: 20, total: 100 });
    expect(inCard('.uc-title').textContent).toBe('Still downloading in the background');
    sched.advance(NOTE_SHOWN_MS);
    expect(card().classList.contains('leaving')).toBe(true);
    expect(card().hidden).toBe(false);
    sched.advance(NOTE_LEAVE_MS);
    expect(card().classList.contains('leaving')).toBe(false);
    expect(card().hidden).toBe(true);
    const cog = byId('open-settings');
    expect(cog.querySelector('.set-dot')).not.toBeNull();
    expect(cog.getAttribute('aria-label')).toBe('Settings: an update is downloading');
    requests.openSettings(null);
    expect(dialog().querySelector('[data-tab=updates] .tab-dot')).not.toBeNull();
    requests.openSettings('updates');
    expect(cog.querySelector('.set-dot')).toBeNull();
    expect(cog.getAttribute('aria-label')).toBe('Settings');
    expect(dialog().querySelector('[data-tab=updates] .tab-dot')).toBeNull();
  });

  it('with reduced motion the put-away card hides at once', async () => {
    reduced = true;
    await start();
    await status({ state: 'ready', version: '2.1.0' });
    notices.isOpen() && click(byId('notice').querySelector('.acts button:last-child')!);
    click(inCard('.uc-close'));
    expect(card().hidden).toBe(true);
    expect(byId('open-settings').getAttribute('aria-label')).toBe('Settings: an update is ready');
  });

  it('ready while a notice is open: the prompt 30 s later, and once per version', async () => {
    await start();
    notices.show({ kind: 'info', icon: 'info', title: 'Something else', text: '', actions: [{ label: 'OK', run: () => {} }] });
    await status({ state: 'ready', version: '2.1.0' });
    expect(noticeTitle()).toBe('Something else');
    click(byId('notice').querySelector('.acts button')!);
    sched.advance(PROMPT_RETRY_MS - 1);
    expect(noticeTitle()).toBe(null);
    sched.advance(1);
    expect(noticeTitle()).toBe('A new version is ready');
    expect(byId('notice').querySelector('.notice-hint')!.textContent).toBe('Later: you will be asked again next time you open the app');
    click(byId('notice').querySelector('.acts button:last-child')!);
    sched.advance(1000);
    await status({ state: 'ready', version: '2.1.0' });
    expect(noticeTitle()).toBe(null);
  });

  it('an available update that moved on before its prompt: no prompt', async () => {
    await start();
    notices.show({ kind: 'info', icon: 'info', title: 'Something else', text: '', actions: [{ label: 'OK', run: () => {} }] });
    await status({ state: 'available', version: '2.1.0' });
    await status({ state: 'downloading', version: '2.1.0', received: 1, total: 100 });
    click(byId('notice').querySelector('.acts button')!);
    sched.advance(PROMPT_RETRY_MS);
    expect(noticeTitle()).toBe(null);
  });

  it('an available update is prompted at once when nothing else is open', async () => {
    await start({ download_update: () => ({ state: 'downloading', version: '2.1.0', received: 0, total: null }) });
    await status({ state: 'available', version: '2.1.0' });
    expect(noticeTitle()).toBe('A new version is available');
    click(byId('notice').querySelector('.acts .primary')!);
    await flush();
    expect(calls()).toContain('download_update');
    expect(card().getAttribute('data-state')).toBe('downloading');
    expect(inCard('.up-bar').classList.contains('unknown')).toBe(true);
  });

  it('restart to update: installing with close and action hidden and the bar indeterminate, restart_app two frames later', async () => {
    await start({ restart_app: () => new Promise(() => {}) });
    await status({ state: 'ready', version: '2.1.0' });
    click(byId('notice').querySelector('.acts button:last-child')!);
    expect(inCard('.uc-act').textContent).toBe('Restart to update');
    click(inCard('.uc-act'));
    expect(card().getAttribute('data-state')).toBe('installing');
    expect(inCard('.uc-close').hidden).toBe(true);
    expect(inCard('.uc-act').hidden).toBe(true);
    expect(inCard('.up-bar').classList.contains('unknown')).toBe(true);
    expect(inCard('.up-bar').hasAttribute('aria-valuenow')).toBe(false);
    expect(inCard('.uc-size').textContent).toBe('Pennyfold opens again by itself.');
    sched.runFrames();
    expect(calls()).not.toContain('restart_app');
    sched.runFrames();
    expect(calls()).toContain('restart_app');
  });

  it.each<[string, string, string, boolean, string | null]>([
    ['check_update', 'failed', 'Couldn\u2019t check right now. Try again later.', true, null],
    ['restart_app', 'install-failed', 'Version 2.1.0 couldn\u2019t be installed.', false, 'Try again'],
  ])('%s failing gives %s', async (command, state, note, hidden, act) => {
    await start({ [command]: () => Promise.reject('failed: no') });
    await status({ state: 'ready', version: '2.1.0' });
    click(byId('notice').querySelector('.acts button:last-child')!);
    requests.openSettings('updates');
    if (command === 'check_update') {
      await status({ state: 'current' });
      click(dialog().querySelector('[data-up-action]')!);
    } else {
      click(dialog().querySelector('[data-up-action]')!);
      sched.runFrames();
      sched.runFrames();
    }
    await flush();
    expect(card().hidden).toBe(hidden);
    if (act) expect(inCard('.uc-act').textContent).toBe(act);
    expect(dialog().querySelector('[data-up-note]')!.textContent).toBe(note);
  });

  it('outside the shell nothing is asked and the card stays hidden', async () => {
    installSeams({ bridge: () => null });
    await start();
    expect(calls()).toEqual([]);
    expect(card().hidden).toBe(true);
  });
});
