// @vitest-environment happy-dom
// The profile and selection-tips features on the skeleton, over a scene of
// phases only: a selection opens the profile and lays the window out, the
// profile's buttons follow the scene, the hover tag and cards show and hide.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { seams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import type { LookId, StoreType, Visitor } from '../../../web/data/types';
import { ACTIVITIES } from '../../../web/data/vocabulary';
import type { StartUpContext } from '../../../web/features/contract';
import { listeners, makePageEvents } from '../../../web/features/page-events';
import { makePageRequests } from '../../../web/features/page-requests';
import { installProfile } from '../../../web/features/profile';
import { installSelectionTips } from '../../../web/features/selection-tips';
import { stationPlan } from '../../../web/floor/plan';
import { makeScenePhases, registrations } from '../../../web/scene/phases';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';
import { OpenPanels } from '../../../web/ui/open-panels';
import { event, visitor } from '../scene/support';
import { onSkeleton } from './support/skeleton';

let undo: () => void = () => {};
const $ = (sel: string) => document.querySelector(sel) as HTMLElement;

function fakeScene(look: LookId = 'soft-clay', storeType: StoreType = 'fashion') {
  const phases = makeScenePhases();
  return {
    phases,
    built: { look, storeType, stations: stationPlan(look, storeType) },
    people: new Map<string, ShopperAgent>(),
    selected: null as ShopperAgent | null,
    following: null as ShopperAgent | null,
    alone: false,
    street: false,
  };
}

function setup(width = 1000, look: LookId = 'soft-clay', counts = new Map([['add_to_cart', 2]]), storeType: StoreType = 'fashion') {
  Object.defineProperty(window, 'innerWidth', { value: width, configurable: true });
  const page = makePageEvents();
  const scene = fakeScene(look, storeType);
  const followed: (ShopperAgent | null)[] = [];
  // the selection feature's part, as far as these features see it
  scene.phases.select.add((agent) => {
    scene.selected = agent;
    page.onDidSelect.fire(agent);
  });
  scene.phases.followShopper.add((agent) => {
    followed.push(agent);
    scene.following = agent;
    page.onDidFollow.fire(agent);
  });
  scene.phases.showAlone.add((on) => void (scene.alone = on));
  const collapsed: boolean[] = [];
  page.onDidFoldFeed.listen((c) => void collapsed.push(c));
  const context = {
    window: 'main', page, requests: makePageRequests(), scene, settings: settingsStore, account: new MemoryAccount(true), store: null,
    schedule: seams().schedule, watching: null, smallWindow: null, panels: new OpenPanels(), mainWindow: { assistant: null, stationCounts: counts },
  } as unknown as StartUpContext;
  const own = [installProfile(context), installSelectionTips(context)];
  return { page, scene, followed, collapsed, dispose: () => own.forEach((d) => d.dispose()) };
}

function agent(v: Visitor, extra: Partial<ShopperAgent> = {}): ShopperAgent {
  return { visitor: v, history: [event(v, 'enter', { t: Date.now() })], leaving: false, bubble: null, ...extra } as unknown as ShopperAgent;
}

beforeEach(() => {
  undo = onSkeleton();
});
afterEach(() => undo());

