// What a desktop notification says for an arrival of the kinds the user can
// be told of; null for every other activity.
import type { ActivityEvent, NotifyKind } from '../data/types';
import { NOTIFY_KINDS } from '../data/vocabulary';
import { formatMoney } from './text';

export interface NotificationText {
  title: string;
  body: string;
}

export function notifyKindOf(activity: string): NotifyKind | null {
  return (NOTIFY_KINDS as readonly string[]).includes(activity) ? (activity as NotifyKind) : null;
}

function detailOf(e: ActivityEvent): string {
  switch (e.activity) {
    case 'order':
      return typeof e.amount === 'number' && Number.isFinite(e.amount) ? formatMoney(e.amount) : '';
    case 'add_to_cart':
    case 'no_results':
    case 'not_found':
      return typeof e.detail === 'string' ? e.detail : '';
    default:
      return '';
  }
}

export function notificationOf(e: ActivityEvent, storeName: string): NotificationText | null {
  const kind = notifyKindOf(e.activity);
  if (!kind) return null;
  const who = e.visitor.name ? 'A customer' : 'A shopper';
  const titles: Record<NotifyKind, string> = {
    order: 'New order',
    enter: `${who} came in`,
    leave: `${who} left`,
    add_to_cart: `${who} added to cart`,
    not_found: 'Landed on a broken link',
    no_results: 'Search with no results',
  };
  const body = [detailOf(e), storeName].filter((t) => t !== '').join(' · ');
  return { title: titles[kind], body };
}
