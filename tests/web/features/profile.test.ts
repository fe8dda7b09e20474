// @vitest-environment happy-dom
// The visitor profile on the page skeleton, the asking for a signed-in
// customer's facts, and the cards and layout of the main window.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStoreTimeZone } from '../../../web/data/clock';
import { settingsStore } from '../../../web/data/settings';
import type { ActivityEvent, ProfileAnswer, Visitor } from '../../../web/data/types';
import { ACTIVITIES, DEFAULT_STATIONS } from '../../../web/data/vocabulary';
import { cleanProfileName, visitorFacts } from '../../../web/features/profile/facts';
import { openProfile, type ProfileControl, type ProfileShopper } from '../../../web/features/profile/panel';
import { cardPlace, hoverTagMarkup, stationCardMarkup } from '../../../web/features/selection-tips/cards';
import { layoutOf } from '../../../web/features/selection-tips/layout';
import { event, visitor } from '../scene/support';
import { onSkeleton } from './support/skeleton';

const NOW = Date.UTC(2025, 2, 4, 16, 30);
let undo: () => void = () => {};
let profile: ProfileControl;
let closed = 0;

const $ = (sel: string) => document.querySelector(sel) as HTMLElement;
const text = (sel: string) => $(sel)?.textContent ?? null;
const all = (sel: string) => Array.from(document.querySelectorAll<HTMLElement>(sel));

beforeEach(() => {
  undo = onSkeleton();
  setStoreTimeZone('UTC');
  closed = 0;
  profile = openProfile($('#profile'), { close: () => (closed += 1), staffFor: () => 2 }, { now: () => NOW, hideDetails: () => settingsStore.get().hideDetails });
});

afterEach(() => {
  profile.dispose();
  setStoreTimeZone(null);
  undo();
});

function shopper(v: Visitor, acts: (string | [string, Partial<ActivityEvent>])[] = [], leaving = false): ProfileShopper & { history: ActivityEvent[] } {
  const history = acts.map((a, i) => (typeof a === 'string' ? event(v, a, { t: NOW - 60_000 + i * 1000 }) : event(v, a[0], { t: NOW - 60_000 + i * 1000, ...a[1] })));
  return { visitor: v, history, leaving };
}

