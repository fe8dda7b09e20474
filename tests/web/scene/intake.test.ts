import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CylinderGeometry, InstancedMesh, Matrix4, MeshBasicMaterial, Object3D, Vector3 } from 'three';
import { setStoreTimeZone } from '../../../web/data/clock';
import { liveStats } from '../../../web/data/live-stats';
import { openAssistant } from '../../../web/data/assistant';
import { installSeams, StorageHub } from '../../../web/data/seams';
import type { ActivityEvent, Visitor } from '../../../web/data/types';
import { AgentPlaces } from '../../../web/scene/agent-places';
import { COIN_COUNT } from '../../../web/scene/coins';
import { ENTRY_GAP, EventIntake, type CelebrationHost, type IntakeHost, type ShopScreensLike } from '../../../web/scene/intake';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { STAFF, StaffAgent } from '../../../web/scene/staff';
import { makePageEvents } from '../../../web/features/page-events';
import { makePageRequests } from '../../../web/features/page-requests';
import { freshCounts } from '../../../web/main/counters';
import { sceneEvents } from '../../../web/main/scene-events';
import { freshShop, restoreSeams } from '../floor/support';
import { FakeScheduler } from '../support/fake-scheduler';
import { event, FakeFigure, visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The places this file's agents share, as one scene's world holds them. */
let places = new AgentPlaces<ShopperAgent>(() => plan);

interface Shop extends IntakeHost, CelebrationHost {
  people: Map<string, ShopperAgent>;
  waiting: ActivityEvent[];
  ready: boolean;
  maxPeople: number;
  now: number;
  street: boolean;
  calm: boolean;
  level: 0 | 1;
  counterAt: { at: Vector3; floor: 0 | 1 } | null;
  staff: StaffAgent[];
  told: [string, ShopperAgent][];
  broken: [string | null, number][];
  searched: [string | null, number | null][];
  offers: (string | null)[];
  lifts: number[];
  vans: boolean[];
}

function shop(): Shop {
  const screens: ShopScreensLike = {
    setBroken: (p, n) => s.broken.push([p, n]),
    setSearch: (w, r) => s.searched.push([w, r]),
    setOffer: (t) => s.offers.push(t),
  };
  const s: Shop = {
    people: new Map(),
    waiting: [],
    ready: true,
    maxPeople: 30,
    now: 10,
    street: false,
    calm: false,
    level: 0,
    counterAt: { at: new Vector3(12.2, 0, 2.6), floor: 0 },
    staff: STAFF.map((v) => new StaffAgent(v, new FakeFigure(), places)),
    coins: new InstancedMesh(new CylinderGeometry(0.075, 0.075, 0.024, 10), new MeshBasicMaterial(), COIN_COUNT),
    told: [],
    broken: [],
    searched: [],
    offers: [],
    lifts: [],
    vans: [],
    addShopper: (v: Visitor) => new ShopperAgent(v, new FakeFigure(), places),
    reducedMotion: () => s.calm,
    onActivity: (e, a) => s.told.push([e.activity, a]),
    screens: () => screens,
    vanTrip: (calm) => s.vans.push(calm),
    counter: () => s.counterAt,
    brighten: (l) => s.lifts.push(l),
  };
  s.coins!.visible = false;
  return s;
}

let intake: EventIntake;
let restore: () => void = () => {};

beforeEach(() => {
  plan = freshShop();
  places = new AgentPlaces<ShopperAgent>(() => plan);
  intake = new EventIntake();
  liveStats.setStore(`intake-${Math.random()}`);
  restore = installSeams({ random: () => 0.5 });
});
afterEach(() => {
  restore();
  setStoreTimeZone(null);
});
afterAll(restoreSeams);

describe('event intake', () => {
  it('waits before the shop stands', () => {
    const s = shop();
    s.ready = false;
    const e = event(visitor(), 'enter');
    intake.ingest(s, e);
    expect(s.waiting).toEqual([e]);
    expect(s.people.size).toBe(0);
  });

  it('at the shopper limit drops a new visitor but still counts it, and lets it in once someone has gone', () => {
    const s = shop();
    s.maxPeople = 2;
    const [a, b, c] = [visitor(), visitor(), visitor()];
    for (const v of [a, b]) intake.ingest(s, event(v, 'enter', { t: Date.now() }));
    // the second comes in off the street once the first has walked on and a gap has passed
    expect([s.people.size, intake.arriving.size]).toEqual([1, 1]);
    s.people.get(a.id)!.place(5, 5, { x: 5, z: 6 });
    s.now += ENTRY_GAP;
    intake.letIn(s);
    expect([...s.people.keys()]).toEqual([a.id, b.id]);
    const before = liveStats.data().visits;
    intake.ingest(s, event(c, 'enter', { t: Date.now() }));
    intake.ingest(s, event(c, 'product_view', { t: Date.now() }));
    expect(s.people.has(c.id)).toBe(false);
    expect(liveStats.data().visits).toBe(before + 1);
    intake.ingest(s, event(a, 'product_view', { t: Date.now() }));
    expect(s.people.get(a.id)!.queue).toHaveLength(2);
    s.people.delete(b.id);
    s.now += ENTRY_GAP;
    intake.ingest(s, event(c, 'add_to_cart', { t: Date.now() }));
    expect(s.people.get(c.id)!.queue.map((e) => e.activity)).toEqual(['add_to_cart']);
  });

  it('both windows count the same carts and orders when one shop is full and the other has room', () => {
    // the main window's shop with room, the small window's full: the same events reach both
    const windows = [30, 1].map((room) => {
      const s = shop();
      s.maxPeople = room;
      const counts = freshCounts();
      const ports = { isMini: room === 1, sessionCounts: counts, stationCounts: new Map(), page: makePageEvents(), requests: makePageRequests(), activeStore: null, refreshCounters: () => {} };
      const calls = sceneEvents(ports, ports.isMini);
      s.onActivity = (e, a) => calls.onActivity(e, a);
      s.onUnshown = (e) => calls.onUnshown?.(e);
      return { s, counts, intake: new EventIntake() };
    });
    const [first, second] = [visitor(), visitor()];
    const story = [
      event(first, 'enter'), event(second, 'enter'),
      event(second, 'add_to_cart', { amount: 40 }), event(second, 'order', { amount: 40 }),
      event(first, 'add_to_cart'), event(first, 'order', { amount: 25.5 }),
    ];
    for (const { s, intake } of windows) for (const e of story) intake.ingest(s, e);
    // every shopper shown comes in and plays its visit out
    for (let now = 0; now < 120; now += 0.1) {
      for (const { s, intake } of windows) {
        s.now = now;
        intake.letIn(s);
        for (const a of s.people.values()) a.update(0.1, now, (ag, e) => intake.started(s, ag, e));
      }
    }
    expect(windows[1].s.people.size).toBe(1);
    expect(windows.map((w) => w.counts)).toEqual([
      { carts: 2, orders: 2, revenue: 65.5 },
      { carts: 2, orders: 2, revenue: 65.5 },
    ]);
  });

  it.each([
    ['the main window full, the small one with room', 2, 30],
    ['both with room', 30, 30],
    ['the small window full', 30, 1],
  ])('the store’s day counts what the session counts, in both windows and across the store’s midnight: %s', (_case, mainRoom, miniRoom) => {
    setStoreTimeZone('America/New_York');
    // 23:40 in New York; the page loaded this store day
    let clock = Date.UTC(2025, 2, 4, 4, 40);
    const hub = new StorageHub();
    const scheduler = new FakeScheduler();
    const undo = installSeams({
      random: () => 0.5, storage: hub.storage, onStorage: hub.onStorage,
      clock: { now: () => clock, perf: () => clock }, schedule: scheduler, onPageHide: () => () => {},
    });
    const day = openAssistant('day-and-session', () => 5, false);
    try {
      const windows = [mainRoom, miniRoom].map((room, i) => {
        const s = shop();
        s.maxPeople = room;
        const counts = freshCounts();
        const page = makePageEvents();
        if (i === 0) page.onDidReachShop.listen((e) => day.note(e));
        const ports = { isMini: i === 1, sessionCounts: counts, stationCounts: new Map(), page, requests: makePageRequests(), activeStore: null, refreshCounters: () => {} };
        const calls = sceneEvents(ports, ports.isMini);
        s.onActivity = (e, a) => calls.onActivity(e, a);
        s.onUnshown = (e) => calls.onUnshown?.(e);
        return { s, counts, intake: new EventIntake() };
      });
      const visits = (n: number, t: number) => Array.from({ length: n }, () => visitor()).flatMap((v) => [
        event(v, 'enter', { t }), event(v, 'add_to_cart', { t: t + 1 }), event(v, 'order', { t: t + 2, amount: 10 }),
      ]);
      // scene time runs on across plays, so newcomers keep filing in one by one
      let now = 0;
      const play = (story: ActivityEvent[]) => {
        for (const { s, intake } of windows) for (const e of story) intake.ingest(s, e);
        for (const end = now + 120; now < end; now += 0.1) {
          for (const { s, intake } of windows) {
            s.now = now;
            intake.letIn(s);
            for (const a of s.people.values()) a.update(0.1, now, (ag, e) => intake.started(s, ag, e));
          }
        }
      };
      const session = () => windows.map(({ counts }) => ({ carts: counts.carts, orders: counts.orders, revenue: counts.revenue }));
      const today = () => {
        const r = day.today();
        return { visitors: r.visitors, carts: r.carts, orders: r.orders, revenue: r.revenue };
      };

      play(visits(6, clock));
      const before = { visitors: 6, carts: 6, orders: 6, revenue: 60 };
      expect(today()).toEqual(before);
      expect(session()).toEqual([0, 1].map(() => ({ carts: 6, orders: 6, revenue: 60 })));

      // 00:10 the next store day: the day starts again, the session goes on
      clock = Date.UTC(2025, 2, 4, 5, 10);
      play(visits(4, clock));
      expect(today()).toEqual({ visitors: 4, carts: 4, orders: 4, revenue: 40 });
      const yesterday = day.takeReport();
      expect(yesterday).toMatchObject({ day: '2025-03-03', ...before });
      expect(session()).toEqual([0, 1].map(() => ({ carts: 10, orders: 10, revenue: 100 })));
    } finally {
      day.dispose();
      undo();
    }
  });

  it('drops a leave of a visitor without a shopper', () => {
    const s = shop();
    intake.ingest(s, event(visitor(), 'leave'));
    expect(s.people.size).toBe(0);
  });

  it('counts broken-link visitors once per store day, starting again after midnight in the store time zone', () => {
    setStoreTimeZone('Asia/Tokyo');
    const s = shop();
    const v = visitor();
    const before = Date.parse('2026-03-01T14:30:00Z'); // 23:30 in Tokyo
    const after = Date.parse('2026-03-01T15:10:00Z'); // 00:10 the next day
    intake.ingest(s, event(v, 'not_found', { t: before, path: '/old' }));
    intake.ingest(s, event(v, 'not_found', { t: before + 60_000, detail: '/older' }));
    intake.ingest(s, event(v, 'not_found', { t: after }));
    expect(s.broken).toEqual([['/old', 1], ['/older', 1], ['/older', 1]]);
    expect(intake.said.met.size).toBe(1);
    expect(intake.said.day).toBe('2026-03-02');
  });

  it('remembers at most 5000 broken-link visitors a day', () => {
    const s = shop();
    const t = Date.now();
    for (let i = 0; i < 5003; i++) intake.note(s, event({ ...visitor(), id: `n${i}` }, 'not_found', { t, path: '/x' }));
    expect(intake.said.met.size).toBe(5000);
  });

  it.each([
    ['a search without words changes nothing', event(visitor(), 'search'), []],
    ['a search shows its results', event(visitor(), 'search', { query: 'wool', results: 4 }), [['wool', 4]]],
    ['a search without a count shows none', event(visitor(), 'instant_search', { detail: 'hat' }), [['hat', null]]],
    ['no results shows 0 whatever it carries', event(visitor(), 'no_results', { query: 'boots', results: 5 }), [['boots', 0]]],
  ])('%s', (_, e, want) => {
    const s = shop();
    intake.note(s, e);
    expect(s.searched).toEqual(want);
  });

  it('shows a promotion with a detail', () => {
    const s = shop();
    intake.note(s, event(visitor(), 'promotion'));
    intake.note(s, event(visitor(), 'promotion', { detail: 'Free shipping' }));
    expect(s.offers).toEqual(['Free shipping']);
  });

  it('sends the van off on an order unless the street is shown', () => {
    const s = shop();
    intake.note(s, event(visitor(), 'order', { t: Date.now(), amount: 12 }));
    s.street = true;
    intake.note(s, event(visitor(), 'order', { t: Date.now(), amount: 12 }));
    expect(s.vans).toEqual([false]);
  });
});

describe('when an activity takes effect', () => {
  function buyerWithNeighbours(s: Shop): { buyer: ShopperAgent; near: ShopperAgent; far: ShopperAgent } {
    const mk = (x: number, z: number) => {
      const a = new ShopperAgent(visitor(), new FakeFigure(), places);
      a.place(x, z, { x, z: z + 1 });
      s.people.set(a.visitor.id, a);
      return a;
    };
    return { buyer: mk(11.75, 3.8), near: mk(10, 4), far: mk(5, 8) };
  }

  it('an order with reduced motion plays no coins or lift, but the assistant cheers and neighbours applaud', () => {
    const s = shop();
    s.calm = true;
    const { buyer, near, far } = buyerWithNeighbours(s);
    intake.started(s, buyer, event(buyer.visitor, 'order'));
    expect(intake.coinsAt).toBe(-1);
    expect(intake.liftAt).toBe(-1);
    expect(intake.celebrating).toBe(false);
    expect(s.staff[0].cheerUntil).toBeCloseTo(12.2);
    expect(s.staff[1].cheerUntil).toBe(0);
    expect(near.clapUntil).toBeCloseTo(11.5);
    expect(far.clapUntil).toBe(0);
    expect(buyer.clapUntil).toBe(0);
    expect(s.told.map(([a]) => a)).toEqual(['order']);
  });

  it('an order lifts the light and bursts coins from the counter for 1.3 s', () => {
    const s = shop();
    const { buyer } = buyerWithNeighbours(s);
    intake.started(s, buyer, event(buyer.visitor, 'order'));
    expect(intake.coinFrom.y).toBeCloseTo(1.32);
    s.now = 10.3;
    intake.celebrate(s);
    expect(s.coins!.visible).toBe(true);
    const m = new Matrix4();
    s.coins!.getMatrixAt(0, m);
    const p = new Vector3().setFromMatrixPosition(m);
    expect(p.y).toBeGreaterThan(1.32);
    s.now = 11.4;
    intake.celebrate(s);
    expect(s.coins!.visible).toBe(false);
    expect(intake.coinsAt).toBe(-1);
    s.now = 11.6;
    intake.celebrate(s);
    expect(intake.liftAt).toBe(-1);
    expect(Math.max(...s.lifts)).toBeGreaterThan(0.5);
    expect(s.lifts[s.lifts.length - 1]).toBe(0);
  });

  it('with the counter upstairs the coins stay hidden while floor 0 is shown and appear upstairs; the light lifts either way', () => {
    const s = shop();
    s.counterAt = { at: new Vector3(12.2, 3.5, 2.6), floor: 1 };
    const { buyer } = buyerWithNeighbours(s);
    intake.started(s, buyer, event(buyer.visitor, 'order'));
    s.now = 10.4;
    intake.celebrate(s);
    expect(s.coins!.visible).toBe(false);
    expect(intake.coinsAt).toBe(10);
    expect(intake.lift).toBeGreaterThan(0);
    s.level = 1;
    s.now = 10.6;
    intake.celebrate(s);
    expect(s.coins!.visible).toBe(true);
  });

  it('without a counter only the light lifts', () => {
    const s = shop();
    s.counterAt = null;
    const { buyer } = buyerWithNeighbours(s);
    intake.started(s, buyer, event(buyer.visitor, 'order'));
    expect(intake.liftAt).toBe(10);
    expect(intake.coinsAt).toBe(-1);
  });

  it('rings the bell on an enter, but not for a window shopper', () => {
    const s = shop();
    const a = new ShopperAgent(visitor(), new FakeFigure(), places);
    a.peeking = true;
    intake.started(s, a, event(a.visitor, 'enter'));
    expect(intake.bellSwing).toBe(0);
    a.peeking = false;
    intake.started(s, a, event(a.visitor, 'enter'));
    expect(intake.bellSwing).toBe(1.2);
    const bell = new Object3D();
    intake.doorStep({ people: s.people, bell: () => bell }, 0.1, 0);
    expect(intake.bellSwing).toBeCloseTo(1.1);
    expect(bell.rotation.x).toBeCloseTo(Math.sin(1.1 * 22) * 0.5 * 1.1);
  });

  it('opens the door for someone in the doorway and closes it after', () => {
    const s = shop();
    const a = new ShopperAgent(visitor(), new FakeFigure(), places);
    a.place(0.5, 9.5, { x: 1, z: 9.5 });
    s.people.set(a.visitor.id, a);
    const amounts: number[] = [];
    const host = { people: s.people, openDoor: (k: number) => amounts.push(k) };
    intake.doorStep(host, 0.1, 0);
    expect(amounts[0]).toBeCloseTo(0.9);
    a.place(6, 5, { x: 6, z: 6 });
    intake.doorStep(host, 0.1, 0.1);
    expect(amounts[1]).toBeCloseTo(0.9 - 0.9 * 0.4);
    intake.holdDoor(0.2);
    intake.doorStep(host, 0.1, 0.3);
    expect(amounts[2]).toBeGreaterThan(amounts[1]);
  });

  it('refreshes live boards on a new statistics version, at most every 250 ms', () => {
    const seen: number[] = [];
    const board = { update: () => seen.push(1) };
    intake.liveStep([board], 1000);
    expect(seen).toHaveLength(1);
    intake.liveStep([board], 1100);
    liveStats.note(event(visitor(), 'enter', { t: Date.now() }));
    intake.liveStep([board], 1200);
    expect(seen).toHaveLength(1);
    intake.liveStep([board], 1300);
    expect(seen).toHaveLength(2);
  });
});
