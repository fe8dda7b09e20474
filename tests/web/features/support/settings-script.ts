// The settings feature bundled for a headless page, inside a stand-in shell:
// window.pfStatus(status) sends an update status, window.pfCalls lists the
// commands asked, window.pfFrames() runs the waiting animation frames.
import { bundlePageScript } from '../../ui/support/page-bundle';

export async function settingsScript(): Promise<string> {
  return bundlePageScript(`
    import { installSeams, seams } from './web/data/seams';
    import { fillIcons } from './web/ui/icons';
    import { openNotice } from './web/ui/notice';
    import { settingsStore } from './web/data/settings';
    import { makePageEvents } from './web/features/page-events';
    import { makePageRequests } from './web/features/page-requests';
    import { installSettings } from './web/features/settings';
    const listeners = new Map();
    const calls = [];
    const answers = {
      update_status: { state: 'idle' },
      update_prefs: { autoCheck: true, autoDownload: true },
      set_update_prefs: null,
      download_update: null,
    };
    const bridge = {
      invoke(cmd, args) {
        calls.push(cmd);
        if (cmd === 'restart_app') return new Promise(() => {});
        return cmd in answers ? Promise.resolve(answers[cmd]) : Promise.reject('failed: no such command');
      },
      event: {
        listen(name, cb) {
          listeners.set(name, cb);
          return Promise.resolve(() => listeners.delete(name));
        },
        emit: () => Promise.resolve(),
        emitTo: () => Promise.resolve(),
      },
    };
    const frames = [];
    const base = seams().schedule;
    installSeams({
      bridge: () => bridge,
      schedule: { after: base.after, every: base.every, frame: (fn) => { frames.push(fn); return { dispose() {} }; } },
    });
    fillIcons();
    const page = makePageEvents();
    const requests = makePageRequests();
    settingsStore.subscribe((s, changed, other) => page.onDidChangeSettings.fire(s, changed, other));
    const balance = { allowance: 1000, used: 960, extra: 250, resetsOn: Date.UTC(2026, 1, 1), freeResets: 2, freeResetsExpire: Date.UTC(2026, 2, 15), known: true };
    const recent = [
      { t: Date.UTC(2026, 0, 12, 15), kind: 'job_done', stamps: 3, detail: 'Search for “linen apron”' },
      { t: Date.UTC(2026, 0, 11, 9), kind: 'first_order', stamps: 1 },
      { t: Date.UTC(2026, 0, 10, 9), kind: 'first_store', stamps: 10 },
    ];
    const settings = installSettings({
      window: 'main', page, requests, settings: settingsStore, account: { balance: () => balance }, store: { handle: 'fern', name: 'Fern & Moss' },
      schedule: seams().schedule,
      watching: { knownCredits: 40, creditsKnown: true, pausedByUser: false, held: false, waitingText: null, creditsLastText: () => '', subscribe: () => () => {} },
      smallWindow: null,
      notices: openNotice(document.getElementById('notice')),
      stamps: { balance: () => 14, recent: () => recent, subscribe: () => () => {} },
    });
    settings.wirePanels?.();
    window.pfStatus = (s) => listeners.get('pevex-update-status')?.({ event: 'pevex-update-status', payload: s, windowLabel: 'main' });
    window.pfCalls = calls;
    window.pfFrames = () => frames.splice(0).forEach((f) => f(0));
    window.pfOpen = (tab) => requests.openSettings(tab);
  `);
}
