// The shop sheet: everything that can go into the shop, in sections, each
// with its rendered picture, its price in stamps and a small question before
// anything is bought, built or taken out. Built on the first opening and kept;
// the pictures fill one at a time while it is open.
import type { Disposable } from '../base/lifecycle';
import { html, insertMarkup, joinMarkup, type Markup, replaceWithMarkup, setMarkup } from '../base/markup';
import type { Scheduler } from '../base/scheduler';
import { ACCESSORY_GROUPS } from '../boards/accessories';
import { seams } from '../data/seams';
import { formatPrice, STAMP_REWARDS } from '../data/stamps';
import { iconMarkup, stampMark } from './icons';

export interface SheetDecoration {
  id: string;
  name: string;
  group: string;
  building?: undefined;
  price: number;
  currency: 'stamps';
  owned: boolean;
  earned?: string;
}

export interface SheetWork {
  id: string;
  name: string;
  group: string;
  building: true;
  note: string;
  done?: string;
  remove?: { label: string; ask: string; note: string };
}

export type SheetRow = SheetDecoration | SheetWork;

export interface ShopSheetHooks {
  catalogue(): SheetRow[];
  /** A picture at once, or one that comes once drawn ("": none). */
  thumbnail(id: string): string | Promise<string>;
  note(group: string): string;
  stamps(): number;
  spend(price: number, currency: 'stamps', id: string): boolean;
  howToEarn(): void;
  unlock(id: string): void;
  add(id: string): void;
  build(id: string): Promise<boolean>;
  unbuild(id: string): Promise<boolean>;
  canBuild(id: string): boolean;
  toggled(open: boolean): void;
}

export interface ShopSheetControl extends Disposable {
  readonly open: boolean;
  setOpen(open: boolean): void;
  refresh(): void;
}

/** The sections in the sheet's order; groups the catalogue adds follow them. */
export const SHEET_GROUPS: readonly string[] = Object.freeze([
  'Building', 'Seasonal', ...ACCESSORY_GROUPS.filter((g) => g !== 'Seasonal'),
]);
export const PICTURE_STEP_MS = 16;

const grouping = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const check = (size = 12) => iconMarkup('check', size);

function shortfall(row: SheetDecoration, stamps: number): number {
  if (row.owned || row.earned !== undefined || row.price === 0) return 0;
  return Math.max(0, row.price - Math.max(0, stamps));
}

const needText = (n: number) => `${grouping.format(n)} more stamp${n === 1 ? '' : 's'}`;
const priceText = (row: SheetDecoration) => formatPrice({ currency: 'stamps', price: row.price, earned: row.earned });

function chip(row: SheetRow, stamps: number): Markup {
  if (row.building) {
    return row.done
      ? html`<span class="acc-price owned">${check()}${row.done}</span>`
      : html`<span class="acc-price free">Free</span>`;
  }
  if (row.earned !== undefined && row.owned) return html`<span class="acc-price owned">${check()}Earned</span>`;
  if (row.earned !== undefined) {
    return html`<span class="acc-price earned" data-tip="${row.earned}">${stampMark()}Earn it</span>`;
  }
  if (row.price === 0) return html`<span class="acc-price free">Free</span>`;
  if (row.owned) return html`<span class="acc-price owned">${check()}Owned</span>`;
  const short = shortfall(row, stamps);
  return html`<span class="acc-price">${stampMark()}${priceText(row)}${short > 0 && html` <small>${grouping.format(short)} to go</small>`}</span>`;
}

/** The words the price chip shows. */
function chipWords(row: SheetDecoration, stamps: number): string {
  if (row.earned !== undefined) return row.owned ? 'Earned' : 'Earn it';
  if (row.price === 0) return 'Free';
  if (row.owned) return 'Owned';
  const short = shortfall(row, stamps);
  return short > 0 ? `${priceText(row)}, ${grouping.format(short)} to go` : priceText(row);
}

