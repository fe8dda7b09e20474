// The stores drawer on the left: every connected store as a card, the way
// out onto the street (or back in), and "Connect a store". It only draws and
// reports; the controller's hooks decide what each choice does.
import type { Disposable } from '../base/lifecycle';
import { html, joinMarkup, type Markup, setMarkup } from '../base/markup';
import { seams } from '../data/seams';
import type { StoreRecord } from '../data/types';
import { iconMarkup } from './icons';
import { STORE_TYPE_LABELS, storeMark } from './stores';
import { formatCount } from './text';

/** Beyond this many stores the street picture carries a "+n more" badge. */
export const STREET_PREVIEW_SHOPS = 5;

/** What the controller knows of a store's visitors. */
export interface StoreSeen {
  /** Null when the store was never checked. */
  visitors: number | null;
  /** The open store's live count. */
  live: boolean;
  /** How long ago the count was taken (empty when live). */
  age: string;
}

export interface StoresHooks {
  stores(): readonly StoreRecord[];
  active(): string | null;
  seen(store: StoreRecord): StoreSeen;
  /** The store's brand colour, when one is known. */
  colour?(store: StoreRecord): string | undefined;
  village(): boolean;
  onStreet(): boolean;
  pick(handle: string): void;
  remove(handle: string): void;
  add(): void;
  street(on: boolean): void;
  toggled(open: boolean): void;
}

export interface StoresDrawer {
  open(): boolean;
  setOpen(open: boolean): void;
  refresh(): void;
  /** Gives back the listeners. */
  dispose(): void;
}

function visitorsText(n: number): Markup {
  const v = Math.max(0, Math.round(n));
  return html`<b>${formatCount(v)}</b> ${v === 1 ? 'visitor' : 'visitors'}`;
}

function countLabel(seen: StoreSeen): string {
  if (seen.visitors === null) return 'not checked yet';
  const v = Math.max(0, Math.round(seen.visitors));
  // in the words the card shows: "1 visitor"
  const n = `${formatCount(v)} ${v === 1 ? 'visitor' : 'visitors'}`;
  return seen.live ? `${n} now, live` : `${n}, ${seen.age}`;
}

function countMarkup(seen: StoreSeen): Markup {
  if (seen.visitors === null) return html`<span class="st-now none">Not checked yet</span>`;
  if (seen.live) return html`<span class="st-now live"><i class="st-dot" aria-hidden="true"></i>${visitorsText(seen.visitors)} now</span>`;
  const none = Math.round(seen.visitors) <= 0 ? ' none' : '';
  return html`<span class="st-now${none}">${visitorsText(seen.visitors)} <em>${seen.age}</em></span>`;
}

// The pieces of a card stand apart by spaces the flex rows do not draw, so
// what is read out and what voice control hears are words, not run together.
function cardMarkup(store: StoreRecord, here: boolean, onStreet: boolean, hooks: StoresHooks): Markup {
  const seen = hooks.seen(store);
  const kind = STORE_TYPE_LABELS[store.type] ?? STORE_TYPE_LABELS.general;
  const action = here ? (onStreet ? 'Your open shop. Step back inside' : 'Your open shop') : 'Open this shop';
  // begins with what the card shows, in its order, so it can be called by what is seen
  const label = `${store.name}${here ? ', Open' : ''}, ${store.domain}. ${kind}, ${countLabel(seen)}. ${action}`;
  const h = store.handle;
  const colour = hooks.colour?.(store);
  const tint = colour && /^#[0-9a-f]{3,8}$/i.test(colour) ? colour : undefined;
  return joinMarkup([
    html`<li class="st-card${here ? ' here' : ''}">`,
    html`<button type="button" class="st-pick" data-nav data-key="s:${h}" data-store="${h}"${here && html` aria-current="true"`} aria-label="${label}">`,
    html`<span class="st-top">${storeMark(store, tint)} <span class="st-tx"><span class="st-name"><b>${store.name}</b>`,
    html`${here && html` <span class="st-open">Open</span>`}</span> <small>${store.domain}</small></span></span> `,
    html`<span class="st-foot"><span class="st-kind">${iconMarkup('store', 14)}${kind}</span> ${countMarkup(seen)}</span>`,
    html`</button>`,
    html`<button type="button" class="st-x" data-store-remove="${h}" data-key="x:${h}" aria-label="Disconnect ${store.name}" data-tip="Disconnect this store" data-tip-at="end">${iconMarkup('trash', 15)}</button>`,
    html`</li>`,
  ]);
}

function streetMarkup(stores: readonly StoreRecord[], active: string | null, hooks: StoresHooks): Markup {
  const out = hooks.onStreet();
  const pic = hooks.village() ? '/looks/street-village.jpg' : '/looks/street-soft-clay.jpg';
  const more = stores.length > STREET_PREVIEW_SHOPS && html`<span class="st-more">+${stores.length - STREET_PREVIEW_SHOPS} more</span>`;
  const open = stores.find((s) => s.handle === active);
  const title = out ? (open ? `Back into ${open.name}` : 'Back into your shop') : 'See your street';
  const line = out ? 'You are out on your street' : stores.length > 1 ? 'All your shops side by side' : 'Your shop from outside, with room for more';
  return joinMarkup([
    html`<button type="button" class="st-street${out ? ' out' : ''}" data-nav data-key="street" data-store-street>`,
    html`<span class="st-view"><img class="st-view-pic" src="${pic}" alt="" draggable="false">${more}</span>`,
    html`<span class="st-street-tx"><span class="st-street-ic">${out ? iconMarkup('door', 18) : iconMarkup('street', 18)}</span>`,
    html`<span><b>${title}</b><small>${line}</small></span>${iconMarkup('arrowRight', 16)}</span></button>`,
  ]);
}

