// The main window's side of the application's updates: the shell's status,
// the preferences, the commands, the update card, the settings dot and one
// prompt per version for an update ready or available.
import { html, insertMarkup } from '../../base/markup';
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { noteDownload } from '../../ui/download';
import type { NoticeControl } from '../../ui/notice';
import type { SettingsControl } from '../../ui/settings/dialog';
import type { UpdatePrefs, UpdateStatus } from '../../ui/settings/hooks';
import { drawPutAwayNote, drawUpdateCard, NOTE_LEAVE_MS, NOTE_SHOWN_MS, UPDATE_CARD_STATES } from './update-card';

export const PROMPT_RETRY_MS = 30_000;

export interface UpdatesPorts {
  doc: Document;
  schedule: Scheduler;
  reducedMotion(): boolean;
  invoke(command: string, args?: object): Promise<unknown>;
  notices(): NoticeControl | null;
  dialog(): SettingsControl | null;
  openSettingsAt(tab: 'updates'): void;
  onMac: boolean;
}

export interface Updates extends Disposable {
  update(): UpdateStatus;
  updatePrefs(): UpdatePrefs | null;
  onUpdateStatus(status: UpdateStatus): void;
  checkUpdate(): void;
  downloadUpdate(): void;
  setUpdatePrefs(prefs: UpdatePrefs): void;
  restartToUpdate(): void;
  sawUpdates(): void;
  /** The settings button's dot and the dialog's Updates dot brought up to date. */
  refreshDot(): void;
  /** Listens to the shell's statuses, then asks for the status and the preferences. */
  start(listen: (cb: (payload: unknown) => void) => Disposable): void;
  /** Takes the clicks of the update card. */
  wireCard(): void;
}

function statusOf(payload: unknown): UpdateStatus {
  if (!payload || typeof payload !== 'object' || typeof (payload as { state?: unknown }).state !== 'string') return { state: 'off' };
  return payload as UpdateStatus;
}

function prefsOf(payload: unknown): UpdatePrefs | null {
  const p = payload as Partial<UpdatePrefs> | null;
  return p && typeof p.autoCheck === 'boolean' && typeof p.autoDownload === 'boolean' ? { autoCheck: p.autoCheck, autoDownload: p.autoDownload } : null;
}

const keyOf = (s: UpdateStatus) => (s.version ? `${s.version} ${s.state}` : '');

