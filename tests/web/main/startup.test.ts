// @vitest-environment happy-dom
// The start-up on the page skeleton with a scene on fakes: counters, the
// store type forced at start, the settings reactions and the arrivals.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import { TYPES_KEY_PREFIX } from '../../../web/data/stamps';
import { countUsage, usageRecord } from '../../../web/data/usage';
import { maxPeopleOf } from '../../../web/scene/scene-operations';
import { showCounter } from '../../../web/ui/show-counter';
import { isBrowserKey } from '../../../web/main/page-guards';
import { event, visitor } from '../scene/support';
import { usePageStart } from './page-start';
import { toDisposable } from '../../../web/base/lifecycle';
import { type Feature, type StartStep, type StartUpContext } from '../../../web/features/contract';
import { makePageEvents } from '../../../web/features/page-events';
import { makePageRequests } from '../../../web/features/page-requests';
import { installFeatures } from '../../../web/main/feature-context';

const h = usePageStart();
const start = h.start;
let animations: Element[] = [];

beforeEach(() => {
  animations = [];
  HTMLElement.prototype.animate = function (this: HTMLElement) {
    animations.push(this);
    return {} as Animation;
  };
});

describe('the start-up steps', () => {
  /** A feature of the main window that notes the steps it takes part in. */
  const noting = (name: string, steps: readonly StartStep[], seen: string[]): Feature => ({
    name,
    windows: ['main'],
    install: () => Object.assign(toDisposable(() => {}), Object.fromEntries(steps.map((s) => [s, () => void seen.push(`${name} ${s}`)]))),
  });
  const installed = (seen: string[]) => installFeatures(
    [noting('a', ['wirePanels', 'welcome'], seen), noting('b', ['floatTips', 'wirePanels'], seen), noting('c', [], seen)],
    { window: 'main', page: makePageEvents(), requests: makePageRequests() } as unknown as StartUpContext,
  );

  it('run in every feature that takes part, in install order; a step left out is skipped', () => {
    const seen: string[] = [];
    const features = installed(seen);
    features.run('floatTips');
    features.run('wirePanels');
    features.run('welcome');
    expect(seen).toEqual(['b floatTips', 'a wirePanels', 'b wirePanels', 'a welcome']);
  });

  it.each<[string, StartStep[]]>([
    ['again', ['wirePanels', 'wirePanels']],
    ['out of their order', ['welcome', 'wirePanels']],
  ])('are refused when run %s', (_, order) => {
    const features = installed([]);
    features.run(order[0]);
    expect(() => features.run(order[1])).toThrow(/too late or again/);
  });
});

describe('counters', () => {
  it('the first set of a counter does not animate, later changes do unless reduced motion is preferred', () => {
    document.body.innerHTML = '<b id="s-orders">0</b>';
    const el = document.getElementById('s-orders')!;
    showCounter('s-orders', '3');
    expect(el.textContent).toBe('3');
    expect(animations).toHaveLength(0);
    showCounter('s-orders', '3');
    showCounter('s-orders', '4');
    expect(animations).toEqual([el]);
    const matchMedia = window.matchMedia;
    window.matchMedia = ((q: string) => ({ matches: q.includes('reduce'), media: q }) as MediaQueryList) as typeof window.matchMedia;
    showCounter('s-orders', '5');
    window.matchMedia = matchMedia;
    expect(animations).toHaveLength(1);
  });
});

