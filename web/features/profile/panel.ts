// The visitor profile: the sheet on the right that shows the selected
// shopper's visitor (head, chips, order facts, the visit's story), with tabs
// for the visit's timeline, the products opened and the session's details.
// It draws what it is handed and fetches nothing.
import { html, insertMarkup, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import { formatStoreDate, formatStoreHHMM, storeDayKey, storeTimeZone } from '../../data/clock';
import type { ActivityEvent, Visitor } from '../../data/types';
import { visitorStory } from '../../data/visitor-story';
import { staffFaceUrl } from '../../toolkit/people';
import { activityIcon, activityKind, pictureThumb, productThumb } from '../../ui/activity-pictures';
import { faceHtml } from '../../ui/faces';
import { iconMarkup } from '../../ui/icons';
import { customerOrGuest, formatCount, formatMoney, formatMoneyCents, shortId } from '../../ui/text';
import { feedLine, newProgress, noteProgress, type Progress } from '../../ui/event-wording';

export type ProfileTab = 'timeline' | 'products' | 'session';

export const PROFILE_TABS: readonly { key: ProfileTab; label: string }[] = Object.freeze([
  { key: 'timeline', label: 'Timeline' },
  { key: 'products', label: 'Products' },
  { key: 'session', label: 'Session' },
]);

/** What the profile reads of a shopper. */
export interface ProfileShopper {
  readonly visitor: Visitor;
  readonly history: readonly ActivityEvent[];
  readonly leaving: boolean;
}

export interface ProfileHooks {
  /** The close button: the controller clears the selection. */
  close(): void;
  /** The shop assistant nearest the shopper, whose face goes with the story. */
  staffFor?(shopper: ProfileShopper): number | null | undefined;
}

export interface ProfilePorts {
  now(): number;
  hideDetails(): boolean;
}

export interface ProfileControl {
  readonly open: boolean;
  show(shopper: ProfileShopper | null): void;
  update(shopper: ProfileShopper): void;
  refresh(shopper: ProfileShopper): void;
  tick(): void;
  dispose(): void;
}

type ProductState = 'seen' | 'cart' | 'bought';

interface ViewedProduct {
  title: string;
  price: number;
  image: string | null;
  state: ProductState;
}

/** The products opened in the visit, with what became of them. */
export function viewedProducts(history: readonly ActivityEvent[]): ViewedProduct[] {
  const list: ViewedProduct[] = [];
  const find = (title: string) => list.find((p) => p.title === title);
  for (const e of history) {
    if (e.activity === 'order') {
      for (const p of list) if (p.state === 'cart') p.state = 'bought';
      continue;
    }
    const title = typeof e.product === 'string' ? e.product : '';
    if (!title) continue;
    const known = find(title);
    if (e.activity === 'product_view' && !known) {
      const price = typeof e.price === 'number' && Number.isFinite(e.price) ? e.price : 0;
      list.push({ title, price, image: typeof e.image === 'string' && e.image ? e.image : null, state: 'seen' });
    } else if (e.activity === 'add_to_cart' && known) known.state = 'cart';
    else if (e.activity === 'remove_from_cart' && known?.state === 'cart') known.state = 'seen';
  }
  return list;
}

function zoneTip(): string {
  const zone = storeTimeZone();
  return zone ? `Times are the store's (${zone.replace(/_/g, ' ')})` : "Times are this computer's: the store's time zone is not known yet";
}

function visitStart(shopper: ProfileShopper, now: number): number {
  const v = shopper.visitor;
  if (typeof v.sessionStart === 'number' && Number.isFinite(v.sessionStart)) return v.sessionStart;
  const first = shopper.history[0];
  return first && Number.isFinite(first.t) ? first.t : now;
}

function began(start: number, now: number): string {
  const time = formatStoreHHMM(start);
  if (storeDayKey(start) === storeDayKey(now)) return time;
  return `${formatStoreDate(start, { month: 'short', day: 'numeric' })}, ${time}`;
}

function chip(cls: string, icon: string, label: string): Markup {
  return html`<span class="chip ${cls}">${iconMarkup(icon, 13)}${label}</span>`;
}

function chipsMarkup(v: Visitor): Markup {
  const named = typeof v.name === 'string' && v.name !== '';
  return joinMarkup([
    html`<div class="chips">`,
    (v.vip ? chip('gold', 'star', 'VIP') : ''),
    (v.signedIn && !named ? chip('teal', 'user', 'Signed in') : ''),
    (v.returning ? chip('teal', 'returning', 'Returning') : chip('sage', 'spark', 'New visitor')),
    (v.device === 'mobile' ? chip('terra', 'phone', 'Mobile') : chip('terra', 'desktop', 'Desktop')),
    html`</div>`,
  ]);
}

/** The orders of this visit the timeline shows, and what they came to. */
function visitOrders(history: readonly ActivityEvent[]): { count: number; spend: number } {
  let count = 0;
  let spend = 0;
  for (const e of history) {
    if (e.activity !== 'order') continue;
    count += 1;
    if (typeof e.amount === 'number' && Number.isFinite(e.amount)) spend += e.amount;
  }
  return { count, spend };
}

/** The head's orders: what the service knows, and at least the orders the timeline shows. */
export function ordersMarkup(v: Visitor, history: readonly ActivityEvent[] = []): Markup {
  const seen = visitOrders(history);
  const known = v.factsKnown ? v.orders : 0;
  const orders = Math.max(known, seen.count);
  if (!v.factsKnown && orders === 0) return html``;
  if (orders > 0) {
    const spend = Math.max(v.factsKnown ? v.lifetimeSpend : 0, seen.spend);
    return joinMarkup([
      html`<div class="pf-stats">`,
      html`<div class="pf-stat"><span>Lifetime spend</span><b>${formatMoney(spend)}</b></div>`,
      html`<div class="pf-stat"><span>Orders</span><b>${formatCount(orders)}</b></div>`,
      html`</div>`,
    ]);
  }
  const named = typeof v.name === 'string' && v.name !== '';
  const note = !named && !v.signedIn ? 'No orders yet. This could be their first.' : 'Known customer, no orders yet.';
  return html`<div class="pf-note"><img src="/icons/stat-orders.png" alt="" draggable="false"><span>${note}</span></div>`;
}

function factsMarkup(v: Visitor, hidden: boolean): Markup {
  const present = (...parts: (string | null | undefined)[]) => parts.filter((p): p is string => typeof p === 'string' && p !== '');
  const place = present(hidden ? null : v.location?.city, v.location?.country).join(', ');
  const utm = v.utm ? present(v.utm.source, v.utm.medium, v.utm.campaign).join(' / ') : '';
  const rows: [string, string][] = [
    ['Device', v.device === 'mobile' ? 'Mobile' : 'Desktop'],
    ['Browser', v.browser || 'Unknown'],
    ['Location', place || 'Unknown'],
    ['Referrer', v.referrer || 'None'],
    ['UTM parameters', utm || 'None'],
  ];
  if (v.email && !hidden) rows.push(['Email', v.email]);
  return html`<dl class="pf-facts">${rows.map(([k, val]) => html`<dt>${k}</dt><dd>${val}</dd>`)}</dl>`;
}

/** Builds the profile inside `root` (the skeleton's `#profile`) and answers its control object. */
export function openProfile(root: HTMLElement, hooks: ProfileHooks, ports: ProfilePorts): ProfileControl {
  let shownId: string | null = null;
  let tab: ProfileTab = 'timeline';
  let shownEntries = 0;
  let progress: Progress = newProgress();
  const find = <T extends Element = HTMLElement>(sel: string) => root.querySelector(sel) as T | null;

  function setOpen(on: boolean): void {
    root.classList.toggle('open', on);
    root.toggleAttribute('inert', !on);
  }

  function headMarkup(shopper: ProfileShopper): Markup {
    const v = shopper.visitor;
    const hidden = ports.hideDetails();
    const name = v.name && !hidden ? v.name : customerOrGuest(v);
    const now = ports.now();
    return joinMarkup([
      html`<div class="pf-head">`,
      faceHtml(v),
      html`<div class="pf-id">`,
      html`<h2 id="pf-name" class="pf-name">${name}</h2>`,
      html`<div class="pf-sub" data-tip="${zoneTip()}">Visit began ${began(visitStart(shopper, now), now)}</div>`,
      html`<div class="pf-sub pf-vid">Visitor ${shortId(v.id, 8)}</div>`,
      html`</div>`,
      html`<button type="button" id="pf-close" class="icon-btn small pf-close" aria-label="Close profile" data-tip="Close (Esc)" data-tip-at="end">`,
      html`${iconMarkup('close', 16)}</button>`,
      html`</div>`,
      html`<div class="pf-acts" role="group" aria-label="In the shop">`,
      html`<button type="button" id="pf-follow" class="btn pf-act" data-tip="Follow with the camera" data-tip-at="top" aria-pressed="false">${iconMarkup('follow')}Follow</button>`,
      html`<button type="button" id="pf-solo" class="btn pf-act" data-tip="Show only this shopper" aria-pressed="false">${iconMarkup('solo')}Show alone</button>`,
      html`</div>`,
      chipsMarkup(v),
      html`<div id="pf-orders">${ordersMarkup(v, shopper.history)}</div>`,
    ]);
  }

  function tabsMarkup(): Markup {
    const buttons = PROFILE_TABS.map((t) => {
      const count = t.key === 'session' ? '' : html`<span class="pf-n" id="pf-n-${t.key}"></span>`;
      return html`<button type="button" data-tab="${t.key}" aria-pressed="${String(t.key === tab)}">${t.label}${count}</button>`;
    });
    return html`<div class="seg pf-tabs" role="group" aria-label="Show">${buttons}</div>`;
  }

  function panesMarkup(v: Visitor): Markup {
    const pane = (key: ProfileTab, inner: Markup, label = '') =>
      html`<div data-pane="${key}"${label ? html` role="group" aria-label="${label}"` : ''}${key !== tab && html` hidden`}>${inner}</div>`;
    return joinMarkup([
      html`<div id="pf-scroll" class="pf-scroll">`,
      pane(
        'timeline',
        html`<ol id="pf-timeline" class="timeline"></ol><div id="pf-empty" class="pf-empty">${activityIcon('enter', 40)}<b>Just walked in</b><span>Each thing they do will be added here.</span></div>`,
        'Timeline',
      ),
      pane(
        'products',
        html`<h3 id="pf-products-title" class="pf-section">Viewed products</h3><ul id="pf-products" class="pf-products"></ul><div id="pf-products-empty" class="pf-empty">${activityIcon('product_view', 40)}<b>No products opened yet</b><span>Each product they open is listed here with its price.</span></div>`,
      ),
      pane('session', html`<h3 class="pf-section">Session details</h3>${factsMarkup(v, ports.hideDetails())}`),
      html`</div>`,
    ]);
  }

  function entryMarkup(e: ActivityEvent, fresh: boolean): Markup {
    const line = feedLine(e, progress);
    const t = Number.isFinite(e.t) ? Math.round(e.t) : 0;
    return joinMarkup([
      html`<li class="k-${activityKind(e.activity)}${fresh ? ' new' : ''}" data-t="${t}">`,
      productThumb('tl-ic', { activity: e.activity, image: e.image, handle: e.handle }),
      html`<span class="tl-tx"><span class="tl-what">${line.title}</span>`,
      (line.detail ? html`<span class="tl-more">${line.detail}</span>` : ''),
      html`</span><time>${formatStoreHHMM(e.t)}</time></li>`,
    ]);
  }

  function productMarkup(p: ViewedProduct): Markup {
    const tag = p.state === 'bought' ? html`<span class="tag soon">Bought</span>` : p.state === 'cart' ? html`<span class="tag ok">In cart</span>` : '';
    return joinMarkup([
      html`<li><span class="pd-tile${p.image ? ' pic' : ''}">${pictureThumb(p.image, 96)}<span class="pic-plain">${iconMarkup('hanger', 18)}</span></span>`,
      html`<span class="pd-tx"><span class="pd-name">${p.title}</span>`,
      (p.price > 0 ? html`<span class="pd-price">${formatMoneyCents(p.price)}</span>` : ''),
      html`</span>${tag}</li>`,
    ]);
  }

  function drawInsight(shopper: ProfileShopper): void {
    const el = find('#pf-insight');
    if (!el) return;
    const story = visitorStory(shopper.history, shopper.leaving);
    if (!story) {
      el.hidden = true;
      el.replaceChildren();
      return;
    }
    const staff = Number(hooks.staffFor?.(shopper) ?? 0) || 0;
    setMarkup(el, html`<img src="${staffFaceUrl(staff)}" alt="" draggable="false"><span><small>${story.label}</small>${story.text}</span>`);
    el.hidden = false;
  }

  /** Adds the history entries not shown yet (rebuilding after a shorter history). */
  function addEntries(shopper: ProfileShopper, fresh: boolean): void {
    const list = find('#pf-timeline');
    if (!list) return;
    const history = shopper.history;
    if (history.length < shownEntries) {
      list.replaceChildren();
      shownEntries = 0;
      progress = newProgress();
    }
    const added = history.length > shownEntries;
    for (let i = shownEntries; i < history.length; i++) {
      insertMarkup(list, 'afterbegin', entryMarkup(history[i], fresh));
      noteProgress(progress, history[i]);
    }
    const ordered = history.slice(shownEntries).some((e) => e.activity === 'order');
    shownEntries = history.length;
    const orders = ordered ? find('#pf-orders') : null;
    if (orders) setMarkup(orders, ordersMarkup(shopper.visitor, history));
    drawInsight(shopper);
    const empty = find('#pf-empty');
    if (empty) empty.hidden = shownEntries > 0;
    const count = find('#pf-n-timeline');
    if (count) count.textContent = shownEntries > 0 ? formatCount(shownEntries) : '';

    const products = find('#pf-products');
    if (!products || (!added && products.children.length > 0)) return;
    const viewed = viewedProducts(history);
    setMarkup(products, joinMarkup(viewed.map(productMarkup)));
    const none = find('#pf-products-empty');
    if (none) none.hidden = viewed.length > 0;
    const title = find('#pf-products-title');
    if (title) title.textContent = viewed.length > 0 ? `Viewed products (${viewed.length})` : 'Viewed products';
    const n = find('#pf-n-products');
    if (n) n.textContent = viewed.length > 0 ? formatCount(viewed.length) : '';
  }

  function draw(shopper: ProfileShopper): void {
    shownId = shopper.visitor.id;
    shownEntries = 0;
    progress = newProgress();
    setMarkup(root, joinMarkup([headMarkup(shopper), html`<div id="pf-insight" class="pf-insight" hidden></div>`, tabsMarkup(), panesMarkup(shopper.visitor)]));
    addEntries(shopper, false);
  }

  function chooseTab(next: ProfileTab): void {
    if (next === tab) return;
    tab = next;
    for (const b of Array.from(root.querySelectorAll('[data-tab]'))) b.setAttribute('aria-pressed', String(b.getAttribute('data-tab') === tab));
    for (const p of Array.from(root.querySelectorAll<HTMLElement>('[data-pane]'))) p.hidden = p.getAttribute('data-pane') !== tab;
    const scroller = find('#pf-scroll');
    if (scroller) scroller.scrollTop = 0;
  }

  const onClick = (e: Event) => {
    const target = e.target instanceof Element ? e.target : null;
    if (!target) return;
    if (target.closest('#pf-close')) return hooks.close();
    const button = target.closest('[data-tab]');
    if (button) chooseTab(button.getAttribute('data-tab') as ProfileTab);
  };
  root.addEventListener('click', onClick);
  setOpen(false);

  return {
    get open() {
      return shownId !== null;
    },
    show(shopper) {
      if (!shopper) {
        shownId = null;
        setOpen(false);
        return;
      }
      setOpen(true);
      if (shopper.visitor.id === shownId) addEntries(shopper, true);
      else draw(shopper);
    },
    update(shopper) {
      if (shopper.visitor.id === shownId) addEntries(shopper, true);
    },
    refresh(shopper) {
      if (shopper.visitor.id === shownId) draw(shopper);
    },
    tick() {},
    dispose() {
      root.removeEventListener('click', onClick);
      root.replaceChildren();
      root.classList.remove('open');
      root.setAttribute('inert', '');
      shownId = null;
    },
  };
}
