// @vitest-environment happy-dom
// The stores drawer and the street on the page skeleton: the drawer's cards
// and counts, its keys and redraws, the street's counts and peeks, switching,
// adding and disconnecting stores.
import { OpenPanels } from '../../../web/ui/open-panels';
import { installSelectionTips } from '../../../web/features/selection-tips';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DisposableStore } from '../../../web/base/lifecycle';
import { OrvaneAccount } from '../../../web/data/account';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams } from '../../../web/data/seams';
import { STREET_KEY, formatSeenAge, readStreetCounts } from '../../../web/data/street-counts';
import type { Account, StoreRecord } from '../../../web/data/types';
import type { StartUpContext } from '../../../web/features/contract';
import { makePageEvents, type PageEvents } from '../../../web/features/page-events';
import { makePageRequests, type PageRequestDesk } from '../../../web/features/page-requests';
import { installStores, type StoresPart } from '../../../web/features/stores';
import type { StreetStoreRecord } from '../../../web/features/stores/street-switch';
import { welcomeFeature } from '../../../web/features/welcome';
import { makeScenePhases } from '../../../web/scene/phases';
import { Steps } from '../../../web/scene/registry';
import { openNotice, type NoticeControl } from '../../../web/ui/notice';
import { harness, recordOf, store as storeOf, type Harness } from '../data/support/harness';
import { FakeScheduler } from '../support/fake-scheduler';
import { onSkeleton } from './support/skeleton';

const MIN = 60_000;
let undo: () => void;
let sched: FakeScheduler;
let page: PageEvents;
let requests: PageRequestDesk;
let notices: NoticeControl;
let part: StoresPart;
let extra: DisposableStore[] = [];
let reloads: number;
let shown: (readonly StreetStoreRecord[] | null)[];
let now: number;
let h: Harness | null;

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const drawer = () => byId('stores');
const $ = <T extends HTMLElement = HTMLElement>(sel: string) => drawer().querySelector<T>(sel)!;
const $$ = (sel: string) => Array.from(drawer().querySelectorAll<HTMLElement>(sel));
const click = (el: Element) => el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
const key = (el: Element, k: string) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
const press = (el: Element) => el.dispatchEvent(new Event('pointerdown', { bubbles: true }));
const flush = async () => {
  for (let i = 0; i < 8; i++) await Promise.resolve();
};
const noticeOpen = () => byId<HTMLDialogElement>('notice').open;
const noticeText = () => byId('notice').textContent ?? '';

function memoryWith(n: number): MemoryAccount {
  const a = new MemoryAccount(true);
  for (let i = 2; i <= n; i++) a.saved.stores.push(storeOf(`shop-${i}`, { name: `Shop ${i}` }));
  return a;
}

/** A scene that shows the street whenever it is given stores, as street mode does. */
function fakeScene(shoppers: number) {
  const phases = makeScenePhases() as ReturnType<typeof makeScenePhases> & { showStreet: Steps<[readonly StreetStoreRecord[] | null]> };
  const scene = { phases, people: new Map(Array.from({ length: shoppers }, (_, i) => [String(i), {}])), street: false };
  phases.showStreet = new Steps();
  phases.showStreet.add((stores) => {
    shown.push(stores);
    scene.street = stores !== null;
  });
  return scene;
}

let lastScene: ReturnType<typeof fakeScene> | null = null;

function start(account: Account, shoppers = 12, panels = new OpenPanels()): StoresPart {
  const scene = fakeScene(shoppers);
  lastScene = scene;
  const context = {
    window: 'main',
    page,
    requests,
    scene,
    settings: { get: () => ({ look: 'soft-clay' }), set: () => {} },
    account,
    store: account.active(),
    schedule: sched,
    watching: null,
    smallWindow: null,
    notices,
    stamps: null,
    panels,
    mainWindow: { assistant: null, stationCounts: new Map(), reload: () => (reloads += 1) },
  } as unknown as StartUpContext;
  part = installStores(context);
  const welcome = welcomeFeature.install({ ...context, account });
  extra.push(welcome as DisposableStore);
  part.wirePanels();
  welcome.welcome?.();
  return part;
}

