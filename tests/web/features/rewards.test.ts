// @vitest-environment happy-dom
// Milestones, stamps and rewards in the main window, with a fake clock, a
// fake scene and the page skeleton: the toast's batching and labels, the
// stamps an order pays, trophies from the service and from local days, the
// start rewards; then the season's pieces: earned, set out, taken away, and
// the partner pieces finding their place.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DisposableStore } from '../../../web/base/lifecycle';
import { setStoreTimeZone } from '../../../web/data/clock';
import { installSeams } from '../../../web/data/seams';
import { openSeasonProgress, type SeasonProgress } from '../../../web/data/season-progress';
import { settingsStore } from '../../../web/data/settings';
import { openOwnedPieces, openStampsWallet, type OwnedPieces, type StampsWallet } from '../../../web/data/stamps';
import type { StartUpContext } from '../../../web/features/contract';
import { makePageEvents, type PageEvents } from '../../../web/features/page-events';
import { makePageRequests, type PageRequestDesk } from '../../../web/features/page-requests';
import { installRewards } from '../../../web/features/rewards';
import { settlePartnerPieces, type PartnerPorts } from '../../../web/features/rewards/partner-pieces';
import { seasonKeeper, type SeasonPorts } from '../../../web/features/rewards/season-pieces';
import { TOAST_BATCH_MS } from '../../../web/features/rewards/stamps-toast';
import { makeScenePhases } from '../../../web/scene/phases';
import type { TakenArea } from '../../../web/scene/phases';
import { FakeScheduler } from '../support/fake-scheduler';
import { onSkeleton } from './support/skeleton';

let undo: () => void;
let sched: FakeScheduler;
let now: number;
let page: PageEvents;
/** The installed rewards' start-up step of that name. */
let startRewards: () => void;
let requests: PageRequestDesk;
let wallet: StampsWallet;
let owned: OwnedPieces;
let own: DisposableStore | null;
let trophies: string[][];
let unlocked: string[];

const STORE = { handle: 'penny', name: 'Penny Shop', timeZone: 'UTC' };
const day = (iso: string) => Date.parse(`${iso}T12:00:00Z`);
const toast = () => document.getElementById('stamp-toast')!;

function fakeScene() {
  const phases = makeScenePhases();
  phases.setTrophies.add((list) => void trophies.push(list.map((t) => t.label)));
  phases.unlock.add((id) => void unlocked.push(id));
  phases.catalogue.add(() => [{ id: 'leaf-garland', name: 'Autumn leaf garland', group: 'Seasonal' }]);
  return { phases, look: 'soft-clay', build: vi.fn(() => Promise.resolve()), level: 0 };
}

function start(progress: SeasonProgress | null = null): void {
  const context = {
    window: 'main',
    page,
    requests,
    scene: fakeScene(),
    settings: settingsStore,
    store: STORE,
    schedule: sched,
    stamps: wallet,
    mainWindow: { assistant: null, stationCounts: new Map(), ownedPieces: owned, seasons: progress },
  } as unknown as StartUpContext;
  const rewards = installRewards(context);
  own = rewards as DisposableStore;
  startRewards = () => rewards.startRewards?.();
  rewards.milestones?.();
}

beforeEach(() => {
  undo = onSkeleton();
  sched = new FakeScheduler();
  now = day('2026-03-10');
  const restore = installSeams({
    schedule: sched, reducedMotion: () => true, isHidden: () => false,
    clock: { now: () => now, perf: () => sched.now },
  });
  const before = undo;
  undo = () => {
    restore();
    before();
  };
  setStoreTimeZone('UTC');
  page = makePageEvents();
  requests = makePageRequests();
  wallet = openStampsWallet(STORE.handle);
  owned = openOwnedPieces(STORE.handle);
  own = null;
  trophies = [];
  unlocked = [];
});

afterEach(() => {
  own?.dispose();
  setStoreTimeZone(null);
  undo();
});

const order = () => page.onDidNoteOrder.fire({} as never);