describe('the visitor profile', () => {
  it('shows a signed-in visitor without figures, then the facts the service brings', () => {
    const v = visitor({ signedIn: true });
    const s = shopper(v, ['enter']);
    profile.show(s);
    expect([profile.open, $('#profile').classList.contains('open'), $('#profile').hasAttribute('inert')]).toEqual([true, true, false]);
    expect(all('.chips .chip').map((c) => c.textContent)).toEqual(['Signed in', 'New visitor', 'Desktop']);
    expect(text('.pf-name')).toBe('Customer');
    expect($('.pf-stats')).toBeNull();
    Object.assign(v, { name: 'Ada Lovelace', orders: 3, lifetimeSpend: 120, factsKnown: true });
    profile.refresh(s);
    expect(all('.pf-stat').map((e) => [e.querySelector('span')!.textContent, e.querySelector('b')!.textContent])).toEqual([['Lifetime spend', '$120'], ['Orders', '3']]);
    expect(all('.chips .chip').map((c) => c.textContent)).toEqual(['New visitor', 'Desktop']);
    expect(text('.pf-name')).toBe('Ada Lovelace');
  });

  it.each([
    ['a visitor with no name who is not signed in', {}, 'No orders yet. This could be their first.'],
    ['a signed-in one', { signedIn: true }, 'Known customer, no orders yet.'],
  ])('notes no orders for %s', (_n, extra, note) => {
    profile.show(shopper(visitor({ factsKnown: true, orders: 0, ...extra }), ['enter']));
    expect(text('.pf-note span')).toBe(note);
  });

  it('counts in its head the orders its timeline shows when the service knows none, also once one comes in', () => {
    const v = visitor({ factsKnown: true, orders: 0 });
    const s = shopper(v, ['enter']);
    profile.show(s);
    expect(text('.pf-note span')).toBe('No orders yet. This could be their first.');
    s.history.push(event(v, 'order', { t: NOW, amount: 70.98 }));
    profile.update(s);
    expect($('.pf-note')).toBeNull();
    expect(all('.pf-stat b').map((b) => b.textContent)).toEqual(['$71', '1']);
  });

  it.each([
    ['yesterday', Date.UTC(2025, 2, 3, 14, 5), 'Visit began Mar 3, 14:05'],
    ['today', Date.UTC(2025, 2, 4, 14, 5), 'Visit began 14:05'],
  ])('words a visit that began %s', (_n, start, line) => {
    profile.show(shopper(visitor({ sessionStart: start }), ['enter']));
    expect(text('.pf-sub')).toBe(line);
    expect($('.pf-sub').getAttribute('data-tip')).toBe("Times are the store's (UTC)");
    expect(text('.pf-vid')).toMatch(/^Visitor [0-9a-z]{8}$/);
  });

  it('hides the name, city and e-mail while details are hidden', () => {
    settingsStore.set({ hideDetails: true });
    profile.show(shopper(visitor({ name: 'Ada', email: 'ada@x.io', location: { city: 'Leeds', country: 'UK' } }), ['enter']));
    expect(text('.pf-name')).toBe('Customer');
    const facts = all('.pf-facts dt').map((dt) => [dt.textContent, dt.nextElementSibling!.textContent]);
    expect(facts).toEqual([['Device', 'Desktop'], ['Browser', 'Unknown'], ['Location', 'UK'], ['Referrer', 'None'], ['UTM parameters', 'None']]);
  });

  it('adds only new entries at the top, marked new, and rebuilds after a shorter history', () => {
    const v = visitor();
    const s = shopper(v, ['enter', ['product_view', { product: 'Mug', price: 12 }]]);
    profile.show(s);
    const first = $('#pf-timeline li');
    expect(all('#pf-timeline li').map((li) => li.classList.contains('new'))).toEqual([false, false]);
    s.history.push(event(v, 'add_to_cart', { product: 'Mug', t: NOW }));
    profile.show(s);
    expect(all('#pf-timeline li').map((li) => li.classList.contains('new'))).toEqual([true, false, false]);
    expect(all('#pf-timeline li')[1]).toBe(first);
    expect(text('#pf-n-timeline')).toBe('3');
    profile.update(shopper(v, ['enter']));
    expect(all('#pf-timeline li')).toHaveLength(1);
    expect($('#pf-empty').hidden).toBe(true);
  });

  it('keeps the Products tab for the next shopper, its count following', () => {
    profile.show(shopper(visitor(), ['enter', ['product_view', { product: 'Mug' }]]));
    $('[data-tab="products"]').click();
    profile.show(shopper(visitor(), ['enter', ['product_view', { product: 'A' }], ['product_view', { product: 'B' }]]));
    expect(all('[data-tab]').map((b) => b.getAttribute('aria-pressed'))).toEqual(['false', 'true', 'false']);
    expect(all('[data-pane]').map((p) => p.hidden)).toEqual([true, false, true]);
    expect([text('#pf-products-title'), text('#pf-n-products')]).toEqual(['Viewed products (2)', '2']);
  });

  it.each<[string, (string | [string, Partial<ActivityEvent>])[], string[]]>([
    ['added then bought', [['product_view', { product: 'Mug' }], ['add_to_cart', { product: 'Mug' }], 'order'], ['Bought']],
    ['added then removed', [['product_view', { product: 'Mug' }], ['add_to_cart', { product: 'Mug' }], ['remove_from_cart', { product: 'Mug' }]], ['']],
    ['added without opening it', [['add_to_cart', { product: 'Mug' }]], []],
  ])('tags a product %s', (_n, acts, tags) => {
    profile.show(shopper(visitor(), ['enter', ...acts]));
    expect(all('#pf-products li').map((li) => li.querySelector('.tag')?.textContent ?? '')).toEqual(tags);
  });

  it('tells the visit in the insight with the nearest assistant, and closes through its hook', () => {
    profile.show(shopper(visitor(), ['enter', 'add_to_cart', 'add_to_cart'], true));
    expect([$('#pf-insight').hidden, text('#pf-insight small'), $('#pf-insight img').getAttribute('src')]).toEqual([false, 'Why they left', expect.stringMatching(/face-staff-2\.png$/)]);
    expect(text('#pf-insight span')).toBe('Why they leftThey left with 2 products still in the cart.');
    $('#pf-close').click();
    expect(closed).toBe(1);
    profile.show(null);
    expect([profile.open, $('#profile').hasAttribute('inert')]).toEqual([false, true]);
  });
});