/** What the row shows (its name and chip), then what a press does. */
function label(row: SheetDecoration, stamps: number): string {
  const shown = `${row.name}, ${chipWords(row, stamps)}.`;
  if (row.owned) return `${shown} Add it to the shop`;
  if (row.earned !== undefined) return `${shown} It cannot be bought. ${row.earned}.`;
  const short = shortfall(row, stamps);
  if (short > 0) return `${shown} It costs ${priceText(row)}. You need ${needText(short)}.`;
  return `${shown} Buy it for ${priceText(row)}`;
}

// the pieces stand apart by spaces the flex rows do not draw, so the row reads as words
function rowMarkup(row: SheetRow, stamps: number): Markup {
  const art = html`<span class="acc-art"><img alt="" hidden></span>`;
  const name = html`<span class="acc-name">${row.name}</span>`;
  if (row.building) {
    const remove = row.remove
      && html`<button class="acc-remove" data-do="unbuild" aria-label="${row.remove.label}: ${row.name}" data-tip="${row.remove.ask}" data-tip-at="end">${row.remove.label}</button>`;
    // named by what it shows (the name, the note and the chip), so voice control can call it by that
    return html`<li class="acc build${row.done ? ' done' : ''}" data-id="${row.id}"><button class="acc-pick"${row.done && html` disabled`}>${art}<span class="acc-tx">${name} <span class="acc-note">${row.note}</span> ${chip(row, stamps)}</span></button>${remove}</li>`;
  }
  const short = shortfall(row, stamps) > 0;
  return html`<li class="acc${short ? ' short' : ''}" data-id="${row.id}"><button class="acc-pick" aria-label="${label(row, stamps)}">${art}${name} ${chip(row, stamps)}</button></li>`;
}