describe('stamps, trophies and rewards', () => {
  it('two stamps within 350 ms show one toast with their sum, "{first label} and 1 more"', () => {
    start();
    wallet.earn('job_done', 'j1', 'Fix the photos');
    sched.advance(TOAST_BATCH_MS - 50);
    wallet.earn('first_order', '2026-03-10');
    expect(toast().hidden).toBe(true);
    sched.advance(TOAST_BATCH_MS);
    expect(toast().hidden).toBe(false);
    expect(toast().textContent).toBe('+4 stampsJob done and 1 more');
    sched.advance(4200);
    expect(toast().hidden).toBe(true);
  });

  it('a record trophy is toasted "New trophy: Record day"', () => {
    start();
    wallet.earn('trophy', 'record_day', 'Record day');
    sched.advance(TOAST_BATCH_MS);
    expect(toast().textContent).toBe('+5 stampsNew trophy: Record day');
  });

  it('the first order of a store day pays 1 stamp, the second nothing', () => {
    start();
    const before = wallet.balance();
    order();
    // the first order is also the "First order" trophy (5)
    expect(wallet.balance() - before).toBe(1 + 5);
    order();
    expect(wallet.balance() - before).toBe(6);
    expect(trophies.at(-1)).toEqual(['First order']);
  });

  it('a service best of 7 over 30 days, then a local day of 8, makes the local record', () => {
    start();
    page.onDidReportTotals.fire({ orders_all_time: 40, best_day: { date: '2026-02-01', orders: 7 }, best_day_window_days: 30 });
    expect(trophies.at(-1)).toEqual(['First order', 'Best in 30 days: 7']);
    now = day('2026-03-09');
    order();
    now = day('2026-03-10');
    for (let i = 0; i < 8; i++) order();
    expect(trophies.at(-1)).toEqual(['First order', 'Record: 8 in a day']);
    expect(wallet.wasPaid('record_day', '2026-03-10')).toBe(true);
    expect(owned.has('balloons')).toBe(true);
  });

  it('the first order ever is no record, whatever the service reported', () => {
    start();
    page.onDidReportTotals.fire({ orders_all_time: 500, best_day: null, best_day_window_days: null });
    order();
    expect(wallet.hasEarned('record_day')).toBe(false);
  });

  it('the 100th order adds "100 orders" and pays its 5 stamps once', () => {
    start();
    for (let i = 0; i < 99; i++) order();
    expect(wallet.wasPaid('trophy', 'orders_100')).toBe(false);
    order();
    expect(trophies.at(-1)).toContain('100 orders');
    const after = wallet.balance();
    order();
    expect(wallet.balance()).toBe(after);
    expect(wallet.recent().filter((e) => e.kind === 'trophy' && e.detail === '100 orders')).toHaveLength(1);
  });

  it('the first start with a store owns the anniversary tree and pays the first store once', () => {
    start();
    startRewards();
    expect(owned.has('anniversary-tree')).toBe(true);
    expect(unlocked).toContain('anniversary-tree');
    expect(wallet.wasPaid('first_store', 'first')).toBe(true);
    const badge = document.getElementById('stamps')!;
    expect(badge.hidden).toBe(false);
    expect(document.getElementById('st-left')!.textContent).toBe(String(wallet.balance()));
    // its name holds the count it shows
    expect(badge.getAttribute('aria-label')).toBe(`Stamps ${wallet.balance()}`);
  });

  it('the stamps badge opens the settings at the stamps', () => {
    start();
    const asked: (string | null)[] = [];
    requests.serve('openSettings', (tab) => void asked.push(tab));
    document.getElementById('stamps')!.click();
    expect(asked).toEqual(['set-stamps']);
  });
});