export function makeUpdates(ports: UpdatesPorts): Updates {
  const own = new DisposableStore();
  let current: UpdateStatus = { state: 'off' };
  let prefs: UpdatePrefs | null = null;
  const putAway = new Set<string>();
  let seenKey = '';
  const leave = own.add(new Holder<Disposable>());
  const retryReady = own.add(new Holder<Disposable>());
  const retryAvailable = own.add(new Holder<Disposable>());
  let readyPrompted = '';
  let availablePrompted = '';
  const card = () => ports.doc.getElementById('update-card');

  function refreshDot(): void {
    const button = ports.doc.getElementById('open-settings');
    if (!button) return;
    if (ports.dialog()?.showing() === 'updates') seenKey = keyOf(current);
    const dot = !!current.version && UPDATE_CARD_STATES.includes(current.state) && putAway.has(current.version) && seenKey !== keyOf(current);
    const span = button.querySelector('.set-dot');
    if (dot && !span) insertMarkup(button, 'beforeend', html`<span class="set-dot" aria-hidden="true"></span>`);
    if (!dot && span) span.remove();
    const label = !dot
      ? 'Settings'
      : current.state === 'downloading'
        ? 'Settings: an update is downloading'
        : current.state === 'ready'
          ? 'Settings: an update is ready'
          : 'Settings: see Updates';
    if (button.getAttribute('aria-label') !== label) button.setAttribute('aria-label', label);
    if (button.getAttribute('data-tip') !== label) button.setAttribute('data-tip', label);
    ports.dialog()?.markUpdates(dot);
  }

  function refreshCard(): void {
    const el = card();
    if (!el || leave.value) return;
    refreshDot();
    drawUpdateCard(el, current, putAway);
  }

  function onUpdateStatus(status: UpdateStatus): void {
    const previous = current;
    current = status;
    noteDownload(status);
    refreshCard();
    const dialog = ports.dialog();
    if (previous.state === 'downloading' && status.state === 'downloading' && previous.version === status.version) dialog?.refreshUpdate();
    else dialog?.refresh();
    if (status.state === 'ready' && status.version) promptReady(status.version);
    if (status.state === 'available' && status.version) promptAvailable(status.version);
  }

  function run(command: string): void {
    ports.invoke(command).then(
      (answer) => !own.isDisposed && onUpdateStatus(statusOf(answer)),
      () => !own.isDisposed && onUpdateStatus({ state: 'failed' }),
    );
  }

  function restartToUpdate(): void {
    if (current.state !== 'ready' && current.state !== 'install-failed') return;
    const version = current.version ?? '';
    putAway.delete(version);
    onUpdateStatus({ state: 'installing', version });
    // two drawn frames first, so the card and the panel show the install before the shell takes over
    own.add(ports.schedule.frame(() => own.add(ports.schedule.frame(() => {
      ports.invoke('restart_app').catch(() => {
        if (!own.isDisposed) onUpdateStatus({ state: 'install-failed', version });
      });
    }))));
  }

  function setUpdatePrefs(next: UpdatePrefs): void {
    const old = prefs;
    prefs = next;
    ports.dialog()?.refresh();
    ports.invoke('set_update_prefs', { prefs: next }).catch(() => {
      if (own.isDisposed) return;
      prefs = old;
      ports.dialog()?.refresh();
    });
  }

  function prompt(
    version: string,
    kind: 'ready' | 'available',
    retry: Holder<Disposable>,
  ): void {
    const prompted = kind === 'ready' ? readyPrompted : availablePrompted;
    if (prompted === version) return;
    const mark = () => (kind === 'ready' ? (readyPrompted = version) : (availablePrompted = version));
    if (ports.dialog()?.isOpen()) {
      mark();
      return;
    }
    const notices = ports.notices();
    if (!notices) return;
    if (notices.isOpen()) {
      retry.value = ports.schedule.after(PROMPT_RETRY_MS, () => prompt(version, kind, retry));
      return;
    }
    if (kind === 'available' && (current.state !== 'available' || current.version !== version)) return;
    mark();
    if (kind === 'ready') {
      notices.show({
        kind: 'info',
        icon: 'spark',
        title: 'A new version is ready',
        text: `Pennyfold ${version} has been downloaded. Restart to install it. Your shop and settings stay as they are.`,
        actions: [{ label: 'Restart now', main: true, run: restartToUpdate }, { label: 'Later', run: () => {} }],
        hint: ports.onMac ? 'Later: it installs by itself when you quit Pennyfold' : 'Later: you will be asked again next time you open the app',
      });
    } else {
      notices.show({
        kind: 'info',
        icon: 'spark',
        title: 'A new version is available',
        text: `Pennyfold ${version} is available. Download it now? Your shop and settings stay as they are.`,
        actions: [{ label: 'Download', main: true, run: () => run('download_update') }, { label: 'Later', run: () => {} }],
        hint: 'Later: Settings \u2192 Updates has it whenever you want it',
      });
    }
  }
  const promptReady = (v: string) => prompt(v, 'ready', retryReady);
  const promptAvailable = (v: string) => prompt(v, 'available', retryAvailable);

  function putAwayCard(): void {
    const el = card();
    const version = current.version;
    if (!el || !version) return;
    putAway.add(version);
    refreshDot();
    if (ports.reducedMotion()) {
      refreshCard();
      return;
    }
    drawPutAwayNote(el, current.state);
    leave.value = ports.schedule.after(NOTE_SHOWN_MS, () => {
      el.classList.add('leaving');
      leave.value = ports.schedule.after(NOTE_LEAVE_MS, () => {
        el.classList.remove('leaving');
        leave.value = null;
        refreshCard();
      });
    });
  }

  function onCardClick(e: MouseEvent): void {
    const target = e.target as Element | null;
    if (target?.closest('.uc-close')) return putAwayCard();
    if (target?.closest('.uc-act')) {
      if (current.state === 'ready' || current.state === 'install-failed') return restartToUpdate();
      if (current.state === 'available' || current.state === 'download-failed') return run('download_update');
    }
    ports.openSettingsAt('updates');
  }

  return {
    update: () => current,
    updatePrefs: () => prefs,
    onUpdateStatus,
    checkUpdate: () => run('check_update'),
    downloadUpdate: () => run('download_update'),
    setUpdatePrefs,
    restartToUpdate,
    refreshDot,
    sawUpdates: () => {
      seenKey = keyOf(current);
      refreshDot();
    },
    start(listen) {
      own.add(listen((payload) => onUpdateStatus(statusOf(payload))));
      ports.invoke('update_status').then((a) => !own.isDisposed && onUpdateStatus(statusOf(a)), () => {});
      ports.invoke('update_prefs').then(
        (a) => {
          if (own.isDisposed) return;
          prefs = prefsOf(a);
          ports.dialog()?.refresh();
        },
        () => {},
      );
    },
    wireCard() {
      const el = card();
      if (!el) return;
      el.addEventListener('click', onCardClick);
      own.defer(() => el.removeEventListener('click', onCardClick));
    },
    dispose: () => own.dispose(),
  };
}
