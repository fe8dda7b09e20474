// @vitest-environment happy-dom
// The live feed on the page skeleton: how events are worded into rows, the
// visit's progress, the 50-row limit, the new-rows count while the reader is
// further down, and renaming after names are hidden.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { settingsStore } from '../../../web/data/settings';
import type { ActivityEvent, FeedFilter, Visitor } from '../../../web/data/types';
import { openFeed, type FeedControl } from '../../../web/features/feed/feed';
import { event, visitor } from '../scene/support';
import { onSkeleton } from './support/skeleton';

let undo: () => void = () => {};
let feed: FeedControl;
let picked: string[];
let clock = 1_000_000;

const $ = (sel: string) => document.querySelector(sel) as HTMLElement;
const rows = () => Array.from(document.querySelectorAll<HTMLElement>('#feed-list .row'));
const newest = () => rows()[0];
const line = (row: HTMLElement, n: 1 | 2) => row.querySelector(`.row-${n}`)!.textContent;

beforeEach(() => {
  undo = onSkeleton();
  picked = [];
  feed = openFeed($('#feed'), { pick: (id) => picked.push(id), toggle: () => {}, filter: () => {} }, { now: () => clock, reducedMotion: () => false });
  feed.setFilter('all');
});

afterEach(() => {
  feed.dispose();
  undo();
});

const ada = (extra: Partial<Visitor> = {}) => visitor({ name: 'Ada', ...extra });

describe('the wording of one event', () => {
  it.each<[string, Partial<ActivityEvent> & { activity: string }, string, string]>([
    ['a search with one result', { activity: 'search', query: ' q ', results: 1 }, 'Searched “q”', 'Ada · 1 result'],
    ['a search with 1200 results', { activity: 'search', query: 'q', results: 1200 }, 'Searched “q”', 'Ada · 1,200 results'],
    ['no results, whatever the count says', { activity: 'no_results', query: 'q', results: 5 }, 'Found nothing for “q”', 'Ada · 0 results'],
    ['a page that is not a number', { activity: 'next_page', page: 'abc' as never }, 'Went to another page', 'Ada · Page 2'],
    ['a percent that is not a number', { activity: 'scroll', percent: 'abc' as never }, 'Scrolled the page', 'Ada · 0%'],
    ['a page far on, grouped', { activity: 'next_page', page: 12_345 }, 'Went to another page', 'Ada · Page 12,345'],
    ['a page with a fraction, rounded', { activity: 'next_page', page: 2.6 }, 'Went to another page', 'Ada · Page 3'],
    ['a page below the first', { activity: 'next_page', page: -4 }, 'Went to another page', 'Ada · Page 1'],
    ['an absurd page, held to the most a store holds', { activity: 'next_page', page: 1e308 }, 'Went to another page', 'Ada · Page 1,000,000,000,000'],
    ['an endless page, as no number', { activity: 'next_page', page: Infinity }, 'Went to another page', 'Ada · Page 2'],
    ['a percent with a fraction, rounded', { activity: 'scroll', percent: 33.333333 }, 'Scrolled the page', 'Ada · 33%'],
    ['a percent past the end', { activity: 'scroll', percent: 250 }, 'Scrolled the page', 'Ada · 100%'],
    ['a negative percent', { activity: 'scroll', percent: -20 }, 'Scrolled the page', 'Ada · 0%'],
    ['a percent given as text', { activity: 'scroll', percent: ' 75.4 ' as never }, 'Scrolled the page', 'Ada · 75%'],
    ['an unknown activity', { activity: 'juggled', detail: 'three balls' }, 'Did something', 'Ada · three balls'],
    ['a product opened with its price', { activity: 'product_view', product: 'Mug', price: 12 }, 'Opened Mug', 'Ada · $12.00'],
  ])('%s', (_name, fields, title, second) => {
    feed.add({ ...event(ada(), fields.activity), ...fields } as ActivityEvent);
    expect([line(newest(), 1), line(newest(), 2)]).toEqual([title, second]);
    expect(newest().querySelector('.row-1')!.getAttribute('data-tip')).toBe(title);
    expect(newest().querySelector('.row-2')!.getAttribute('data-tip')).toBe(second);
  });

  it('the first event of a visitor from another site names the site, the second does not', () => {
    const v = ada({ referrer: 'https://www.ex.com/a?b=1' });
    feed.add(event(v, 'enter'));
    feed.add(event(v, 'product_view', { product: 'Mug' }));
    expect(rows().map((r) => line(r, 2))).toEqual(['Ada', 'Ada · Came from ex.com']);
    expect(rows()[1].getAttribute('data-second')).toBe('Came from ex.com');
  });

  it.each<[string, string[], string]>([
    ['adds two, removes one and leaves', ['add_to_cart', 'add_to_cart', 'remove_from_cart', 'leave'], 'Left with a cart'],
    ['orders and leaves', ['add_to_cart', 'order', 'leave'], 'After buying'],
    ['only browses', ['product_click', 'leave'], 'No cart, no purchase'],
  ])('a visitor who %s', (_name, steps, said) => {
    const v = ada();
    for (const s of steps) feed.add(event(v, s));
    expect(line(newest(), 2)).toBe(`Ada · ${said}`);
  });

  it('after leaving, a new visit of the same visitor starts afresh', () => {
    const v = ada({ referrer: 'http://shop.example/x' });
    for (const s of ['enter', 'order', 'leave', 'enter', 'leave']) feed.add(event(v, s));
    expect(rows().map((r) => line(r, 2))).toEqual([
      'Ada · No cart, no purchase', 'Ada · Came from shop.example', 'Ada · After buying', 'Ada', 'Ada · Came from shop.example',
    ]);
  });

  it('an order of 49.5 shows its amount at the row end and no detail on the second line', () => {
    feed.add(event(ada(), 'order', { amount: 49.5 }));
    expect(newest().querySelector('.row-end .row-amt')!.textContent).toBe('$49.50');
    expect(line(newest(), 2)).toBe('Ada');
    expect(newest().getAttribute('data-second')).toBe('');
    expect($('#feed-last').textContent).toBe('Ada Placed an order $49.50');
    expect(newest().classList.contains('k-order')).toBe(true);
  });

  it('escapes every outside text, in the rows and their attributes', () => {
    const nasty = '"><img src=x onerror=alert(1)>';
    feed.add(event(ada({ name: nasty, id: nasty, referrer: nasty }), 'juggled', { detail: nasty, t: 5 }));
    expect(document.querySelector('#feed img[src=x]')).toBeNull();
    expect(line(newest(), 2)).toBe(`${nasty} · ${nasty} · Came from "><img src=x onerror=alert(1)>`);
    expect(newest().getAttribute('data-v')).toBe(nasty);
    expect(newest().getAttribute('data-second')).toBe(`${nasty} · Came from "><img src=x onerror=alert(1)>`);
    newest().click();
    expect(picked).toEqual([nasty]);
  });
});

