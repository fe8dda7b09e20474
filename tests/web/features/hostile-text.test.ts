// @vitest-environment happy-dom
// Markup planted in every outside text a panel shows (visitor names, product
// titles, queries, store names and domains, findings, notices, catalogue
// names) makes no element and no attribute, and reads back as it was given.
import type { LookId } from '../../../web/data/types';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setMarkup } from '../../../web/base/markup';
import { setStoreTimeZone } from '../../../web/data/clock';
import { settingsStore } from '../../../web/data/settings';
import type { ActivityEvent, StoreRecord } from '../../../web/data/types';
import { ACTIVITIES, DEFAULT_STATIONS } from '../../../web/data/vocabulary';
import { openFeed } from '../../../web/features/feed/feed';
import { jobMarkup, listMarkup, type JobRow } from '../../../web/features/jobs/markup';
import { miniNews } from '../../../web/features/mini/news';
import { openProfile } from '../../../web/features/profile/panel';
import { followPillMarkup, hoverTagMarkup, inspectCardMarkup, stationCardMarkup } from '../../../web/features/selection-tips/cards';
import { makeCard } from '../../../web/outdoors/street-cards';
import type { StreetSlot } from '../../../web/outdoors/street-slot';
import { SpeechBubbles } from '../../../web/scene/bubbles';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { iconMarkup, openNotice, stepActions } from '../../../web/ui';
import { creditsPanel, drawCredits } from '../../../web/ui/settings/credits-panel';
import { drawPlainPanels } from '../../../web/ui/settings/draw';
import type { SettingsHooks } from '../../../web/ui/settings/hooks';
import { plainPanels } from '../../../web/ui/settings/panels';
import { openShopSheet, type SheetRow } from '../../../web/ui/shop-sheet';
import { openStoresDrawer } from '../../../web/ui/stores-drawer';
import { FakeScheduler } from '../support/fake-scheduler';
import { event, FakeFigure, visitor } from '../scene/support';
import { onSkeleton } from './support/skeleton';
import { homeFloor } from '../floor/support';
import { AgentPlaces } from '../../../web/scene/agent-places';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

/** Closes an attribute, opens elements with handlers, and carries an entity and both quotes. */
const H = `Ada"><pf-bad onclick="x()">'&amp;<img src=x onerror=alert(1)>`;
const NOW = Date.UTC(2025, 2, 4, 16, 30);

/** What a planted text would have made: none of it may be in the page. */
function injected(root: ParentNode = document): string[] {
  const found = Array.from(root.querySelectorAll('pf-bad, img[src="x"], [onclick], [onerror]'), (el) => el.outerHTML.slice(0, 60));
  return found;
}

/** Every text and attribute value under the root, to find the planted text in. */
function readable(root: Element): string {
  const attrs = Array.from(root.querySelectorAll('*'), (el) => Array.from(el.attributes, (a) => a.value).join('\n')).join('\n');
  return `${root.textContent}\n${attrs}`;
}

let undo: () => void = () => {};
beforeEach(() => {
  undo = onSkeleton();
  setStoreTimeZone('UTC');
  HTMLElement.prototype.animate = function () {
    return { finished: Promise.resolve(), cancel() {}, finish() {}, onfinish: null } as unknown as Animation;
  };
});
afterEach(() => {
  setStoreTimeZone(null);
  settingsStore.set({ hideDetails: false });
  undo();
});

const $ = (sel: string) => document.querySelector(sel) as HTMLElement;
const hostile = () => visitor({ name: H, signedIn: true, city: H, country: H, referrer: `https://ex.com/?q=${H}` } as never);

/** The events an outside field reaches a panel by. */
const events = (v = hostile()): ActivityEvent[] => [
  event(v, 'enter', { t: NOW - 50_000 }),
  event(v, 'product_view', { t: NOW - 40_000, product: H, price: 12, handle: H, image: H }),
  event(v, 'search', { t: NOW - 30_000, query: H, results: 3 }),
  event(v, 'add_to_cart', { t: NOW - 20_000, product: H, price: 12 }),
  event(v, 'juggled', { t: NOW - 10_000, detail: H }),
  event(v, 'order', { t: NOW, amount: 12, product: H }),
];

const store: StoreRecord = { handle: H, name: H, domain: H, logo: H, color: null, type: 'general' } as StoreRecord;

