// The small window's news: the latest few arrivals of the kinds the user
// chose for notifications, newest first, worded as the feed words them.
import { html, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import type { Scheduler } from '../../base/scheduler';
import type { Disposable } from '../../base/lifecycle';
import type { ActivityEvent, Settings } from '../../data/types';
import { activityIcon, activityKind, fillThumbs, productThumb } from '../../ui/activity-pictures';
import { faceHtml } from '../../ui/faces';
import { iconMarkup } from '../../ui/icons';
import { displayName, formatAge } from '../../ui/text';
import { feedLine, newProgress, noteProgress, type Progress } from '../../ui/event-wording';
import { notifyKindOf } from '../../ui/notify-wording';

export const NEWS_ROWS = 3;
/** A picture that has not come by then is given up. */
export const NEWS_PICTURE_WAIT_MS = 8000;
/** Answers kept for rows that arrive after their product's picture was told. */
const ANSWERS_KEPT = 400;

export interface NewsRow {
  event: ActivityEvent;
  title: string;
  second: string;
  amount: string;
  fresh: boolean;
  plain: boolean;
}

export interface NewsPorts {
  root: HTMLElement;
  hasStore: boolean;
  settings: { get(): Settings };
  schedule: Scheduler;
  now(): number;
}

export interface MiniNews {
  arrive(e: ActivityEvent): void;
  settlePicture(handle: string, url: string | null): void;
  render(): void;
  refreshTimes(): void;
  readonly rows: readonly NewsRow[];
  dispose(): void;
}

function emptyMarkup(hasStore: boolean): Markup {
  const [icon, bold, small] = hasStore
    ? ['coffee', 'All quiet for now', 'Orders, carts and visitors will show up here.']
    : ['store', 'No store connected yet', 'Connect your store to watch its shoppers here.'];
  return html`<div class="news-empty"><span class="news-empty-ic">${iconMarkup(icon, 20)}</span><b>${bold}</b><span>${small}</span></div>`;
}

function timeOf(e: ActivityEvent): number {
  return Number.isFinite(e.t) ? Math.round(e.t) : 0;
}

export function miniNews(ports: NewsPorts): MiniNews {
  const waits = new Set<Disposable>();
  const answers = new Map<string, string | null>();
  const progress = new Map<string, Progress>();
  let rows: NewsRow[] = [];

  function pictureOf(row: NewsRow): Markup {
    const e = row.event;
    if (e.activity === 'enter' || e.activity === 'leave') {
      return html`<span class="row-ic pic news-who">${faceHtml(e.visitor)}<span class="pic-badge">${activityIcon(e.activity, 16)}</span></span>`;
    }
    return productThumb('row-ic', { activity: e.activity, image: row.plain ? null : e.image, handle: e.handle });
  }

  function rowMarkup(row: NewsRow): Markup {
    const e = row.event;
    const t = timeOf(e);
    const name = displayName(e.visitor);
    return joinMarkup([
      html`<div class="news k-${activityKind(e.activity)}${row.fresh ? ' new' : ''}" data-t="${t}">`,
      pictureOf(row),
      html`<span class="row-tx">`,
      html`<span class="row-1">${row.title}</span>`,
      html`<span class="row-2"><b>${name}</b>${row.second ? ` · ${row.second}` : ''}</span>`,
      html`</span><span class="row-end">`,
      (row.amount ? html`<span class="row-amt">${row.amount}</span>` : ''),
      html`<time>${formatAge(t, ports.now())}</time></span></div>`,
    ]);
  }

  function render(): void {
    setMarkup(ports.root, rows.length === 0 ? emptyMarkup(ports.hasStore) : joinMarkup(rows.map(rowMarkup)));
    for (const row of rows) row.fresh = false;
  }

  /** The main window's answer for a product: kept for rows still to come. */
  function told(handle: string, url: string | null): void {
    answers.delete(handle);
    answers.set(handle, url);
    if (answers.size > ANSWERS_KEPT) answers.delete(answers.keys().next().value as string);
    settlePicture(handle, url);
  }

  function settlePicture(handle: string, url: string | null): void {
    for (const row of rows) {
      if (row.event.handle !== handle || row.event.image) continue;
      if (url) row.event.image = url;
      else row.plain = true;
    }
    fillThumbs(handle, url, ports.root);
  }

  function arrive(e: ActivityEvent): void {
    const id = e.visitor.id;
    const seen = progress.get(id) ?? newProgress();
    const line = feedLine(e, seen);
    noteProgress(seen, e);
    if (e.activity === 'leave') progress.delete(id);
    else progress.set(id, seen);

    const kind = notifyKindOf(e.activity);
    if (!kind || !ports.settings.get().notifyOn[kind]) return;
    const amount = e.activity === 'order' && typeof e.amount === 'number' && Number.isFinite(e.amount) ? line.detail : '';
    const row = { event: e, title: line.title, second: amount ? '' : line.detail, amount, fresh: true, plain: false };
    rows = [row, ...rows].slice(0, NEWS_ROWS);
    const handle = e.handle;
    if (handle && !e.image) {
      const answer = answers.get(handle);
      if (answer) e.image = answer;
      else if (answer === null) row.plain = true;
      else {
        const wait = ports.schedule.after(NEWS_PICTURE_WAIT_MS, () => {
          waits.delete(wait);
          settlePicture(handle, null);
        });
        waits.add(wait);
      }
    }
    render();
  }

  function refreshTimes(): void {
    const now = ports.now();
    for (const el of Array.from(ports.root.querySelectorAll<HTMLElement>('.news'))) {
      const time = el.querySelector('time');
      const text = formatAge(Number(el.getAttribute('data-t')), now);
      if (time && time.textContent !== text) time.textContent = text;
    }
  }

  return {
    arrive,
    settlePicture: told,
    render,
    refreshTimes,
    get rows() {
      return rows;
    },
    dispose: () => {
      for (const wait of waits) wait.dispose();
      waits.clear();
    },
  };
}
