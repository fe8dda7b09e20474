import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeMostWantedScorer, pictureAtWidth, safePictureUrl } from '../../../web/data/pictures';
import { PICTURES_KEY_PREFIX, makePictureFinder } from '../../../web/data/picture-finder';
import { DEMO_STORE_DOMAIN } from '../../../web/data/handles';
import { StorageHub, installSeams } from '../../../web/data/seams';
import type { ActivityEvent, Visitor } from '../../../web/data/types';
import { deferred, type Deferred } from './support/harness';

describe('safePictureUrl', () => {
  it.each<[unknown, boolean]>([
    ['https://cdn.example.com/a.png', true],
    ['/stores/shop1/rug.webp', true],
    ['/stores/bramble-and-button/products/wool_hat.JPG', true],
    ['http://cdn.example.com/a.png', false],
    ['/stores/../x.jpg', false],
    ['/stores/rug.gif', false],
    ['/stores/-x.png', false],
    ['/stores/a b.png', false],
    ['/stores/a.png?x=1', false],
    ['javascript:alert(1)//.png', false],
    ['', false],
    [42, false],
    [null, false],
  ])('%s -> %s', (value, safe) => {
    expect(safePictureUrl(value)).toBe(safe ? value : undefined);
  });
});

describe('pictureAtWidth', () => {
  it.each([
    ['https://cdn.shopify.com/s/files/a.jpg?v=3', 'https://cdn.shopify.com/s/files/a.jpg?v=3&width=240'],
    ['https://img.shopify.com/a.jpg?width=1200', 'https://img.shopify.com/a.jpg?width=240'],
    ['https://shopify.com/a.jpg', 'https://shopify.com/a.jpg?width=240'],
    ['https://store.example/cdn/shop/files/a.jpg', 'https://store.example/cdn/shop/files/a.jpg?width=240'],
    ['https://notshopify.com/a.jpg', 'https://notshopify.com/a.jpg'],
    ['https://example.com/a.jpg?width=9', 'https://example.com/a.jpg?width=9'],
    ['/stores/shop1/rug.webp', '/stores/shop1/rug.webp'],
  ])('%s', (url, expected) => {
    expect(pictureAtWidth(url, 240)).toBe(expected);
  });
});

const visitor = { id: 'v1' } as Visitor;
const ev = (activity: string, more: Partial<ActivityEvent> = {}): ActivityEvent => ({ t: 0, visitor, activity, ...more });

describe('most-wanted scorer', () => {
  it('adds the weights and shows the latest picture', () => {
    const s = makeMostWantedScorer();
    expect(s.note(ev('product_view', { handle: 'rug', product: 'Rug', image: 'https://a/1.jpg' }))).toBe(true);
    expect(s.note(ev('add_to_cart', { handle: 'rug', image: 'https://a/2.jpg' }))).toBe(true);
    expect(s.note(ev('option', { handle: 'rug', image: 'https://a/3.jpg' }))).toBe(false);
    expect(s.note(ev('order', { handle: 'mug', image: 'http://a/3.jpg' }))).toBe(false);
    expect(s.note(ev('order', { image: 'https://a/3.jpg' }))).toBe(false);
    expect(s.top(5)).toEqual([{ title: 'Rug', image: 'https://a/2.jpg' }]);
  });

  it('ranks by score, ties in the order first noted, and titles fall back to the key', () => {
    const s = makeMostWantedScorer();
    s.note(ev('video', { handle: 'a', image: 'https://x/a.jpg' }));
    s.note(ev('wishlist', { product: 'Blue Cup', image: 'https://x/b.jpg' }));
    s.note(ev('product_click', { handle: 'c', image: 'https://x/c.jpg' }));
    s.note(ev('product_click', { handle: 'a', image: 'https://x/a.jpg' }));
    expect(s.top(2)).toEqual([
      { title: 'a', image: 'https://x/a.jpg' },
      { title: 'Blue Cup', image: 'https://x/b.jpg' },
    ]);
    expect(s.top(9).map((p) => p.title)).toEqual(['a', 'Blue Cup', 'c']);
  });
});

