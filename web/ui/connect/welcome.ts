// The welcome and connect screen: the full-window card through which a store
// is connected, in "first" mode for a new user (with the onboarding video)
// and in "add" mode for another store. It never calls the shell: it drives
// the account and redraws from the account's connection state.
import { html, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import { STORE_TYPES } from '../../data/vocabulary';
import type { Account, ConnectState, StoreRecord, StoreType } from '../../data/types';
import { iconMarkup } from '../icons';
import { appStoreUrl, openLink } from '../links';
import type { WelcomeMode } from './errors';
import { stepActions, type StepView } from './steps';

export interface WelcomeHooks {
  /** The user finished with a connected store. */
  done(store: StoreRecord): void;
}

/** The account as the screen uses it; only the desktop account can start over. */
export type WelcomeAccount = Pick<Account, 'connect' | 'cancel' | 'reset' | 'state' | 'chooseType' | 'subscribe'> & {
  startOver?: () => void | Promise<void>;
};

export interface WelcomeControl {
  open(mode: WelcomeMode): void;
  close(): void;
  isOpen(): boolean;
}

export const WELCOME_VIDEO = '/onboarding/preview.mp4';
export const WELCOME_POSTER = '/onboarding/poster.jpg';

function cardMarkup(mode: WelcomeMode): Markup {
  const head = html`<div class="wl-head"><span class="shop-pic"><img src="/icons/app.png" alt="" draggable="false"></span>Pennyfold</div>`;
  if (mode === 'add') {
    return joinMarkup([
      html`<div class="wl-card compact" data-mode="add">`,
      html`<button type="button" class="icon-btn wl-close" data-act="close" aria-label="Close">${iconMarkup('close', 18)}</button>`,
      head,
      html`<h1>Connect another store</h1>`,
      html`<p class="wl-lead">Each store gets its own shop. You can switch between them from the store list.</p>`,
      html`<div class="wl-actions" aria-live="polite"></div></div>`,
    ]);
  }
  return joinMarkup([
    html`<div class="wl-card" data-mode="first">`,
    head,
    html`<div class="wl-video"><video src="${WELCOME_VIDEO}" poster="${WELCOME_POSTER}" autoplay muted loop playsinline `,
    html`preload="metadata" aria-label="Pennyfold showing a store&#39;s visitors as shoppers in a small shop"></video></div>`,
    html`<h1>Watch your store come alive</h1>`,
    html`<p class="wl-lead">Every visitor to your online store becomes a shopper in your own little shop. `,
    html`See them browse, search, add to cart and check out, as it happens.</p>`,
    html`<div class="wl-actions" aria-live="polite"></div>`,
    html`<p class="wl-foot">New to Orvane? <button type="button" class="wl-link" data-act="install" data-where="welcome">`,
    html`Install it from the Shopify App Store</button>, then come back to connect.</p></div>`,
  ]);
}

export function openWelcome(element: HTMLElement, account: WelcomeAccount, hooks: WelcomeHooks): WelcomeControl {
  const doc = element.ownerDocument;
  let mode: WelcomeMode = 'first';
  let opened = false;
  let typing = false;
  let typed = '';
  let shown: string | null = null;
  let picked: { type: StoreType; handle: string } | null = null;
  let focusDropped = false;

  const card = () => element.querySelector<HTMLElement>('.wl-card');
  const actions = () => element.querySelector<HTMLElement>('.wl-actions');
  const addressField = () => element.querySelector<HTMLInputElement>('#wl-address');

  function view(state: ConnectState): StepView {
    // a pick belongs to the store it was made for
    if (picked && state.step === 'connected' && state.store.handle !== picked.handle) picked = null;
    const pick = picked && state.step === 'connected' ? picked.type : null;
    return { mode, typing, typed, picked: pick, canStartOver: typeof account.startOver === 'function' };
  }

  function fillActions(state: ConnectState): void {
    const area = actions();
    if (!area) return;
    const markup = stepActions(state, view(state));
    if (markup.source === shown) return;
    // a keyboard user whose button goes with the old step lands on the new
    // step's first one, also after a step without buttons (the spinner)
    const active = doc.activeElement;
    const hadFocus = area.contains(active) || (focusDropped && (active === null || active === doc.body));
    setMarkup(area, markup);
    shown = markup.source;
    focusDropped = false;
    if (!hadFocus || (typing && state.step === 'idle')) return;
    const next = area.querySelector<HTMLElement>('button:not([disabled])');
    if (next) next.focus();
    else focusDropped = true;
  }

  function draw(): void {
    if (!opened) return;
    const state = account.state();
    const existing = card();
    if (!existing || existing.getAttribute('data-mode') !== mode) {
      setMarkup(element, cardMarkup(mode));
      shown = null;
      const video = element.querySelector('video');
      // the muted property, not only the attribute, lets it play by itself
      if (video) video.muted = true;
    }
    fillActions(state);
    const foot = element.querySelector<HTMLElement>('.wl-foot');
    if (foot) foot.hidden = state.step !== 'idle';
    if (typing && state.step === 'idle') {
      const field = addressField();
      if (field && doc.activeElement !== field) field.focus();
    }
  }

  function pick(tile: HTMLElement): void {
    const state = account.state();
    const type = tile.getAttribute('data-type') as StoreType;
    if (state.step !== 'connected' || !STORE_TYPES.includes(type)) return;
    picked = { type, handle: state.store.handle };
    for (const t of Array.from(element.querySelectorAll<HTMLElement>('.wl-type'))) {
      t.setAttribute('aria-checked', String(t === tile));
    }
    const use = element.querySelector<HTMLButtonElement>('[data-act="choose"]');
    if (use) use.disabled = false;
    // what a redraw would make of this state now, so it leaves the pick be
    shown = stepActions(state, view(state)).source;
  }

  function finish(store: StoreRecord): void {
    account.reset();
    hooks.done(store);
  }

  function act(name: string, button: HTMLElement): void {
    const state = account.state();
    switch (name) {
      case 'connect':
        void account.connect(null);
        return;
      case 'again':
        void account.connect(state.step === 'waiting' ? state.address : null);
        return;
      case 'cancel':
        void account.cancel();
        return;
      case 'start-over':
        if (account.startOver) void account.startOver();
        return;
      case 'retry':
        if (state.step === 'failed' && state.address) {
          typing = true;
          typed = state.address;
        }
        account.reset();
        return;
      case 'type':
        typing = true;
        draw();
        return;
      case 'install':
        openLink(appStoreUrl(button.getAttribute('data-where') === 'not-installed' ? 'not-installed' : 'welcome'));
        return;
      case 'choose':
        if (state.step === 'connected' && picked && picked.handle === state.store.handle) {
          account.chooseType(state.store.handle, picked.type);
        }
        return;
      case 'open':
        if (state.step === 'connected') finish(state.store);
        return;
      case 'close':
        if (state.step === 'connected') finish(state.store);
        else control.close();
        return;
    }
  }

  element.addEventListener('click', (e) => {
    if (!opened) return;
    const target = e.target as Element | null;
    const tile = target?.closest?.<HTMLElement>('.wl-type');
    if (tile && element.contains(tile)) {
      pick(tile);
      return;
    }
    const button = target?.closest?.<HTMLElement>('[data-act]');
    if (!button || !element.contains(button) || (button as HTMLButtonElement).disabled) return;
    act(button.getAttribute('data-act') ?? '', button);
  });
  // a picture not there leaves its place empty, without the browser's broken-picture mark
  element.addEventListener(
    'error',
    (e) => {
      const img = e.target as HTMLElement | null;
      if (img?.tagName === 'IMG') img.style.visibility = 'hidden';
    },
    true,
  );
  element.addEventListener('input', (e) => {
    const field = e.target as HTMLInputElement | null;
    if (field?.id === 'wl-address') typed = field.value;
  });
  element.addEventListener('submit', (e) => {
    e.preventDefault();
    const field = addressField();
    if (field) typed = field.value;
    const address = typed.trim();
    if (address !== '') void account.connect(address);
  });
  // taken before the page's own keys, so Escape closes this screen and nothing else
  doc.defaultView?.addEventListener(
    'keydown',
    (e) => {
      if (!opened || e.key !== 'Escape' || mode !== 'add') return;
      // a notice over the screen answers its own Escape
      if ((e.target as Element | null)?.closest?.('dialog[open]')) return;
      e.preventDefault();
      e.stopPropagation();
      // as the close button does: a store connected meanwhile is the one the page goes on with
      const state = account.state();
      if (state.step === 'connected') finish(state.store);
      else control.close();
    },
    true,
  );

  account.subscribe(() => draw());

  const control: WelcomeControl = {
    open(next: WelcomeMode) {
      mode = next === 'add' ? 'add' : 'first';
      opened = true;
      typing = false;
      typed = '';
      element.hidden = false;
      doc.body.classList.add('welcoming');
      draw();
      element.querySelector<HTMLElement>('[data-act="connect"]')?.focus();
    },
    close() {
      if (!opened) return;
      opened = false;
      account.reset();
      element.hidden = true;
      element.replaceChildren();
      shown = null;
      doc.body.classList.remove('welcoming');
    },
    isOpen: () => opened,
  };
  return control;
}
