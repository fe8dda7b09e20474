// The page's pictures as the build leaves them in the page folder: every
// name the page loads, at its pixel size, format and alpha; the pictures the
// page shows under two names are one file, and no others are alike; a
// second run of the maker with nothing changed makes nothing. A contact
// sheet of each look's pictures goes to build/screenshots/ to be looked at.
import { createCanvas, loadImage } from '@napi-rs/canvas';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { pageDir, shotsDir as shots } from '../support/built-page';

// Decoding and drawing every picture, or a browser, takes long on a busy machine.
vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const work = `${pageDir}-work`;

const ACTIVITIES = [
  'enter', 'homepage', 'collection', 'next_page', 'scroll', 'variant_preview', 'product_click', 'product_view', 'option',
  'video', 'sold_out', 'search', 'instant_search', 'no_results', 'filter', 'filter_remove', 'sort_change', 'size_guide',
  'rage_click', 'reload', 'search_results', 'remove_from_cart', 'not_found', 'best_sellers', 'recommendation', 'bundle',
  'upsell', 'promotion', 'wishlist', 'wishlist_remove', 'back_in_stock', 'add_to_cart', 'cart_drawer', 'cart_page',
  'cart_offer', 'checkout', 'order', 'leave',
];
const FACES = ['shopper', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 's9', 'staff', 'staff-2'];
const TYPES = ['fashion', 'beauty', 'home', 'electronics', 'food', 'auto', 'music', 'crafts', 'jewellery', 'sports', 'pets', 'toys', 'general'];
const PRODUCTS = [
  'hazel-cable-cardigan', 'thistle-rib-jumper', 'mallow-mohair-jumper', 'fernhill-fisherman-sweater', 'sorrel-knit-vest',
  'damson-button-cardigan', 'meadow-linen-midi-dress', 'briar-smocked-dress', 'clover-tiered-dress', 'rowan-wrap-dress',
  'juniper-cord-pinafore', 'wren-linen-shirt', 'pebble-linen-shirt', 'bluebell-striped-shirt', 'elder-collarless-blouse',
  'quince-button-blouse', 'bramble-wool-coat', 'hollow-quilted-jacket', 'larkspur-duffle-coat', 'oakleaf-chore-jacket',
  'heather-check-scarf', 'acorn-bobble-hat', 'willow-canvas-tote', 'chestnut-leather-satchel',
];
const DEMO = '/stores/bramble-and-button';

type Kind = 'png' | 'jpg' | 'svg' | 'mp4';
type Row = [key: string, kind: Kind, w: number, h: number, alpha: boolean];

const ROWS: Row[] = [
  ...ACTIVITIES.map((a): Row => [`/icons/${a}.png`, 'png', 192, 192, true]),
  ['/icons/stat-visitors.png', 'png', 67, 50, true],
  ['/icons/stat-carts.png', 'png', 60, 52, true],
  ['/icons/stat-orders.png', 'png', 64, 61, true],
  ['/icons/stat-revenue.png', 'png', 128, 128, true],
  ['/icons/turtle.png', 'png', 95, 58, true],
  ['/icons/rabbit.png', 'png', 73, 82, true],
  ...FACES.map((f): Row => [`/icons/face-${f}.png`, 'png', 192, 192, false]),
  ['/icons/app.png', 'png', 256, 256, true],
  ['/icons/update.png', 'png', 256, 256, true],
  ['/icons/coin.svg', 'svg', 0, 0, true],
  ...[...ACTIVITIES, 'stat-visitors', 'stat-carts', 'stat-orders', 'stat-revenue', 'turtle', 'rabbit']
    .map((a): Row => [`/icons/village/${a}.png`, 'png', 256, 256, true]),
  ...FACES.map((f): Row => [`/icons/village/face-${f}.png`, 'png', 256, 256, false]),
  ['/looks/soft-clay.jpg', 'jpg', 520, 349, false],
  ['/looks/village.jpg', 'jpg', 450, 300, false],
  ['/looks/street-soft-clay.jpg', 'jpg', 1000, 349, false],
  ['/looks/street-village.jpg', 'jpg', 1000, 349, false],
  ...TYPES.map((t): Row => [`/stores/${t}.jpg`, 'jpg', 200, 134, false]),
  [`${DEMO}/logo.png`, 'png', 512, 512, true],
  ...PRODUCTS.map((p): Row => [`${DEMO}/products/${p}.jpg`, 'jpg', 512, 512, false]),
  ['/painted/guide.jpg', 'jpg', 2400, 1600, false],
  ['/onboarding/preview.mp4', 'mp4', 1280, 720, false],
  ['/onboarding/poster.jpg', 'jpg', 1280, 720, false],
];