describe('selection, profile and layout', () => {
  it('follows the settings it shows: hidden details redraw the profile, the feed setting lays out again', () => {
    const t = setup(1600);
    t.scene.phases.select.run(agent(visitor({ name: 'Ada' })));
    const shown = () => [$('#profile .pf-name').textContent, t.collapsed.at(-1)];
    expect(shown()).toEqual(['Ada', false]);
    const changed = (patch: Parameters<typeof settingsStore.set>[0]) => {
      settingsStore.set(patch);
      t.page.onDidChangeSettings.fire(settingsStore.get(), new Set(Object.keys(patch) as (keyof typeof patch)[]), false);
    };
    changed({ hideDetails: true });
    changed({ feedOpen: false });
    expect(shown()).toEqual(['Customer', true]);
    changed({ hideDetails: false });
    changed({ feedOpen: true });
    t.dispose();
  });

  it('opens the profile on a selection, folds the feed in a narrow window and shifts the stage', () => {
    const t = setup(1000);
    const a = agent(visitor({ signedIn: true }));
    t.scene.phases.select.run(a);
    expect([$('#profile').classList.contains('open'), document.body.classList.contains('has-profile')]).toEqual([true, true]);
    expect(t.collapsed).toEqual([true]);
    expect($('#stage').style.getPropertyValue('--shift')).toBe('-108px');
    t.scene.phases.select.run(null);
    expect([$('#profile').classList.contains('open'), t.collapsed]).toEqual([false, [true, false]]);
    expect($('#stage').style.getPropertyValue('--shift')).toBe('96px');
    t.dispose();
  });

  it('keeps the profile buttons in step with following and showing alone', () => {
    const t = setup(1400);
    const a = agent(visitor());
    t.scene.phases.select.run(a);
    $('#pf-follow').click();
    expect([t.followed, $('#pf-follow').getAttribute('aria-pressed'), $('#pf-follow').getAttribute('data-tip')]).toEqual([[a], 'true', 'Stop following']);
    expect($('#follow-pill').hidden).toBe(false);
    expect($('#follow-pill').innerHTML).toMatch(/^Following <b>Guest \w+<\/b> <span>· click the floor or drag to stop<\/span>$/);
    $('#pf-follow').click();
    expect([t.followed, $('#pf-follow').getAttribute('aria-pressed'), $('#follow-pill').hidden]).toEqual([[a, null], 'false', true]);
    $('#pf-solo').click();
    expect([t.scene.alone, $('#pf-solo').getAttribute('data-tip')]).toEqual([true, 'Show everyone again']);
    // Escape is the main window keyboard's (tests/web/main/main-window.test.ts); the close button is the profile's own
    $('#pf-close').click();
    expect(t.scene.selected).toBeNull();
    t.dispose();
  });

  it('shows the hover tag with the cart, and hides it as the setting says', () => {
    const t = setup();
    const v = visitor({ name: 'Ada' });
    t.scene.phases.cartItems.add((id) => (id === v.id ? Array.from({ length: 6 }, (_, i) => ({ title: `P${i}`, image: `https://cdn.example.com/${i}.png` })) : []));
    t.page.onDidHover.fire(agent(v, { bubble: { icon: 'cart', label: 'Adding to cart' } }), { x: 300, y: 200 });
    expect([$('#hover-tag').hidden, $('#hover-tag b').textContent, $('#hover-tag span').textContent]).toEqual([false, 'Ada', 'Adding to cart']);
    expect([document.querySelectorAll('#hover-tag .tag-cart img').length, $('#hover-tag small').textContent]).toEqual([4, '6 in cart']);
    expect([$('#hover-tag').style.left, $('#hover-tag').style.top]).toEqual(['300px', '182px']);
    t.page.onDidHover.fire(agent(v, { leaving: true }), { x: 300, y: 200 });
    expect($('#hover-tag span').textContent).toBe('Leaving');
    settingsStore.set({ hoverTags: false });
    t.page.onDidHover.fire(agent(v), { x: 300, y: 200 });
    expect($('#hover-tag').hidden).toBe(true);
    t.dispose();
  });

  it('shows a station card until the next press, and gives everything back', () => {
    const t = setup();
    const before = registrations(t.scene.phases);
    t.page.onDidPointAtStation.fire({ id: 'till', name: 'Till' }, { x: 400, y: 300, box: null });
    expect($('#station-card').hidden).toBe(false);
    document.dispatchEvent(new Event('pointerdown'));
    expect($('#station-card').hidden).toBe(true);
    t.dispose();
    expect(registrations(t.scene.phases)).toBe(before);
    expect(listeners(t.page)).toBe(1); // the test's own listener
  });

  // what walks to each station in the shown build: the village sends the front
  // table, the sample bench and the sold-out display their own activities
  const counts = new Map([['homepage', 5], ['sold_out', 2], ['back_in_stock', 1], ['variant_preview', 4], ['option', 3], ['product_click', 7], ['add_to_cart', 2]]);
  const label = (name: string) => ACTIVITIES[name].label;
  it.each([
    ['village', 'fashion', 'feature', '5 since you opened the app', [[label('homepage'), '5']]],
    ['village', 'fashion', 'soldout', '3 since you opened the app', [[label('sold_out'), '2'], [label('back_in_stock'), '1']]],
    ['village', 'fashion', 'sample', '4 since you opened the app', [[label('variant_preview'), '4']]],
    ['village', 'food', 'sample', '7 since you opened the app', [[label('variant_preview'), '4'], [label('option'), '3']]],
  ] as const)('lists on a %s %s shop the %s card\'s own activities', (look, type, station, head, rows) => {
    const t = setup(1000, look, counts, type);
    t.page.onDidPointAtStation.fire({ id: station, name: 'Here' }, { x: 400, y: 300, box: null });
    expect($('#station-card span').textContent).toBe(head);
    const listed = Array.from(document.querySelectorAll('#station-card li')).map((li) => [li.querySelector('span')?.textContent, li.querySelector('b')?.textContent]);
    expect(listed).toEqual(rows);
    t.dispose();
  });

  it('keeps the soft-clay cards to the table\'s own stations', () => {
    const t = setup(1000, 'soft-clay', counts);
    for (const station of ['shelves', 'rack']) {
      const names = Object.keys(ACTIVITIES).filter((n) => ACTIVITIES[n].station === station);
      t.page.onDidPointAtStation.fire({ id: station, name: 'Here' }, { x: 400, y: 300, box: null });
      const listed = Array.from(document.querySelectorAll('#station-card li span')).map((s) => s.textContent);
      expect(listed.sort()).toEqual(names.map(label).sort());
    }
    // the village moves the product clicks from the rack to the shelves
    const village = setup(1000, 'village', counts);
    village.page.onDidPointAtStation.fire({ id: 'rack', name: 'Here' }, { x: 400, y: 300, box: null });
    expect(Array.from(document.querySelectorAll('#station-card li span')).map((s) => s.textContent)).not.toContain(label('product_click'));
    village.page.onDidPointAtStation.fire({ id: 'shelves', name: 'Here' }, { x: 400, y: 300, box: null });
    expect(Array.from(document.querySelectorAll('#station-card li span')).map((s) => s.textContent)).toContain(label('product_click'));
    t.dispose();
    village.dispose();
  });
});
