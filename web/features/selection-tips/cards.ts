// The small cards over the shop: the hover tag of a shopper, a station's
// counts, a decoration's inspect card, the follow pill, and where a card
// goes beside what was clicked.
import { html, joinMarkup, type Markup } from '../../base/markup';
import type { ScreenRect } from '../../boards/inspect';
import type { ActivityInfo, Visitor } from '../../data/types';
import { activityIcon, pictureThumb } from '../../ui/activity-pictures';
import { displayName, formatCount } from '../../ui/text';

/** Cards keep above the point only when this much room is left over the top. */
const TOP_ROOM = 84;
const TAG_PICTURES = 4;

export interface WindowSize {
  width: number;
  height: number;
}

/** Where a card of size w × h goes for a click at the point (beside the clicked thing's box when known). */
export function cardPlace(size: { w: number; h: number }, at: { x: number; y: number; box?: ScreenRect | null }, win: WindowSize): { left: number; top: number } {
  const { w, h } = size;
  const box = at.box ?? null;
  const inside = (x: number) => Math.min(win.width, Math.max(0, x));
  const x = box ? (inside(box.left) + inside(box.right)) / 2 : at.x;
  let y: number | null = null;
  if (box) {
    if (box.top - h - 12 >= TOP_ROOM) y = box.top - h - 12;
    else if (box.bottom + 12 + h <= win.height - 12) y = box.bottom + 12;
  }
  if (y === null) y = at.y - h - 16 >= TOP_ROOM ? at.y - h - 16 : Math.min(win.height - h - 12, at.y + 20);
  return { left: Math.round(Math.min(win.width - w - 12, Math.max(12, x - w / 2))), top: Math.round(y) };
}

export interface TagLine {
  title: string;
  image: string | null;
}

export function hoverTagMarkup(visitor: Pick<Visitor, 'id' | 'name' | 'signedIn'>, label: string, items: readonly TagLine[]): Markup {
  const cart = items.length
    ? html`<div class="tag-cart">${items.slice(-TAG_PICTURES).map((i) => pictureThumb(i.image, 64))}<small>${`${items.length} in cart`}</small></div>`
    : '';
  return html`<b>${displayName(visitor)}</b><span>${label}</span>${cart}`;
}

/** Where the hover tag goes: centred over the point, inside the window. */
export function tagPlace(size: { w: number; h: number }, at: { x: number; y: number }, win: WindowSize): { left: number; top: number } {
  return {
    left: Math.round(Math.min(win.width - size.w - 8, Math.max(8, at.x - size.w / 2))),
    top: Math.round(Math.max(8, at.y - size.h - 18)),
  };
}

/**
 * A station's card: the activities that walk to it in the shown build
 * (`stations`, the build's own plan: the village sends some elsewhere), each with its count.
 */
export function stationCardMarkup(
  station: { id: string; name: string },
  activities: Readonly<Record<string, Readonly<ActivityInfo>>>,
  stations: Readonly<Record<string, string>>,
  counts: ReadonlyMap<string, number>,
): Markup {
  const rows = Object.entries(activities)
    .filter(([name, info]) => (Object.prototype.hasOwnProperty.call(stations, name) ? stations[name] : info.station) === station.id)
    .map(([name, info], order) => ({ name, info, n: counts.get(name) ?? 0, order }))
    .sort((a, b) => b.n - a.n || a.order - b.order);
  const total = rows.reduce((sum, r) => sum + r.n, 0);
  const head =
    joinMarkup([html`<div><b>${station.name}</b>`,
    html`<span>${total > 0 ? `${formatCount(total)} since you opened the app` : 'Nothing here yet'}</span></div>`]);
  const list = rows.length
    ? html`<ul>${rows.map((r) => html`<li${r.n === 0 ? html` class="none"` : ''}>${activityIcon(r.name, 22)}<span>${r.info.label}</span><b>${formatCount(r.n)}</b></li>`)}</ul>`
    : '';
  return joinMarkup([head, list]);
}

export function inspectCardMarkup(card: { title: string; sub: string; rows: readonly (readonly [string, string])[] }): Markup {
  const rows = card.rows.length
    ? html`<ul>${card.rows.map(([label, value]) => html`<li><span>${label}</span><b>${value}</b></li>`)}</ul>`
    : '';
  return html`<div><b>${card.title}</b><span>${card.sub}</span></div>${rows}`;
}

export function followPillMarkup(visitor: Pick<Visitor, 'id' | 'name' | 'signedIn'>): Markup {
  return html`Following <b>${displayName(visitor)}</b> <span>· click the floor or drag to stop</span>`;
}
