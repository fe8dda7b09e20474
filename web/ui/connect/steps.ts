// The actions area of the connect card for each step of the account's
// connection state, as markup text. Clicks act by each button's data-act.
import { html, joinMarkup, type Markup } from '../../base/markup';
import { SHOPIFY_STORE_DOMAIN } from '../../data/handles';
import { STORE_TYPES } from '../../data/vocabulary';
import type { ConnectState, StoreRecord, StoreType } from '../../data/types';
import { iconMarkup } from '../icons';
import { STORE_TYPE_LABELS, storeMark } from '../stores';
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

function spinnerBlock(title: string, text: string, rest: Markup | '' = ''): Markup {
  return joinMarkup([
    html`<div class="wl-state" role="status"><div class="wl-spin" aria-hidden="true"></div>`,
    html`<h2>${title}</h2><p>${text}</p>${rest}</div>`,
  ]);
}

function waitingActions(returned: boolean): Markup {
  if (returned) {
    return spinnerBlock('Connecting your store', 'Orvane approved Pennyfold. Getting your store ready, this takes a few seconds.');
  }
  return spinnerBlock(
    'Finish in your browser',
    'Choose your store in Shopify and approve Pennyfold in Orvane. This screen updates by itself once your store is connected.',
    joinMarkup([html`<div class="wl-row"><button type="button" class="btn" data-act="again">Open the page again</button>`,
      html`<button type="button" class="btn ghost" data-act="cancel">Cancel</button></div>`,
      html`<p class="wl-note">Store does not have Orvane yet? `,
      html`<button type="button" class="wl-link" data-act="install" data-where="not-installed">Install Orvane</button>, then connect again.</p>`]),
  );
}

/** Types offered in the grid: every kind but the general store, in their usual order. */
export const PICKABLE_TYPES: readonly StoreType[] = Object.freeze(STORE_TYPES.filter((t) => t !== 'general'));

function typeTile(type: StoreType, picked: StoreType | null): Markup {
  const label = STORE_TYPE_LABELS[type];
  return joinMarkup([
    html`<button type="button" class="wl-type" role="radio" aria-checked="${String(type === picked)}" data-type="${type}">`,
    html`<img src="/stores/${type}.jpg" alt="" draggable="false"><span>${label}</span></button>`,
  ]);
}

function connectedActions(store: StoreRecord, picked: StoreType | null): Markup {
  const name = store.name;
  const head =
    joinMarkup([html`<div class="wl-store">${storeMark(store)}`,
    html`<div><h2>${name} is connected</h2><small>${store.domain}</small></div>`,
    html`<i class="wl-tick" aria-hidden="true">${iconMarkup('check', 18)}</i></div>`]);
  let rest: Markup;
  if (store.type === 'general' && store.typeChosen !== true) {
    rest =
      joinMarkup([html`<div class="wl-types"><h3>Choose your kind of shop</h3>`,
      html`<p>We could not tell what ${name} sells, so the choice is yours.</p>`,
      html`<div class="wl-grid" role="radiogroup" aria-label="Kind of shop">${PICKABLE_TYPES.map((t) => typeTile(t, picked))}</div>`,
      html`<div class="wl-row">`,
      html`<button type="button" class="btn primary lg" data-act="choose"${!picked && html` disabled`}>Use this shop</button>`,
      html`<button type="button" class="btn lg" data-act="open">Keep the general store</button></div></div>`]);
  } else {
    const label = STORE_TYPE_LABELS[store.type] ?? STORE_TYPE_LABELS.general;
    rest =
      joinMarkup([html`<p class="wl-kind">Your shop is set up as <b>${label}</b>.</p>`,
      html`<div class="wl-row"><button type="button" class="btn primary lg" data-act="open">Open my shop</button></div>`]);
  }
  return html`<div class="wl-state done">${head}${rest}</div>`;
}

function failedActions(reason: string, mode: WelcomeMode, canStartOver: boolean): Markup {
  const w = failureWording(reason, mode);
  const startOver = mode === 'first' && canStartOver && (reason === 'unavailable' || reason === 'plan');
  return joinMarkup([
    html`<div class="wl-state failed" role="alert"><div class="wl-bad" aria-hidden="true">${iconMarkup('info', 22)}</div>`,
    html`<h2>${w.title}</h2><p>${w.text}</p><div class="wl-row">`,
    html`<button type="button" class="btn primary lg" data-act="retry">Try again</button>`,
    (w.install ? html`<button type="button" class="btn lg" data-act="install" data-where="not-installed">Install Orvane</button>` : ''),
    (startOver ? html`<button type="button" class="btn lg ghost" data-act="start-over">Disconnect and start again</button>` : ''),
    html`</div></div>`,
  ]);
}

function addressForm(typed: string): Markup {
  return joinMarkup([
    html`<form class="wl-form" novalidate><label for="wl-address">Store address</label>`,
    html`<div class="wl-field"><input id="wl-address" name="address" type="text" inputmode="url" autocomplete="off" `,
    html`autocapitalize="off" autocorrect="off" spellcheck="false" placeholder="${STORE_PLACEHOLDER}" value="${typed}">`,
    html`<button type="submit" class="btn primary">Connect</button></div>`,
    html`<small>Your ${SHOPIFY_STORE_DOMAIN} address or your Shopify admin address.</small></form>`,
  ]);
}

function idleActions(view: StepView): Markup {
  let extra: Markup | '' = '';
  if (view.mode === 'add') {
    extra = view.typing
      ? addressForm(view.typed)
      : html`<button type="button" class="wl-link" data-act="type">Enter your store address instead</button>`;
  }
  return joinMarkup([
    html`<div class="wl-start">`,
    html`<button type="button" class="btn primary wl-go" data-act="connect">${iconMarkup('store', 20)}<span>Connect a store</span></button>`,
    html`<p class="wl-note">Opens Shopify in your browser. You pick your store and approve the connection in Orvane, then come back here.</p>`,
    html`${extra}</div>`,
  ]);
}

/** The markup of the actions area for the account's state. */
export function stepActions(state: ConnectState, view: StepView): Markup {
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
