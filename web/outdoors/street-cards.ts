// The label cards floating over the street's houses: the store's name, its
// visitors now and a note, as buttons the keyboard reaches too. Texts and
// classes are touched only when what a card shows changed.
import { html, type Markup, setMarkup } from '../base/markup';
import type { StreetSlot, StreetStore } from './street-slot';

/** The page's icon markup (the street sits below the page's interface folder, so it is handed in). */
export type IconMarkup = (name: string, size: number) => Markup;

/** 0 not known, 1 no visitors, 2 visitors now. */
export function stateOf(visitors: number | null | undefined): number {
  if (typeof visitors !== 'number' || !Number.isFinite(visitors)) return 0;
  return visitors > 0 ? 2 : 1;
}

/** "999+" above 999, else the rounded number, never below 0; "–" when not known. */
export function countText(visitors: number | null | undefined): string {
  if (stateOf(visitors) === 0) return '–';
  const v = visitors as number;
  return v > 999 ? '999+' : String(Math.max(0, Math.round(v)));
}

export function cardLabel(store: StreetStore): string {
  const state = stateOf(store.visitors);
  const count = countText(store.visitors);
  let text = `${store.name}: `;
  text += state === 0 ? 'not seen yet' : `${count} ${store.visitors === 1 ? 'visitor' : 'visitors'} now`;
  if (store.note) text += `, ${store.note}`;
  if (store.active) text += '. You are here';
  return text;
}

export interface CardHooks {
  pick(id: string): void;
  enter(index: number): void;
  leave(index: number): void;
}

/** Makes a slot's card in the layer; hidden until the cards show. */
export function makeCard(layer: HTMLElement, slot: StreetSlot, index: number, store: StreetStore | null, icons: IconMarkup, hooks: CardHooks, showing: boolean): void {
  const doc = layer.ownerDocument;
  const el = doc.createElement('div');
  el.className = store ? 'lot' : 'lot add';
  el.hidden = !showing;
  const button = doc.createElement('div');
  button.className = 'lot-in';
  button.setAttribute('role', 'button');
  button.tabIndex = 0;
  if (store) {
    const name = doc.createElement('span');
    name.className = 'lot-name';
    name.textContent = store.name;
    const row = doc.createElement('span');
    row.className = 'lot-row';
    setMarkup(row, html`<span class="lot-live" aria-hidden="true"></span><b class="lot-n"></b><span class="lot-who">${icons('user', 13)}</span><span class="lot-moon">${icons('moon', 12)}</span><span class="lot-note"></span>`);
    button.append(name, row);
    slot.count = row.querySelector('.lot-n');
    slot.note = row.querySelector('.lot-note');
  } else {
    setMarkup(button, html`<span class="lot-plus">${icons('plus', 13)}</span><span class="lot-new">Add a store</span>`);
    button.setAttribute('aria-label', 'Add a store');
  }
  button.addEventListener('click', () => hooks.pick(slot.id));
  button.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    e.preventDefault();
    hooks.pick(slot.id);
  });
  button.addEventListener('pointerenter', () => hooks.enter(index));
  button.addEventListener('pointerleave', () => hooks.leave(index));
  el.append(button);
  layer.append(el);
  slot.el = el;
  slot.button = button;
}

/** Brings a store's card up to date; true when the house's state changed (it needs painting). */
export function refreshCard(slot: StreetSlot, index: number, store: StreetStore, tight: boolean): boolean {
  const state = stateOf(store.visitors);
  const repaint = state !== slot.state;
  slot.state = state;
  const count = countText(store.visitors);
  const shown = [count, store.note, store.active, state].join('\u0001');
  if (shown === slot.shown) return repaint;
  slot.shown = shown;
  const classes = ['lot', state === 2 ? 'lit' : state === 1 ? 'zero' : 'unknown'];
  if (store.active) classes.push('on');
  if (tight && index % 2 === 1) classes.push('up');
  slot.el.className = classes.join(' ');
  if (slot.count) slot.count.textContent = count;
  if (slot.note) slot.note.textContent = store.note;
  slot.button.setAttribute('aria-label', cardLabel(store));
  if (store.active) slot.button.setAttribute('aria-current', 'true');
  else slot.button.removeAttribute('aria-current');
  return repaint;
}