function seenAgo(handle: string, visitors: number, ms: number): void {
  const counts = readStreetCounts();
  counts[handle] = { visitors, at: now - ms };
  localStorage.setItem(STREET_KEY, JSON.stringify(counts));
}

beforeEach(() => {
  undo = onSkeleton();
  h = null;
  sched = new FakeScheduler();
  now = 10 * 24 * 60 * MIN;
  reloads = 0;
  shown = [];
  const restore = installSeams({ schedule: sched, storage: localStorage, clock: { now: () => now, perf: () => sched.now }, reducedMotion: () => true });
  const before = undo;
  undo = () => {
    restore();
    before();
  };
  localStorage.clear();
  page = makePageEvents();
  requests = makePageRequests();
  HTMLElement.prototype.animate = () => ({}) as Animation;
  notices = openNotice(byId<HTMLDialogElement>('notice'));
});

afterEach(() => {
  part?.dispose();
  for (const d of extra) d.dispose();
  extra = [];
  h?.restore();
  undo();
});

describe('the drawer', () => {
  it.each([
    [7, '+2 more'],
    [5, null],
  ])('with %i stores the street picture badge reads %s', (n, badge) => {
    start(memoryWith(n)).setStoresOpen(true);
    expect(drawer().querySelector('.st-more')?.textContent ?? null).toBe(badge);
    expect($$('.st-card')).toHaveLength(n);
    expect($('.pf-n').textContent).toBe(String(n));
  });

  it.each([
    [1, 'Your shop from outside, with room for more'],
    [2, 'All your shops side by side'],
  ])('with %i stores the street line reads %s', (n, line) => {
    start(memoryWith(n)).setStoresOpen(true);
    expect($('.st-street small').textContent).toBe(line);
    expect($('.st-street b').textContent).toBe('See your street');
  });

  it('the open store is live with its shoppers, on the street it offers the way back', () => {
    const p = start(memoryWith(2), 12);
    p.setStoresOpen(true);
    const card = $('.st-card.here');
    expect(card.querySelector('.st-open')?.textContent).toBe('Open');
    expect(card.querySelector('.st-now.live .st-dot')).not.toBeNull();
    expect(card.querySelector('.st-now')?.textContent).toBe('12 visitors now');
    expect(card.querySelector('.st-pick')!.getAttribute('aria-label')).toMatch(/12 visitors now, live\. Your open shop$/);
    expect(document.activeElement).toBe(card.querySelector('.st-pick'));
    click($('[data-store-street]'));
    expect(p.drawer!.open()).toBe(false);
    expect(document.body.classList.contains('on-street')).toBe(true);
    expect(byId('street-bar').hidden).toBe(false);
    expect(byId('street-back').textContent).toBe('Back into Bramble and Button');
    p.setStoresOpen(true);
    expect($('.st-card.here .st-pick').getAttribute('aria-label')).toMatch(/12 visitors now, live\. Your open shop\. Step back inside$/);
    expect($('.st-street b').textContent).toBe('Back into Bramble and Button');
    expect($('.st-street small').textContent).toBe('You are out on your street');
  });

  it.each<[string, [number, number] | null, string, string, boolean]>([
    ['never checked', null, 'Not checked yet', 'not checked yet', true],
    ['seen with 0', [0, 5 * MIN], '0 visitors 5 min ago', '0 visitors, 5 min ago', true],
    ['seen with 1', [1, 5 * MIN], '1 visitor 5 min ago', '1 visitor, 5 min ago', false],
  ])('another store %s', (_, seen, text, label, none) => {
    if (seen) seenAgo('shop-2', seen[0], seen[1]);
    start(memoryWith(2)).setStoresOpen(true);
    const card = $$('.st-card')[1];
    const count = card.querySelector('.st-now')!;
    expect(count.textContent).toBe(text);
    expect(count.classList.contains('none')).toBe(none);
    expect(card.querySelector('.st-pick')!.getAttribute('aria-label')).toContain(`. General store, ${label}. Open this shop`);
  });

  it('a refresh keeps the focus on the third card’s disconnect button and the scroll; an idle one leaves the drawer alone', () => {
    const p = start(memoryWith(4));
    p.setStoresOpen(true);
    const x = $$('.st-x')[2];
    x.focus();
    $('.st-scroll').scrollTop = 40;
    const before = $('.st-scroll');
    p.drawer!.refresh();
    expect($('.st-scroll')).toBe(before);
    seenAgo('shop-3', 4, MIN * 3);
    page.onDidCountShoppers.fire('shop-3', 4);
    expect($('.st-scroll')).not.toBe(before);
    expect(document.activeElement).toBe($$('.st-x')[2]);
    expect($('.st-scroll').scrollTop).toBe(40);
  });

  it.each<[string, string, string]>([
    ['Down from the last card', 'ArrowDown', 'add'],
    ['Up from the street', 'ArrowUp', 'add'],
    ['Home', 'Home', 'street'],
    ['End', 'End', 'add'],
    ['Down from a card’s disconnect button', 'ArrowDown', 's:shop-3'],
  ])('%s', (name, k, want) => {
    const p = start(memoryWith(3));
    p.setStoresOpen(true);
    const from = name.includes('street') ? $('[data-key="street"]') : name.includes('disconnect') ? $('[data-key="x:shop-2"]') : $('[data-key="s:shop-3"]');
    from.focus();
    key(from, k);
    expect((document.activeElement as HTMLElement).dataset.key).toBe(want);
  });

  it.each([
    ['keys', true],
    ['pointer', false],
  ])('closed after the %s: the focus goes back to #store only after keys', (_, keys) => {
    const p = start(memoryWith(2));
    p.setStoresOpen(true);
    const card = $('.st-pick');
    if (keys) key(card, 'Tab');
    else press(card);
    if (keys) p.panel!.close();
    else click($('[data-stores-close]'));
    expect(drawer().classList.contains('open')).toBe(false);
    expect(drawer().hasAttribute('inert')).toBe(true);
    expect(document.activeElement === byId('store')).toBe(keys);
    expect(drawer().contains(document.activeElement)).toBe(false);
  });

  it('opened on a busy page, whose sheet shows late, it takes the focus once it can, and stops asking', () => {
    const p = start(memoryWith(2));
    const focus = HTMLElement.prototype.focus;
    let showsAfter = sched.now + 400;
    const spy = vi.spyOn(HTMLElement.prototype, 'focus').mockImplementation(function (this: HTMLElement, o?: FocusOptions) {
      // a hidden sheet's items cannot take the focus
      if (!drawer().contains(this) || sched.now >= showsAfter) focus.call(this, o);
    });
    try {
      p.setStoresOpen(true);
      expect(drawer().contains(document.activeElement)).toBe(false);
      sched.advance(420);
      expect(document.activeElement).toBe($('.st-card.here .st-pick'));
      const asked = spy.mock.calls.length;
      sched.advance(3000);
      expect(spy.mock.calls.length).toBe(asked);
      // a drawer that never shows gives up after a while, and closing stops it at once
      p.setStoresOpen(false);
      showsAfter = Infinity;
      p.setStoresOpen(true);
      sched.advance(3000);
      const gaveUp = spy.mock.calls.length;
      sched.advance(3000);
      expect(spy.mock.calls.length).toBe(gaveUp);
    } finally {
      spy.mockRestore();
    }
  });

  it('the store button toggles it, with aria-expanded and the body class; the floor menu and the jobs drawer give way', () => {
    const panels = new OpenPanels();
    const open = { jobs: true, floorMenu: true };
    panels.join('jobs', { isOpen: () => open.jobs, close: () => void (open.jobs = false) });
    panels.join('floorMenu', { isOpen: () => open.floorMenu, close: () => void (open.floorMenu = false) });
    start(memoryWith(2), 12, panels);
    expect(byId('store-name').textContent).toBe('Bramble and Button');
    click(byId('store'));
    expect(open).toEqual({ jobs: false, floorMenu: false });
    expect(panels.isOpen('stores')).toBe(true);
    expect(byId('store').getAttribute('aria-expanded')).toBe('true');
    expect(document.body.classList.contains('has-stores')).toBe(true);
    click(byId('store'));
    expect(byId('store').getAttribute('aria-expanded')).toBe('false');
    expect(document.body.classList.contains('has-stores')).toBe(false);
  });

  it('a store change that keeps the name keeps its text in place, so a press on it between checks still ends in a click', () => {
    const account = memoryWith(2);
    start(account);
    const name = byId('store-name');
    const text = name.firstChild;
    expect(text?.textContent).toBe('Bramble and Button');
    // every check's reads tell the page the store changed; WebKit drops the click of a press whose text node went
    page.onDidChangeStore.fire(account.active());
    page.onDidChangeStore.fire(account.active());
    expect(name.firstChild).toBe(text);
    expect(name.childNodes.length).toBe(1);
  });
});

