import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams, type ShellBridge } from '../../../web/data/seams';
import {
  adminAppBase, adminPageUrl, appStoreUrl, buyCreditsUrl, CREDIT_PACKS, openAdminPage, openBuyCredits,
  openLink, openStoreSite, setAdminTarget, type AdminPageKey,
} from '../../../web/ui';

// What the shell's open_url lets through, compared byte for byte.
function shellAllows(url: string): boolean {
  if (url.startsWith('https://admin.shopify.com/') || url.startsWith('https://apps.shopify.com/')) return true;
  const m = /^https:\/\/([a-z0-9.-]{1,253})\/$/.exec(url);
  return !!m && m[1].includes('.') && !m[1].startsWith('.') && !m[1].endsWith('.') && !m[1].includes('..');
}

const KEYS: AdminPageKey[] = ['home', 'synonyms', 'back-in-stock', 'journey', 'url-redirects'];
const HOME = 'https://admin.shopify.com/';

let opened: string[];
let restore: () => void;
beforeEach(() => {
  opened = [];
  const bridge = {
    invoke: (cmd: string, args?: object) => {
      opened.push(`${cmd} ${(args as { url: string }).url}`);
      return Promise.reject(new Error('only Shopify addresses are opened'));
    },
    event: { listen: async () => () => {}, emit: async () => {}, emitTo: async () => {} },
  } as ShellBridge;
  restore = installSeams({ bridge: () => bridge });
});
afterEach(() => {
  setAdminTarget(null, () => null);
  restore();
  vi.unstubAllGlobals();
});

function everyAddress(): string[] {
  return [...KEYS.map((k) => adminPageUrl(k)), buyCreditsUrl(), ...CREDIT_PACKS.map((p) => buyCreditsUrl(p)), appStoreUrl('welcome'), appStoreUrl('not-installed')];
}

describe('admin addresses', () => {
  it('builds the app pages from the handle when no base is reported', () => {
    setAdminTarget('demo-shop');
    expect(adminPageUrl()).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane/app');
    expect(buyCreditsUrl(2000).endsWith('/apps/orvane/app/settings/mcp?buy=2000')).toBe(true);
    expect(buyCreditsUrl()).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane/app/settings/mcp');
    expect(adminPageUrl('synonyms')).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane/app/tools/search/synonyms');
    expect(adminPageUrl('url-redirects')).toBe('https://admin.shopify.com/store/demo-shop/content/menus');
  });

  it('takes a reported base only under the admin store address', () => {
    setAdminTarget('demo-shop', () => 'https://admin.shopify.com/store/demo-shop/apps/orvane-9');
    expect(adminPageUrl('journey')).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane-9/app/analytics/journey-sessions');
    for (const odd of ['https://evil.example/store/x', 'https://admin.shopify.com/apps/orvane', 42, null]) {
      setAdminTarget('demo-shop', () => odd as string);
      expect(adminAppBase()).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane');
    }
    setAdminTarget('demo-shop', () => {
      throw new Error('no account');
    });
    expect(adminAppBase()).toBe('https://admin.shopify.com/store/demo-shop/apps/orvane');
  });

  it('encodes a handle as one component', () => {
    setAdminTarget('a/b?c#d e');
    expect(adminPageUrl()).toBe('https://admin.shopify.com/store/a%2Fb%3Fc%23d%20e/apps/orvane/app');
    expect(adminPageUrl('url-redirects')).toBe('https://admin.shopify.com/store/a%2Fb%3Fc%23d%20e/content/menus');
  });

  it('falls back to the admin home with neither base nor handle', () => {
    setAdminTarget(null, () => null);
    expect(adminAppBase()).toBeNull();
    expect([...KEYS.map((k) => adminPageUrl(k)), buyCreditsUrl(), buyCreditsUrl(500)]).toEqual(Array(7).fill(HOME));
  });

  it('marks the app store listing with where it was offered', () => {
    expect(appStoreUrl('welcome')).toBe(
      'https://apps.shopify.com/orvane?utm_source=lumisk-pevex&utm_medium=desktop-app&utm_campaign=install-orvane&utm_content=welcome',
    );
    expect(appStoreUrl('a b&c')).toMatch(/&utm_content=a\+b%26c$/);
  });

  const targets: [string, string | null, (() => string | null) | undefined][] = [
    ['no store', null, () => null],
    ['a handle', 'demo-shop', () => null],
    ['an odd handle', 'x y/../z', () => null],
    ['a reported base', 'demo-shop', () => 'https://admin.shopify.com/store/demo-shop/apps/orvane'],
  ];
  it.each(targets)('passes the shell link policy with %s', (_what, handle, base) => {
    setAdminTarget(handle, base);
    for (const url of everyAddress()) expect(shellAllows(url), url).toBe(true);
  });
});

describe('opening', () => {
  it('hands addresses to the shell without waiting, and a refusal changes nothing', async () => {
    setAdminTarget('demo-shop');
    openAdminPage('back-in-stock');
    openBuyCredits(5000);
    expect(opened).toEqual([
      'open_url https://admin.shopify.com/store/demo-shop/apps/orvane/app/tools/merchandising/back-in-stock',
      'open_url https://admin.shopify.com/store/demo-shop/apps/orvane/app/settings/mcp?buy=5000',
    ]);
    await Promise.resolve();
  });

  const sites: [string, string | null][] = [
    ['  Shop.Example.COM ', 'https://shop.example.com/'],
    ['my-store.myshopify.com', 'https://my-store.myshopify.com/'],
    ['localhost', null],
    ['shop.example.com/path', null],
    ['.example.com', null],
    ['shop..example', null],
    ['https://shop.example.com', null],
    [`${'a'.repeat(250)}.com`, null],
  ];
  it.each(sites)('opens the store site of %j as %s', (domain, want) => {
    openStoreSite(domain);
    expect(opened).toEqual(want ? [`open_url ${want}`] : []);
    if (want) expect(shellAllows(want)).toBe(true);
  });

  it('opens a window with no way back outside the shell', () => {
    restore();
    restore = installSeams({ bridge: () => null });
    const open = vi.fn();
    vi.stubGlobal('open', open);
    openLink(appStoreUrl('welcome'));
    expect(open).toHaveBeenCalledWith(appStoreUrl('welcome'), '_blank', 'noopener,noreferrer');
  });
});