describe('the facts of a signed-in customer', () => {
  const flush = () => new Promise((r) => setTimeout(r, 0));
  it.each<[string, Partial<Visitor>, ProfileAnswer, number]>([
    ['a guest', {}, { ok: false, why: 'unavailable' }, 0],
    ['a signed-in customer the service fails on', { signedIn: true }, { ok: false, why: 'unavailable' }, 1],
    ['a signed-in customer', { signedIn: true }, { ok: true, name: 'Ada', email: 'a@b.c', orders: 3, spent: 120 }, 1],
  ])('%s, asked twice', async (_n, extra, answer, calls) => {
    const asked: string[] = [];
    const arrived: Visitor[] = [];
    const facts = visitorFacts({ ask: async (id) => (asked.push(id), answer), arrived: (v) => arrived.push(v) });
    const v = visitor(extra);
    facts.fetch(v);
    await flush();
    facts.fetch(v);
    await flush();
    expect(asked).toHaveLength(calls);
    expect(arrived).toHaveLength(answer.ok ? 1 : 0);
    if (answer.ok) expect(v).toMatchObject({ name: 'Ada', email: 'a@b.c', orders: 3, lifetimeSpend: 120, factsKnown: true });
  });

  it.each([
    ['a@b.c', 'x@y.z', null],
    [' Ada@Shop.io ', 'ada@shop.io', null],
    ['Shop Owner', ' shop owner ', null],
    ['  ', 'a@b.c', null],
    ['  Ada Lovelace ', 'ada@b.c', 'Ada Lovelace'],
  ])('cleanProfileName(%j, %j)', (name, email, clean) => expect(cleanProfileName(name, email)).toBe(clean));
});

describe('layout and cards', () => {
  const base = { busy: false, storesOpen: false, storesReach: 0, onStreet: false, feedOpen: true, windowWidth: 1400 };
  it.each([
    ['profile open at 1000 px', { busy: true, windowWidth: 1000 }, { collapsed: true, shift: -108, streetLeft: 0 }],
    ['profile open at 1200 px', { busy: true, windowWidth: 1200 }, { collapsed: false, shift: -12, streetLeft: 0 }],
    ['stores drawer open', { storesOpen: true, storesReach: 352 }, { collapsed: false, shift: 108, streetLeft: 0 }],
    ['feed closed by its setting', { feedOpen: false }, { collapsed: true, shift: 0, streetLeft: 0 }],
    ['on the street with the profile', { onStreet: true, busy: true }, { collapsed: false, shift: 0, streetLeft: 0 }],
    ['on the street with the stores drawer', { onStreet: true, storesOpen: true, storesReach: 352 }, { collapsed: false, shift: 0, streetLeft: 360 }],
  ])('%s', (_n, patch, layout) => expect(layoutOf({ ...base, ...patch })).toEqual(layout));

  it('shows the last 4 of 6 cart pictures and the count, all text escaped', () => {
    const items = Array.from({ length: 6 }, (_, i) => ({ title: `P${i}`, image: `https://cdn.example.com/p${i}.png` }));
    document.body.innerHTML = `<div id="t">${hoverTagMarkup(visitor({ name: '<b>Ada</b>' }), 'Looking <i>around</i>', items).source}</div>`;
    expect(all('#t .tag-cart img')).toHaveLength(4);
    expect(text('#t .tag-cart small')).toBe('6 in cart');
    expect(all('#t i')).toHaveLength(0);
    expect(text('#t > b')).toBe('<b>Ada</b>');
  });

  it('counts a station that saw nothing as "Nothing here yet", every row 0', () => {
    const station = Object.values(ACTIVITIES)[0].station;
    document.body.innerHTML = `<div id="c">${stationCardMarkup({ id: station, name: 'Till' }, ACTIVITIES, DEFAULT_STATIONS, new Map()).source}</div>`;
    expect(text('#c span')).toBe('Nothing here yet');
    expect(all('#c li').every((li) => li.classList.contains('none'))).toBe(true);
  });

  it('lists a station by its counts, highest first', () => {
    const names = Object.keys(ACTIVITIES).filter((n) => ACTIVITIES[n].station === ACTIVITIES.add_to_cart.station);
    const counts = new Map([[names[names.length - 1], 1200], [names[0], 3]]);
    document.body.innerHTML = `<div id="c">${stationCardMarkup({ id: ACTIVITIES.add_to_cart.station, name: 'Till' }, ACTIVITIES, DEFAULT_STATIONS, counts).source}</div>`;
    expect(text('#c span')).toBe('1,203 since you opened the app');
    expect(all('#c li b').slice(0, 2).map((b) => b.textContent)).toEqual(['1,200', '3']);
  });

  const win = { width: 1000, height: 700 };
  it.each([
    ['above the box', { x: 500, y: 400, box: { left: 400, right: 600, top: 300, bottom: 380 } }, { left: 400, top: 188 }],
    ['below a box near the top', { x: 500, y: 120, box: { left: 400, right: 600, top: 100, bottom: 150 } }, { left: 400, top: 162 }],
    ['above the point without a box', { x: 990, y: 400 }, { left: 788, top: 284 }],
    ['below the point near the top', { x: 5, y: 100 }, { left: 12, top: 120 }],
  ])('places a card %s', (_n, at, place) => expect(cardPlace({ w: 200, h: 100 }, at, win)).toEqual(place));
});
