import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  ASSISTANT_KEY_PREFIX, FIXES_KEPT, findingText, openAssistant, shortPath, type Assistant,
} from '../../../web/data/assistant';
import { setStoreTimeZone } from '../../../web/data/clock';
import { StorageHub, installSeams } from '../../../web/data/seams';
import type { ActivityEvent } from '../../../web/data/types';
import { visitorStory } from '../../../web/data/visitor-story';
import { FakeScheduler } from '../support/fake-scheduler';
import { event, visitor } from '../scene/support';

const DAY = 86_400_000;
let hub: StorageHub;
let now = Date.UTC(2025, 2, 3, 10);
let schedule: FakeScheduler;
let restore: () => void;
let open: Assistant[] = [];

beforeEach(() => {
  hub = new StorageHub();
  now = Date.UTC(2025, 2, 3, 10);
  schedule = new FakeScheduler();
  setStoreTimeZone('UTC');
  restore = installSeams({
    storage: hub.storage,
    onStorage: hub.onStorage,
    clock: { now: () => now, perf: () => now },
    schedule,
    onPageHide: () => () => {},
  });
});
afterEach(() => {
  for (const a of open) a.dispose();
  open = [];
  setStoreTimeZone(null);
  restore();
});

function assistant(jobAfter = 5) {
  const calls = { n: 0 };
  const a = openAssistant('shop', () => jobAfter);
  a.subscribe(() => void (calls.n += 1));
  open.push(a);
  return { a, calls };
}
const stored = () => JSON.parse(hub.storage.getItem(`${ASSISTANT_KEY_PREFIX}shop`) as string);
const search = (q: string, v = visitor()) => event(v, 'no_results', { t: now, query: q });

