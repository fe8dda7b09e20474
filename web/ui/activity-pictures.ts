// Activity pictures with their vector fallbacks, and product thumbnails that
// fill in once a product's picture is known.
import { html, joinMarkup, type Markup, replaceWithMarkup } from '../base/markup';
import { pictureAtWidth, safePictureUrl } from '../data/pictures';
import { iconMarkup } from './icons';

export type ActivityKind = 'order' | 'cart' | 'problem' | 'visit' | 'browse';

export const ACTIVITY_KINDS: Readonly<Record<string, ActivityKind>> = Object.freeze({
  order: 'order',
  add_to_cart: 'cart', cart_drawer: 'cart', cart_page: 'cart', cart_offer: 'cart', checkout: 'cart',
  wishlist: 'cart', wishlist_remove: 'cart', remove_from_cart: 'cart',
  not_found: 'problem', rage_click: 'problem', no_results: 'problem', sold_out: 'problem',
  enter: 'visit', leave: 'visit',
});

export const KIND_ICONS: Readonly<Record<ActivityKind, string>> = Object.freeze({
  order: 'bag', cart: 'cart', problem: 'alert', visit: 'user', browse: 'activity',
});

export function activityKind(activity: string): ActivityKind {
  return Object.prototype.hasOwnProperty.call(ACTIVITY_KINDS, activity) ? ACTIVITY_KINDS[activity] : 'browse';
}

// Pictures that failed once are not asked for again during this page's life.
const failed = new Set<string>();

function pictureName(activity: unknown): string {
  return String(activity ?? '').replace(/[^a-z0-9_]/g, '');
}

function fallbackMarkup(name: string, size: number): Markup {
  return html`<span class="act-alt">${iconMarkup(KIND_ICONS[activityKind(name)], Math.round(size * 0.72))}</span>`;
}

/** The activity's picture, or its kind's icon once the picture has failed. */
export function activityIcon(activity: string, size = 24): Markup {
  const name = pictureName(activity);
  if (failed.has(name)) return fallbackMarkup(name, size);
  return joinMarkup([
    html`<img class="act" src="/icons/${name}.png" alt="" width="${size}" height="${size}"`,
    html` decoding="async" draggable="false" data-act="${name}">`,
  ]);
}

/** A product picture at the width it is shown; empty for an address that may not be drawn. */
export function pictureThumb(address: unknown, size = 96): Markup {
  const safe = safePictureUrl(address);
  if (!safe) return html``;
  return joinMarkup([
    html`<span class="thumb loading"><img class="thumb-img" src="${pictureAtWidth(safe, size)}"`,
    html` alt="" decoding="async" draggable="false" referrerpolicy="no-referrer"></span>`,
  ]);
}

export interface ThumbItem {
  activity: string;
  image?: string | null;
  handle?: string;
}

/**
 * The row picture of an event: its product picture with the activity as a
 * badge, a placeholder that `fillThumbs` fills when only the product handle
 * is known, or the plain activity picture.
 */
export function productThumb(className: string, item: ThumbItem, size = 96): Markup {
  const known = safePictureUrl(item.image);
  const pending = !known && typeof item.handle === 'string' && /^[A-Za-z0-9_-]+$/.test(item.handle) && item.image !== null;
  const cls = className;
  if (!known && !pending) return html`<span class="${cls}" aria-hidden="true">${activityIcon(item.activity, 26)}</span>`;
  const picture = known
    ? pictureThumb(known, size)
    : html`<span class="thumb loading" data-pic="${item.handle}" data-w="${size}"></span>`;
  return joinMarkup([
    html`<span class="${cls} pic" aria-hidden="true">${picture}`,
    html`<span class="pic-badge">${activityIcon(item.activity, 16)}</span>`,
    html`<span class="pic-plain">${activityIcon(item.activity, 26)}</span></span>`,
  ]);
}

function dropPicture(placeholder: Element): void {
  placeholder.closest('.pic')?.classList.remove('pic');
  placeholder.remove();
}

/** Fills (or, without a usable address, drops) every placeholder waiting on the handle. */
export function fillThumbs(handle: string, address: unknown, root: ParentNode = document): void {
  const safe = safePictureUrl(address);
  for (const el of Array.from(root.querySelectorAll('[data-pic]'))) {
    if (el.getAttribute('data-pic') !== handle) continue;
    el.removeAttribute('data-pic');
    if (!safe) {
      dropPicture(el);
      continue;
    }
    const img = el.ownerDocument.createElement('img');
    img.className = 'thumb-img';
    img.alt = '';
    img.draggable = false;
    img.setAttribute('referrerpolicy', 'no-referrer');
    img.src = pictureAtWidth(safe, Number(el.getAttribute('data-w')) || 96);
    el.appendChild(img);
  }
}

const listening = new WeakSet<Document>();

/**
 * Watches the document's picture loads (once per document): a failed activity
 * picture turns into its kind's icon for good, a loaded thumbnail fades in and
 * a failed one gives way to the plain activity picture.
 */
export function watchPictureLoads(doc: Document = document): void {
  if (listening.has(doc)) return;
  listening.add(doc);
  doc.addEventListener(
    'error',
    (e) => {
      const img = e.target;
      if (!(img instanceof doc.defaultView!.HTMLImageElement)) return;
      if (img.classList.contains('act')) {
        const name = img.getAttribute('data-act') ?? '';
        failed.add(name);
        const width = Number(img.getAttribute('width')) || img.width || 24;
        replaceWithMarkup(img, fallbackMarkup(name, width));
      } else if (img.classList.contains('thumb-img') && img.parentElement) {
        dropPicture(img.parentElement);
      }
    },
    true,
  );
  doc.addEventListener(
    'load',
    (e) => {
      const img = e.target;
      if (img instanceof doc.defaultView!.HTMLImageElement && img.classList.contains('thumb-img')) {
        img.parentElement?.classList.remove('loading');
      }
    },
    true,
  );
}

/** Forgets the failed pictures (tests). */
export function forgetFailedPictures(): void {
  failed.clear();
}