const PAIRS: [string, string][] = [
  ['/icons/search.png', '/icons/search_results.png'],
  ['/icons/option.png', '/icons/size_guide.png'],
  ['/icons/filter.png', '/icons/sort_change.png'],
  ['/icons/wishlist.png', '/icons/wishlist_remove.png'],
  ['/icons/next_page.png', '/icons/reload.png'],
  ['/icons/product_click.png', '/icons/rage_click.png'],
  ['/icons/cart_page.png', '/icons/remove_from_cart.png'],
  ['/icons/update.png', '/icons/village/reload.png'],
  ['/icons/village/face-s4.png', '/icons/village/face-s9.png'],
];

const PICTURE_FOLDERS = ['icons', 'looks', 'stores', 'painted', 'onboarding'];

function filesUnder(dir: string): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true })
    .flatMap((d) => (d.isDirectory() ? filesUnder(join(dir, d.name)) : [join(dir, d.name)]))
    .sort();
}

const bytes = (key: string) => readFileSync(join(pageDir, key));

/** Width, height and whether an alpha channel is stored, read from the file's own header. */
function header(data: Buffer, kind: Kind, file = ''): { w: number; h: number; alpha: boolean } | null {
  if (kind === 'png') {
    if (data.subarray(0, 8).toString('hex') !== '89504e470d0a1a0a' || data.toString('latin1', 12, 16) !== 'IHDR') return null;
    const colourType = data[25];
    return { w: data.readUInt32BE(16), h: data.readUInt32BE(20), alpha: colourType === 6 || colourType === 4 };
  }
  if (kind === 'jpg') {
    if (data[0] !== 0xff || data[1] !== 0xd8) return null;
    let i = 2;
    while (i + 9 < data.length) {
      if (data[i] !== 0xff) return null;
      const marker = data[i + 1];
      const length = data.readUInt16BE(i + 2);
      if (marker >= 0xc0 && marker <= 0xc3) return { w: data.readUInt16BE(i + 7), h: data.readUInt16BE(i + 5), alpha: false };
      i += 2 + length;
    }
    return null;
  }
  if (kind === 'mp4') {
    // the video's own stream header, as ffprobe reads it
    const probe = JSON.parse(
      execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=width,height', '-of', 'json', file]).toString(),
    ) as { streams: { width: number; height: number }[] };
    const s = probe.streams[0];
    return s ? { w: s.width, h: s.height, alpha: false } : null;
  }
  const text = data.toString('utf8');
  return /^<svg[\s>]/.test(text.trimStart()) && text.trimEnd().endsWith('</svg>') ? { w: 0, h: 0, alpha: true } : null;
}

describe('the page folder holds every picture', () => {
  it.each(ROWS)('%s is a %s of %i × %i, alpha %s', (key, kind, w, h, alpha) => {
    const file = join(pageDir, key);
    expect(existsSync(file), key).toBe(true);
    expect(header(bytes(key), kind, file)).toEqual({ w, h, alpha });
  });

  it('holds no picture that the page does not name', () => {
    const named = new Set(ROWS.map((r) => r[0]));
    const found = PICTURE_FOLDERS.flatMap((f) => filesUnder(join(pageDir, f))).map((f) => '/' + relative(pageDir, f));
    expect(found.filter((k) => !named.has(k))).toEqual([]);
  });

  it('decodes every picture', async () => {
    for (const [key, kind] of ROWS) {
      if (kind === 'svg' || kind === 'mp4') continue;
      const img = await loadImage(bytes(key));
      expect(img.width, key).toBeGreaterThan(0);
    }
  });
});

describe('pictures shown under two names', () => {
  const hashOf = (key: string) => createHash('sha256').update(bytes(key)).digest('hex');

  it.each(PAIRS)('%s and %s are the same bytes', (a, b) => {
    expect(bytes(a).equals(bytes(b))).toBe(true);
  });

  it('are the only pictures that are alike', () => {
    const byHash = new Map<string, string[]>();
    for (const [key] of ROWS) byHash.set(hashOf(key), [...(byHash.get(hashOf(key)) ?? []), key]);
    const alike = [...byHash.values()].filter((keys) => keys.length > 1).map((keys) => keys.sort());
    expect(alike.sort()).toEqual(PAIRS.map((p) => [...p].sort()).sort());
  });
});