describe('planted markup in every panel', () => {
  it('the feed: names, products, queries and details', () => {
    const feed = openFeed($('#feed'), { pick() {}, toggle() {}, filter() {} }, { now: () => NOW, reducedMotion: () => false });
    for (const e of events()) feed.add(e);
    expect(injected()).toEqual([]);
    expect($('#feed-list').querySelectorAll('.row')).toHaveLength(6);
    expect($('#feed-list .row .row-2 b').textContent).toBe(H);
    expect(readable($('#feed-list'))).toContain(`Opened ${H}`);
    expect(readable($('#feed-list'))).toContain(H);
    expect($('#feed-last').textContent).toContain(H);
    feed.dispose();
  });

  it('the profile: head, timeline, products and session facts', () => {
    const v = hostile();
    Object.assign(v, { factsKnown: true, orders: 2, lifetimeSpend: 40 });
    const profile = openProfile($('#profile'), { close() {}, staffFor: () => 1 }, { now: () => NOW, hideDetails: () => false });
    profile.show({ visitor: v, history: events(v), leaving: false });
    expect(injected()).toEqual([]);
    expect($('.pf-name').textContent).toBe(H);
    expect(Array.from(document.querySelectorAll('.pd-name'), (e) => e.textContent)).toContain(H);
    expect(readable($('#profile'))).toContain(`Opened ${H}`);
    profile.dispose();
  });

  it('the jobs drawer: the list and one job page', () => {
    const job: JobRow = {
      finding: { id: H, icon: H, kind: 'no_results', subject: H, count: 3, title: H, first: NOW - 60_000, last: NOW } as never,
      done: false, reward: 3, fixWorked: false,
    };
    const root = $('#jobs');
    setMarkup(root, listMarkup({ enabled: true, jobs: [job, { ...job, done: true }], today: { visitors: 3, carts: 1, orders: 1 } }));
    expect(injected()).toEqual([]);
    expect(Array.from(root.querySelectorAll('.as-row b'), (b) => b.textContent)).toEqual([H, H]);
    expect(root.querySelector('.as-row')!.getAttribute('data-job')).toBe(H);
    setMarkup(root, jobMarkup(job));
    expect(injected()).toEqual([]);
    expect(root.querySelector('.job-top h3')!.textContent).toBe(H);
    expect(readable(root)).toContain(H);
  });

  it('the stores drawer and the street cards: store names, domains, handles and ages', () => {
    const other = { ...store, handle: 'other', name: `${H}2` };
    const drawer = openStoresDrawer($('#stores'), {
      stores: () => [store, other], active: () => H, seen: (s) => (s === store ? { visitors: 3, live: true, age: '' } : { visitors: 1, live: false, age: H }),
      colour: () => H, village: () => false, onStreet: () => true, pick() {}, remove() {}, add() {}, street() {}, toggled() {},
    });
    drawer.setOpen(true);
    expect(injected()).toEqual([]);
    expect(Array.from(document.querySelectorAll('.st-name b'), (b) => b.textContent)).toEqual([H, `${H}2`]);
    expect(document.querySelector('.st-tx small')!.textContent).toBe(H);
    expect(document.querySelector('.st-pick')!.getAttribute('data-store')).toBe(H);
    expect(document.querySelector('.st-pick')!.getAttribute('aria-label')!.startsWith(`${H}, Open, ${H}.`)).toBe(true);
    expect(document.querySelectorAll('.st-now em')[0].textContent).toBe(H);
    expect(document.querySelector('.st-street b')!.textContent).toBe(`Back into ${H}`);
    drawer.dispose();

    const layer = document.createElement('div');
    document.body.append(layer);
    const slot = { id: H } as StreetSlot;
    makeCard(layer, slot, 0, { id: H, name: H, visitors: 2, note: H, active: true } as never, iconMarkup, { pick() {}, enter() {}, leave() {} }, true);
    expect(injected(layer)).toEqual([]);
    expect(layer.querySelector('.lot-name')!.textContent).toBe(H);
  });

  it('the shop sheet: names, notes, earned lines, groups and questions', async () => {
    const rows: SheetRow[] = [
      { id: H, name: H, group: H, price: 15, currency: 'stamps', owned: false, earned: H },
      { id: 'plain', name: H, group: 'Seasonal', price: 15, currency: 'stamps', owned: false },
      { id: 'work', name: H, group: 'Building', building: true, note: H, done: H, remove: { label: H, ask: H, note: H } },
    ];
    const el = $('#accessories');
    const sheet = openShopSheet(el, {
      catalogue: () => rows, thumbnail: () => '', note: () => H, stamps: () => 4, spend: () => false, howToEarn() {}, unlock() {}, add() {},
      build: () => Promise.resolve(true), unbuild: () => Promise.resolve(true), canBuild: () => true, toggled() {},
    }, new FakeScheduler());
    sheet.setOpen(true);
    expect(injected()).toEqual([]);
    expect(Array.from(el.querySelectorAll('.acc-name'), (n) => n.textContent)).toEqual([H, H, H]);
    expect(el.querySelector('.acc-group-note')!.textContent).toBe(H);
    expect(Array.from(el.querySelectorAll(".pf-section"), (h) => h.textContent)).toContain(`${H} 1`);
    // each question, with its planted texts
    for (const [sel, want] of [['li.acc[data-id="plain"] .acc-pick', '4'], ['.acc-remove', H]] as const) {
      (el.querySelector(sel) as HTMLElement).click();
      expect(injected()).toEqual([]);
      expect(el.querySelector('.acc-ask')!.textContent).toContain(want);
    }
    const earn = Array.from(el.querySelectorAll<HTMLElement>('li.acc')).find((li) => li.dataset.id === H)!;
    earn.querySelector<HTMLElement>('.acc-pick')!.click();
    expect(injected()).toEqual([]);
    expect(earn.querySelector('.acc-ask')!.textContent).toContain(`${H}.`);
    expect(earn.querySelector('.acc-ask')!.getAttribute('aria-label')).toBe(`How to earn ${H}`);
    sheet.dispose();
  });

  it('the notice dialog: title, text, hint and answers', () => {
    const notices = openNotice($('#notice') as HTMLDialogElement);
    notices.show({ kind: 'warn', icon: H, title: H, text: H, hint: H, actions: [{ label: H, main: true, run() {} }] });
    expect(injected()).toEqual([]);
    expect(['#notice-title', '#notice-text', '.notice-hint', '.acts button'].map((s) => $(s).textContent)).toEqual([H, H, H, H]);
  });

  it('the small window news: names, products and details', () => {
    const root = document.createElement('div');
    document.body.append(root);
    const news = miniNews({ root, hasStore: true, settings: settingsStore, schedule: new FakeScheduler(), now: () => NOW });
    for (const e of events()) news.arrive(e);
    news.render();
    expect(injected()).toEqual([]);
    expect(root.querySelectorAll('.news').length).toBeGreaterThan(0);
    expect(readable(root)).toContain(H);
    news.dispose();
  });

  it('the hover tag, the station and inspect cards and the follow pill', () => {
    const host = document.createElement('div');
    document.body.append(host);
    const v = hostile();
    for (const markup of [
      hoverTagMarkup(v, H, [{ title: H, image: H }]),
      stationCardMarkup({ id: ACTIVITIES.add_to_cart.station, name: H }, ACTIVITIES, DEFAULT_STATIONS, new Map([['add_to_cart', 2]])),
      inspectCardMarkup({ title: H, sub: H, rows: [[H, H]] }),
      followPillMarkup(v),
    ]) {
      setMarkup(host, markup);
      expect(injected()).toEqual([]);
      expect(host.textContent).toContain(H);
    }
  });

  it('the speech bubbles: the product picture and its icon', () => {
    const layer = document.createElement('div');
    document.body.append(layer);
    const bubbles = new SpeechBubbles(layer);
    const home = homeFloor();
    const a = new ShopperAgent(hostile(), new FakeFigure(), new AgentPlaces(() => home));
    a.place(2, 2, { x: 2, z: 3 });
    a.bubble = { icon: H, label: H, handle: H, image: H } as never;
    bubbles.placeBubbles(look, { agents: [a], project: (x) => ({ x: x / 10, y: 0 }), zoom: 1, width: 800, height: 800, upper: false, selected: null });
    expect(injected()).toEqual([]);
    for (const img of Array.from(layer.querySelectorAll('img'))) expect(img.getAttribute('src') ?? '').not.toMatch(/^\s*javascript:/i);
  });

  it('the welcome screen: the connected store and a typed address', () => {
    const host = document.createElement('div');
    document.body.append(host);
    setMarkup(host, stepActions({ step: 'connected', store: { ...store, type: 'general' }, returned: false } as never, { mode: 'add', typing: false, typed: '', picked: null, canStartOver: true }));
    expect(injected()).toEqual([]);
    expect(host.querySelector('h2')!.textContent).toBe(`${H} is connected`);
    expect(host.querySelector('small')!.textContent).toBe(H);
    setMarkup(host, stepActions({ step: 'idle' } as never, { mode: 'add', typing: true, typed: H, picked: null, canStartOver: true }));
    expect(injected()).toEqual([]);
    expect(host.querySelector('input')!.value).toBe(H);
  });

  it('the settings: earned stamps and the jobs list', () => {
    const host = document.createElement('div');
    document.body.append(host);
    const p = plainPanels();
    setMarkup(host, p.assistant);
    const hooks = {
      balance: () => ({ allowance: 100, used: 10, extra: 0, resetsOn: null, freeResets: 0, freeResetsExpire: null, known: true }),
      credits: () => 90, allowance: () => 100,
      stamps: () => ({ balance: 3, recent: [{ t: NOW, kind: 'job_done', stamps: 3, detail: H }] }),
      jobs: () => [{ finding: { id: H, icon: H, title: H }, done: false }, { finding: { id: 'b', icon: 'x', title: H }, done: true }],
      jobReward: () => 3, today: () => ({ visitors: 1, carts: 0, orders: 0 }),
    } as unknown as SettingsHooks;
    drawPlainPanels(host, hooks, settingsStore.get());
    expect(injected()).toEqual([]);
    expect(Array.from(host.querySelectorAll('.as-row b'), (b) => b.textContent)).toEqual([H, H]);
    setMarkup(host, creditsPanel());
    drawCredits(host, hooks, settingsStore.get());
    expect(injected()).toEqual([]);
    expect(host.querySelector('[data-earned] small')!.textContent).toContain(H);
  });
});
