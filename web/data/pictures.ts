// Product pictures: which addresses may be drawn at all, asking the image
// service for a size, and the running score of the most wanted products.
import { SHOPIFY_CDN_HOST, SHOPIFY_MAIN_DOMAIN } from './handles';
import type { ActivityEvent } from './types';

// The page's own pictures: a plain path under /stores/, no dots before the ending.
const OWN_PICTURE_RE = /^\/stores\/[A-Za-z0-9][A-Za-z0-9/_-]*\.(?:jpg|png|webp)$/i;

/** The value itself when it is an https address or one of the page's own pictures; else undefined. */
export function safePictureUrl(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  if (value.startsWith('https://') || OWN_PICTURE_RE.test(value)) return value;
  return undefined;
}

function onHost(host: string, domain: string): boolean {
  return host === domain || host.endsWith('.' + domain);
}

/** The address asking the platform's image service for `width` pixels; other addresses unchanged. */
export function pictureAtWidth(url: string, width: number): string {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return url;
  }
  const host = parsed.hostname.toLowerCase();
  if (!onHost(host, SHOPIFY_MAIN_DOMAIN) && !onHost(host, SHOPIFY_CDN_HOST) && !parsed.pathname.includes('/cdn/shop/')) {
    return url;
  }
  parsed.searchParams.set('width', String(width));
  return parsed.toString();
}

/** Points per activity towards a product's most-wanted score. */
export const MOST_WANTED_WEIGHTS: Readonly<Record<string, number>> = Object.freeze({
  product_view: 1,
  product_click: 1,
  video: 1,
  wishlist: 2,
  add_to_cart: 3,
  order: 5,
});

export interface WantedPicture {
  title: string;
  image: string;
}

export interface MostWantedScorer {
  /** Counts the event; false when it has no weight, no safe picture or no product. */
  note(e: ActivityEvent): boolean;
  /** Up to n products, highest score first, ties in the order first noted. */
  top(n: number): WantedPicture[];
}

/** The product key of an event: its handle, else its product name. */
export function productKeyOf(e: ActivityEvent): string | undefined {
  return e.handle || e.product || undefined;
}

function weightOf(activity: string): number | undefined {
  return Object.prototype.hasOwnProperty.call(MOST_WANTED_WEIGHTS, activity) ? MOST_WANTED_WEIGHTS[activity] : undefined;
}

export function makeMostWantedScorer(): MostWantedScorer {
  const entries = new Map<string, { title: string; image: string; score: number }>();
  return {
    note(e) {
      const weight = weightOf(e.activity);
      const image = safePictureUrl(e.image);
      const key = productKeyOf(e);
      if (weight === undefined || image === undefined || key === undefined) return false;
      let entry = entries.get(key);
      if (!entry) {
        entry = { title: e.product || key, image, score: 0 };
        entries.set(key, entry);
      }
      entry.score += weight;
      entry.image = image;
      return true;
    },
    top(n) {
      // Array sort is stable, so equal scores keep the order of first notice.
      return [...entries.values()]
        .sort((a, b) => b.score - a.score)
        .slice(0, Math.max(0, n))
        .map(({ title, image }) => ({ title, image }));
    },
  };
}
