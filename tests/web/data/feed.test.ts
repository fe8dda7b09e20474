import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ActivityFeed, PollError, activityOf, eventOf, fnv1a, lookFromId, orderNumberOf, productHandleOfPath,
  referrerHost, trafficSource, visitorFor, type FeedAccount,
} from '../../../web/data/feed';
import { ACTIVITIES } from '../../../web/data/vocabulary';
import type { JsonObject, ToolAnswer } from '../../../web/data/types';
import firstPage from './fixtures/feed-first-page.json';
import morePage from './fixtures/feed-more.json';
import orderBefore from './fixtures/feed-order-before.json';
import orderPurchase from './fixtures/feed-order-purchase.json';

const NOW = Date.UTC(2025, 2, 1, 10, 5);

class FakeAccount implements FeedAccount {
  args: JsonObject[] = [];
  answers: ToolAnswer[] = [];
  call(store: string | null, tool: string, args: JsonObject = {}): Promise<ToolAnswer> {
    expect(store).toBe('shop');
    expect(tool).toBe('get_visitor_activity');
    this.args.push(args);
    return Promise.resolve(this.answers.shift() ?? { ok: true, data: { events: [] }, meta: null });
  }
  page(data: unknown): this {
    this.answers.push({ ok: true, data: structuredClone(data) as JsonObject, meta: null });
    return this;
  }
  fail(why: ToolAnswer & { ok: false }): this {
    this.answers.push(why);
    return this;
  }
}

const FIRST = { since_minutes: 5, limit: 500 };
let acct: FakeAccount;
let feed: ActivityFeed;
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  acct = new FakeAccount();
  feed = new ActivityFeed(acct, 'shop');
});
afterEach(() => vi.useRealTimers());

const brief = (evs: { t: number; activity: string; visitor: { id: string } }[]) =>
  evs.map((e) => [new Date(e.t).toISOString().slice(11, 23), e.activity, e.visitor.id]);

describe('polling', () => {
  it('asks for the last 5 minutes first, then goes on from the cursor', async () => {
    acct.page(firstPage).page({ cursor: '', events: [] }).page({ events: [] });
    await feed.poll(NOW);
    await feed.poll(NOW);
    await feed.poll(NOW);
    expect(acct.args).toEqual([FIRST, { cursor: 'c-1', limit: 500 }, { cursor: 'c-1', limit: 500 }]);
  });

  it('follows more pages, three at most', async () => {
    acct.page(morePage).page(morePage).page(morePage).page(morePage);
    const out = await feed.poll(NOW);
    expect(acct.args).toEqual([FIRST, { cursor: 'c-2', limit: 500 }, { cursor: 'c-2', limit: 500 }]);
    expect(out.filter((e) => e.activity === 'search')).toHaveLength(1);
  });

  it('retries without a cursor the service refused', async () => {
    feed.cursor = 'old';
    acct.fail({ ok: false, why: 'failed', text: 'Invalid CURSOR given' }).page(firstPage);
    const out = await feed.poll(NOW);
    expect(acct.args).toEqual([{ cursor: 'old', limit: 500 }, FIRST]);
    expect(out.length).toBeGreaterThan(0);
    expect(feed.cursor).toBe('c-1');
  });

  it('answers nothing when the retry fails too', async () => {
    feed.cursor = 'old';
    acct.fail({ ok: false, why: 'failed', text: 'bad cursor' }).fail({ ok: false, why: 'busy', wait: 10, text: 'x' });
    await expect(feed.poll(NOW)).resolves.toEqual([]);
  });

  it.each([
    [{ ok: false, why: 'quota', text: 'Orvane has used all' }, 'quota', undefined],
    [{ ok: false, why: 'burst', wait: 12, text: 'slow' }, 'burst', 12],
    [{ ok: false, why: 'failed', text: 'no cursor held' }, 'failed', undefined],
  ] as const)('a first-page failure raises a PollError (%#)', async (answer, why, wait) => {
    acct.fail({ ...answer });
    const err = await feed.poll(NOW).catch((e: unknown) => e);
    expect(err).toBeInstanceOf(PollError);
    expect(err).toMatchObject({ why, wait, message: answer.text });
  });

  it('a later page failing ends the poll with what it has', async () => {
    acct.page(morePage).fail({ ok: false, why: 'offline', text: 'x' });
    const out = await feed.poll(NOW);
    expect(out.map((e) => e.activity)).toEqual(['enter', 'search']);
  });
});

