// The settings dialog and the application's updates as a feature of the main
// window: the dialog opens on the request `openSettings` (from the cog, the credits
// button, the stamps badge); inside the shell the update status, the card and
// the prompts follow the shell's reports.
import { DisposableStore, Holder, toDisposable } from '../../base/lifecycle';
import { askNotifyPermission } from '../../data/notify';
import { seams } from '../../data/seams';
import { SETTINGS_DEFAULTS } from '../../data/settings';
import { jobReward } from '../../data/stamps';
import { inShell, invokeShell, listenShell } from '../../data/shell';
import { previewSound } from '../../data/sounds';
import { openSettings, type SettingsControl } from '../../ui/settings/dialog';
import type { SettingsHooks } from '../../ui/settings/hooks';
import { isSettingsTab } from '../../ui/settings/texts';
import { MAIN_WINDOW, type Feature, type FeatureContext, type Installed } from '../contract';
import { makeUpdates } from './updates';

/** The stamps heading inside the Credits panel, opened by the stamps badge. */
export const STAMPS_ANCHOR = 'set-stamps';
export const UPDATE_STATUS_EVENT = 'pevex-update-status';

export function installSettings(context: FeatureContext<'settings'>, doc: Document = document): Installed {
  const own = new DisposableStore();
  const { page, settings, account, watching } = context;
  const element = doc.getElementById('settings');
  const dialogElement = element instanceof doc.defaultView!.HTMLDialogElement && typeof element.showModal === 'function' ? element : null;
  const control = own.add(new Holder<SettingsControl>());
  const shell = inShell();

  const updates = own.add(makeUpdates({
    doc,
    schedule: context.schedule,
    reducedMotion: () => seams().reducedMotion(),
    invoke: (command, args) => invokeShell(command, args),
    notices: () => context.notices,
    dialog: () => control.value,
    openSettingsAt: (tab) => openAt(tab),
    onMac: /mac/i.test(globalThis.navigator?.userAgent ?? ''),
  }));

  const hooks: SettingsHooks = {
    credits: () => watching?.knownCredits ?? 0,
    allowance: () => {
      const b = account.balance();
      return b.allowance + b.extra;
    },
    balance: () => account.balance(),
    stamps: () => ({ balance: context.stamps?.balance() ?? 0, recent: context.stamps?.recent() ?? [] }),
    update: () => updates.update(),
    updatePrefs: () => updates.updatePrefs(),
    setUpdatePrefs: (p) => updates.setUpdatePrefs(p),
    checkUpdate: () => updates.checkUpdate(),
    downloadUpdate: () => updates.downloadUpdate(),
    restartToUpdate: () => updates.restartToUpdate(),
    sawUpdates: () => updates.sawUpdates(),
    jobReward: (id) => jobReward(context.stamps, id),
    jobs: () => context.mainWindow?.assistant?.jobs() ?? [],
    today: () => context.mainWindow?.assistant?.today() ?? null,
    openFinding: (id) => context.requests.openJob(id),
    pickType: (type) => {
      if (context.store) settings.set({ storeType: type });
    },
    confirmReset: (action) => {
      context.notices?.show({
        kind: 'warn',
        icon: 'reset',
        title: 'Reset all settings?',
        text: 'Speed, shoppers, notifications, sounds and the assistant go back to how the app came. Your credits, connected stores and the way you arranged your shop are not touched.',
        actions: [{ label: 'Reset settings', main: true, run: action }, { label: 'Cancel', run: () => {} }],
        dismiss: () => {},
        hint: 'Esc cancels',
      });
    },
  };

  function dialog(): SettingsControl | null {
    if (!control.value && dialogElement) {
      control.value = openSettings(dialogElement, hooks, {
        settings: {
          get: () => settings.get(),
          set: (patch) => settings.set(patch),
          reset: () => settings.set({ ...SETTINGS_DEFAULTS, storeType: settings.get().storeType }),
        },
        onSettingsChange: (cb) => page.onDidChangeSettings.listen(() => cb()),
        schedule: context.schedule,
        reducedMotion: () => seams().reducedMotion(),
        askNotifyPermission: () => void askNotifyPermission(),
        previewSound,
      });
      // the dialog is made on its first opening: it takes the dot the update news left
      updates.refreshDot();
    }
    return control.value;
  }

  function openAt(tab: string | null): void {
    const d = dialog();
    if (!d) return;
    if (tab === STAMPS_ANCHOR) {
      d.open('credits');
      doc.getElementById(STAMPS_ANCHOR)?.scrollIntoView?.({ block: 'start' });
      return;
    }
    d.open(isSettingsTab(tab) ? tab : null);
  }
  own.add(context.requests.serve('openSettings', openAt));

  // the credits and the stamps change without a settings change: an open dialog shows them at once
  const stopCredits = context.watching?.subscribe(() => control.value?.refresh());
  if (stopCredits) own.defer(stopCredits);
  // the assistant's panel follows the jobs
  const stopJobs = context.mainWindow?.assistant?.subscribe(() => control.value?.refresh());
  if (stopJobs) own.defer(stopJobs);
  const stopStamps = context.stamps?.subscribe(() => control.value?.refresh());
  if (stopStamps) own.defer(stopStamps);

  // the panels' buttons: the cog and the credits button; inside the shell the update status and card
  const wirePanels = () => {
    const opener = (id: string, tab: string | null) => {
      const button = doc.getElementById(id);
      if (!button) return;
      const click = () => openAt(tab);
      button.addEventListener('click', click);
      own.add(toDisposable(() => button.removeEventListener('click', click)));
    };
    opener('open-settings', null);
    opener('credits', 'credits');
    if (!shell) return;
    updates.start((cb) => toDisposable(listenShell(UPDATE_STATUS_EVENT, cb)));
    updates.wireCard();
  };
  return Object.assign(own, { wirePanels });
}

export const settingsFeature: Feature<'settings'> = {
  name: 'settings',
  windows: MAIN_WINDOW,
  install: (context) => installSettings(context),
};