describe('picking a shopper', () => {
  it('a row pressed as another arrives is the one picked, though the release lands on the next row', () => {
    feed.add(event(ada({ id: 'ada' }), 'product', { t: 1 }));
    const pressed = newest();
    pressed.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    // a new row pushes the pressed one down: the browser clicks their common parent
    feed.add(event(visitor({ name: 'Bo', id: 'bo' }), 'product', { t: 2 }));
    $('#feed-list').click();
    expect(picked).toEqual(['ada']);
    // a click on the list's own space after that picks nobody
    $('#feed-list').click();
    expect(picked).toEqual(['ada']);
  });
});

describe('the list', () => {
  it('keeps the 50 newest rows', () => {
    for (let i = 1; i <= 51; i++) feed.add(event(ada(), 'product_click', { product: `P${i}` }));
    expect(rows()).toHaveLength(50);
    expect(line(newest(), 1)).toBe('Clicked P51');
    expect(line(rows()[49], 1)).toBe('Clicked P2');
    expect($('#feed').classList.contains('has-rows')).toBe(true);
  });

  it('while the reader is further down, rows count as new; a filtered-out row counts nothing; back at the top the count clears', () => {
    for (let i = 0; i < 10; i++) feed.add(event(ada(), 'add_to_cart'));
    const scroller = $('.feed-scroll');
    scroller.scrollTop = 120;
    feed.setFilter('cart');
    expect($('#feed-new').hidden).toBe(true);
    scroller.scrollTop = 120;
    feed.add(event(ada(), 'add_to_cart'));
    feed.add(event(ada(), 'add_to_cart'));
    feed.add(event(ada(), 'order', { amount: 3 }));
    expect([$('#feed-new').hidden, $('#feed-new').textContent]).toEqual([false, '2 new']);
    expect(newest().classList.contains('new')).toBe(false);
    scroller.scrollTop = 4;
    scroller.dispatchEvent(new Event('scroll'));
    expect($('#feed-new').hidden).toBe(true);
    feed.add(event(ada(), 'add_to_cart'));
    expect(newest().classList.contains('new')).toBe(true);
  });

  it.each<FeedFilter>(['all', 'order', 'cart', 'problem'])('the filter %s presses its own button only', (key) => {
    feed.setFilter(key);
    expect($('#feed').getAttribute('data-filter')).toBe(key);
    const pressed = Array.from(document.querySelectorAll('.feed-filters button'), (b) => [b.textContent, b.getAttribute('aria-pressed')]);
    const labels = { all: 'All', order: 'Orders', cart: 'Carts', problem: 'Problems' };
    expect(pressed).toEqual(Object.entries(labels).map(([k, l]) => [l, String(k === key)]));
  });

  it('relabel after hiding details renames the rows, their tooltips and the head line', () => {
    const v = ada({ id: 'abc123xyz', signedIn: true });
    feed.add(event(v, 'enter'));
    feed.add(event(v, 'order', { amount: 10 }));
    feed.add(event(v, 'search', { query: 'socks', results: 2 }));
    settingsStore.set({ hideDetails: true });
    feed.relabel();
    expect(rows().map((r) => line(r, 2))).toEqual(['Customer abc123 · 2 results', 'Customer abc123', 'Customer abc123']);
    expect(rows().map((r) => r.querySelector('.row-2')!.getAttribute('data-tip'))).toEqual(['Customer abc123 · 2 results', 'Customer abc123', 'Customer abc123']);
    expect($('#feed-last').textContent).toBe('Customer abc123 Searched “socks”');
  });

  it('ages tick from the clock, collapsing hides the body from use, selection marks the visitor', () => {
    const v = ada();
    feed.add(event(v, 'enter', { t: clock - 30_000 }));
    feed.add(event(ada(), 'enter', { t: clock }));
    expect(rows().map((r) => r.querySelector('time')!.textContent)).toEqual(['now', '30s']);
    clock += 60_000;
    feed.tick();
    expect(rows().map((r) => r.querySelector('time')!.textContent)).toEqual(['1m', '1m']);
    feed.setCollapsed(true);
    expect([$('#feed').classList.contains('collapsed'), $('#feed-toggle').getAttribute('aria-expanded'), $('#feed-body').hasAttribute('inert')]).toEqual([true, 'false', true]);
    feed.setSelected(v.id);
    feed.add(event(v, 'leave'));
    expect(rows().map((r) => r.classList.contains('sel'))).toEqual([true, false, true]);
  });
});