/** The drawer's whole content for the hooks' answers now. */
export function storesDrawerMarkup(hooks: StoresHooks): Markup {
  const stores = hooks.stores();
  const active = hooks.active();
  const onStreet = hooks.onStreet();
  return joinMarkup([
    html`<div class="acc-head"><h2 id="stores-title">Your stores</h2>`,
    html`<button type="button" class="icon-btn small" data-stores-close data-key="close" aria-label="Close the store list" data-tip="Close (Esc)" data-tip-at="end">${iconMarkup('close', 16)}</button></div>`,
    html`<p class="acc-lead">Each store has its own shop. The one you have open is watched live; the others keep the count from the last look at your street.</p>`,
    html`<div class="pf-scroll st-scroll">`,
    streetMarkup(stores, active, hooks),
    html`<div class="pf-section">Connected <span class="pf-n">${stores.length}</span></div>`,
    html`<ul class="st-list">${stores.map((s) => cardMarkup(s, s.handle === active, onStreet, hooks))}</ul>`,
    html`<button type="button" class="st-add" data-nav data-key="add" data-store-add><span class="st-add-ic">${iconMarkup('plus', 18)}</span>`,
    html`<span><b>Connect a store</b><small>Each store gets its own shop on your street</small></span></button>`,
    html`</div>`,
  ]);
}

const FOCUS_RETRY_MS = 60;
/** How many times the opened drawer asks for the focus again (about 1.5 s). */
const FOCUS_TRIES = 25;
const NAV_KEYS = new Set(['ArrowDown', 'ArrowUp', 'Home', 'End']);

export function openStoresDrawer(element: HTMLElement, hooks: StoresHooks): StoresDrawer {
  let isOpen = false;
  let drawn = '';
  let keyboardLast = false;
  let focusing: Disposable | null = null;
  const stopFocusing = () => {
    focusing?.dispose();
    focusing = null;
  };

  const body = () => element.querySelector<HTMLElement>('.st-scroll');
  const navItems = () => Array.from(element.querySelectorAll<HTMLElement>('[data-nav]'));

  function draw(): void {
    const built = storesDrawerMarkup(hooks);
    const markup = built.source;
    if (markup === drawn) return;
    const focused = document.activeElement instanceof HTMLElement && element.contains(document.activeElement) ? document.activeElement.dataset.key : undefined;
    const scroll = body()?.scrollTop ?? 0;
    setMarkup(element, built);
    drawn = markup;
    const b = body();
    if (b) b.scrollTop = scroll;
    if (focused !== undefined) {
      const again = Array.from(element.querySelectorAll<HTMLElement>('[data-key]')).find((el) => el.dataset.key === focused);
      again?.focus({ preventScroll: true });
    }
  }

  function setOpen(open: boolean): void {
    if (open === isOpen) return;
    if (open) draw();
    isOpen = open;
    element.classList.toggle('open', open);
    if (open) element.removeAttribute('inert');
    else element.setAttribute('inert', '');
    hooks.toggled(open);
    stopFocusing();
    if (open) {
      const focusHere = (): boolean => {
        if (!isOpen || element.contains(document.activeElement)) return true;
        const here = element.querySelector<HTMLElement>('.st-card.here .st-pick') ?? navItems()[0];
        here?.focus({ preventScroll: true });
        return element.contains(document.activeElement);
      };
      if (focusHere()) return;
      // the sheet's visibility turns on with its first frame of sliding in, which a busy
      // page draws late; until then it cannot take the focus, so it asks again a while
      let tries = 0;
      focusing = seams().schedule.every(FOCUS_RETRY_MS, () => {
        tries += 1;
        if (focusHere() || tries >= FOCUS_TRIES) stopFocusing();
      });
      return;
    }
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && element.contains(focused)) {
      const back = keyboardLast ? document.getElementById('store') : null;
      if (back) back.focus({ preventScroll: true, focusVisible: true });
      else focused.blur();
    }
  }

  const onClick = (e: MouseEvent) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    if (t.closest('[data-stores-close]')) return setOpen(false);
    const remove = t.closest<HTMLElement>('[data-store-remove]');
    if (remove) return hooks.remove(remove.dataset.storeRemove ?? '');
    if (t.closest('[data-store-street]')) return hooks.street(!hooks.onStreet());
    if (t.closest('[data-store-add]')) return hooks.add();
    const pick = t.closest<HTMLElement>('[data-store]');
    if (pick) hooks.pick(pick.dataset.store ?? '');
  };

  const onKey = (e: KeyboardEvent) => {
    keyboardLast = true;
    if (!NAV_KEYS.has(e.key)) return;
    e.preventDefault();
    const items = navItems();
    if (items.length === 0) return;
    const focused = document.activeElement;
    // a card's disconnect button stands for its card
    const current = focused instanceof Element ? (focused.closest('.st-card')?.querySelector<HTMLElement>('[data-nav]') ?? focused) : null;
    const at = items.indexOf(current as HTMLElement);
    let next: number;
    if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = items.length - 1;
    else if (at < 0) next = e.key === 'ArrowDown' ? 0 : items.length - 1;
    else next = (at + (e.key === 'ArrowDown' ? 1 : -1) + items.length) % items.length;
    items[next].focus();
  };

  const onPointer = () => {
    keyboardLast = false;
  };

  element.addEventListener('click', onClick);
  element.addEventListener('keydown', onKey);
  element.addEventListener('pointerdown', onPointer);

  return {
    open: () => isOpen,
    setOpen,
    refresh: () => {
      if (isOpen) draw();
    },
    dispose: () => {
      stopFocusing();
      element.removeEventListener('click', onClick);
      element.removeEventListener('keydown', onKey);
      element.removeEventListener('pointerdown', onPointer);
    },
  };
}
