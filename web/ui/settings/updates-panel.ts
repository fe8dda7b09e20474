// The Updates panel: the two update preferences, the update state with the
// one action that fits it, and the progress of a download or an install.
import { html, joinMarkup, type Markup, setMarkupIfChanged } from '../../base/markup';
import { APP_VERSION } from '../../data/vocabulary';
import { downloadFigures } from '../download';
import { drawUpdateBar } from '../update-bar';
import { lead, panelMarkup, rowIcon, rowMarkup, switchMarkup } from './controls';
import type { SettingsHooks, UpdatePrefs } from './hooks';

export function updatesPanel(): Markup {
  return panelMarkup(
    'updates',
    joinMarkup([lead('New versions bring fixes and new things for your shop. Your shop, stores and settings stay as they are.'),
      html`<div class="card list" data-up-prefs>`,
      rowMarkup(rowIcon('refresh'), 'Automatically check for updates', 'When the app opens and every six hours while it runs.', switchMarkup('autoCheck', 'Automatically check for updates', 'data-up-toggle')),
      rowMarkup(rowIcon('download'), 'Always download updates', 'Automatically download new updates in the background.', switchMarkup('autoDownload', 'Always download updates', 'data-up-toggle'), html` data-up-download`),
      html`</div>`,
      html`<div class="card list">`,
      html`<div class="set-row">${rowIcon('info')}<span class="set-tx"><b>Pennyfold ${APP_VERSION}</b><small data-up-note role="status"></small></span><button type="button" class="btn" data-up-action></button></div>`,
      html`<div class="up-progress" data-up-progress hidden>`,
      html`<div class="up-bar" role="progressbar" aria-label="Downloading the update" aria-valuemin="0" aria-valuemax="100"><i></i></div>`,
      html`<div class="up-figs"><b data-up-pct></b><span data-up-size></span><span class="up-rate" data-up-rate></span></div>`,
      html`</div>`,
      html`</div>`]),
  );
}

interface StateLook {
  button: string | null;
  note: (v: string, autoCheck: boolean) => Markup;
  kind: 'disabled' | 'plain' | 'primary' | 'hidden';
}

const ver = (v: string) => html`<span class="nowrap">${v}</span>`;

const STATE_LOOKS: Readonly<Record<string, StateLook>> = Object.freeze({
  off: { button: null, kind: 'hidden', note: () => html`This copy doesn\u2019t update itself. Copies installed from the Pennyfold download page do.` },
  checking: { button: 'Checking\u2026', kind: 'disabled', note: () => html`Looking for a new version\u2026` },
  current: { button: 'Check for updates', kind: 'plain', note: () => html`You\u2019re on the latest version.` },
  failed: { button: 'Check for updates', kind: 'plain', note: () => html`Couldn\u2019t check right now. Try again later.` },
  available: { button: 'Download update', kind: 'primary', note: (v) => html`Version ${ver(v)} is available.` },
  downloading: { button: 'Downloading\u2026', kind: 'disabled', note: (v) => html`Downloading version ${ver(v)}. You can keep watching your shop.` },
  ready: { button: 'Restart to update', kind: 'primary', note: (v) => html`Version ${ver(v)} is downloaded. Restart to install it.` },
  installing: { button: 'Installing\u2026', kind: 'disabled', note: (v) => html`Installing version ${ver(v)}. Pennyfold opens again by itself.` },
  'install-failed': { button: 'Try again', kind: 'primary', note: (v) => html`Version ${ver(v)} couldn\u2019t be installed.` },
  'download-failed': { button: 'Try again', kind: 'plain', note: (v) => html`Version ${ver(v)} couldn\u2019t be downloaded.` },
});

const IDLE: StateLook = { button: 'Check for updates', kind: 'plain', note: (_v, autoCheck) => (autoCheck ? html`` : html`Automatic checks are off.`) };

/** What the action button does in a state. */
export function updateActionOf(state: string): 'restart' | 'download' | 'check' {
  if (state === 'ready' || state === 'install-failed') return 'restart';
  if (state === 'available' || state === 'download-failed') return 'download';
  return 'check';
}

/** The clicked preference flipped, the other kept; null while the preferences are unknown or the switch is disabled. */
export function flippedPrefs(prefs: UpdatePrefs | null, key: string, disabled: boolean): UpdatePrefs | null {
  if (!prefs || disabled || (key !== 'autoCheck' && key !== 'autoDownload')) return null;
  return { ...prefs, [key]: !prefs[key as keyof UpdatePrefs] };
}

/** Redraws the Updates panel from the hooks. */
export function drawUpdates(panel: ParentNode, hooks: SettingsHooks): void {
  const s = hooks.update();
  const p = hooks.updatePrefs();
  const disabled = s.state === 'off' || p === null;
  const v = s.version ?? '';

  for (const sw of panel.querySelectorAll<HTMLButtonElement>('[data-up-toggle]')) {
    const key = sw.getAttribute('data-up-toggle') as keyof UpdatePrefs;
    sw.setAttribute('aria-checked', !disabled && p && p[key] ? 'true' : 'false');
    sw.disabled = disabled;
  }
  panel.querySelector('[data-up-prefs]')?.classList.toggle('off', disabled);
  const downloadRow = panel.querySelector<HTMLElement>('[data-up-download]');
  if (downloadRow) downloadRow.hidden = !disabled && p !== null && !p.autoCheck;

  const look = STATE_LOOKS[s.state] ?? IDLE;
  const note = panel.querySelector('[data-up-note]');
  const noteHtml = look.note(v, p?.autoCheck ?? true);
  if (note) setMarkupIfChanged(note, noteHtml);
  const action = panel.querySelector<HTMLButtonElement>('[data-up-action]');
  if (action) {
    action.hidden = look.kind === 'hidden';
    action.disabled = look.kind === 'disabled';
    action.className = look.kind === 'primary' ? 'btn primary' : 'btn';
    if (action.textContent !== (look.button ?? '')) action.textContent = look.button ?? '';
  }

  const block = panel.querySelector<HTMLElement>('[data-up-progress]');
  if (!block) return;
  const installing = s.state === 'installing';
  const figures = downloadFigures(s);
  block.hidden = !figures && !installing;
  const bar = block.querySelector<HTMLElement>('.up-bar');
  if (bar) drawUpdateBar(bar, figures, installing);
  const put = (sel: string, text: string) => {
    const el = block.querySelector(sel);
    if (el && el.textContent !== text) el.textContent = text;
  };
  if (installing) {
    put('[data-up-pct]', '');
    put('[data-up-rate]', '');
    put('[data-up-size]', 'This takes a few seconds.');
  } else if (figures) {
    put('[data-up-pct]', figures.percent);
    put('[data-up-size]', figures.size);
    put('[data-up-rate]', [figures.speed, figures.left].filter((x) => x).join(' · '));
  }
}