describe('start-up', () => {
  it('marks the window, fills the counters and names the store', async () => {
    const c = await start();
    expect(document.body.classList.contains('main')).toBe(true);
    expect(document.getElementById('m-store')!.textContent).toBe('Bramble and Button');
    expect(c.scene.staff).toHaveLength(3);
    expect(c.scene.people.size).toBeGreaterThan(0);
    expect(document.getElementById('s-visitors')!.textContent).toBe(String(c.scene.people.size));
  });

  it('without a store the small window reads Pennyfold and never checks', async () => {
    h.query = 'mini=1';
    const account = new MemoryAccount(false);
    const c = await start(account);
    expect(document.body.classList.contains('mini')).toBe(true);
    expect(document.getElementById('m-store')!.textContent).toBe('Pennyfold');
    expect(c.watching.lastCheckAt).toBe(0);
  });

  it.each([
    ['the store’s own type', null, 'food'],
    ['the type chosen for the store', 'toys', 'toys'],
  ])('forces the store type setting at start to %s', async (_, chosen, want) => {
    const account = new MemoryAccount(true);
    account.saved.stores[0] = { ...account.saved.stores[0], type: 'food' };
    if (chosen) h.storage.setItem(TYPES_KEY_PREFIX + account.saved.stores[0].handle, JSON.stringify({ using: chosen }));
    const c = await start(account);
    expect(settingsStore.get().storeType).toBe(want);
    expect(c.scene.storeType).toBe(want);
  });

  it('counts carts, orders and revenue from arrivals and shows them', async () => {
    const c = await start();
    const v = visitor();
    c.scene.events.onActivity(event(v, 'add_to_cart'), c.scene.person(v));
    c.scene.events.onActivity(event(v, 'order', { amount: 42.5 }), c.scene.person(v));
    c.scene.events.onActivity(event(v, 'order'), c.scene.person(v));
    expect(c.sessionCounts).toEqual({ carts: 1, orders: 2, revenue: 42.5 });
    expect(document.getElementById('s-orders')!.textContent).toBe('2');
    expect(document.getElementById('m-revenue')!.textContent).toBe('$43');
    expect(c.stationCounts.get('order')).toBe(2);
  });

  it('sets the open rate from the speed slider and pauses from its button', async () => {
    const c = await start();
    const rate = document.getElementById('rate') as HTMLInputElement;
    rate.value = '7';
    rate.dispatchEvent(new Event('input'));
    expect(settingsStore.get().rateOpen).toBe(7);
    document.getElementById('pause')!.dispatchEvent(new Event('click'));
    expect(c.watching.pausedByUser).toBe(true);
  });

  it('swallows the browser’s own keys', () => {
    const k = (key: string, mods: Partial<KeyboardEvent> = {}) => isBrowserKey({ key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...mods });
    expect([k('F5'), k('F12'), k('r', { ctrlKey: true }), k('S', { metaKey: true }), k('i', { ctrlKey: true, shiftKey: true }), k('c', { metaKey: true, altKey: true })]).toEqual([true, true, true, true, true, true]);
    expect([k('r'), k('a', { ctrlKey: true }), k('r', { ctrlKey: true, shiftKey: true }), k('c', { ctrlKey: true })]).toEqual([false, false, false, false]);
  });
});

