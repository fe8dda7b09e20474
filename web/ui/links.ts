// Every address the page opens outside itself: the service's app pages in the
// store's admin, its app store listing and a store's home page. Each one
// starts with a prefix the shell's link policy lets through, and all of them
// leave through openLink.
import { SHOPIFY_ADMIN_HOST, SHOPIFY_APP_STORE_HOST } from '../data/handles';
import { inShell, invokeShell } from '../data/shell';

export const ADMIN_HOME = `https://${SHOPIFY_ADMIN_HOST}/`;
const ADMIN_STORES = `${ADMIN_HOME}store/`;
const APP_STORE_LISTING = `https://${SHOPIFY_APP_STORE_HOST}/orvane`;

export const CREDIT_PACKS: readonly number[] = Object.freeze([500, 2000, 5000, 12000]);

export const ADMIN_PATHS = Object.freeze({
  home: '/app',
  synonyms: '/app/tools/search/synonyms',
  'back-in-stock': '/app/tools/merchandising/back-in-stock',
  journey: '/app/analytics/journey-sessions',
});

/** A page of the app, or the admin's own menus page (for a redirect). */
export type AdminPageKey = keyof typeof ADMIN_PATHS | 'url-redirects';

type BaseOf = () => string | null | undefined;

let targetHandle: string | null = null;
let baseOf: BaseOf = () => null;

/** The store the admin links are for, and where its reported app base comes from. */
export function setAdminTarget(handle: string | null, base?: BaseOf): void {
  targetHandle = typeof handle === 'string' && handle !== '' ? handle : null;
  if (base) baseOf = base;
}

const storeAdmin = (handle: string) => ADMIN_STORES + encodeURIComponent(handle);

/** The base of the app's pages in the store's admin, or null without a base or a store. */
export function adminAppBase(): string | null {
  let reported: unknown = null;
  try {
    reported = baseOf();
  } catch {
    reported = null;
  }
  if (typeof reported === 'string' && reported.startsWith(ADMIN_STORES)) return reported;
  return targetHandle ? `${storeAdmin(targetHandle)}/apps/orvane` : null;
}

/** Where credits are bought, optionally with a suggested pack. */
export function buyCreditsUrl(pack?: number): string {
  const base = adminAppBase();
  if (!base) return ADMIN_HOME;
  return `${base}/app/settings/mcp${pack === undefined ? '' : `?buy=${encodeURIComponent(String(pack))}`}`;
}

/** The app store listing, marked with where the link was offered. */
export function appStoreUrl(where: string): string {
  const query = new URLSearchParams([
    ['utm_source', 'lumisk-pevex'],
    ['utm_medium', 'desktop-app'],
    ['utm_campaign', 'install-orvane'],
    ['utm_content', where],
  ]);
  return `${APP_STORE_LISTING}?${query.toString()}`;
}

export function adminPageUrl(key: AdminPageKey = 'home'): string {
  if (key === 'url-redirects') return targetHandle ? `${storeAdmin(targetHandle)}/content/menus` : ADMIN_HOME;
  const base = adminAppBase();
  if (!base) return ADMIN_HOME;
  const path = Object.prototype.hasOwnProperty.call(ADMIN_PATHS, key) ? ADMIN_PATHS[key] : ADMIN_PATHS.home;
  return base + path;
}

/** Opens the address in the system browser; in a plain browser, in a window with no way back to this page. */
export function openLink(address: string): void {
  if (inShell()) {
    // the shell answers at once; a refusal leaves nothing to undo here
    invokeShell('open_url', { url: address }).catch(() => {});
    return;
  }
  globalThis.open?.(address, '_blank', 'noopener,noreferrer');
}

export function openAdminPage(key: AdminPageKey = 'home'): void {
  openLink(adminPageUrl(key));
}

export function openBuyCredits(pack?: number): void {
  openLink(buyCreditsUrl(pack));
}

const HOST_RE = /^[a-z0-9-]+(?:\.[a-z0-9-]+)+$/;

/** A store's home page; anything but a plain host name opens nothing. */
export function openStoreSite(domain: unknown): void {
  const host = String(domain ?? '').trim().toLowerCase();
  if (host.length > 253 || !HOST_RE.test(host)) return;
  openLink(`https://${host}/`);
}
