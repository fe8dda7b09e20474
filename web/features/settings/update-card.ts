// The update card in the rail: a download's progress, an update waiting to be
// installed or downloaded; put away, it becomes a short note and then hides.
import { downloadFigures } from '../../ui/download';
import { iconMarkup } from '../../ui/icons';
import { drawUpdateBar } from '../../ui/update-bar';
import type { UpdateStatus } from '../../ui/settings/hooks';
import { setMarkup } from '../../base/markup';

export const UPDATE_CARD_STATES: readonly string[] = Object.freeze(['downloading', 'ready', 'available', 'download-failed', 'install-failed', 'installing']);
export const NOTE_SHOWN_MS = 4000;
export const NOTE_LEAVE_MS = 300;

interface CardLook {
  title: string;
  act: string | null;
  icon: string;
}

const CARD_LOOKS: Readonly<Record<string, CardLook>> = Object.freeze({
  downloading: { title: 'Updating Pennyfold', act: null, icon: 'download' },
  ready: { title: 'Update ready', act: 'Restart to update', icon: 'refresh' },
  installing: { title: 'Installing the update', act: 'Installing\u2026', icon: 'refresh' },
  'install-failed': { title: 'Update didn\u2019t install', act: 'Try again', icon: 'refresh' },
  available: { title: 'Update available', act: 'Download', icon: 'download' },
  'download-failed': { title: 'Update didn\u2019t download', act: 'Try again', icon: 'download' },
});

function write(el: Element | null, text: string): void {
  if (el && el.textContent !== text) el.textContent = text;
}

function writeIcon(el: Element | null, icon: string): void {
  if (!el || el.getAttribute('data-icon') === icon) return;
  el.setAttribute('data-icon', icon);
  setMarkup(el, iconMarkup(icon, 18));
}

/** Draws the card for a status; answers whether it is shown. */
export function drawUpdateCard(card: HTMLElement, status: UpdateStatus, putAway: ReadonlySet<string>): boolean {
  const look = CARD_LOOKS[status.state];
  const shown = look !== undefined && UPDATE_CARD_STATES.includes(status.state) && !putAway.has(status.version ?? '');
  card.hidden = !shown;
  if (!shown) return false;
  const q = (sel: string) => card.querySelector<HTMLElement>(sel);
  const figures = downloadFigures(status);
  const installing = status.state === 'installing';
  write(q('.uc-title'), look.title);
  write(q('.uc-sub'), `Version ${status.version ?? ''}`);
  write(q('.uc-pct'), figures?.percent ?? '');
  write(q('.uc-size'), figures ? figures.size : installing ? 'Pennyfold opens again by itself.' : status.state === 'ready' ? 'Your shop and settings stay as they are.' : '');
  write(q('.uc-left'), figures ? figures.left || (figures.share !== undefined ? 'Working out the time left\u2026' : '') : '');
  writeIcon(q('.uc-ic'), look.icon);
  const closeButton = q('.uc-close');
  if (closeButton) {
    if (!closeButton.firstElementChild) setMarkup(closeButton, iconMarkup('close', 16));
    closeButton.hidden = installing;
  }
  const act = q('.uc-act') as HTMLButtonElement | null;
  if (act) {
    act.hidden = look.act === null || installing;
    act.disabled = installing;
    write(act, look.act ?? '');
  }
  const bar = q('.up-bar');
  if (bar) {
    bar.hidden = !figures && !installing;
    drawUpdateBar(bar, figures, installing);
  }
  card.setAttribute('data-state', status.state);
  return true;
}

/** Turns the card into its put-away note. */
export function drawPutAwayNote(card: HTMLElement, state: string): void {
  const q = (sel: string) => card.querySelector<HTMLElement>(sel);
  write(q('.uc-title'), state === 'downloading' ? 'Still downloading in the background' : state === 'ready' ? 'The update is waiting for you' : 'Update put away');
  write(q('.uc-sub'), 'Find it in Settings \u2192 Updates');
  writeIcon(q('.uc-ic'), 'cog');
  card.setAttribute('data-state', 'note');
}

