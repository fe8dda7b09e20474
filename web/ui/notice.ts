// The one modal notice of the main window. It can be left only through one of
// its answers: Escape picks the notice's dismiss answer (or its only answer),
// and otherwise, like a click beside the card, just shakes the card.
import { html, joinMarkup, type Markup, setMarkup } from '../base/markup';
import type { Disposable } from '../base/lifecycle';
import { seams } from '../data/seams';
import { iconMarkup } from './icons';
import { prefersReducedMotion } from './text';

export interface NoticeAction {
  label: string;
  main?: boolean;
  run: () => void;
}

export interface Notice {
  kind: 'info' | 'warn' | 'stop';
  icon: string;
  title: string;
  text: string;
  actions: NoticeAction[];
  dismiss?: () => void;
  hint?: string;
}

export interface NoticeControl {
  show(notice: Notice): void;
  isOpen(): boolean;
}

export const NOTICE_CLOSE_MS = 170;
const SHAKE_MS = 240;

function iconBox(icon: string): Markup {
  if (icon === 'dollar') {
    return html`<div class="notice-ic art" aria-hidden="true"><span class="coin big"><img src="/icons/coin.svg" alt="" draggable="false"></span></div>`;
  }
  return html`<div class="notice-ic" aria-hidden="true">${iconMarkup(icon, 28)}</div>`;
}

/**
 * Nothing had the focus before the notice: the keyboard starts again from the
 * top of the page. Left alone, WebKit goes on from the closed dialog at the
 * page's end, and the next Tab leaves the page (the one after comes back).
 */
function focusPageStart(doc: Document): void {
  const body = doc.body;
  const had = body.getAttribute('tabindex');
  body.tabIndex = -1;
  body.focus({ preventScroll: true });
  if (had === null) body.removeAttribute('tabindex');
  else body.setAttribute('tabindex', had);
}

export function openNotice(dialog: HTMLDialogElement): NoticeControl {
  let current: Notice | null = null;
  let answers: NoticeAction[] = [];
  let closing = false;
  let closeTimer: Disposable | null = null;
  let returnTo: HTMLElement | null = null;
  let downOnBackdrop = false;
  let escapeTaken = false;

  const card = () => dialog.querySelector<HTMLElement>('.notice-card');

  function finishClose(giveFocusBack: boolean): void {
    closeTimer?.dispose();
    closeTimer = null;
    closing = false;
    dialog.classList.remove('closing');
    if (dialog.open) dialog.close();
    if (giveFocusBack) {
      const el = returnTo;
      returnTo = null;
      const doc = dialog.ownerDocument;
      if (el && el.isConnected && el !== doc.body) el.focus();
      else focusPageStart(doc);
    }
  }

  function answer(action: NoticeAction | (() => void)): void {
    if (!dialog.open || closing) return;
    current = null;
    closing = true;
    if (prefersReducedMotion()) {
      finishClose(true);
    } else {
      dialog.classList.add('closing');
      closeTimer = seams().schedule.after(NOTICE_CLOSE_MS, () => finishClose(true));
    }
    if (typeof action === 'function') action();
    else action.run();
  }

  function shake(): void {
    const el = card();
    if (!el || prefersReducedMotion() || typeof el.animate !== 'function') return;
    el.animate([{ transform: 'scale(1)' }, { transform: 'scale(1.025)' }, { transform: 'scale(1)' }], {
      duration: SHAKE_MS,
      easing: 'ease-out',
    });
  }

  function onEscape(): void {
    if (!current) return;
    if (current.dismiss) answer(current.dismiss);
    else if (current.actions.length === 1) answer(current.actions[0]);
    else shake();
  }

  // Escape is taken on its key press, so the web view's own close request
  // (which may stop being cancellable after a few presses) never starts; the
  // cancel event covers web views that send it anyway.
  dialog.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    escapeTaken = true;
    seams().schedule.after(0, () => {
      escapeTaken = false;
    });
    onEscape();
  });
  dialog.addEventListener('cancel', (e) => {
    e.preventDefault();
    if (!escapeTaken) onEscape();
  });
  dialog.addEventListener('pointerdown', (e) => {
    downOnBackdrop = e.target === dialog;
  });
  dialog.addEventListener('click', (e) => {
    const target = e.target as Element | null;
    if (target === dialog) {
      // a press that began on the card and ended beside it is no backdrop click
      if (downOnBackdrop || e.detail === 0) shake();
      downOnBackdrop = false;
      return;
    }
    const button = target?.closest?.('[data-answer]');
    if (!button || !dialog.contains(button)) return;
    const action = answers[Number(button.getAttribute('data-answer'))];
    if (action) answer(action);
  });

  function show(notice: Notice): void {
    const kept = closing ? returnTo : null;
    if (closing) finishClose(false);
    current = notice;
    answers = [...notice.actions.filter((a) => a.main), ...notice.actions.filter((a) => !a.main)];
    const buttons = answers.map((a, i) => html`<button type="button" class="${a.main ? 'btn lg primary' : 'btn lg'}" data-answer="${i}">${a.label}</button>`);
    setMarkup(dialog, joinMarkup([
      html`<div class="notice-card ${notice.kind}">${iconBox(notice.icon)}`,
      html`<h2 id="notice-title">${notice.title}</h2>`,
      html`<p id="notice-text">${notice.text}</p>`,
      html`<div class="acts">${buttons}</div>`,
      notice.hint && html`<small class="notice-hint">${notice.hint}</small>`,
      html`</div>`,
    ]));
    if (!dialog.open) {
      const active = dialog.ownerDocument.activeElement;
      returnTo = kept ?? (active instanceof dialog.ownerDocument.defaultView!.HTMLElement ? active : null);
      dialog.showModal();
    }
    const first = dialog.querySelector<HTMLElement>('.acts .primary') ?? dialog.querySelector<HTMLElement>('.acts button');
    first?.focus();
  }

  return { show, isOpen: () => dialog.open && !closing };
}