describe('turning pages into events', () => {
  it('sorts, skips the unreadable and makes up the entry', async () => {
    acct.page(firstPage);
    const out = await feed.poll(NOW);
    expect(brief(out)).toEqual([
      ['09:59:59.999', 'enter', 'v-ada'],
      ['10:00:00.000', 'add_to_cart', 'v-ada'],
      ['10:00:05.000', 'collection', 'v-ada'],
      ['10:00:07.000', 'enter', 's-bo'],
    ]);
    const [enter, cart, coll] = out;
    expect(enter.visitor).toBe(cart.visitor);
    expect(cart).toMatchObject({ product: 'Linen shirt', handle: 'linen-shirt', image: 'https://cdn.example/s.jpg', price: 59, detail: 'Linen shirt' });
    expect(coll).toMatchObject({ collection: 'Linen', detail: 'Linen' });
    expect(cart.visitor).toMatchObject({
      id: 'v-ada', returning: true, device: 'mobile', source: 'search', browser: 'Safari',
      location: { city: 'Leeds', country: '' }, referrer: 'google.com',
      utm: { source: '', medium: '', campaign: 'spring' }, sessionStart: Date.UTC(2025, 2, 1, 9, 59, 58),
      signedIn: false, name: null, factsKnown: false, look: lookFromId('v-ada'),
    });
    expect(out[3].visitor).toMatchObject({ id: 's-bo', source: 'direct', device: 'desktop', referrer: null, utm: null });
    for (const e of out) expect(ACTIVITIES[e.activity]).toBeDefined();
  });

  it('gives each event id once', async () => {
    acct.page(firstPage).page(firstPage);
    expect((await feed.poll(NOW)).length).toBe(4);
    expect(await feed.poll(NOW)).toEqual([]);
  });

  const ev = (id: string, minute: number, type: string, more: JsonObject = {}) => ({
    id, at: new Date(Date.UTC(2025, 2, 1, 9, minute)).toISOString(), type, visitor_id: 'v1', ...more,
  });

  it.each<[string, string, boolean]>([
    ['from 1970', '1970-01-01T00:00:00Z', false],
    ['from 2100', '2100-01-01T00:00:00Z', false],
    ['from a day and a minute ago', new Date(NOW - 86_460_000).toISOString(), false],
    ['from 23 hours ago', new Date(NOW - 82_800_000).toISOString(), true],
    ['half an hour ahead of the clock', new Date(NOW + 1_800_000).toISOString(), true],
    ['two hours ahead of the clock', new Date(NOW + 7_200_000).toISOString(), false],
  ])('an event %s is today\'s: %s', async (_when, at, kept) => {
    acct.page({ events: [{ id: 'far', at, type: 'session_start', visitor_id: 'v1' }] });
    expect((await feed.poll(NOW)).length).toBe(kept ? 1 : 0);
  });

  it('a session_start within a visit gives nothing; after 30 minutes a new visit', async () => {
    acct.page({ events: [ev('a', 0, 'session_start'), ev('b', 10, 'session_start'), ev('c', 41, 'session_start')] });
    const out = await feed.poll(NOW);
    expect(brief(out).map((r) => r[1])).toEqual(['enter', 'enter']);
    expect(out[0].visitor).not.toBe(out[1].visitor);
    expect(out[1].visitor.look).toEqual(out[0].visitor.look);
  });


  // The shell hands a number it cannot hold (1e400, a 400-digit count) on as
  // null: that field is unknown, and an event whose id is gone is skipped.
  it('an unreadable number loses only its field, or its event when it was the id', async () => {
    acct.page({
      cursor: 'c-7',
      events: [
        ev('a', 0, 'session_start'),
        ev('b', 1, 'purchase', { order: { id: 'o-1', amount: null, products: [] }, amount: null }),
        { ...ev('x', 2, 'cart_add'), id: null },
        ev('c', 3, 'page_scrolled', { percent: null }),
        ev('d', 4, 'search', { query: 'mugs', results: null }),
      ],
    });
    const out = await feed.poll(NOW);
    expect(out.map((e) => e.activity)).toEqual(['enter', 'order', 'scroll', 'search']);
    expect(out[1].amount).toBeUndefined();
    expect(out[2].percent).toBeUndefined();
    expect(out[3]).toMatchObject({ query: 'mugs' });
    expect(out[3].results).toBeUndefined();
    expect(feed.cursor).toBe('c-7');
  });
  it('a visit that goes on keeps its visitor and tells of a sign-in', async () => {
    const signedIn = vi.fn();
    feed.onSignIn = signedIn;
    acct.page({ events: [ev('a', 0, 'session_start')], sessions: { v1: { customer: false } } });
    acct.page({ events: [ev('b', 5, 'cart_add')], sessions: { v1: { customer: true } } });
    const [enter] = await feed.poll(NOW);
    const [cart] = await feed.poll(NOW);
    expect(cart.visitor).toBe(enter.visitor);
    expect(cart.visitor.signedIn).toBe(true);
    expect(signedIn).toHaveBeenCalledWith(enter.visitor);
  });

  it('holds events of an order until the purchase within 180 s', async () => {
    acct.page(orderBefore).page(orderPurchase);
    expect(await feed.poll(NOW)).toEqual([]);
    vi.setSystemTime(NOW + 179_000);
    const out = await feed.poll(NOW);
    expect(brief(out)).toEqual([
      ['10:01:29.999', 'enter', 'v-buyer'],
      ['10:01:30.000', 'order', 'v-buyer'],
      ['10:02:00.000', 'product_view', 'v-buyer'],
    ]);
    expect(out[1]).toMatchObject({ amount: 118.5, product: 'Linen shirt', handle: 'linen-shirt' });
    expect(out[2]).toMatchObject({ handle: 'linen shirt', path: '/products/linen%20shirt?variant=2' });
    expect(out[2].visitor).toBe(out[1].visitor);
    expect(out[1].visitor).toMatchObject({ source: 'email', device: 'mobile' });
  });

  it('drops held order events after 180 s', async () => {
    acct.page(orderBefore).page({ events: [] }).page(orderPurchase);
    await feed.poll(NOW);
    vi.setSystemTime(NOW + 181_000);
    await feed.poll(NOW);
    const out = await feed.poll(NOW);
    expect(out.map((e) => e.activity)).toEqual(['enter', 'order']);
  });
});