describe('the activity pictures', () => {
  it('keep a visible drawing when shown at bubble size', async () => {
    // at 26 px a picture must still cover a good part of its square with opaque paint
    for (const a of ACTIVITIES) {
      for (const key of [`/icons/${a}.png`, `/icons/village/${a}.png`]) {
        const img = await loadImage(bytes(key));
        const c = createCanvas(26, 26);
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0, 26, 26);
        const px = ctx.getImageData(0, 0, 26, 26).data;
        let opaque = 0;
        for (let i = 3; i < px.length; i += 4) if (px[i] > 200) opaque++;
        expect(opaque / (26 * 26), key).toBeGreaterThan(0.45);
      }
    }
  });
});

describe('a second run with nothing changed', () => {
  let out: string;
  beforeAll(() => {
    out = mkdtempSync(join(tmpdir(), 'pf-pictures-'));
  });
  afterAll(() => rmSync(out, { recursive: true, force: true }));

  it('makes no picture and gives the same files', () => {
    const cache = join(work, 'cache', 'pictures');
    expect(existsSync(cache), 'the page build keeps the pictures cache').toBe(true);
    const before = new Map(filesUnder(cache).map((f) => [f, statSync(f).mtimeMs]));
    const earlier = ['font', 'models'].map((n) => join(work, 'art', n)).join(':');
    const log = execFileSync(join(root, 'art', 'pictures', 'make-pictures'), {
      cwd: root,
      env: { ...process.env, PF_ART_OUT: out, PF_ART_CACHE: cache, PF_ART_EARLIER: earlier },
      encoding: 'utf8',
    });
    expect(log).toMatch(/pictures: all \d+ up to date/);
    const after = new Map(filesUnder(cache).map((f) => [f, statSync(f).mtimeMs]));
    expect(after).toEqual(before);
    // the onboarding video and poster come from a maker of their own
    for (const [key] of ROWS.filter(([k]) => !k.startsWith('/onboarding/'))) expect(readFileSync(join(out, key)).equals(bytes(key)), key).toBe(true);
  });
});

describe('contact sheets', () => {
  it.each(['soft-clay', 'village'])('of the %s look go to build/screenshots', async (look) => {
    mkdirSync(shots, { recursive: true });
    const own = (k: string) => (look === 'village' ? k.startsWith('/icons/village/') : k.startsWith('/icons/') && !k.startsWith('/icons/village/'));
    const keys = [
      ...ROWS.map((r) => r[0]).filter((k) => own(k) && !k.endsWith('.svg')),
      ...(look === 'village' ? ['/looks/village.jpg', '/looks/street-village.jpg'] : ['/looks/soft-clay.jpg', '/looks/street-soft-clay.jpg']),
      ...TYPES.map((t) => `/stores/${t}.jpg`),
      `${DEMO}/logo.png`,
      ...PRODUCTS.map((p) => `${DEMO}/products/${p}.jpg`),
      '/painted/guide.jpg',
    ];
    const cell = 112;
    const cols = 12;
    const rows = Math.ceil(keys.length / cols);
    const sheet = createCanvas(cols * (cell + 10) + 10, rows * (cell + 24) + 10);
    const ctx = sheet.getContext('2d');
    ctx.fillStyle = '#fbf4ea';
    ctx.fillRect(0, 0, sheet.width, sheet.height);
    for (let i = 0; i < keys.length; i++) {
      const img = await loadImage(bytes(keys[i]));
      const x = 10 + (i % cols) * (cell + 10);
      const y = 10 + Math.floor(i / cols) * (cell + 24);
      const s = Math.min(cell / img.width, cell / img.height);
      ctx.drawImage(img, x + (cell - img.width * s) / 2, y + (cell - img.height * s) / 2, img.width * s, img.height * s);
      ctx.fillStyle = '#5b4a46';
      ctx.font = '11px sans-serif';
      ctx.fillText(keys[i].split('/').pop()!.slice(0, 20), x, y + cell + 14);
    }
    const file = join(shots, `pictures-${look}.png`);
    writeFileSync(file, sheet.toBuffer('image/png'));
    expect(statSync(file).size).toBeGreaterThan(10_000);
  });
});
