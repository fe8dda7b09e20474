// Store-type labels and the small store mark (logo or initial).
import { safePictureUrl } from '../data/pictures';
import type { StoreRecord, StoreType } from '../data/types';
import { html, type Markup } from '../base/markup';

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
export function storeMark(store: Pick<StoreRecord, 'logo' | 'name'>, tint?: string): Markup {
  const logo = safePictureUrl(store.logo);
  if (logo) return html`<span class="store-mark"><img src="${logo}" alt="" draggable="false"></span>`;
  const first = Array.from(String(store.name ?? '').trim())[0];
  // the letter is drawn by the styles, so a card's name does not begin with a stray letter
  const style = tint ? html` style="background:${tint};color:#fff"` : '';
  return html`<span class="store-mark letter" aria-hidden="true" data-letter="${first ? first.toUpperCase() : 'S'}"${style}></span>`;
}
