// Store-type labels and the small store mark (logo or initial).
import { safePictureUrl } from '../data/pictures';
import type { StoreRecord, StoreType } from '../data/types';
import { escapeHtml } from './text';

export const STORE_TYPE_LABELS: Readonly<Record<StoreType, string>> = Object.freeze({
  fashion: 'Fashion',
  beauty: 'Beauty and wellness',
  home: 'Home and decor',
  electronics: 'Electronics',
  food: 'Food and drink',
  auto: 'Automotive',
  music: 'Music and vinyl',
  crafts: 'Crafts and beads',
  jewellery: 'Jewellery',
  sports: 'Sports and outdoors',
  pets: 'Pets',
  toys: 'Toys and kids',
  general: 'General store',
});

/** The store's logo, or the first letter of its name when it has no drawable logo. */
export function storeMark(store: Pick<StoreRecord, 'logo' | 'name'>): string {
  const logo = safePictureUrl(store.logo);
  if (logo) return `<span class="store-mark"><img src="${escapeHtml(logo)}" alt="" draggable="false"></span>`;
  const first = Array.from(String(store.name ?? '').trim())[0];
  return `<span class="store-mark letter" aria-hidden="true">${escapeHtml(first ? first.toUpperCase() : 'S')}</span>`;
}