describe('the street', () => {
  it('with the drawer open on the street the street is framed in the room beside it, and back when it closes', () => {
    const panels = new OpenPanels();
    start(memoryWith(2), 12, panels);
    const rooms: number[] = [];
    lastScene!.phases.streetRoom.add((px) => void rooms.push(px));
    const layout = installSelectionTips({
      window: 'main', page, requests, scene: lastScene, settings: { get: () => ({ feedOpen: true }), set: () => {} }, panels,
      mainWindow: { assistant: null, stationCounts: new Map() },
    } as unknown as StartUpContext);
    try {
      // the drawer sits 12 px from the window's edge and is 336 px wide
      Object.defineProperty(drawer(), 'offsetLeft', { value: 12, configurable: true });
      Object.defineProperty(drawer(), 'offsetWidth', { value: 336, configurable: true });
      click(byId('store'));
      click($('[data-store-street]'));
      expect([lastScene!.street, part.drawer!.open()]).toEqual([true, false]);
      rooms.length = 0;
      click(byId('store'));
      expect(rooms.at(-1)).toBe(12 + 336 + 8);
      click(byId('store'));
      expect(rooms.at(-1)).toBe(0);
      // in the shop the drawer leaves the framing alone
      click(byId('store'));
      click($('[data-store-street]'));
      click(byId('store'));
      expect(rooms.at(-1)).toBe(0);
    } finally {
      layout.dispose();
    }
  });

  it.each([
    [9, false],
    [10, true],
  ])('a store peeked %i min ago is peeked on entering: %s', async (mins, peeked) => {
    const a = memoryWith(2);
    const peek = vi.spyOn(a, 'peek');
    seenAgo('shop-2', 3, mins * MIN);
    start(a);
    part.drawer!.setOpen(true);
    click($('[data-store-street]'));
    await flush();
    expect(peek.mock.calls.length > 0).toBe(peeked);
    const last = shown.at(-1)!;
    expect(last.map((s) => [s.id, s.note, s.active])).toEqual([
      ['bramble-and-button', 'live', true],
      ['shop-2', peeked ? 'just now' : '9 min ago', false],
    ]);
  });

  it('draws again every 30 s while shown, and stops when back inside', () => {
    start(memoryWith(2));
    part.drawer!.setOpen(true);
    click($('[data-store-street]'));
    const n = shown.length;
    sched.advance(30_000);
    expect(shown.length).toBe(n + 1);
    click(byId('street-back'));
    expect(shown.at(-1)).toBeNull();
    expect(document.body.classList.contains('on-street')).toBe(false);
    expect(byId('street-bar').hidden).toBe(true);
    sched.advance(60_000);
    expect(shown.at(-1)).toBeNull();
  });

  it.each([
    ['the active store', 'bramble-and-button', 0, false],
    ['another store', 'shop-2', 1, true],
  ])('on the street, picking %s', (_, handle, reloadsWanted, switched) => {
    const a = memoryWith(2);
    const sw = vi.spyOn(a, 'switchTo');
    start(a);
    part.drawer!.setOpen(true);
    click($('[data-store-street]'));
    part.setStoresOpen(true);
    click($(`[data-store="${handle}"]`));
    expect(part.drawer!.open()).toBe(false);
    expect(reloads).toBe(reloadsWanted);
    expect(sw.mock.calls.length > 0).toBe(switched);
    if (!switched) expect(shown.at(-1)).toBeNull();
    page.onDidPickStreetStore.fire(handle);
    expect(reloads).toBe(reloadsWanted * 2);
  });

  it.each([
    ['the drawer’s Connect a store', () => click($('[data-store-add]'))],
    ['the street’s add', () => page.onDidPickStreetStore.fire('add')],
  ])('%s closes the drawer and opens the welcome screen to add', (_, go) => {
    start(memoryWith(2));
    part.setStoresOpen(true);
    go();
    expect(part.drawer!.open()).toBe(false);
    expect(byId('welcome').hidden).toBe(false);
    expect(byId('welcome').querySelector('.wl-card')?.getAttribute('data-mode')).toBe('add');
  });

  it('keeps the shop’s count for its street', () => {
    start(memoryWith(2));
    page.onDidCountShoppers.fire('bramble-and-button', 7);
    expect(readStreetCounts()['bramble-and-button']).toEqual({ visitors: 7, at: now });
    localStorage.setItem(STREET_KEY, '{broken');
    expect(readStreetCounts()).toEqual({});
  });
});

