// @vitest-environment happy-dom
// The shop sheet over a small catalogue, and the arrange bar and floor menu
// over a fake scene: prices, shortfalls and questions, buying and adding,
// building works, the pictures filled one by one, and the flight of an added
// piece that lands whatever the animation does.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Disposable } from '../../../web/base/lifecycle';
import { installSeams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import { openOwnedPieces } from '../../../web/data/stamps';
import type { StartUpContext } from '../../../web/features/contract';
import { makePageEvents, type PageEvents } from '../../../web/features/page-events';
import { makePageRequests } from '../../../web/features/page-requests';
import { installShop } from '../../../web/features/shop';
import { sheetRows } from '../../../web/features/shop/catalogue-rows';
import { makeScenePhases } from '../../../web/scene/phases';
import { OpenPanels } from '../../../web/ui/open-panels';
import { openShopSheet, PICTURE_STEP_MS, type SheetRow, type ShopSheetControl, type ShopSheetHooks } from '../../../web/ui/shop-sheet';
import { FakeScheduler } from '../support/fake-scheduler';
import { makeFloorPlan } from '../../../web/floor/occupancy';
import { stationPlan } from '../../../web/floor/plan';
import { onSkeleton } from './support/skeleton';

let undo: () => void;
let sched: FakeScheduler;
let reduced: boolean;
/** How late the page's timers run: the clock moves on this much more than they do. */
let lag: number;

const $ = (id: string) => document.getElementById(id)!;
const sheetEl = () => $('accessories');
const row = (id: string) => sheetEl().querySelector<HTMLElement>(`li[data-id="${id}"]`)!;
const pick = (id: string) => row(id).querySelector<HTMLButtonElement>('.acc-pick')!;
const chipText = (id: string) => row(id).querySelector('.acc-price')!.textContent;
const askText = (id: string) => row(id).querySelector('.acc-ask > p')?.textContent ?? null;
const askButtons = (id: string) => [...row(id).querySelectorAll('.acc-ask button')].map((b) => b.textContent);
const click = (el: Element) => el.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const tap = (id: string, act: string) => click(row(id).querySelector(`[data-do="${act}"]`)!);
const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

beforeEach(() => {
  undo = onSkeleton();
  sched = new FakeScheduler();
  reduced = false;
  lag = 0;
  const restore = installSeams({ schedule: sched, reducedMotion: () => reduced, clock: { now: () => 0, perf: () => sched.now + lag } });
  const before = undo;
  undo = () => {
    restore();
    before();
  };
});

afterEach(() => undo());

describe('the shop sheet', () => {
  let stamps: number;
  let rows: SheetRow[];
  let calls: string[];
  let can: boolean;
  let sheet: ShopSheetControl;
  let seasonNote: string;

  const deco = (id: string, price: number, over: Partial<SheetRow> = {}): SheetRow =>
    ({ id, name: id.toUpperCase(), group: 'Character and comfort', price, currency: 'stamps', owned: false, ...over }) as SheetRow;

  function open(): void {
    const hooks: ShopSheetHooks = {
      catalogue: () => rows,
      thumbnail: (id) => `data:image/png;base64,${id}`,
      note: (g) => (g === 'Seasonal' ? seasonNote : ''),
      stamps: () => stamps,
      spend: (n) => {
        calls.push(`spend ${n}`);
        if (n > stamps) return false;
        stamps -= n;
        return true;
      },
      howToEarn: () => void calls.push('howToEarn'),
      unlock: (id) => {
        calls.push(`unlock ${id}`);
        rows = rows.map((r) => (r.id === id ? { ...r, owned: true } as SheetRow : r));
      },
      add: (id) => void calls.push(`add ${id}`),
      build: (id) => (calls.push(`build ${id}`), Promise.resolve(true)),
      unbuild: (id) => (calls.push(`unbuild ${id}`), Promise.resolve(true)),
      canBuild: () => can,
      toggled: (o) => void calls.push(`toggled ${o}`),
    };
    sheet = openShopSheet(sheetEl(), hooks, sched);
    sheet.setOpen(true);
  }

  beforeEach(() => {
    stamps = 12;
    seasonNote = 'the season';
    calls = [];
    can = true;
    rows = [
      { id: 'tiles-wide', name: 'Wider floor', group: 'Building', building: true, note: 'Two more metres', done: 'Largest size',
        remove: { label: 'Take out a strip', ask: 'Take out a strip?', note: 'The floor gets narrower.' } },
      { id: 'upstairs', name: 'Upper floor', group: 'Building', building: true, note: 'A floor above' },
      deco('mirror', 15), deco('plant', 0, { owned: true }), deco('balloons', 0, { earned: 'Have a record day' }),
      deco('odd', 5, { group: 'Odds and ends' }),
    ];
  });

  afterEach(() => sheet.dispose());

  it('with 12 stamps a 15-stamp piece is 3 to go and asks how to earn', () => {
    open();
    expect(chipText('mirror')).toBe('15 stamps 3 to go');
    expect(row('mirror').classList.contains('short')).toBe(true);
    expect(pick('mirror').getAttribute('aria-label')).toBe('MIRROR, 15 stamps, 3 to go. It costs 15 stamps. You need 3 more stamps.');
    click(pick('mirror'));
    expect(askText('mirror')).toBe('3 more stamps You have 12. A finished job earns 3.');
    tap('mirror', 'earn');
    expect(calls).toContain('howToEarn');
    expect(askText('mirror')).toBeNull();
  });

  it('a group whose note is empty at the first opening shows it once it has one, and hides it when empty again', () => {
    seasonNote = '';
    rows = [...rows, deco('snowman', 4, { group: 'Seasonal' })];
    open();
    const note = () => sheetEl().querySelector<HTMLElement>('.acc-group-note[data-note="Seasonal"]')!;
    expect(note().hidden).toBe(true);
    seasonNote = 'Winter is here: 12 days left.';
    sheet.refresh();
    expect([note().hidden, note().textContent]).toEqual([false, 'Winter is here: 12 days left.']);
    seasonNote = '';
    sheet.refresh();
    expect(note().hidden).toBe(true);
  });

  it('with 20 stamps a buy leaves 5, is owned and adds a copy; another click adds one free', () => {
    stamps = 20;
    open();
    click(pick('mirror'));
    expect(askButtons('mirror')).toEqual(['Buy', 'Cancel']);
    tap('mirror', 'buy');
    expect(stamps).toBe(5);
    expect(chipText('mirror')).toBe('Owned');
    expect(sheetEl().querySelector('.acc-stamps')!.textContent).toBe('5');
    click(pick('mirror'));
    expect(calls.filter((c) => c.startsWith('spend'))).toEqual(['spend 15']);
    expect(calls.filter((c) => c === 'add mirror')).toHaveLength(2);
  });

  it.each<[string, string, string[] | null, number]>([
    ['free piece', 'plant', null, 2],
    ['earned piece not earned', 'balloons', ['Got it'], 0],
  ])('a %s', (_name, id, buttons, adds) => {
    open();
    click(pick(id));
    click(pick(id));
    expect(chipText(id)).toBe(id === 'plant' ? 'Free' : 'Earn it');
    expect(buttons === null ? null : askButtons(id)).toEqual(buttons);
    if (buttons) expect(askText(id)).toContain('Earned, not bought');
    expect(calls.filter((c) => c === `add ${id}`)).toHaveLength(adds);
  });

  it('the wider floor at its largest shows a check, cannot be clicked, and asks before taking out a strip', async () => {
    open();
    expect(chipText('tiles-wide')).toBe('Largest size');
    // named by what it shows, not by a label of its own
    expect(pick('tiles-wide').hasAttribute('aria-label')).toBe(false);
    expect(pick('tiles-wide').textContent).toBe('Wider floor Two more metres Largest size');
    expect(pick('tiles-wide').disabled).toBe(true);
    tap('tiles-wide', 'unbuild');
    expect(askButtons('tiles-wide')).toEqual(['Take out a strip', 'Cancel']);
    tap('tiles-wide', 'unbuild-yes');
    await flush();
    expect(calls).toContain('unbuild tiles-wide');
  });

  it('"Build" after the work became impossible only closes the question', () => {
    open();
    click(pick('upstairs'));
    expect(askButtons('upstairs')).toEqual(['Build', 'Cancel']);
    can = false;
    tap('upstairs', 'buy');
    expect(askText('upstairs')).toBeNull();
    expect(calls.some((c) => c.startsWith('build'))).toBe(false);
  });

  it('the pictures fill one every 16 ms, stop when closed and resume at the next opening', () => {
    open();
    const shown = () => [...sheetEl().querySelectorAll<HTMLImageElement>('.acc-art img')].filter((i) => !i.hidden).length;
    sched.advance(PICTURE_STEP_MS * 2);
    expect(shown()).toBe(2);
    sheet.setOpen(false);
    sched.advance(PICTURE_STEP_MS * 10);
    expect(shown()).toBe(2);
    expect(sched.pending).toBe(0);
    sheet.setOpen(true);
    sched.advance(PICTURE_STEP_MS * 10);
    expect(shown()).toBe(rows.length);
  });

  it('a timer that runs late fills the rows that fell due meanwhile, one a tick when on time', () => {
    open();
    const shown = () => [...sheetEl().querySelectorAll<HTMLImageElement>('.acc-art img')].filter((i) => !i.hidden).length;
    sched.advance(PICTURE_STEP_MS);
    expect(shown()).toBe(1);
    // the next tick comes a busy frame later: three rows' worth of the clock has gone by
    lag = PICTURE_STEP_MS * 2;
    sched.advance(PICTURE_STEP_MS);
    expect(shown()).toBe(4);
    sched.advance(PICTURE_STEP_MS);
    expect(shown()).toBe(5);
    lag = PICTURE_STEP_MS * 1000;
    sched.advance(PICTURE_STEP_MS);
    expect(shown()).toBe(rows.length);
    expect(sched.pending).toBe(0);
  });

  it('an unknown group gets its own section after "Character and comfort"', () => {
    open();
    const heads = [...sheetEl().querySelectorAll('.pf-section')].map((h) => h.firstChild!.textContent!.trim());
    expect(heads).toEqual(['Building', 'Character and comfort', 'Odds and ends']);
  });

  it('a redraw leaves the row with the open question alone', () => {
    open();
    click(pick('mirror'));
    stamps = 30;
    sheet.refresh();
    expect(chipText('mirror')).toBe('15 stamps 3 to go');
    expect(chipText('odd')).toBe('5 stamps');
  });
});

describe('the catalogue as the sheet lists it', () => {
  it.each<[string, string | null, boolean, Partial<SheetRow> | null]>([
    ['a free piece counts as owned', 'plant', false, { owned: true, price: 0 }],
    ['a priced piece keeps its price', 'armchair', false, { owned: false, price: 15 }],
    ['a piece listed only once owned, not owned, is left out', 'mirror-round', false, null],
    ['a piece listed only once owned, owned, keeps its price', 'lantern', true, { owned: true, price: 5 }],
    ['a season piece out of season, not owned, is left out', 'scarecrow', false, null],
    ['a season piece out of season, owned, is listed as earned', 'scarecrow', true, { owned: true, price: 0, earned: 'Earned during Halloween' }],
  ])('%s', (_name, id, has, expected) => {
    const out = sheetRows([{ id: id!, name: id!, group: 'x' }], () => has, { now: () => null, progress: () => ({ days: 0, next: null, toNext: 0 }) });
    expect(out[0] ?? null).toEqual(expected === null ? null : expect.objectContaining(expected));
  });
});

describe('the arrange bar, the floor menu and the flight', () => {
  let page: PageEvents;
  let own: Disposable;
  let landed: number;
  let upstairsOn: boolean;
  let target: { x: number; y: number } | null;

  function start(panels = new OpenPanels()): void {
    page = makePageEvents();
    const phases = makeScenePhases();
    let arranging = false;
    phases.arrange.add((on) => void (arranging = on));
    phases.arranging.add(() => arranging);
    phases.land.add(() => void landed++);
    phases.addAccessory.add(() => Promise.resolve(target));
    phases.catalogue.add(() => [{ id: 'plant', name: 'Plant', group: 'Character and comfort' }]);
    phases.thumbnail.add(() => 'data:image/png;base64,x');
    const scene = { phases, level: 0, plan: makeFloorPlan({ look: 'soft-clay', stations: stationPlan('soft-clay') }) };
    own = installShop({
      window: 'main', page, requests: makePageRequests(), scene, settings: settingsStore, store: null, schedule: sched, stamps: null, panels,
      mainWindow: { assistant: null, stationCounts: new Map(), ownedPieces: openOwnedPieces(null), seasons: null },
    } as unknown as StartUpContext);
  }

  beforeEach(() => {
    landed = 0;
    upstairsOn = false;
    target = { x: 300, y: 200 };
    void upstairsOn;
  });
  afterEach(() => own.dispose());

  it('a thing on a wall cannot be turned, and says why', () => {
    start();
    page.onDidPickThing.fire({ name: 'Clock', note: '', removable: true, turnable: false });
    expect(($('arrange-turn') as HTMLButtonElement).disabled).toBe(true);
    expect($('arrange-turn-wrap').getAttribute('data-tip')).toBe('Things on a wall cannot be turned');
    expect($('arrange-note').textContent).toBe('Accessory. Drag it into place, or remove it.');
  });

  it('without an upper floor the floor menu and the carry button are hidden', () => {
    start();
    expect($('floor-wrap').hidden).toBe(true);
    expect($('arrange-carry-wrap').hidden).toBe(true);
  });

  it('the sheet and the drawers take turns on their side of the window', () => {
    const panels = new OpenPanels();
    const open = { jobs: true, stores: true };
    panels.join('jobs', { isOpen: () => open.jobs, close: () => void (open.jobs = false) });
    panels.join('stores', { isOpen: () => open.stores, close: () => void (open.stores = false) });
    start(panels);
    click($('open-shop'));
    expect(open).toEqual({ jobs: false, stores: false });
    expect(sheetEl().classList.contains('open')).toBe(true);
    panels.makeRoom('stores');
    expect(sheetEl().classList.contains('open')).toBe(false);
  });

  async function addPlant(): Promise<void> {
    click($('open-shop'));
    sched.advance(PICTURE_STEP_MS * 3);
    const img = row('plant').querySelector('img')!;
    img.getBoundingClientRect = () => ({ left: 10, top: 10, width: 88, height: 88, right: 98, bottom: 98, x: 10, y: 10, toJSON: () => ({}) });
    click(pick('plant'));
    await flush();
  }

  it.each<[string, boolean, () => unknown, number]>([
    ['reduced motion lands at once', true, () => ({ finished: new Promise(() => {}) }), 1],
    ['a failed animation still lands', false, () => ({ finished: Promise.reject(new Error('no')) }), 1],
    ['an animation that never ends lands after 900 ms', false, () => ({ finished: new Promise(() => {}) }), 0],
  ])('%s', async (_name, motion, animate, landedAtOnce) => {
    reduced = motion;
    HTMLElement.prototype.animate = animate as never;
    start();
    await addPlant();
    expect(landed).toBe(landedAtOnce);
    expect($('arrange-bar').hidden).toBe(false);
    sched.advance(900);
    expect(landed).toBe(1);
    expect(document.querySelector('.acc-fly')).toBeNull();
  });
});