describe('the season pieces', () => {
  let added: { id: string; n: number }[];
  let progress: SeasonProgress;
  let settled: string[][];

  function keeper(over: Partial<SeasonPorts> = {}) {
    return seasonKeeper({
      zone: () => 'UTC', seasonsOn: () => true, progress, wallet,
      owned: (id) => owned.has(id),
      earnStamps: (kind, key, detail) => wallet.earn(kind, key, detail),
      grantPiece: (id) => owned.add(id),
      pieceName: (id) => (id === 'leaf-garland' ? 'Autumn leaf garland' : id),
      added: () => added,
      addThing: (id) => void added.push({ id, n: added.length + 1 }),
      removeThing: (thing) => {
        added = added.filter((a) => `acc-${a.n}` !== thing);
      },
      rebuild: () => Promise.resolve(),
      settle: (pieces) => void settled.push(pieces),
      refreshShop: () => {},
      isHidden: () => false,
      ...over,
    });
  }

  beforeEach(() => {
    added = [];
    settled = [];
    progress = openSeasonProgress(STORE.handle, () => 'UTC');
  });

  it('the third Halloween day with two pieces owned earns the leaf garland and sets it out', async () => {
    for (const d of ['2026-10-01', '2026-10-02']) {
      now = day(d);
      progress.openedToday();
    }
    owned.add('scarecrow');
    owned.add('ghost-lantern');
    added.push({ id: 'scarecrow', n: 1 }, { id: 'ghost-lantern', n: 2 });
    progress.markPlaced('scarecrow');
    progress.markPlaced('ghost-lantern');
    now = day('2026-10-03');
    const before = wallet.balance();
    keeper().onDayTick();
    await Promise.resolve();
    expect(owned.has('leaf-garland')).toBe(true);
    expect(wallet.balance() - before).toBe(1);
    expect(wallet.recent()[0]).toMatchObject({ kind: 'season_piece', detail: 'Autumn leaf garland' });
    expect(added.map((a) => a.id)).toContain('leaf-garland');
    expect(progress.placed()).toContain('leaf-garland');
  });

  it('a piece already on the floor is marked placed, not added again', () => {
    now = day('2026-10-05');
    owned.add('scarecrow');
    added.push({ id: 'scarecrow', n: 7 });
    keeper().placeSeasonPieces();
    expect(added).toEqual([{ id: 'scarecrow', n: 7 }]);
    expect(progress.placed()).toContain('scarecrow');
  });

  it('on 1 November the Halloween pieces leave and the key is forgotten', () => {
    now = day('2026-10-20');
    owned.add('scarecrow');
    keeper().placeSeasonPieces();
    expect(added.map((a) => a.id)).toEqual(['scarecrow']);
    now = day('2026-11-01');
    keeper().placeSeasonPieces();
    expect(added).toEqual([]);
    expect(progress.stale()).toEqual([]);
    expect(owned.has('scarecrow')).toBe(true);
  });
});

describe('partner pieces', () => {
  // the scarecrow (acc-1) stands at the back left; the pumpkins (acc-2) are dropped on a shopper's spot
  const box = (x: number, z: number, owner: string, w = 0.6, y = 0): TakenArea => [x - w / 2, z - w / 2, x + w / 2, z + w / 2, owner, y];

  function ports(pumpkins: [number, number], over: Partial<PartnerPorts> = {}, moves: [string, number, number][] = []): PartnerPorts {
    return {
      floor: () => ({ w: 12, d: 10, upstairs: false }),
      added: () => [{ id: 'scarecrow', n: 1 }, { id: 'pumpkins', n: 2 }],
      taken: () => [box(4, 3, 'acc-1'), box(pumpkins[0], pumpkins[1], 'acc-2'), box(1, 0.6, 'piece-0', 1.2)],
      heightOf: () => 0.8,
      spots: () => [{ x: 6, z: 5 }, { x: 1.82, z: 1.68 }],
      isOffFloor: (x, z) => x < 0 || z < 0 || x > 12 || z > 10,
      move: (thing, _from, to) => void moves.push([thing, +to.x.toFixed(3), +to.z.toFixed(3)]),
      ...over,
    };
  }

  it.each<[string, [number, number], Partial<PartnerPorts>, [string, number, number][]]>([
    // its own first spot is a shopper's spot, so beside its partner, on the left
    ['on a shopper\u2019s spot', [6, 5], {}, [['acc-2', 3.245, 3]]],
    ['off the floor', [-1, 5], {}, []],
    ['nothing fits', [6, 5], { floor: () => ({ w: 1, d: 1, upstairs: false }) }, []],
  ])('a second piece %s', (_name, at, over, expected) => {
    const moves: [string, number, number][] = [];
    expect(settlePartnerPieces(ports(at, over, moves), ['pumpkins'])).toBe(expected.length > 0);
    expect(moves).toEqual(expected);
  });

  it('both pieces moved: the second goes beside where the first went, the floor read once', () => {
    const moves: [string, number, number][] = [];
    const taken = vi.fn(() => [box(6, 5, 'acc-1'), box(6, 5.2, 'acc-2'), box(1, 0.6, 'piece-0', 1.2)]);
    expect(settlePartnerPieces(ports([6, 5], { taken }, moves), ['scarecrow', 'pumpkins'])).toBe(true);
    expect(moves.map((m) => m[0])).toEqual(['acc-1', 'acc-2']);
    const [, sx, sz] = moves[0];
    const [, px, pz] = moves[1];
    // beside the scarecrow's new place, not its old one
    expect(Math.hypot(px - sx, pz - sz)).toBeLessThan(1.2);
    expect(taken).toHaveBeenCalledTimes(1);
  });
});