describe('seen ages', () => {
  it.each([
    [90 * MIN, '2 h ago'],
    [20_000, 'just now'],
    [40_000, '1 min ago'],
    [59 * MIN, '59 min ago'],
    [36 * 60 * MIN, '2 d ago'],
  ])('%i ms ago reads %s', (ago, text) => {
    expect(formatSeenAge(now - ago, now)).toBe(text);
  });
});

describe('disconnecting', () => {
  async function desktop(handles: string[], handlers: Record<string, (a: Record<string, unknown>) => unknown> = {}): Promise<OrvaneAccount> {
    h = harness({ orvane_status: () => ({ connected: true }), ...handlers }, recordOf(handles));
    const restore = installSeams({ schedule: sched, clock: { now: () => now, perf: () => sched.now }, reducedMotion: () => true });
    const before = h.restore;
    h.restore = () => {
      restore();
      before();
    };
    const a = new OrvaneAccount(false);
    await a.ready;
    return a;
  }

  it('the first store, with two others, names both; Escape cancels', async () => {
    const a = await desktop(['first', 'second', 'third']);
    start(a);
    part.setStoresOpen(true);
    click($('[data-store-remove="first"]'));
    expect(noticeText()).toContain('Disconnect first?');
    expect(noticeText()).toContain('and second, third are disconnected too.');
    expect(noticeText()).toContain('Disconnect all');
    key(byId('notice'), 'Escape');
    sched.advance(200);
    await flush();
    expect(noticeOpen()).toBe(false);
    expect(a.stores()).toHaveLength(3);
    expect(reloads).toBe(0);
  });

  it('another store that the service cannot take off (offline) reloads and stays listed', async () => {
    const a = await desktop(['first', 'second'], { orvane_call: () => Promise.reject('offline: no network') });
    start(a);
    part.confirmDisconnect('second');
    expect(noticeText()).toContain('The app stops watching this store');
    const main = Array.from(byId('notice').querySelectorAll('button')).find((b) => b.textContent === 'Disconnect')!;
    click(main);
    await flush();
    await vi.waitFor(() => expect(reloads).toBe(1));
    expect(h!.bridge.calls.some((c) => c.args.tool === 'remove_store')).toBe(true);
    expect(a.stores().map((s: StoreRecord) => s.handle)).toEqual(['first', 'second']);
  });
});