describe('settings reactions', () => {
  it('shows the sound and notification toggles', async () => {
    await start();
    settingsStore.set({ sound: false });
    const sound = document.getElementById('sound')!;
    expect(sound.getAttribute('aria-pressed')).toBe('false');
    expect(sound.getAttribute('data-tip')).toBe('Sound is off');
    settingsStore.set({ notify: false });
    const bell = document.getElementById('m-bell')!;
    expect([bell.getAttribute('aria-pressed'), bell.getAttribute('data-tip')]).toEqual(['false', 'Notifications are off']);
  });

  it('follows the shopper limit, store type and look', async () => {
    const c = await start();
    settingsStore.set({ maxShoppers: 7 });
    expect(maxPeopleOf(c.scene)).toBe(7);
    settingsStore.set({ storeType: 'pets' });
    expect(c.scene.storeType).toBe('pets');
    expect(c.storeTypes?.using()).toBe('pets');
    const partner = vi.fn();
    c.page.onDidBuildLook.listen(partner);
    settingsStore.set({ look: 'village' });
    await vi.advanceTimersByTimeAsync(1000);
    expect(c.scene.look).toBe('village');
    expect(partner).toHaveBeenCalledTimes(1);
  });

  it('passes the other reactions to their pieces: the start-up its own, each feature the settings it shows', async () => {
    const c = await start();
    const seen: string[] = [];
    const p = c.page;
    const $ = (id: string) => document.getElementById(id)!;
    /** Notes each ask of a request, which is then answered as ever. */
    const watch = <K extends 'setWorldState'>(name: K, say: (...args: Parameters<typeof c.requests[K]>) => string) => {
      const answer = c.requests[name] as (...args: Parameters<typeof c.requests[K]>) => void;
      vi.spyOn(c.requests, name).mockImplementation(((...args: Parameters<typeof c.requests[K]>) => {
        seen.push(say(...args));
        answer(...args);
      }) as never);
    };
    p.onDidChangeStoreHour.listen((hour) => seen.push(`daylight ${hour === null ? 'off' : 'on'}`));
    watch('setWorldState', (w) => `world ${JSON.stringify(w)}`);
    c.watching.subscribe(() => void seen.push('credits'));
    // a named shopper's feed row
    const ada = visitor({ name: 'Ada' });
    c.scene.events.onActivity(event(ada, 'enter', { t: Date.now() }), c.scene.person(ada));
    const shown = () => ({
      row: document.querySelector('#feed-list .row .row-2')?.textContent,
      hidden: c.scene.world.displays.record.state.hidden,
    });
    expect(shown()).toEqual({ row: 'Ada', hidden: false });
    settingsStore.set({ dayNight: false });
    settingsStore.set({ hideDetails: true });
    expect(shown()).toEqual({ row: expect.not.stringContaining('Ada'), hidden: true });
    settingsStore.set({ feedFilter: 'order' });
    expect($('feed').getAttribute('data-filter')).toBe('order');
    settingsStore.set({ feedOpen: false });
    expect($('feed').classList.contains('collapsed')).toBe(true);
    settingsStore.set({ lowCredits: 10 });
    expect(seen.filter((s) => !s.startsWith('world {"hour"'))).toEqual(['daylight off', 'credits']);
    settingsStore.set({ rateOpen: 9 });
    expect(settingsStore.get().rateOpen).toBe(5);
    expect(c.watching.liveAccepted.rateOpen).toBe(false);
  });

  it('clears the usage queue when sharing is turned off', async () => {
    await start();
    countUsage('error');
    expect(usageRecord().queue.map((c) => c.e)).toEqual(['first_open', 'open', 'error']);
    settingsStore.set({ shareUsage: false });
    expect(usageRecord().queue).toHaveLength(0);
  });
});

describe('the feed, the tips and the speed card joined to the start-up', () => {
  const $ = (id: string) => document.getElementById(id)!;

  it('builds the feed with the stored filter, draws the card and badge, turns arrivals into rows and follows the head', async () => {
    settingsStore.set({ feedFilter: 'cart' });
    const c = await start();
    expect([$('feed').getAttribute('data-filter'), $('feed').classList.contains('collapsed')]).toEqual(['cart', false]);
    const v = visitor({ name: 'Ada' });
    c.scene.events.onActivity(event(v, 'add_to_cart', { t: Date.now() }), c.scene.person(v));
    expect(document.querySelector('#feed-list .row.k-cart .row-2')!.textContent).toBe('Ada');
    $('feed-toggle').click();
    expect([settingsStore.get().feedOpen, $('feed').classList.contains('collapsed')]).toEqual([false, true]);
    expect(document.querySelector('.feed-filters [data-filter=order]')).not.toBeNull();
    (document.querySelector('.feed-filters [data-filter=order]') as HTMLElement).click();
    expect($('feed').getAttribute('data-filter')).toBe('order');
    expect([$('status-text').textContent, $('pause').getAttribute('aria-label'), $('c-left').textContent]).toEqual(['Live', 'Pause', String(c.watching.knownCredits)]);
    $('pause').click();
    expect([$('status-text').textContent, $('pause').getAttribute('aria-label')]).toEqual(['Paused', 'Resume']);
    expect(document.querySelectorAll('.tip-float')).toHaveLength(2);
  });

  it('in the small window builds no feed and writes the credits count only, the stored count until the main window reports', async () => {
    h.query = 'mini=1';
    const c = await start();
    c.watching.creditsChanged();
    expect([$('feed').children.length, $('m-credits').textContent, document.querySelectorAll('.tip-float').length]).toEqual([0, '700', 0]);
  });
});