describe('assistant findings', () => {
  it('makes a finding at the fifth different shopper and calls back at the fifth and sixth', () => {
    const { a, calls } = assistant(5);
    const seen: [number, number][] = [];
    for (const q of [' Linen ', 'linen', 'LINEN', 'linen ', 'Linen', 'linen']) {
      a.note(search(q));
      seen.push([a.findings().length, calls.n]);
    }
    expect(seen).toEqual([[0, 0], [0, 0], [0, 0], [0, 0], [1, 1], [1, 2]]);
    expect(a.findings()[0]).toMatchObject({ id: 'no_results:linen', count: 6, title: '6 shoppers searched “linen” and found nothing', icon: 'no_results' });
  });

  it('in the demo starts the day empty and writes nothing, so its counts are this shop’s own', () => {
    hub.storage.setItem(`${ASSISTANT_KEY_PREFIX}shop`, JSON.stringify({ days: { '2025-03-03': { visitors: 140, carts: 70, orders: 19, revenue: 900, seen: {} } } }));
    const a = openAssistant('shop', () => 5, false);
    open.push(a);
    const v = visitor();
    a.note(event(v, 'enter', { t: now }));
    a.note(event(v, 'order', { t: now, amount: 12 }));
    schedule.advance(5000);
    expect(a.today()).toMatchObject({ visitors: 1, orders: 1, revenue: 12 });
    expect(stored().days['2025-03-03'].orders).toBe(19);
  });

  it('counts the same visitor once', () => {
    const { a } = assistant(2);
    const v = visitor();
    a.note(search('linen', v));
    a.note(search('linen', v));
    expect(a.findings()).toEqual([]);
    expect(hub.storage.getItem(`${ASSISTANT_KEY_PREFIX}shop`)).toBeNull(); // written at the next flush
    schedule.advance(5000);
    expect(stored().days['2025-03-03'].seen['no_results:linen'].who).toEqual([v.id]);
  });

  it('takes a service finding of 12 visitors as a finding at once', () => {
    const { a, calls } = assistant(5);
    a.note(event(visitor(), 'sold_out', { t: now, product: 'Oat Bowl' }));
    a.fromOrvane([{ kind: 'sold_out', key: 'oat-bowl', visitors: 12, title: 'Oat Bowl' }], null, { visitors: 40, carts: 3, orders: 2, revenue: 90 });
    expect(a.findings().map((f) => [f.id, f.count])).toEqual([['sold_out:Oat Bowl', 12]]);
    expect(calls.n).toBe(1);
    expect(a.today()).toMatchObject({ visitors: 40, orders: 2, revenue: 90, watched: true });
  });

  it('merges yesterday only when it is before today, as a day of the service alone', () => {
    const { a } = assistant();
    const counts = { visitors: 5, carts: 1, orders: 1, revenue: 20 };
    a.fromOrvane([], { ...counts, day: '2025-03-03' }, null);
    expect(Object.keys(stored().days)).toEqual(['2025-03-03']);
    expect(a.today().visitors).toBe(0);
    a.fromOrvane([], { ...counts, day: '2025-03-02' }, null);
    expect(stored().days['2025-03-02']).toMatchObject({ visitors: 5, orvaneOnly: true });
    expect(a.takeReport()).toMatchObject({ day: '2025-03-02', visitors: 5, watched: false });
  });

  it('gives each past day once, and a day without visitors or orders as nothing', () => {
    const { a } = assistant();
    a.note(event(visitor(), 'enter', { t: now - 2 * DAY }));
    a.note(event(visitor(), 'add_to_cart', { t: now - DAY }));
    a.note(event(visitor(), 'enter', { t: now }));
    expect(a.takeReport()).toBeNull(); // yesterday: a cart only
    expect(a.takeReport()).toBeNull();
    expect(stored().reported).toBe('2025-03-02');
    now += DAY;
    expect(a.takeReport()).toMatchObject({ day: '2025-03-03', visitors: 1, orders: 0 });
    expect(a.takeReport()).toBeNull();
  });

  it('counts a broken link without a path under an empty subject, worded "something"', () => {
    const { a } = assistant(2);
    a.note(event(visitor(), 'not_found', { t: now }));
    a.note(event(visitor(), 'not_found', { t: now }));
    expect(a.findings()[0]).toMatchObject({ id: 'not_found:', subject: '', title: '2 shoppers landed on a broken link: /something' });
    expect(a.findings()[0].text).toMatch(/^The page something no longer exists/);
  });

  it('follows a fix up seven days later, once, counting only the days after it', () => {
    const { a } = assistant(2);
    a.note(search('linen'));
    a.note(search('linen'));
    a.fixed('no_results:linen');
    expect(a.jobs().map((j) => [j.finding.id, j.done])).toEqual([['no_results:linen', true]]);
    a.note(search('linen')); // same day: not counted in `since`
    expect(stored().fixes[0]).toMatchObject({ id: 'no_results:linen', at: now, before: 2 });
    const at = now;
    now = at + 2 * DAY;
    a.note(search('linen'));
    a.note(search('linen'));
    expect(a.takeFollowUp(at + 7 * DAY - 1)).toBeNull();
    const follow = a.takeFollowUp(at + 7 * DAY);
    expect(follow).toMatchObject({ before: 2, since: 2, fixedOn: '2025-03-03' });
    expect(follow?.finding.title).toBe('2 shoppers searched “linen” and found nothing');
    expect(a.takeFollowUp(at + 8 * DAY)).toBeNull();
  });

  it(`keeps the last ${FIXES_KEPT} fixes`, () => {
    const { a } = assistant(2);
    for (let i = 0; i <= FIXES_KEPT; i++) {
      a.note(search(`thing ${i}`));
      a.fixed(`no_results:thing ${i}`);
    }
    const ids = stored().fixes.map((f: { id: string }) => f.id);
    expect(ids).toHaveLength(FIXES_KEPT);
    expect(ids[0]).toBe('no_results:thing 1');
  });

  it('puts off, clears and undoes jobs for the day', () => {
    const { a, calls } = assistant(2);
    for (const q of ['a', 'a', 'b', 'b', 'b']) a.note(search(q));
    expect(a.jobs().map((j) => j.finding.id)).toEqual(['no_results:b', 'no_results:a']);
    a.dismiss('no_results:b');
    a.fixed('no_results:a');
    expect(a.jobs().map((j) => [j.finding.id, j.done])).toEqual([['no_results:a', true]]);
    a.clearDone();
    expect(a.jobs()).toEqual([]);
    a.unfix('no_results:a');
    expect(stored().fixes).toEqual([]);
    expect(calls.n).toBeGreaterThanOrEqual(4);
  });

  it('starts afresh from unreadable storage and ignores write failures', () => {
    hub.storage.setItem(`${ASSISTANT_KEY_PREFIX}shop`, '{"days": 3}');
    const { a } = assistant(2);
    expect(a.today().visitors).toBe(0);
    hub.storage.setItem = () => {
      throw new Error('full');
    };
    a.note(event(visitor(), 'enter', { t: now }));
    expect(() => schedule.advance(5000)).not.toThrow();
    expect(a.today().visitors).toBe(1);
  });

  it('keeps the 14 newest days', () => {
    const { a } = assistant();
    for (let i = 0; i < 16; i++) a.note(event(visitor(), 'enter', { t: now - i * DAY }));
    schedule.advance(5000);
    const days = Object.keys(stored().days).sort();
    expect(days).toHaveLength(14);
    expect(days[0]).toBe('2025-02-18');
  });
});

