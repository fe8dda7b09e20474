// Store handles: the name a store goes by on the commerce platform.
import type { StoreType } from './types';

/** The platform's merchant admin host; its store pages live under /store/<handle>. */
export const SHOPIFY_ADMIN_HOST = 'admin.shopify.com';
/** The platform's app store host, where the service's app is listed. */
export const SHOPIFY_APP_STORE_HOST = 'apps.shopify.com';
/** The domain under which every store has a subdomain named by its handle. */
export const SHOPIFY_STORE_DOMAIN = 'myshopify.com';
/** The platform's own domain; its image service answers on it and its subdomains. */
export const SHOPIFY_MAIN_DOMAIN = 'shopify.com';
/** The platform's content-delivery host for store pictures. */
export const SHOPIFY_CDN_HOST = 'cdn.shopify.com';
/** The made-up store the page shows when no real store is watched. */
export const DEMO_STORE_HANDLE = 'bramble-and-button';
export const DEMO_STORE_DOMAIN = 'bramble-and-button.com';

const STORE_SUFFIX = '.' + SHOPIFY_STORE_DOMAIN;
const NAME = '[a-z0-9][a-z0-9-]*';
const ADMIN_RE = new RegExp('^' + SHOPIFY_ADMIN_HOST.replace(/\./g, '\\.') + '/store/([a-z0-9-]+)');
const SUBDOMAIN_RE = new RegExp('^(' + NAME + ')' + STORE_SUFFIX.replace(/\./g, '\\.') + '(?:/|$)');
const BARE_RE = new RegExp('^' + NAME + '$');

/** Trimmed, lower-cased, without a trailing ".myshopify.com". Not checked. */
export function normaliseHandle(text: string): string {
  let h = String(text ?? '').trim().toLowerCase();
  if (h.endsWith(STORE_SUFFIX)) h = h.slice(0, -STORE_SUFFIX.length);
  return h;
}

/** "spring-garden" -> "Spring Garden"; the handle itself when nothing is left. */
export function nameFromHandle(handle: string): string {
  const words = handle
    .split('-')
    .filter((p) => p.length > 0)
    .map((p) => p.charAt(0).toUpperCase() + p.slice(1));
  return words.length ? words.join(' ') : handle;
}

/** The handle a typed store address names, or null. */
export function parseStoreAddress(text: string): string | null {
  let t = String(text ?? '').trim().toLowerCase();
  if (t.startsWith('https://')) t = t.slice(8);
  else if (t.startsWith('http://')) t = t.slice(7);
  const admin = ADMIN_RE.exec(t);
  if (admin) return admin[1];
  const sub = SUBDOMAIN_RE.exec(t);
  if (sub) return sub[1];
  return BARE_RE.test(t) ? t : null;
}

/** The service's store category to a store type. */
export const CATEGORY_TYPES: Readonly<Record<string, StoreType>> = Object.freeze({
  fashion_apparel: 'fashion',
  beauty_skincare: 'beauty',
  electronics: 'electronics',
  home_living: 'home',
  sports_outdoors: 'sports',
  food_beverage: 'food',
  toys_kids: 'toys',
  automotive: 'auto',
});

/** The store type of a category (any case), or undefined when the table lacks it. */
export function storeTypeOfCategory(category: unknown): StoreType | undefined {
  if (typeof category !== 'string') return undefined;
  const c = category.toLowerCase();
  return Object.prototype.hasOwnProperty.call(CATEGORY_TYPES, c) ? CATEGORY_TYPES[c] : undefined;
}
