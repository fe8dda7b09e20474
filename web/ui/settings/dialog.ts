// The settings dialog: built inside its <dialog> on the first opening and then
// kept; one click listener acts by the nearest data attribute, every control
// writes straight into the settings, and the dialog redraws from them.
import { html, insertMarkup, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import { DisposableStore, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import type { Settings, StoreType } from '../../data/types';
import { APP_VERSION } from '../../data/vocabulary';
import { iconMarkup } from '../icons';
import { creditsPanel, drawCredits } from './credits-panel';
import { drawPlainPanels, flipPatch, settingOfSlider } from './draw';
import type { SettingsHooks } from './hooks';
import { plainPanels } from './panels';
import { isSettingsTab, SETTINGS_HEADINGS, SETTINGS_TABS, type SettingsTab } from './texts';
import { drawUpdates, flippedPrefs, updateActionOf, updatesPanel } from './updates-panel';

export const SETTINGS_CLOSE_MS = 160;
/** A job opens after the dialog's closing animation. */
export const JOB_OPEN_DELAY_MS = 220;

/** What the dialog needs of the page besides the hooks. */
export interface SettingsDeps {
  settings: { get(): Settings; set(patch: Partial<Settings>): void; reset(): void };
  /** Calls back on every change of the settings; answers the stop. */
  onSettingsChange(cb: () => void): Disposable;
  schedule: Scheduler;
  reducedMotion(): boolean;
  askNotifyPermission(): void;
  previewSound(name: string): void;
}

export interface SettingsControl extends Disposable {
  open(section?: SettingsTab | null): void;
  close(): void;
  refresh(): void;
  refreshUpdate(): void;
  markUpdates(flag: boolean): void;
  isOpen(): boolean;
  showing(): SettingsTab | null;
}

function frameMarkup(): Markup {
  const tabs = SETTINGS_TABS.map(
    (t) =>
      joinMarkup([html`<button type="button" role="tab" data-tab="${t.key}" aria-selected="false" tabindex="-1">`,
      html`<img class="tab-ic" src="/icons/${t.picture}" alt="" draggable="false"><span>${t.label}</span></button>`]),
  );
  const p = plainPanels();
  return joinMarkup([
    html`<div class="set">`,
    html`<nav class="set-nav" aria-label="Settings sections">`,
    html`<h2 id="set-title" class="set-title">Settings</h2>`,
    html`<div class="set-tabs" role="tablist" aria-orientation="vertical">${tabs}</div>`,
    html`<button type="button" class="btn ghost reset" data-reset>${iconMarkup('reset', 15)}<span>Reset to defaults</span></button>`,
    html`<p class="set-version">Pennyfold ${APP_VERSION}</p>`,
    html`</nav>`,
    html`<div class="set-main">`,
    html`<div class="set-head"><h3 class="set-heading"></h3>`,
    html`<button type="button" class="icon-btn small" data-close aria-label="Close settings" data-tip="Close (Esc)" data-tip-at="end">${iconMarkup('close', 16)}</button></div>`,
    html`<div class="set-scroll">${p.speed}${creditsPanel()}${p.rest}${p.assistant}${updatesPanel()}</div>`,
    html`</div>`,
    html`</div>`,
  ]);
}

export function openSettings(dialog: HTMLDialogElement, hooks: SettingsHooks, deps: SettingsDeps): SettingsControl {
  const own = new DisposableStore();
  let built = false;
  let section: SettingsTab = 'speed';
  let returnTo: HTMLElement | null = null;
  let closing: Disposable | null = null;
  let unseen = false;
  const doc = dialog.ownerDocument;

  const q = <T extends Element = HTMLElement>(sel: string) => dialog.querySelector<T>(sel);
  const isOpen = () => dialog.open;

  function drawDot(): void {
    const tab = q(`[data-tab="updates"]`);
    if (!tab) return;
    const dot = tab.querySelector('.tab-dot');
    if (unseen && !dot) insertMarkup(tab, 'beforeend', html`<span class="tab-dot" aria-hidden="true"></span>`);
    if (!unseen && dot) dot.remove();
    tab.setAttribute('aria-label', unseen ? 'Updates: news not yet seen' : 'Updates');
  }

  function show(key: SettingsTab): void {
    section = key;
    for (const tab of dialog.querySelectorAll<HTMLElement>('[data-tab]')) {
      const on = tab.getAttribute('data-tab') === key;
      tab.setAttribute('aria-selected', on ? 'true' : 'false');
      tab.tabIndex = on ? 0 : -1;
    }
    for (const panel of dialog.querySelectorAll<HTMLElement>('[data-panel]')) panel.hidden = panel.getAttribute('data-panel') !== key;
    const heading = q('.set-heading');
    if (heading) heading.textContent = SETTINGS_HEADINGS[key];
    const scroll = q('.set-scroll');
    if (scroll) scroll.scrollTop = 0;
    q('.set-head')?.classList.remove('lifted');
    if (key === 'updates') hooks.sawUpdates();
    drawDot();
  }

  function drawAll(): void {
    if (!built) return;
    const s = deps.settings.get();
    drawPlainPanels(dialog, hooks, s);
    const credits = q('[data-panel="credits"]');
    if (credits) drawCredits(credits, hooks, s);
    drawUpdatesPanel();
  }

  function drawUpdatesPanel(): void {
    const panel = q('[data-panel="updates"]');
    if (panel) drawUpdates(panel, hooks);
  }

  function finishClose(): void {
    closing?.dispose();
    closing = null;
    dialog.classList.remove('closing');
    if (dialog.open) dialog.close();
    const el = returnTo;
    returnTo = null;
    if (el && el.isConnected) el.focus();
  }

  function close(): void {
    if (!dialog.open || closing) return;
    dialog.classList.add('closing');
    if (deps.reducedMotion()) finishClose();
    else closing = deps.schedule.after(SETTINGS_CLOSE_MS, finishClose);
  }

  function moveTab(step: number): void {
    const i = SETTINGS_TABS.findIndex((t) => t.key === section);
    const next = SETTINGS_TABS[(i + step + SETTINGS_TABS.length) % SETTINGS_TABS.length].key;
    show(next);
    q<HTMLElement>(`[data-tab="${next}"]`)?.focus();
  }

  function onClick(e: MouseEvent): void {
    const target = e.target as Element | null;
    if (!target) return;
    const job = target.closest('[data-finding]');
    if (job) {
      const id = job.getAttribute('data-finding') ?? '';
      close();
      own.add(deps.schedule.after(JOB_OPEN_DELAY_MS, () => hooks.openFinding(id)));
      return;
    }
    if (target === dialog || target.closest('[data-close]')) return close();
    const tab = target.closest('[data-tab]');
    if (tab) {
      const key = tab.getAttribute('data-tab');
      if (isSettingsTab(key)) show(key);
      return;
    }
    const sw = target.closest<HTMLElement>('[data-toggle]');
    if (sw) {
      const key = sw.getAttribute('data-toggle') ?? '';
      const s = deps.settings.get();
      const patch = flipPatch(s, key);
      deps.settings.set(patch);
      if (key === 'notify' && deps.settings.get().notify && !s.notify) deps.askNotifyPermission();
      return;
    }
    const type = target.closest('[data-store-type]');
    if (type) return hooks.pickType(type.getAttribute('data-store-type') as StoreType);
    const choice = target.closest<HTMLButtonElement>('[data-choice]');
    if (choice) {
      if (!choice.disabled) deps.settings.set({ [choice.getAttribute('data-choice') ?? '']: choice.getAttribute('data-value') } as Partial<Settings>);
      return;
    }
    const play = target.closest('[data-preview]');
    if (play) return deps.previewSound(play.getAttribute('data-preview') ?? '');
    const upSwitch = target.closest<HTMLButtonElement>('[data-up-toggle]');
    if (upSwitch) {
      const next = flippedPrefs(hooks.updatePrefs(), upSwitch.getAttribute('data-up-toggle') ?? '', upSwitch.disabled);
      if (next) hooks.setUpdatePrefs(next);
      return;
    }
    const action = target.closest<HTMLButtonElement>('[data-up-action]');
    if (action) {
      if (action.disabled) return;
      const does = updateActionOf(hooks.update().state);
      if (does === 'restart') hooks.restartToUpdate();
      else if (does === 'download') hooks.downloadUpdate();
      else hooks.checkUpdate();
      return;
    }
    if (target.closest('[data-reset]')) {
      hooks.confirmReset(() => {
        deps.settings.reset();
        if (hooks.updatePrefs()) hooks.setUpdatePrefs({ autoCheck: true, autoDownload: true });
      });
    }
  }

  function onInput(e: Event): void {
    const range = (e.target as Element | null)?.closest?.<HTMLInputElement>('input[data-range]');
    if (!range) return;
    const key = range.getAttribute('data-range') ?? '';
    deps.settings.set({ [key]: settingOfSlider(key, Number(range.value)) } as Partial<Settings>);
  }

  function onKey(e: KeyboardEvent): void {
    if (e.key === 'Escape') {
      e.preventDefault();
      close();
      return;
    }
    if (!(e.target as Element | null)?.closest?.('[role=tablist]')) return;
    const step = e.key === 'ArrowDown' || e.key === 'ArrowRight' ? 1 : e.key === 'ArrowUp' || e.key === 'ArrowLeft' ? -1 : 0;
    if (step === 0) return;
    e.preventDefault();
    moveTab(step);
  }

  function build(): void {
    built = true;
    setMarkup(dialog, frameMarkup());
    const listen = <K extends keyof HTMLElementEventMap>(el: HTMLElement, name: K, fn: (e: HTMLElementEventMap[K]) => void) => {
      el.addEventListener(name, fn as EventListener);
      own.defer(() => el.removeEventListener(name, fn as EventListener));
    };
    listen(dialog, 'click', onClick);
    listen(dialog, 'input', onInput);
    listen(dialog, 'keydown', onKey);
    // the web view's own close request never closes at once: it takes the animation
    listen(dialog, 'cancel', (e) => {
      e.preventDefault();
      close();
    });
    const scroll = q('.set-scroll');
    const head = q('.set-head');
    if (scroll && head) listen(scroll, 'scroll', () => head.classList.toggle('lifted', scroll.scrollTop > 0));
    own.add(deps.onSettingsChange(() => drawAll()));
  }

  function open(key?: SettingsTab | null): void {
    if (!built) build();
    if (closing) finishCloseKeepFocus();
    show(key ?? section);
    drawAll();
    if (!dialog.open) {
      const active = doc.activeElement;
      returnTo = active instanceof doc.defaultView!.HTMLElement ? active : null;
      dialog.showModal();
      q<HTMLElement>(`[data-tab="${section}"]`)?.focus();
    }
  }

  /** An opening during the closing animation keeps the dialog open. */
  function finishCloseKeepFocus(): void {
    closing?.dispose();
    closing = null;
    dialog.classList.remove('closing');
  }

  return {
    open,
    close,
    refresh: () => {
      if (dialog.open) drawAll();
    },
    refreshUpdate: () => {
      if (dialog.open) drawUpdatesPanel();
    },
    markUpdates: (flag) => {
      unseen = flag;
      drawDot();
    },
    isOpen,
    showing: () => (dialog.open ? section : null),
    dispose: () => {
      closing?.dispose();
      closing = null;
      own.dispose();
    },
  };
}