describe('picture finder', () => {
  let hub: StorageHub;
  let calls: { url: string; init?: RequestInit; answer: Deferred<Response> }[];
  let restore: () => void;

  beforeEach(() => {
    vi.useFakeTimers();
    hub = new StorageHub();
    calls = [];
    const fetch = ((url: string, init?: RequestInit) => {
      const answer = deferred<Response>();
      calls.push({ url, init, answer });
      return answer.promise;
    }) as unknown as typeof globalThis.fetch;
    restore = installSeams({ storage: hub.storage, onStorage: hub.onStorage, fetch });
  });
  afterEach(() => {
    restore();
    vi.useRealTimers();
  });

  const product = (src: unknown) => new Response(JSON.stringify({ product: { image: { src } } }), { status: 200 });
  const flush = () => vi.advanceTimersByTimeAsync(0);

  it('asks once for two callers, without credentials or referrer, and remembers the answer', async () => {
    const f = makePictureFinder('Shop.Example.com');
    expect(f.peek('red shoe')).toBeUndefined();
    const a = f.find('red shoe');
    const b = f.find('red shoe');
    await flush();
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe('https://shop.example.com/products/red%20shoe.json');
    expect(calls[0].init).toMatchObject({ credentials: 'omit', referrerPolicy: 'no-referrer' });
    calls[0].answer.resolve(product('https://cdn.example.com/red.jpg'));
    expect(await a).toBe('https://cdn.example.com/red.jpg');
    expect(await b).toBe('https://cdn.example.com/red.jpg');
    expect(f.peek('red shoe')).toBe('https://cdn.example.com/red.jpg');
    expect(JSON.parse(hub.storage.getItem(PICTURES_KEY_PREFIX + 'shop.example.com')!)).toEqual({
      'red shoe': 'https://cdn.example.com/red.jpg',
    });
    expect(await makePictureFinder('shop.example.com').find('red shoe')).toBe('https://cdn.example.com/red.jpg');
    expect(calls).toHaveLength(1);
  });

  it('runs three lookups at once and starts the fourth when the first ends', async () => {
    const f = makePictureFinder('shop.example.com');
    const answers = ['a', 'b', 'c', 'd', 'e'].map((h) => f.find(h));
    await flush();
    expect(calls.map((c) => c.url)).toEqual(['a', 'b', 'c'].map((h) => `https://shop.example.com/products/${h}.json`));
    calls[0].answer.resolve(new Response('{"product":{"images":[{"src":"https://x/a.png"}]}}', { status: 200 }));
    await flush();
    expect(calls).toHaveLength(4);
    expect(calls[3].url).toBe('https://shop.example.com/products/d.json');
    expect(await answers[0]).toBe('https://x/a.png');
    calls[1].answer.resolve(new Response('', { status: 404 }));
    calls[2].answer.reject(new TypeError('offline'));
    await flush();
    expect(calls).toHaveLength(5);
    expect(await answers[1]).toBeUndefined();
    expect(await answers[2]).toBeUndefined();
  });

  it('gives up after 8 s and then answers the miss at once', async () => {
    const f = makePictureFinder('shop.example.com');
    const a = f.find('slow');
    await vi.advanceTimersByTimeAsync(7999);
    expect(f.peek('slow')).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(await a).toBeUndefined();
    expect(f.peek('slow')).toBeNull();
    expect(await f.find('slow')).toBeUndefined();
    expect(calls).toHaveLength(1);
    expect(hub.storage.getItem(PICTURES_KEY_PREFIX + 'shop.example.com')).toBeNull();
  });

  it('refuses unsafe pictures from the answer', async () => {
    const f = makePictureFinder('shop.example.com');
    const a = f.find('x');
    await flush();
    calls[0].answer.resolve(product('http://cdn.example.com/x.jpg'));
    expect(await a).toBeUndefined();
    expect(f.peek('x')).toBeNull();
  });

  it.each([DEMO_STORE_DOMAIN, 'localhost', 'shop.example.c0m', 'shop/x.com', 'a b.com'])('asks nothing of %s', async (domain) => {
    const f = makePictureFinder(domain);
    expect(await f.find('x')).toBeUndefined();
    expect(calls).toHaveLength(0);
  });

  it('keeps the newest 400 found pictures, loaded ones counting as oldest, and skips unsafe stored ones', async () => {
    const key = PICTURES_KEY_PREFIX + 'shop.example.com';
    const stored: Record<string, string> = { bad: 'http://x/bad.jpg' };
    for (let i = 0; i < 400; i++) stored[`old${i}`] = `https://x/old${i}.jpg`;
    hub.storage.setItem(key, JSON.stringify(stored));
    const f = makePictureFinder('shop.example.com');
    expect(f.peek('old7')).toBe('https://x/old7.jpg');
    expect(f.peek('bad')).toBeUndefined();
    const a = f.find('new');
    await flush();
    calls[0].answer.resolve(product('https://x/new.jpg'));
    await a;
    const saved = Object.keys(JSON.parse(hub.storage.getItem(key)!));
    expect(saved).toHaveLength(400);
    expect(saved[0]).toBe('old1');
    expect(saved[399]).toBe('new');
  });
});
