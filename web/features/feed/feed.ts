// The live feed in the main window's rail: one worded row per event, newest
// first, at most FEED_ROWS; filters, the collapsed head line, the new-rows
// count while the reader is further down, and the row ages.
import { html, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import type { ActivityEvent, FeedFilter, Visitor } from '../../data/types';
import { activityKind, productThumb } from '../../ui/activity-pictures';
import { iconMarkup } from '../../ui/icons';
import { displayName, formatAge } from '../../ui/text';
import { feedLine, newProgress, noteProgress, type Progress } from '../../ui/event-wording';

export const FEED_ROWS = 50;
/** Closer than this to the top counts as reading the newest rows. */
const TOP_SLACK = 8;

export const FEED_FILTERS: readonly { key: FeedFilter; label: string }[] = Object.freeze([
  { key: 'all', label: 'All' },
  { key: 'order', label: 'Orders' },
  { key: 'cart', label: 'Carts' },
  { key: 'problem', label: 'Problems' },
]);

/** What the controller does when the user acts on the feed. */
export interface FeedHooks {
  pick(visitorId: string): void;
  toggle(): void;
  filter(key: FeedFilter): void;
}

/** What the feed reads of the page around it. */
export interface FeedPorts {
  /** Wall-clock milliseconds, for the rows' ages. */
  now(): number;
  reducedMotion(): boolean;
}

export interface FeedControl {
  add(event: ActivityEvent): void;
  relabel(): void;
  setSelected(visitorId: string | null): void;
  setCollapsed(collapsed: boolean): void;
  setFilter(key: FeedFilter): void;
  tick(): void;
  dispose(): void;
}

function headMarkup(): Markup {
  return joinMarkup([
    html`<button type="button" id="feed-toggle" class="feed-toggle" aria-expanded="true" aria-controls="feed-body"`,
    html` data-tip="Show or hide the activity feed">`,
    html`<span class="pulse" aria-hidden="true"></span><span class="feed-title">Live activity</span>`,
    html`<span id="feed-last" class="feed-last"></span><span class="chev">${iconMarkup('chevron', 16)}</span></button>`,
  ]);
}

function bodyMarkup(): Markup {
  const filters = FEED_FILTERS.map(
    (f) => html`<button type="button" data-filter="${f.key}" aria-pressed="false">${f.label}</button>`,
  );
  return joinMarkup([
    html`<div id="feed-body" class="feed-body">`,
    html`<div class="seg feed-filters" role="group" aria-label="Show">${filters}</div>`,
    html`<div class="feed-scroll">`,
    html`<div id="feed-list" class="feed-list" role="log" aria-label="Live activity" aria-live="off"></div>`,
    html`<div id="feed-empty" class="feed-empty"><span class="e-ic shop-pic"><img src="/icons/app.png" alt="" draggable="false"></span>`,
    html`<b>The doors are open</b><span>What your shoppers do shows up here as it happens.</span></div>`,
    html`<div class="feed-none"><b>Nothing here yet</b><span>No activity of this kind in the latest ${FEED_ROWS} events.</span></div>`,
    html`</div>`,
    html`<button type="button" id="feed-new" class="feed-new" hidden></button>`,
    html`</div>`,
  ]);
}

function isOrderWithAmount(event: ActivityEvent): boolean {
  return event.activity === 'order' && typeof event.amount === 'number' && Number.isFinite(event.amount);
}

function secondLine(name: string, second: string): string {
  return second ? `${name} · ${second}` : name;
}

/** Builds the feed inside `root` (the skeleton's `#feed`) and answers its control object. */
export function openFeed(root: HTMLElement, hooks: FeedHooks, ports: FeedPorts): FeedControl {
  setMarkup(root, joinMarkup([headMarkup(), bodyMarkup()]));
  const find = <T extends HTMLElement>(sel: string) => root.querySelector(sel) as T;
  const toggle = find<HTMLButtonElement>('#feed-toggle');
  const last = find('#feed-last');
  const body = find('#feed-body');
  const scroller = find('.feed-scroll');
  const list = find('#feed-list');
  const newButton = find<HTMLButtonElement>('#feed-new');

  const visitors = new WeakMap<Element, Visitor>();
  const progress = new Map<string, Progress>();
  let selected: string | null = null;
  let filter: FeedFilter = 'all';
  let newCount = 0;

  const rows = () => Array.from(list.children) as HTMLElement[];

  function clearCount(): void {
    newCount = 0;
    newButton.hidden = true;
  }

  function rowMarkup(event: ActivityEvent, kind: string, name: string, title: string, second: string, amount: string): Markup {
    const cls = `row k-${kind}${selected !== null && event.visitor.id === selected ? ' sel' : ''}`;
    const t = Number.isFinite(event.t) ? Math.round(event.t) : 0;
    const line2 = secondLine(name, second);
    return joinMarkup([
      html`<button type="button" class="${cls}" data-v="${event.visitor.id}" data-t="${t}" data-second="${second}">`,
      productThumb('row-ic', { activity: event.activity, image: event.image, handle: event.handle }),
      html`<span class="row-tx">`,
      html`<span class="row-1" data-tip-float data-tip="${title}">${title}</span>`,
      html`<span class="row-2" data-tip-float data-tip="${line2}"><b>${name}</b>${second ? ` · ${second}` : ''}</span>`,
      html`</span><span class="row-end">`,
      (amount ? html`<span class="row-amt">${amount}</span>` : ''),
      html`<time>${formatAge(t, ports.now())}</time></span></button>`,
    ]);
  }

  function add(event: ActivityEvent): void {
    const visitor = event.visitor;
    const kind = activityKind(event.activity);
    const name = displayName(visitor);
    const seen = progress.get(visitor.id) ?? newProgress();
    const line = feedLine(event, seen);
    noteProgress(seen, event);
    if (event.activity === 'leave') progress.delete(visitor.id);
    else progress.set(visitor.id, seen);
    const amount = isOrderWithAmount(event) ? line.detail : '';
    const second = amount ? '' : line.detail;

    const holder = root.ownerDocument.createElement('div');
    setMarkup(holder, rowMarkup(event, kind, name, line.title, second, amount));
    const row = holder.firstElementChild as HTMLElement;
    visitors.set(row, visitor);
    const reading = scroller.scrollTop > TOP_SLACK;
    const before = scroller.scrollHeight;
    list.prepend(row);
    if (reading) {
      // keep the reader's place: the rows they look at stay where they are
      const grown = scroller.scrollHeight - before;
      const shown = filter === 'all' || kind === filter;
      if (shown) {
        if (grown > 0) scroller.scrollTop += grown;
        newCount += 1;
        newButton.textContent = `${newCount} new`;
        newButton.hidden = false;
      }
    } else {
      row.classList.add('new');
      clearCount();
    }
    while (list.children.length > FEED_ROWS) list.lastElementChild?.remove();
    root.classList.add('has-rows');
    setMarkup(last, html`<b>${name}</b> ${line.title}${amount ? ` ${amount}` : ''}`);
  }

  function relabel(): void {
    let newest: string | null = null;
    for (const row of rows()) {
      const visitor = visitors.get(row);
      if (!visitor) continue;
      const name = displayName(visitor);
      newest ??= name;
      const line2 = row.querySelector('.row-2');
      const bold = line2?.querySelector('b');
      if (bold) bold.textContent = name;
      line2?.setAttribute('data-tip', secondLine(name, row.getAttribute('data-second') ?? ''));
    }
    const lastName = last.querySelector('b');
    if (lastName && newest !== null) lastName.textContent = newest;
  }

  function setSelected(visitorId: string | null): void {
    selected = visitorId;
    for (const row of rows()) row.classList.toggle('sel', visitorId !== null && row.getAttribute('data-v') === visitorId);
  }

  function setCollapsed(collapsed: boolean): void {
    root.classList.toggle('collapsed', collapsed);
    toggle.setAttribute('aria-expanded', collapsed ? 'false' : 'true');
    body.toggleAttribute('inert', collapsed);
  }

  function setFilter(key: FeedFilter): void {
    filter = key;
    root.setAttribute('data-filter', key);
    for (const b of Array.from(root.querySelectorAll('.feed-filters [data-filter]'))) {
      b.setAttribute('aria-pressed', b.getAttribute('data-filter') === key ? 'true' : 'false');
    }
    scroller.scrollTop = 0;
    clearCount();
  }

  function tick(): void {
    const now = ports.now();
    for (const row of rows()) {
      const time = row.querySelector('time');
      if (!time) continue;
      const text = formatAge(Number(row.getAttribute('data-t')) || 0, now);
      if (time.textContent !== text) time.textContent = text;
    }
  }

  const onClick = (e: Event) => {
    const target = e.target instanceof Element ? e.target : null;
    if (!target) return;
    if (target.closest('#feed-new')) {
      scroller.scrollTo?.({ top: 0, behavior: ports.reducedMotion() ? 'auto' : 'smooth' });
      clearCount();
      return;
    }
    if (target.closest('#feed-toggle')) return hooks.toggle();
    const filterButton = target.closest('.feed-filters [data-filter]');
    if (filterButton) return hooks.filter(filterButton.getAttribute('data-filter') as FeedFilter);
    // A row that arrived between the press and the release moves the pressed
    // one down, and the click then lands on the list: the pressed row is meant.
    const row = target.closest('.row[data-v]') ?? (list.contains(target) && pressed?.isConnected ? pressed : null);
    pressed = null;
    if (row) hooks.pick(row.getAttribute('data-v') ?? '');
  };
  let pressed: Element | null = null;
  const onPress = (e: Event) => {
    pressed = e.target instanceof Element ? e.target.closest('.row[data-v]') : null;
  };
  const onScroll = () => {
    if (newCount > 0 && scroller.scrollTop <= TOP_SLACK) clearCount();
  };
  root.addEventListener('click', onClick);
  list.addEventListener('pointerdown', onPress);
  scroller.addEventListener('scroll', onScroll, { passive: true });

  return {
    add,
    relabel,
    setSelected,
    setCollapsed,
    setFilter,
    tick,
    dispose() {
      root.removeEventListener('click', onClick);
      list.removeEventListener('pointerdown', onPress);
      scroller.removeEventListener('scroll', onScroll);
      progress.clear();
      root.replaceChildren();
      root.classList.remove('has-rows', 'collapsed');
      root.removeAttribute('data-filter');
    },
  };
}
