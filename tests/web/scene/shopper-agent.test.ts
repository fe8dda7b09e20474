import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installSeams } from '../../../web/data/seams';
import { OUTSIDE_POINT } from '../../../web/floor/plan';
import { counterQueue, WINDOW_SPOTS } from '../../../web/floor/spots';
import { AgentPlaces, type Seat } from '../../../web/scene/agent-places';
import { isFreeSpot } from '../../../web/floor/occupancy';
import { ShopperAgent, WALK_SPEED } from '../../../web/scene/shopper-agent';
import { BlockFigure } from '../../../web/toolkit/block-figure';
import { freshShop, restoreSeams } from '../floor/support';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { event, FakeFigure, runner, visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The places this file's agents share, as one scene's world holds them. */
let places = new AgentPlaces<ShopperAgent>(() => plan);

let agents: ShopperAgent[] = [];
let restoreRandom: () => void = () => {};
let randomValue = 0.1;

function shopper(extra: Parameters<typeof visitor>[0] = {}, at?: [number, number]): ShopperAgent {
  const a = new ShopperAgent(visitor(extra), new FakeFigure(), places);
  if (at) a.place(at[0], at[1], { x: at[0], z: at[1] + 1 });
  agents.push(a);
  return a;
}
const fig = (a: ShopperAgent): FakeFigure => a.figure as FakeFigure;
const end = (a: ShopperAgent) => a.path[a.path.length - 1];

beforeEach(() => {
  plan = freshShop();
  places = new AgentPlaces<ShopperAgent>(() => plan);
  agents = [];
  randomValue = 0.1;
  restoreRandom = installSeams({ random: () => randomValue });
});
afterEach(() => restoreRandom());
afterAll(restoreSeams);

describe('shopper agent scenarios at 0.1 s slices', () => {
  it('looks in a free window and walks on, reporting the skipped events and the leave at once', () => {
    const a = shopper();
    const run = runner(() => agents);
    a.push(event(a.visitor, 'enter'));
    run.step(0.2);
    a.push(event(a.visitor, 'homepage'));
    a.push(event(a.visitor, 'leave'));
    run.step(0.1);
    expect(a.peeking).toBe(true);
    expect(run.started.map(([, e]) => e)).toEqual(['enter', 'homepage', 'leave']);
    expect(a.history.map((e) => e.activity)).toEqual(['enter', 'homepage', 'leave']);
    expect(a.bubble?.label).toBe('Looked in the window and walked on');
    expect(places.takenSpots.has('window:0')).toBe(true);
    run.step(30, () => a.pose === 'look');
    expect(a.pos).toEqual({ x: WINDOW_SPOTS[0].x, z: WINDOW_SPOTS[0].z });
    const lookStart = run.now;
    run.step(30, () => a.gone);
    expect(a.gone).toBe(true);
    expect(run.now - lookStart).toBeGreaterThanOrEqual(2);
    expect(a.pos.x).toBeCloseTo(OUTSIDE_POINT.x, 9);
    expect(run.now).toBeLessThan(a.outBy);
    expect(places.takenSpots.size).toBe(0);
  });

  it('enters normally when all seven window spots are taken', () => {
    for (let i = 0; i < 7; i++) places.takenSpots.add(`window:${i}`);
    const a = shopper();
    const run = runner(() => agents);
    a.push(event(a.visitor, 'enter'));
    a.push(event(a.visitor, 'leave'));
    run.step(0.3);
    expect(a.peeking).toBe(false);
    let furthest = -Infinity;
    run.step(60, () => {
      furthest = Math.max(furthest, a.pos.x);
      return a.gone;
    });
    expect(a.gone).toBe(true);
    expect(furthest).toBeGreaterThan(1); // through the door to the doormat and back out
    expect(a.history.map((e) => e.activity)).toEqual(['enter', 'leave']);
    expect(a.bubble?.label).toBe('Left without buying');
  });

  it('hurries with three events queued: 4.32 m/s and dwell divided by 1.8', () => {
    const a = shopper({}, [6, 8]);
    const run = runner(() => agents);
    a.push(event(a.visitor, 'collection'));
    a.push(event(a.visitor, 'product_view'));
    a.push(event(a.visitor, 'option'));
    a.push(event(a.visitor, 'video'));
    run.step(0.1); // begins collection; three remain queued
    expect(a.queue).toHaveLength(3);
    const before = a.pos;
    run.step(0.1);
    expect(Math.hypot(a.pos.x - before.x, a.pos.z - before.z)).toBeCloseTo(WALK_SPEED * 1.8 * 0.1, 6);
    run.step(30, () => a.path.length === 0);
    expect(a.until - run.now).toBeCloseTo(3 / 1.8, 6);
  });

  it('puts the k-th shopper at a one-spot station 0.8 m per ring further out, odd rings 0.4 m aside, while the ring is free floor; later ones on distinct free places near it', () => {
    const crowd = Array.from({ length: 16 }, (_, k) => shopper({}, [6 + (k % 4) * 0.5, 6 + Math.floor(k / 4) * 0.5]));
    const run = runner(() => agents);
    for (const a of crowd) a.push(event(a.visitor, 'option')); // the mirror: one spot at (1.8, 4.45), faced (0, 4.45)
    run.step(0.1);
    const places = crowd.map(end);
    // the first two rings lie on free floor; the next one would stand in the rack
    [0, 1].forEach((t) => {
      expect(places[t].x).toBeCloseTo(1.8 + 0.8 * t, 9);
      expect(places[t].z).toBeCloseTo(4.45 + (t % 2 === 1 ? 0.4 : 0), 9);
    });
    expect(isFreeSpot(plan, 1.8 + 0.8 * 2, 4.45, 0)).toBe(false);
    for (const p of places) {
      expect(isFreeSpot(plan, p.x, p.z, 0)).toBe(true);
      expect(Math.hypot(p.x - 1.8, p.z - 4.45)).toBeLessThanOrEqual(5.2);
      expect(p.x).toBeLessThanOrEqual(plan.w - 0.45);
      expect(p.z).toBeLessThanOrEqual(plan.d - 0.45);
    }
    places.forEach((p, i) => places.forEach((q, j) => {
      if (i < j) expect(Math.hypot(p.x - q.x, p.z - q.z)).toBeGreaterThanOrEqual(0.64);
    }));
  });

  it('hands an extra place clear of the places other stations\' shoppers hold, and frees it when they move on', () => {
    const table = Array.from({ length: 6 }, (_, k) => shopper({}, [10 + (k % 3) * 0.7, 8 + Math.floor(k / 3) * 0.7]));
    const mirror = Array.from({ length: 6 }, (_, k) => shopper({}, [11 + (k % 3) * 0.7, 9.5 + Math.floor(k / 3) * 0.7]));
    const run = runner(() => agents);
    for (const a of table) a.push(event(a.visitor, 'product_view'));
    run.step(0.1);
    for (const a of mirror) a.push(event(a.visitor, 'option'));
    run.step(0.1);
    const ends = [...table, ...mirror].map(end);
    ends.forEach((p, i) => ends.forEach((q, j) => {
      if (i < j) expect(Math.hypot(p.x - q.x, p.z - q.z)).toBeGreaterThanOrEqual(0.64);
    }));
    expect(places.heldPlaces.size).toBe(12);
    for (const a of table) a.release();
    expect(places.heldPlaces.size).toBe(6);
  });

  it('fills the counter line and steps each shopper up within 1.5 s when the place ahead frees', () => {
    const line = counterQueue(plan);
    expect(line.length).toBeGreaterThanOrEqual(3);
    const q = [0, 1, 2].map((k) => shopper({}, [9 - k * 0.6, 8]));
    const run = runner(() => agents);
    q.forEach((a, k) => {
      a.push(event(a.visitor, 'checkout'));
      run.step(0.1);
      expect(end(a)).toMatchObject({ x: line[k].x, z: line[k].z });
      expect(a.lineAt).toBe(k);
    });
    run.step(20, () => q.every((a) => a.path.length === 0));
    q[0].push(event(q[0].visitor, 'cart_page'));
    run.step(6, () => q[0].walking);
    const freedAt = run.now;
    run.step(3, () => q[1].pos.x === line[0].x && q[1].pos.z === line[0].z);
    expect(q[1].pos).toEqual({ x: line[0].x, z: line[0].z });
    expect(run.now - freedAt).toBeLessThanOrEqual(1.5);
    expect(q[1].lineAt).toBe(0);
    expect(q[1].spotKey).toBe('counter:0');
    run.step(3, () => q[2].lineAt === 0 && !q[2].shuffle);
    expect(q[2].pos).toEqual({ x: line[1].x, z: line[1].z });
    expect(q[2].spotKey).toBe('counter:1');
  });

  it('leaves by itself 180 s after its last event began; assistants never do', () => {
    const a = shopper({}, [6, 8]);
    const staff = new ShopperAgent(visitor(), new FakeFigure(), places, true);
    agents.push(staff);
    staff.place(7, 8, { x: 7, z: 9 });
    const run = runner(() => agents);
    a.push(event(a.visitor, 'product_view'));
    run.step(179.9);
    expect(a.leaving).toBe(false);
    run.step(0.5);
    expect(a.leaving).toBe(true);
    expect(a.current?.activity).toBe('leave');
    run.step(60, () => a.gone);
    expect(a.gone).toBe(true);
    expect(staff.leaving).toBe(false);
  });

  it('carries the bag after an order, then leaves with a purchase and waves; without one it shrugs', () => {
    const buyer = shopper({}, [6, 8]);
    const browser = shopper({}, [7, 8]);
    const run = runner(() => agents);
    for (const name of ['add_to_cart', 'order', 'leave']) buyer.push(event(buyer.visitor, name));
    browser.push(event(browser.visitor, 'add_to_cart'));
    browser.push(event(browser.visitor, 'leave'));
    run.step(10, () => fig(buyer).carried.has('basket'));
    expect(fig(buyer).carried).toEqual(new Set(['basket']));
    run.step(60, () => buyer.bought);
    expect(fig(buyer).carried).toEqual(new Set(['bag']));
    run.step(60, () => buyer.gone && browser.gone);
    expect(buyer.bubble?.label).toBe('Left with a purchase');
    expect(buyer.pose).toBe('wave');
    expect(browser.bubble?.label).toBe('Left without buying');
    expect(browser.pose).toBe('shrug');
  });

  it('keeps six (and more) simultaneous leavers outside on the door row', () => {
    const crowd = Array.from({ length: 10 }, (_, k) => shopper({}, [3 + k * 0.9, 8]));
    const run = runner(() => agents);
    for (const a of crowd) a.push(event(a.visitor, 'leave'));
    run.step(0.1);
    const places = crowd.map((a) => end(a));
    for (const p of places) {
      expect(p.x).toBeGreaterThanOrEqual(-4);
      expect(p.x).toBeLessThan(0);
      expect(Math.floor(p.z)).toBe(9);
    }
    expect(places[1].x).toBeCloseTo(-2.8, 9);
    expect(new Set(places.map((p) => `${p.x},${p.z}`)).size).toBe(places.length);
    run.step(60, () => crowd.every((a) => a.gone));
    expect(crowd.every((a) => a.gone && a.pos.x < 0)).toBe(true);
  });
});

describe('shopper agent moves', () => {
  it('stops to wave for 1.6 s when selected while walking, then walks on', () => {
    const a = shopper({}, [6, 8]);
    const run = runner(() => agents);
    a.push(event(a.visitor, 'collection'));
    run.step(0.3);
    a.hello(run.now, { x: 6, z: 20 });
    const at = a.pos;
    run.step(1.5);
    expect(a.pos).toEqual(at);
    expect(fig(a).lastPose).toBe('wave');
    run.step(0.3);
    expect(a.pos).not.toEqual(at);
  });

  it('takes over a replaced agent: history, the pending event queued first, basket and bag', () => {
    const old = shopper({}, [6, 8]);
    const run = runner(() => [old]);
    for (const name of ['add_to_cart', 'order', 'collection', 'product_view']) old.push(event(old.visitor, name));
    run.step(60, () => old.current?.activity === 'collection' && old.walking);
    const fresh = new ShopperAgent(old.visitor, new FakeFigure(), places);
    fresh.takeOver(old);
    expect(fresh.history.map((e) => e.activity)).toEqual(['add_to_cart', 'order']);
    expect(fresh.queue.map((e) => e.activity)).toEqual(['collection', 'product_view']);
    expect(fresh.bought).toBe(true);
    expect(fig(fresh).carried).toEqual(new Set(['bag']));
    expect(fresh.lastActive).toBe(old.lastActive);
  });

  it('lands where the floor shrank: a leaver walks on to the same end, anyone else stops', () => {
    const leaver = shopper({}, [12, 8]);
    const other = shopper({}, [12, 6]);
    const run = runner(() => agents);
    leaver.push(event(leaver.visitor, 'leave'));
    other.push(event(other.visitor, 'filter'));
    run.step(0.2);
    const goal = end(leaver);
    leaver.land(10, 8);
    other.land(10, 6);
    expect(leaver.pos).toEqual({ x: 10, z: 8 });
    expect(end(leaver)).toMatchObject({ x: goal.x, z: goal.z, floor: 0 });
    expect(other.path).toEqual([]);
    expect(other.root.rotation.y).toBe(0);
  });

  it('settles where it stands and reroutes to the same end', () => {
    const a = shopper({}, [10, 8]);
    const run = runner(() => agents);
    a.push(event(a.visitor, 'filter'));
    run.step(0.2);
    const goal = end(a);
    a.reroute();
    expect(end(a)).toMatchObject({ x: goal.x, z: goal.z });
    a.settle();
    const here = a.pos;
    run.step(0.1);
    expect(a.walking).toBe(false);
    expect(a.pos).toEqual(here);
  });
});

describe('resting', () => {
  const seat: Seat = { key: 'acc-1:0', at: { x: 7, z: 7.6 }, front: { x: 7, z: 8.2 }, yaw: 0, y: 0.42 };

  function regular(): ShopperAgent {
    const a = shopper({ returning: true }, [6, 8]);
    a.push(event(a.visitor, 'product_view'));
    a.push(event(a.visitor, 'collection'));
    return a;
  }

  it('nobody rests until a seat finder is registered', () => {
    const a = regular();
    const run = runner(() => agents);
    a.push(event(a.visitor, 'option'));
    run.step(30, () => a.history.length === 3);
    expect(a.rested).toBe(false);
  });

  it('sits for a few seconds, then gets up early when a leave arrives; it rests once', () => {
    places.addSeatFinder(() => seat);
    const a = regular();
    const run = runner(() => agents);
    a.push(event(a.visitor, 'option'));
    run.step(30, () => a.bench?.phase === 'sit');
    expect(a.rested).toBe(true);
    expect(places.takenSeats.has(seat.key)).toBe(true);
    run.step(0.5);
    expect(a.root.position.y).toBeLessThan(0);
    expect(fig(a).lastPose).toBe('sit');
    a.push(event(a.visitor, 'leave'));
    run.step(5, () => a.bench === null);
    expect(a.bench).toBeNull();
    expect(a.root.position.y).toBe(0);
    expect(places.takenSeats.size).toBe(0);
    run.step(60, () => a.gone);
    expect(a.gone).toBe(true);
  });

  it('a draw at or above the resting chance keeps the shopper on its feet', () => {
    places.addSeatFinder(() => seat);
    randomValue = 0.3;
    const a = regular();
    const run = runner(() => agents);
    a.push(event(a.visitor, 'option'));
    run.step(30, () => a.history.length === 3);
    expect(a.rested).toBe(false);
  });
});

describe('with the toolkit block figure', () => {
  it('walks in, poses and carries the bag', () => {
    const stop = useNodeCanvas();
    const v = visitor();
    let figure: BlockFigure;
    try {
      figure = new BlockFigure(v, false);
    } finally {
      stop();
    }
    const a = new ShopperAgent(v, figure, places);
    agents.push(a);
    const run = runner(() => agents);
    for (const name of ['enter', 'add_to_cart', 'checkout', 'order']) a.push(event(v, name));
    run.step(120, () => a.bought);
    expect(a.figure.bag.visible).toBe(true);
    expect(a.pos.x).toBeGreaterThan(0);
  });
});