export function openShopSheet(el: HTMLElement, hooks: ShopSheetHooks, schedule: Scheduler): ShopSheetControl {
  let isOpen = false;
  let built = false;
  let asking: string | null = null;
  let queue: string[] = [];
  let filling: Disposable | null = null;

  const rowEl = (id: string): HTMLElement | null =>
    [...el.querySelectorAll<HTMLElement>('li.acc')].find((li) => li.dataset.id === id) ?? null;
  const rowOf = (id: string): SheetRow | undefined => hooks.catalogue().find((r) => r.id === id);
  const pickOf = (li: HTMLElement | null) => li?.querySelector<HTMLButtonElement>('.acc-pick') ?? null;

  const stopFilling = () => {
    filling?.dispose();
    filling = null;
  };
  const show = (img: HTMLImageElement, url: string) => {
    if (!url || !img.hidden) return;
    img.src = url;
    img.hidden = false;
  };
  const fillOne = (li: HTMLElement) => {
    const img = li.querySelector<HTMLImageElement>('.acc-art img');
    if (!img || !img.hidden) return;
    const id = li.dataset.id;
    const url = id ? hooks.thumbnail(id) : '';
    if (typeof url === 'string') show(img, url);
    // a row redrawn meanwhile gets the picture in its new image
    else void url.then((u) => show(id && rowEl(id)?.querySelector<HTMLImageElement>('.acc-art img') || img, u));
  };
  const startFilling = () => {
    if (filling || queue.length === 0) return;
    // one row every 16 ms of the clock: a busy page runs the timer late (a frame of a
    // software-drawn shop can take most of a second), and a late tick fills the rows
    // that fell due meanwhile instead of one row a frame
    const clock = seams().clock;
    const since = clock.perf();
    let filled = 0;
    filling = schedule.every(PICTURE_STEP_MS, () => {
      const due = Math.max(filled + 1, Math.floor((clock.perf() - since) / PICTURE_STEP_MS));
      while (filled < due && queue.length > 0) {
        const id = queue.shift();
        filled += 1;
        const li = id === undefined ? null : rowEl(id);
        if (li) fillOne(li);
      }
      if (queue.length === 0 || !isOpen) stopFilling();
    });
  };
  const queueMissing = () => {
    queue = [...el.querySelectorAll<HTMLElement>('li.acc')]
      .filter((li) => li.querySelector<HTMLImageElement>('.acc-art img')?.hidden)
      .map((li) => li.dataset.id ?? '');
    startFilling();
  };

  const closeQuestion = () => {
    if (asking === null) return;
    const li = rowEl(asking);
    asking = null;
    if (!li) return;
    li.querySelector('.acc-ask')?.remove();
    li.classList.remove('asking');
    const pick = pickOf(li);
    if (pick) pick.inert = false;
  };

  const ask = (row: SheetRow, undo = false) => {
    closeQuestion();
    const li = rowEl(row.id);
    if (!li) return;
    const stamps = hooks.stamps();
    let title: string;
    let body: Markup;
    let buttons: Markup;
    let focusLast = false;
    if (undo && row.building && row.remove) {
      title = row.remove.ask;
      body = html`<p><b>${row.remove.ask}</b> <span>${row.remove.note}</span></p>`;
      buttons = html`<button class="btn danger" data-do="unbuild-yes">${row.remove.label}</button><button class="btn" data-do="cancel">Cancel</button>`;
      focusLast = true;
    } else if (row.building) {
      title = `Build ${row.name}`;
      body = html`<p><b>Build ${row.name}?</b> <span>${row.note}</span></p>`;
      buttons = html`<button class="btn primary" data-do="buy">Build</button><button class="btn" data-do="cancel">Cancel</button>`;
    } else if (row.earned !== undefined) {
      title = `How to earn ${row.name}`;
      body = html`<p><b>Earned, not bought</b> <span>${row.earned}.</span></p>`;
      buttons = html`<button class="btn" data-do="cancel">Got it</button>`;
    } else if (shortfall(row, stamps) > 0) {
      const need = needText(shortfall(row, stamps));
      title = `${need} to go`;
      body = html`<p><b>${need}</b> <span>You have ${grouping.format(Math.max(0, stamps))}. A finished job earns ${STAMP_REWARDS.job_done.stamps}.</span></p>`;
      buttons = html`<button class="btn primary" data-do="earn">How to earn</button><button class="btn" data-do="cancel">Not now</button>`;
    } else {
      title = `Buy ${row.name}`;
      body = html`<p><b>Buy for ${priceText(row)}?</b></p>`;
      buttons = html`<button class="btn primary" data-do="buy">Buy</button><button class="btn" data-do="cancel">Cancel</button>`;
    }
    insertMarkup(li, 'beforeend', html`<div class="acc-ask" role="group" aria-label="${title}">${body}<div class="acc-ask-btns">${buttons}</div></div>`);
    li.classList.add('asking');
    const pick = pickOf(li);
    if (pick) pick.inert = true;
    asking = row.id;
    const btns = li.querySelectorAll<HTMLButtonElement>('.acc-ask button');
    (focusLast ? btns[btns.length - 1] : btns[0])?.focus();
  };

  const redraw = () => {
    if (!built) return;
    const stamps = hooks.stamps();
    const balance = el.querySelector('.acc-stamps');
    if (balance) balance.textContent = grouping.format(stamps);
    for (const note of el.querySelectorAll<HTMLElement>('.acc-group-note')) {
      note.textContent = hooks.note(note.dataset.note ?? '');
      note.hidden = note.textContent === '';
    }
    for (const row of hooks.catalogue()) {
      if (row.id === asking) continue;
      const li = rowEl(row.id);
      if (!li) continue;
      if (!row.building) li.classList.toggle('short', shortfall(row, stamps) > 0);
      const now = li.querySelector('.acc-price');
      const next = chip(row, stamps);
      if (now && now.outerHTML !== next.source) replaceWithMarkup(now, next);
      if (!row.building) pickOf(li)?.setAttribute('aria-label', label(row, stamps));
    }
  };

  /** Each building work made again from the catalogue, with its picture at once. */
  const redrawWorks = () => {
    const stamps = hooks.stamps();
    for (const row of hooks.catalogue()) {
      if (!row.building) continue;
      const li = rowEl(row.id);
      if (!li) continue;
      replaceWithMarkup(li, rowMarkup(row, stamps));
      const fresh = rowEl(row.id);
      if (fresh) fillOne(fresh);
    }
  };

  const build = () => {
    const rows = hooks.catalogue();
    const groups = [...SHEET_GROUPS];
    for (const r of rows) if (!groups.includes(r.group)) groups.push(r.group);
    const stamps = hooks.stamps();
    const sections = groups.map((g) => {
      const list = rows.filter((r) => r.group === g);
      if (list.length === 0) return null;
      const note = hooks.note(g);
      return joinMarkup([
        html`<section><h3 class="pf-section">${g} <span class="pf-n">${list.length}</span></h3>`,
        // every group keeps its note's place: a group with no note yet shows one once it has it
        html`<p class="acc-lead acc-group-note" data-note="${g}"${!note && html` hidden`}>${note}</p>`,
        html`<ul class="acc-grid${g === 'Building' ? ' one' : ''}">${list.map((r) => rowMarkup(r, stamps))}</ul></section>`,
      ]);
    });
    setMarkup(el, joinMarkup([
      html`<div class="acc-head"><h2 id="acc-title" class="acc-title">Shop</h2>`,
      html`<span class="acc-balance" data-tip="Stamps you have earned. They pay for decoration." data-tip-at="end">${stampMark()}<b class="acc-stamps">0</b></span>`,
      html`<button class="acc-close icon-btn small" aria-label="Close the shop" data-tip="Close (Esc)" data-tip-at="end">${iconMarkup('close', 16)}</button></div>`,
      html`<p class="acc-lead">Decoration is paid for with stamps, which you earn by running your store well. A few things cannot be bought, only earned. Anything you have is yours for good; place as many as you like.</p>`,
      html`<div class="pf-scroll acc-scroll">${sections}</div>`,
    ]));
    built = true;
    redraw();
  };

  const buyDecoration = (row: SheetDecoration) => {
    if (!hooks.spend(row.price, 'stamps', row.id)) {
      ask({ ...row, ...(rowOf(row.id) as SheetDecoration | undefined) });
      return;
    }
    hooks.unlock(row.id);
    if (asking === row.id) closeQuestion();
    const li = rowEl(row.id);
    if (li) {
      li.classList.remove('short');
      const owned = { ...row, owned: true };
      const now = li.querySelector('.acc-price');
      if (now) replaceWithMarkup(now, chip(owned, hooks.stamps()));
      pickOf(li)?.setAttribute('aria-label', label(owned, hooks.stamps()));
      pickOf(li)?.focus();
    }
    hooks.add(row.id);
    redraw();
  };

  const onClick = (e: Event) => {
    const target = e.target as HTMLElement | null;
    if (!target) return;
    if (target.closest('.acc-close')) {
      control.setOpen(false);
      return;
    }
    const li = target.closest<HTMLElement>('li.acc');
    const row = li?.dataset.id ? rowOf(li.dataset.id) : undefined;
    if (!li || !row) return;
    const act = target.closest<HTMLElement>('[data-do]')?.dataset.do;
    const focusPick = () => pickOf(rowEl(row.id))?.focus();
    if (act === 'cancel') {
      closeQuestion();
      focusPick();
    } else if (act === 'earn') {
      closeQuestion();
      hooks.howToEarn();
    } else if (act === 'unbuild' && row.building && row.remove) {
      ask(row, true);
    } else if (act === 'unbuild-yes') {
      closeQuestion();
      void hooks.unbuild(row.id).then(() => {
        redrawWorks();
        redraw();
        focusPick();
      });
    } else if (act === 'buy' && row.building) {
      const can = hooks.canBuild(row.id);
      closeQuestion();
      if (!can) return;
      void hooks.build(row.id).then(() => {
        redrawWorks();
        focusPick();
      });
    } else if (act === 'buy' && !row.building) {
      buyDecoration(row);
    } else if (!act && target.closest('.acc-pick')) {
      if (row.building && row.done) return;
      if (!row.building && row.owned) {
        closeQuestion();
        hooks.add(row.id);
      } else {
        ask(row);
      }
    }
  };
  el.addEventListener('click', onClick);

  const control: ShopSheetControl = {
    get open() {
      return isOpen;
    },
    setOpen(open) {
      if (open === isOpen) return;
      isOpen = open;
      if (open && !built) build();
      if (!open) {
        closeQuestion();
        stopFilling();
      }
      el.classList.toggle('open', open);
      el.inert = !open;
      if (open) queueMissing();
      hooks.toggled(open);
    },
    refresh: redraw,
    dispose() {
      stopFilling();
      el.removeEventListener('click', onClick);
    },
  };
  return control;
}