describe('activityOf', () => {
  it.each<[JsonObject, string | undefined]>([
    [{ type: 'page_view', surface: 'search' }, undefined],
    [{ type: 'page_view', surface: 'plp' }, 'collection'],
    [{ type: 'page_view' }, undefined],
    [{ type: 'search', results: 0 }, 'no_results'],
    [{ type: 'search', zero_results: true, results: 4 }, 'no_results'],
    [{ type: 'search', surface: 'instant_search', results: 2 }, 'instant_search'],
    [{ type: 'search' }, 'search'],
    [{ type: 'click', product: { title: 'Mug' } }, 'product_click'],
    [{ type: 'click', product: { handle: '' } }, undefined],
    [{ type: 'variant_selected' }, 'option'],
    [{ type: 'variant_selected', props: { in_stock: false } }, 'sold_out'],
    [{ type: 'variant_selected', props: { in_stock: 'false' } }, 'option'],
    [{ type: 'widget_shown', widget: { type: 'countdown' } }, 'promotion'],
    [{ type: 'widget_accepted', widget: { type: 'bundle' } }, 'bundle'],
    [{ type: 'widget_shown', widget: { type: 'quiz' } }, undefined],
    [{ type: 'filter_clear' }, 'filter_remove'],
    [{ type: 'purchase' }, 'order'],
    [{ type: 'constructor' }, undefined],
  ])('%j', (e, want) => {
    expect(activityOf(e)).toBe(want);
  });
});