describe('one life per load: when the page reloads', () => {
  const $ = (sel: string) => document.querySelector<HTMLElement>(sel)!;
  const key = (k: string) => document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));

  /** The demo store open with a second store listed, and the reloads counted. */
  async function twoStores() {
    const account = new MemoryAccount(true);
    account.saved.stores.push({ ...account.saved.stores[0], handle: 'fern-and-moss', name: 'Fern and Moss', typeChosen: false, type: 'general' });
    const reload = vi.fn();
    const c = await start(account, { reload });
    return { account, reload, c };
  }

  /** "Connect a store" in the drawer, and the made-up sign-in approved: the added store is the account's now. */
  async function addOne(c: Awaited<ReturnType<typeof twoStores>>['c'], account: MemoryAccount) {
    $('#store').click();
    $('[data-store-add]').click();
    $('.wl-card [data-act="connect"]').click();
    await vi.advanceTimersByTimeAsync(4000);
    expect(account.state().step).toBe('connected');
    expect(account.active()!.handle).not.toBe(c.activeStore!.handle);
  }

  it.each([
    ['another store picked in the drawer', async ({ account }: Awaited<ReturnType<typeof twoStores>>) => {
      $('#store').click();
      $('[data-store="fern-and-moss"]').click();
      expect(account.active()!.handle).toBe('fern-and-moss');
    }],
    ['the open store dropped by the service', async ({ account }: Awaited<ReturnType<typeof twoStores>>) => {
      account.disconnect('bramble-and-button');
      expect(account.active()!.handle).toBe('fern-and-moss');
    }],
    ['the open store disconnected from its card', async ({ account }: Awaited<ReturnType<typeof twoStores>>) => {
      $('#store').click();
      $('[data-store-remove="bramble-and-button"]').click();
      Array.from(document.querySelectorAll<HTMLElement>('#notice .acts button')).find((b) => b.textContent === 'Disconnect')!.click();
      await vi.advanceTimersByTimeAsync(100);
      expect(account.stores().map((s) => s.handle)).toEqual(['fern-and-moss']);
    }],
    ['an added store opened from the welcome screen', async ({ account, c, reload }: Awaited<ReturnType<typeof twoStores>>) => {
      await addOne(c, account);
      // the kind of shop is still to be chosen on the card: no reload under it
      expect(reload).not.toHaveBeenCalled();
      expect($('.wl-card [data-act="choose"]')).not.toBeNull();
      $('.wl-card [data-act="open"]').click();
    }],
    ['an added store, the welcome screen closed with Escape', async ({ account, c, reload }: Awaited<ReturnType<typeof twoStores>>) => {
      await addOne(c, account);
      expect(reload).not.toHaveBeenCalled();
      key('Escape');
      expect(account.state().step).toBe('idle');
    }],
  ])('%s: once, the shop drawing nothing more from the ask on', async (_, go) => {
    // frames come as they would on screen
    installSeams({ requestFrame: (cb) => setTimeout(() => cb(performance.now()), 33) as unknown as number, cancelFrame: (id) => clearTimeout(id) });
    const world = await twoStores();
    await vi.advanceTimersByTimeAsync(1000);
    // the frames drawn up to the reload's ask; what is drawn after it only holds the next page up
    let framesAtAsk = -1;
    world.reload.mockImplementation(() => void (framesAtAsk = world.c.scene.frames));
    const before = world.c.scene.frames;
    await vi.advanceTimersByTimeAsync(1000);
    expect(world.c.scene.frames).toBeGreaterThan(before);
    await go(world);
    await vi.advanceTimersByTimeAsync(1000);
    expect(world.reload).toHaveBeenCalledTimes(1);
    expect(world.c.scene.frames).toBe(framesAtAsk);
  });

  it('an add left waiting with Escape and approved later reloads into the added store', async () => {
    const { account, reload } = await twoStores();
    $('#store').click();
    $('[data-store-add]').click();
    $('.wl-card [data-act="connect"]').click();
    key('Escape');
    expect(reload).not.toHaveBeenCalled();
    account.saved.stores.push({ ...account.saved.stores[1], handle: 'third-shop', name: 'Third Shop' });
    account.switchTo('third-shop');
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
