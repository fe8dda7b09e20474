// The brand colour's own logo reader in headless Chromium: a real picture
// loaded anonymously, drawn at 48 × 48 and read back through a 2D canvas.
import { build } from 'esbuild';
import { deflateSync, crc32 } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launch, root } from '../styles/support/page';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

/** A PNG of one colour, `size` pixels square. */
function solidPng(size: number, rgba: [number, number, number, number]): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const head = Buffer.alloc(13);
  head.writeUInt32BE(size, 0);
  head.writeUInt32BE(size, 4);
  head.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: size }, () => rgba).flat())]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', head),
    chunk('IDAT', deflateSync(Buffer.concat(Array.from({ length: size }, () => row)))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const red = solidPng(96, [200, 30, 40, 255]);
const white = solidPng(96, [255, 255, 255, 255]);

let browser: Browser;
let page: Page;

beforeAll(async () => {
  const script = await build({
    stdin: {
      contents: [
        "import { cachedBrandColour, deriveBrandColour } from './web/data/brand-colour';",
        'Object.assign(window, { cachedBrandColour, deriveBrandColour });',
      ].join('\n'),
      resolveDir: root,
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'esm',
    logLevel: 'silent',
  });
  browser = await launch();
  page = await browser.newPage();
  await page.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === '/') {
      return route.fulfill({ contentType: 'text/html', body: '<!doctype html><script type="module" src="/logic.js"></script>' });
    }
    if (url.pathname === '/logic.js') return route.fulfill({ contentType: 'text/javascript', body: script.outputFiles[0].text });
    if (url.pathname === '/stores/shop1/logo.png') return route.fulfill({ contentType: 'image/png', body: red });
    if (url.pathname === '/stores/shop1/white.png') return route.fulfill({ contentType: 'image/png', body: white });
    if (url.host === 'open.example.com') {
      return route.fulfill({ contentType: 'image/png', body: red, headers: { 'access-control-allow-origin': '*' } });
    }
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto('http://pf.test/');
  await page.waitForFunction(() => 'deriveBrandColour' in window);
});

afterAll(async () => {
  await browser?.close();
});

type Win = { deriveBrandColour(u: string): Promise<string | undefined>; cachedBrandColour(u: string): unknown };

async function derive(url: string): Promise<{ colour: string | null; stored: string | null }> {
  return page.evaluate(async (u) => {
    const colour = (await (window as unknown as Win).deriveBrandColour(u)) ?? null;
    return { colour, stored: localStorage.getItem('pevex.colour.v1.' + u) };
  }, url);
}

describe('logo colour in the browser', () => {
  it.each<[string, string, string | null, string | null]>([
    ['the page\'s own logo', '/stores/shop1/logo.png', '#c81e28', '#c81e28'],
    ['a colourless logo', '/stores/shop1/white.png', null, 'none'],
    // (Playwright's fulfilled answers always allow reading, so a refusing origin cannot be shown here.)
    ['another origin that allows reading', 'https://open.example.com/logo.png', '#c81e28', '#c81e28'],
    ['a logo that is not there', '/stores/shop1/gone.png', null, null],
  ])('%s', async (_name, url, colour, stored) => {
    expect(await derive(url)).toEqual({ colour, stored });
  });

  it('refuses a logo address that may not be drawn', async () => {
    expect(await derive('http://pf.test/stores/shop1/logo.png')).toEqual({ colour: null, stored: null });
  });
});