describe('finding words', () => {
  it.each([
    ['/collections/sale/products/linen-trousers', '…/products/linen-trousers'],
    ['/pages/about?x=1#top', '/pages/about'],
    ['', '/'],
  ])('shortPath(%s)', (path, short) => expect(shortPath(path)).toBe(short));

  it.each([
    ['rage_click', 'a page', 1, '1 shopper clicked something that did not respond', 'See it in Orvane'],
    ['sold_out', 'Oat Bowl', 3, '3 shoppers wanted “Oat Bowl”, and it is sold out', 'Turn on Back in stock'],
    ['no_results', '', 2, '2 shoppers searched “something” and found nothing', 'Add a synonym in Orvane'],
  ])('%s', (kind, subject, count, title, fix) => {
    expect(findingText(`${kind}:${subject}`, kind, subject, count)).toMatchObject({ title, fix });
  });
});

describe('visitor story', () => {
  const v = visitor();
  const h = (...acts: (string | [string, Partial<ActivityEvent>])[]) =>
    acts.map((x) => (typeof x === 'string' ? event(v, x) : event(v, x[0], x[1])));
  it.each([
    [h('enter', 'add_to_cart', 'order'), true, 'Why they left', 'They bought, and left with their order.'],
    [h('enter', 'add_to_cart', 'add_to_cart'), true, 'Why they left', 'They left with 2 products still in the cart.'],
    [h('enter', 'add_to_cart'), false, 'What stands out', 'They have a product in the cart and have not checked out.'],
    [h('enter', ['sold_out', { product: 'Oat Bowl' }]), false, 'What stands out', 'They want “Oat Bowl”, and it is sold out.'],
    [h('enter', 'sold_out', 'back_in_stock', 'no_results'), true, 'Why they left', 'They searched for something and found nothing.'],
    [h('enter', ['not_found', { path: '/old' }]), true, 'Why they left', 'They landed on a broken link (/old).'],
    [h('enter', 'add_to_cart', 'remove_from_cart'), true, 'Why they left', 'They put something in the cart, then took it out again.'],
    [h('enter', 'leave'), true, 'Why they left', 'They looked at the first page and left.'],
    [h('enter', 'page_view', 'page_view', 'leave'), true, 'Why they left', 'They browsed without opening a product.'],
    [h('enter', 'product_view', 'leave'), true, 'Why they left', 'They looked at one product and left without adding any to the cart.'],
  ])('%#', (history, left, label, text) => {
    expect(visitorStory(history, left)).toEqual({ label, text });
  });

  it('tells nothing of an empty visit, or of a browsing one still in the shop', () => {
    expect(visitorStory([], true)).toBeNull();
    expect(visitorStory(h('enter', 'product_view'), false)).toBeNull();
  });
});
