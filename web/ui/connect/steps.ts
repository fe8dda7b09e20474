// The actions area of the connect card for each step of the account's
// connection state, as markup text. Clicks act by each button's data-act.
import { SHOPIFY_STORE_DOMAIN } from '../../data/handles';
import { STORE_TYPES } from '../../data/vocabulary';
import type { ConnectState, StoreRecord, StoreType } from '../../data/types';
import { iconMarkup } from '../icons';
import { STORE_TYPE_LABELS, storeMark } from '../stores';
import { escapeHtml } from '../text';
import { failureWording, type WelcomeMode } from './errors';

export interface StepView {
  mode: WelcomeMode;
  /** The address form is shown (add mode only). */
  typing: boolean;
  /** The address typed so far. */
  typed: string;
  /** The kind of shop picked in the grid for the connected store, if any. */
  picked: StoreType | null;
  /** The account can disconnect and go back to the start. */
  canStartOver: boolean;
}

const STORE_PLACEHOLDER = `your-store.${SHOPIFY_STORE_DOMAIN}`;

function spinnerBlock(title: string, text: string, rest = ''): string {
  return (
    '<div class="wl-state" role="status"><div class="wl-spin" aria-hidden="true"></div>' +
    `<h2>${escapeHtml(title)}</h2><p>${escapeHtml(text)}</p>${rest}</div>`
  );
}

function waitingActions(returned: boolean): string {
  if (returned) {
    return spinnerBlock('Connecting your store', 'Orvane approved Pennyfold. Getting your store ready, this takes a few seconds.');
  }
  return spinnerBlock(
    'Finish in your browser',
    'Choose your store in Shopify and approve Pennyfold in Orvane. This screen updates by itself once your store is connected.',
    '<div class="wl-row"><button type="button" class="btn" data-act="again">Open the page again</button>' +
      '<button type="button" class="btn ghost" data-act="cancel">Cancel</button></div>' +
      '<p class="wl-note">Store does not have Orvane yet? ' +
      '<button type="button" class="wl-link" data-act="install" data-where="not-installed">Install Orvane</button>, then connect again.</p>',
  );
}

/** Types offered in the grid: every kind but the general store, in their usual order. */
export const PICKABLE_TYPES: readonly StoreType[] = Object.freeze(STORE_TYPES.filter((t) => t !== 'general'));

function typeTile(type: StoreType, picked: StoreType | null): string {
  const label = STORE_TYPE_LABELS[type];
  return (
    `<button type="button" class="wl-type" role="radio" aria-checked="${type === picked}" data-type="${escapeHtml(type)}">` +
    `<img src="/stores/${escapeHtml(type)}.jpg" alt="" draggable="false"><span>${escapeHtml(label)}</span></button>`
  );
}

function connectedActions(store: StoreRecord, picked: StoreType | null): string {
  const name = escapeHtml(store.name);
  const head =
    `<div class="wl-store">${storeMark(store)}` +
    `<div><h2>${name} is connected</h2><small>${escapeHtml(store.domain)}</small></div>` +
    `<i class="wl-tick" aria-hidden="true">${iconMarkup('check', 18)}</i></div>`;
  let rest: string;
  if (store.type === 'general' && store.typeChosen !== true) {
    rest =
      '<div class="wl-types"><h3>Choose your kind of shop</h3>' +
      `<p>We could not tell what ${name} sells, so the choice is yours.</p>` +
      `<div class="wl-grid" role="radiogroup" aria-label="Kind of shop">${PICKABLE_TYPES.map((t) => typeTile(t, picked)).join('')}</div>` +
      '<div class="wl-row">' +
      `<button type="button" class="btn primary lg" data-act="choose"${picked ? '' : ' disabled'}>Use this shop</button>` +
      '<button type="button" class="btn lg" data-act="open">Keep the general store</button></div></div>';
  } else {
    const label = STORE_TYPE_LABELS[store.type] ?? STORE_TYPE_LABELS.general;
    rest =
      `<p class="wl-kind">Your shop is set up as <b>${escapeHtml(label)}</b>.</p>` +
      '<div class="wl-row"><button type="button" class="btn primary lg" data-act="open">Open my shop</button></div>';
  }
  return `<div class="wl-state done">${head}${rest}</div>`;
}

function failedActions(reason: string, mode: WelcomeMode, canStartOver: boolean): string {
  const w = failureWording(reason, mode);
  const startOver = mode === 'first' && canStartOver && (reason === 'unavailable' || reason === 'plan');
  return (
    `<div class="wl-state failed" role="alert"><div class="wl-bad" aria-hidden="true">${iconMarkup('info', 22)}</div>` +
    `<h2>${escapeHtml(w.title)}</h2><p>${escapeHtml(w.text)}</p><div class="wl-row">` +
    '<button type="button" class="btn primary lg" data-act="retry">Try again</button>' +
    (w.install ? '<button type="button" class="btn lg" data-act="install" data-where="not-installed">Install Orvane</button>' : '') +
    (startOver ? '<button type="button" class="btn lg ghost" data-act="start-over">Disconnect and start again</button>' : '') +
    '</div></div>'
  );
}

function addressForm(typed: string): string {
  return (
    '<form class="wl-form" novalidate><label for="wl-address">Store address</label>' +
    '<div class="wl-field"><input id="wl-address" name="address" type="text" inputmode="url" autocomplete="off" ' +
    `autocapitalize="off" autocorrect="off" spellcheck="false" placeholder="${escapeHtml(STORE_PLACEHOLDER)}" value="${escapeHtml(typed)}">` +
    '<button type="submit" class="btn primary">Connect</button></div>' +
    `<small>Your ${escapeHtml(SHOPIFY_STORE_DOMAIN)} address or your Shopify admin address.</small></form>`
  );
}

function idleActions(view: StepView): string {
  let extra = '';
  if (view.mode === 'add') {
    extra = view.typing
      ? addressForm(view.typed)
      : '<button type="button" class="wl-link" data-act="type">Enter your store address instead</button>';
  }
  return (
    '<div class="wl-start">' +
    `<button type="button" class="btn primary wl-go" data-act="connect">${iconMarkup('store', 20)}<span>Connect a store</span></button>` +
    '<p class="wl-note">Opens Shopify in your browser. You pick your store and approve the connection in Orvane, then come back here.</p>' +
    `${extra}</div>`
  );
}

/** The markup of the actions area for the account's state. */
export function stepActions(state: ConnectState, view: StepView): string {
  switch (state.step) {
    case 'waiting':
      return waitingActions(state.returned);
    case 'connected':
      return connectedActions(state.store, view.picked);
    case 'failed':
      return failedActions(state.error, view.mode, view.canStartOver);
    default:
      return idleActions(view);
  }
}