describe('eventOf', () => {
  const v = visitorFor('v', undefined);
  it.each<[string, JsonObject, JsonObject]>([
    ['filter key and value', { filter: { key: 'color', value: 'Sage' } }, { filter: 'color:Sage', detail: 'color:Sage' }],
    ['filter key only', { filter: { key: 'color' } }, { filter: 'color' }],
    ['filter text', { filter: 'size M' }, { filter: 'size M' }],
    ['sort object', { sort: { to: 'price-asc' } }, { sort: 'price-asc' }],
    ['results from zero_results', { zero_results: true, query: 'mugs' }, { results: 0, query: 'mugs', detail: 'mugs' }],
    ['collection handle', { collection: { handle: 'mugs' } }, { collection: 'mugs' }],
    ['amount only on orders', { amount: 10, percent: 50, page: 2 }, { percent: 50, page: 2 }],
    ['markup stays text', { query: '<img src=x onerror=alert(1)>' }, { query: '<img src=x onerror=alert(1)>' }],
  ])('%s', (_n, raw, want) => {
    const e = eventOf(raw, 1, v, 'filter');
    expect(e).toMatchObject(want);
    if (!('amount' in want)) expect(e.amount).toBeUndefined();
  });

  it('reads a bad path escape as it is', () => {
    expect(eventOf({ path: '/products/100%-linen' }, 1, v, 'product_view').handle).toBe('100%-linen');
    expect(eventOf({ path: '/products/a#b' }, 1, v, 'cart_page').handle).toBeUndefined();
    expect(productHandleOfPath('/collections/x/products/mug/')).toBe('mug');
  });

  it('takes the order amount before the event amount', () => {
    expect(eventOf({ order: { amount: 5 }, amount: 9 }, 1, v, 'order').amount).toBe(5);
    expect(eventOf({ order: {}, amount: 9 }, 1, v, 'order').amount).toBe(9);
    expect(eventOf({ order: { amount: '5.00' } }, 1, v, 'order').amount).toBeUndefined();
  });
});

describe('visitors', () => {
  it.each<[unknown, unknown, string]>([
    ['https://mail.google.com/mail/u/0', null, 'email'],
    ['https://www.bing.com', { medium: 'cpc' }, 'ad'],
    [null, { medium: 'Newsletter' }, 'email'],
    [null, { medium: 'social_ads' }, 'ad'],
    ['https://duckduckgo.com/', null, 'search'],
    ['https://m.youtube.com/watch', null, 'video'],
    ['https://pinterest.co.uk/pin/1', null, 'pinboard'],
    ['https://l.instagram.com/', null, 'social'],
    ['https://x.com/someone', null, 'social'],
    ['https://t.co/abc', null, 'social'],
    ['https://blog.example.org/post', null, 'referral'],
    // Social sites by their own hosts and subdomains; ordinary sites that merely contain a short name are referrals.
    ['https://www.facebook.com/', null, 'social'],
    ['https://m.facebook.com/story', null, 'social'],
    ['https://lm.facebook.com/l.php', null, 'social'],
    ['instagram.com', null, 'social'],
    ['https://mobile.twitter.com/a', null, 'social'],
    ['https://www.x.com/', null, 'social'],
    ['https://old.reddit.com/r/x', null, 'social'],
    ['https://www.linkedin.com/feed', null, 'social'],
    ['https://lnkd.in/abc', null, 'social'],
    ['https://www.snapchat.com/', null, 'social'],
    ['https://www.threads.net/@a', null, 'social'],
    ['https://www.microsoft.com/', null, 'referral'],
    ['https://www.target.com/p/1', null, 'referral'],
    ['https://www.netflix.com/', null, 'referral'],
    ['https://app.box.com/s/1', null, 'referral'],
    ['https://xbox.com/', null, 'referral'],
    ['https://notfacebook.com/', null, 'referral'],
    ['https://example.com/?next=x.com', null, 'referral'],
    // Mail clients by a whole host label, not "mail." anywhere.
    ['https://gmail.com/', null, 'email'],
    ['https://www.hotmail.com/', null, 'email'],
    ['https://outlook.live.com/mail/0/', null, 'referral'],
    ['https://webmail.example.org/', null, 'email'],
    ['https://blackmail.example.org/', null, 'referral'],
    ['https://example.com/share?to=mail.example', null, 'referral'],
    // Search, video and pinboard sites by a whole label of the host, never the path or query.
    ['https://www.google.co.uk/', null, 'search'],
    ['https://cn.bing.com/search?q=socks', null, 'search'],
    ['https://search.yahoo.com/', null, 'search'],
    ['https://bingo.com/', null, 'referral'],
    ['https://googleable.example/', null, 'referral'],
    ['https://example.com/?q=google', null, 'referral'],
    ['https://example.com/google/bing', null, 'referral'],
    ['example.com/results?from=yandex', null, 'referral'],
    ['https://youtu.be/abc', null, 'video'],
    ['https://www.tiktok.com/@a', null, 'video'],
    ['https://tiktokfans.example/', null, 'referral'],
    ['https://example.com/watch?v=youtube', null, 'referral'],
    ['https://pinterest.com/pin/1', null, 'pinboard'],
    ['https://example.com/?via=pinterest', null, 'referral'],
    // Android apps name themselves by package: their domain read backwards, or what the app is.
    ['android-app://com.facebook.katana/', null, 'social'],
    ['android-app://com.instagram.android', null, 'social'],
    ['android-app://com.reddit.frontpage/', null, 'social'],
    ['android-app://com.pinterest/', null, 'pinboard'],
    ['android-app://com.google.android.googlequicksearchbox/https/www.google.com', null, 'search'],
    ['android-app://com.google.android.youtube/', null, 'video'],
    ['android-app://com.zhiliaoapp.musically/', null, 'video'],
    ['android-app://com.google.android.gm/', null, 'email'],
    ['android-app://com.example.reader/', null, 'referral'],
    ['android-app://com.facebook.katana/', { medium: 'cpc' }, 'ad'],
    [null, null, 'direct'],
    ['', { source: 'x' }, 'direct'],
  ])('trafficSource(%j, %j) = %s', (r, utm, want) => {
    expect(trafficSource(r, utm)).toBe(want);
  });

  it.each<[unknown, string | null]>([
    ['https://www.Example.com/a/b', 'example.com'],
    ['www.example.com/path', 'example.com'],
    ['example.com/path?q', 'example.com'],
    ['', null],
    [undefined, null],
    ['https://', null],
  ])('referrerHost(%j) = %j', (r, want) => {
    expect(referrerHost(r)).toBe(want);
  });

  it.each<[unknown, string | undefined]>([
    ['gid://shopify/Order/1234', '1234'],
    [1234, '1234'],
    ['#A-77', '77'],
    ['abc', 'abc'],
    ['', undefined],
    [null, undefined],
  ])('orderNumberOf(%j) = %j', (id, want) => {
    expect(orderNumberOf(id)).toBe(want);
  });

  it('hashes with 32-bit FNV-1a over code units', () => {
    expect(fnv1a('')).toBe(2166136261);
    expect(fnv1a('a')).toBe(0xe40c292c);
    expect(fnv1a('foobar')).toBe(0xbf9cf968);
    expect(fnv1a('é')).toBe(Math.imul(2166136261 ^ 0xe9, 16777619) >>> 0);
  });

  it('gives the same look for the same id', () => {
    const look = lookFromId('visitor-42');
    expect(lookFromId('visitor-42')).toEqual(look);
    expect(look.hairStyle).toBeGreaterThanOrEqual(0);
    expect(look.hairStyle).toBeLessThan(6);
    const h = fnv1a('visitor-42');
    expect(look.hairStyle).toBe((h >>> 10) % 6);
    for (const c of [look.skin, look.hair, look.top, look.bottom]) expect(c).toMatch(/^#[0-9a-f]{6}$/);
  });
});

describe('bounded memory', () => {
  it('trims the seen ids and keeps handing out new events', async () => {
    const events = Array.from({ length: 20_001 }, (_, i) => ({
      id: `x${i}`, at: '2025-03-01T10:00:00Z', type: 'cart_add', visitor_id: 'v1',
    }));
    acct.page({ events });
    await feed.poll(NOW);
    // the oldest ids were forgotten, the last 10,000 are still known
    acct.page({ events: [events[20_000], events[0]] });
    const out = await feed.poll(NOW);
    expect(out.map((e) => e.activity)).toEqual(['add_to_cart']);
  });
});
