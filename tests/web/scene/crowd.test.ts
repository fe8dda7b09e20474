// The crowd rules on the default shop: pushes apart by weight, stuck walkers
// replanning then settling, room made around a selected shopper, and which
// armchair places count as seats.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Group, Mesh, BoxGeometry } from 'three';
import { installSeams } from '../../../web/data/seams';
import { isFreeSpot } from '../../../web/floor/occupancy';
import { counterQueue } from '../../../web/floor/spots';
import { AgentPlaces } from '../../../web/scene/agent-places';
import { ENTRY_GAP, EventIntake, type IntakeHost } from '../../../web/scene/intake';
import { type Armchair, Crowd, type CrowdHost } from '../../../web/scene/crowd';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { StaffAgent, STAFF } from '../../../web/scene/staff';
import { DOOR_Z, type Point } from '../../../web/floor/plan';
import { freshShop, restoreSeams } from '../floor/support';
import type { Visitor } from '../../../web/data/types';
import { event, FakeFigure, runner, visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The places this file's agents share, as one scene's world holds them. */
let places = new AgentPlaces<ShopperAgent>(() => plan);

let restoreRandom: () => void = () => {};

beforeEach(() => {
  plan = freshShop();
  restoreRandom = installSeams({ random: () => 0.5 });
  places = new AgentPlaces<ShopperAgent>(() => plan);
});

afterEach(() => {
  restoreRandom();
  restoreSeams();
});

type Kind = 'standing' | 'walking' | 'seated' | 'staff';

function figure(kind: Kind, at: Point, heading?: Point): ShopperAgent {
  const a = kind === 'staff' ? new StaffAgent(STAFF[0], new FakeFigure(), places) : new ShopperAgent(visitor(), new FakeFigure(), places);
  a.place(at.x, at.z, { x: at.x, z: at.z + 1 });
  if (kind === 'walking') a.path = [{ x: heading?.x ?? at.x, z: heading?.z ?? at.z + 5, floor: 0 }];
  if (kind === 'seated') a.bench = { seat: { key: 'acc-1:0', at, front: at, yaw: 0, y: 0.4 }, phase: 'sit', until: 99 };
  return a;
}

function crowdOf(shoppers: ShopperAgent[], staff: ShopperAgent[] = [], extra: Partial<CrowdHost> = {}) {
  const clock = { now: 0 };
  const host: CrowdHost = {
    shoppers: () => shoppers,
    staff: () => staff,
    now: () => clock.now,
    cats: () => [],
    armchairs: () => [],
    seatsOff: () => false,
    look: () => 'soft-clay',
    plan: () => plan,
    ...extra,
  };
  return { crowd: new Crowd(host), clock };
}

const moved = (a: ShopperAgent, from: Point) => Math.hypot(a.root.position.x - from.x, a.root.position.z - from.z);

describe('a burst of arrivals at once', () => {
  // shoppers who entered and wait for their next event, as after a start or a first poll
  /** Runs the burst for `secs`, then checks everyone stands still, apart, inside and out of the doorway. */
  function settles(shoppers: ShopperAgent[], secs: number): void {
    const { crowd, clock } = crowdOf(shoppers);
    const run = runner(() => shoppers);
    for (let i = 0; i < secs * 10; i++) {
      run.step(0.1);
      clock.now = run.now;
      crowd.keepApart(0.1);
    }
    standApart(shoppers);
  }

  /** Everyone stands still, apart, inside and out of the doorway. */
  function standApart(shoppers: ShopperAgent[]): void {
    const at = shoppers.map((a) => ({ x: a.root.position.x, z: a.root.position.z }));
    expect(shoppers.every((a) => !a.walking)).toBe(true);
    let closest = Infinity;
    at.forEach((p, i) => at.forEach((q, j) => { if (i < j) closest = Math.min(closest, Math.hypot(p.x - q.x, p.z - q.z)); }));
    expect(closest).toBeGreaterThan(0.6);
    // the door's opening stays free: the doormat's places lie inside it
    expect(at.filter((p) => p.x < 0.55 && Math.abs(p.z - DOOR_Z) < 1.2)).toEqual([]);
    expect(at.filter((p) => p.x < 0.55)).toEqual([]);
  }

  const entering = () => {
    const v = visitor();
    const a = new ShopperAgent(v, new FakeFigure(), places);
    a.push(event(v, 'enter'));
    return a;
  };

  it.each([4, 9])('%i shoppers spread over the doormat row and the floor and leave the door clear', (n) => {
    settles(Array.from({ length: n }, entering), 30);
  });

  it.each([
    { n: 12, secs: 25, fromZ: 7 },
    { n: 16, secs: 35, fromZ: 7 },
    { n: 20, secs: 45, fromZ: 6.5 },
  ])('$n newcomers arriving at once come in off the street one by one and settle on distinct places near the door within $secs s', ({ n, secs, fromZ }) => {
    const people = new Map<string, ShopperAgent>();
    const run = runner(() => [...people.values()]);
    const came: number[] = [];
    const host = {
      ready: true, waiting: [], people, maxPeople: 30, staff: [], street: false,
      get now() { return run.now; },
      reducedMotion: () => false,
      onActivity: () => {},
      addShopper: (v: Visitor) => {
        came.push(run.now);
        return new ShopperAgent(v, new FakeFigure(), places);
      },
    } satisfies IntakeHost;
    const intake = new EventIntake();
    for (let i = 0; i < n; i++) intake.ingest(host, event(visitor(), 'enter'));
    // the first comes in at once, the others wait off the street, never in a heap on the pavement
    expect([people.size, intake.arriving.size]).toEqual([1, n - 1]);
    const { crowd, clock } = crowdOf([]);
    (crowd as unknown as { host: CrowdHost }).host.shoppers = () => people.values();
    for (let i = 0; i < secs * 10; i++) {
      run.step(0.1);
      clock.now = run.now;
      crowd.keepApart(0.1);
      intake.letIn(host);
    }
    expect(came).toHaveLength(n);
    came.slice(1).forEach((t, i) => expect(t - came[i]).toBeGreaterThanOrEqual(ENTRY_GAP - 1e-6));
    const shoppers = [...people.values()];
    standApart(shoppers);
    // the doormat's extra places stay by the door, not in the middle of the floor
    expect(shoppers.filter((a) => a.root.position.x > 5.5 || a.root.position.z < fromZ).map((a) => a.pos)).toEqual([]);
  });
});

describe('keeping apart', () => {
  // the walker heads across the line between the two, so it does not side-step
  const A = { x: 6, z: 7 };
  const B = { x: 6.34, z: 7 };
  it.each([
    { pair: 'two standing, 0.34 m apart', a: 'standing', b: 'standing', moves: [0.0675, 0.0675] },
    { pair: 'walking next to standing', a: 'walking', b: 'standing', moves: [0.135, 0] },
    { pair: 'staff at post vs standing', a: 'staff', b: 'standing', moves: [0, 0.135] },
    { pair: 'staff at post vs seated', a: 'staff', b: 'seated', moves: [0.0675, 0.0675] },
  ] as const)('$pair: each moves $moves', ({ a, b, moves }) => {
    const first = figure(a, A, { x: A.x, z: A.z + 5 });
    const second = figure(b, B);
    const shoppers = [first, second].filter((f) => !(f instanceof StaffAgent));
    const staff = [first, second].filter((f) => f instanceof StaffAgent);
    const { crowd } = crowdOf(shoppers, staff);
    crowd.keepApart(0.1);
    expect(moved(first, A)).toBeCloseTo(moves[0], 6);
    expect(moved(second, B)).toBeCloseTo(moves[1], 6);
  });

  it('a walker heading into a standing shopper side-steps and slows', () => {
    const walker = figure('walking', A, { x: 9, z: 7.2 });
    const still = figure('standing', B);
    const { crowd } = crowdOf([walker, still]);
    crowd.keepApart(0.1);
    expect(walker.ease).toBe(0.3);
    expect(walker.root.position.z).toBeCloseTo(7 + (0.64 - 0.34) * 0.5, 6);
    expect(crowd.sides.get(walker)?.way).toBe(1);
  });

  it('a walker that makes no 0.35 m progress, far from its goal, is rerouted at 1 s and settles at 2.5 s', () => {
    const walker = figure('walking', { x: 3, z: 3 }, { x: 11, z: 3 });
    const reroute = vi.spyOn(walker, 'reroute').mockImplementation(() => {});
    const { crowd, clock } = crowdOf([walker]);
    const seen: string[] = [];
    for (let i = 0; i <= 30; i++) {
      clock.now = Math.round(i) / 10;
      walker.root.position.x = 3 + (i % 2) * 0.1; // shuffling on the spot
      crowd.keepApart(0.1);
      if (reroute.mock.calls.length > 0 && !seen.includes('reroute')) seen.push('reroute', String(clock.now));
      if (walker.stopHere && !seen.includes('settle')) seen.push('settle', String(clock.now));
    }
    expect(seen).toEqual(['reroute', '1.1', 'settle', '2.6']);
    expect(reroute).toHaveBeenCalledTimes(1);
  });

  it('a walker jostled to and fro in a knot, its way never shorter, passes through the others for 1.5 s after 3 s', () => {
    const walker = figure('walking', { x: 3, z: 3 }, { x: 11, z: 3 });
    const standing = figure('standing', { x: 3.3, z: 3 });
    const { crowd, clock } = crowdOf([walker, standing]);
    let freed = -1;
    for (let i = 0; i <= 40 && freed < 0; i++) {
      clock.now = i / 10;
      walker.root.position.x = 3 - (i % 2) * 0.5; // pushed back and forth: always moving, never nearer
      walker.root.position.z = 3;
      crowd.keepApart(0.1);
      if ((crowd.through.get(walker) ?? -1) > clock.now) freed = clock.now;
    }
    expect(freed).toBeCloseTo(3.1, 6);
    expect(crowd.through.get(walker)).toBeCloseTo(4.6, 6);
    expect(crowd.through.has(standing)).toBe(false);
  });

  it('a neighbour 0.3 m from the selected shopper eases out to 0.8 m within 1.2 s', () => {
    const chosen = figure('standing', { x: 6, z: 7 });
    const near = figure('standing', { x: 6.3, z: 7 });
    expect(isFreeSpot(plan, 7.3, 7)).toBe(true);
    const { crowd, clock } = crowdOf([chosen, near]);
    const run = runner(() => [chosen, near]);
    crowd.makeRoom(chosen);
    for (let i = 0; i < 12; i++) {
      run.step(0.1);
      clock.now = run.now;
      crowd.keepApart(0.1);
    }
    expect(moved(near, chosen.root.position)).toBeCloseTo(0.8, 2);
    clock.now = 1.3;
    crowd.keepApart(0.1);
    expect(crowd.room).toBeNull();
  });

  it.each([
    { what: 'its place clear', other: null, back: true },
    { what: 'another shopper standing on its place', other: { kind: 'standing' as Kind, at: { x: 6, z: 7.1 } }, back: false },
    { what: 'a walker between it and its place', other: { kind: 'walking' as Kind, at: { x: 6, z: 6.5 } }, back: false },
  ])('a standing shopper pushed 0.6 m off its place, with $what, edges back onto it: $back', ({ other, back }) => {
    const pushed = figure('standing', { x: 6, z: 6 });
    pushed.spotKey = 'table:4';
    places.heldPlaces.set('table:4', { x: 6, z: 6.6, floor: 0 });
    const by = other ? figure(other.kind, other.at, other.kind === 'walking' ? { x: 6, z: 6.5 } : undefined) : null;
    const { crowd, clock } = crowdOf(by ? [pushed, by] : [pushed]);
    for (let i = 0; i < 15; i++) {
      clock.now = i / 10;
      if (by?.walking) by.root.position.set(6, 0, 6.5); // still passing
      crowd.keepApart(0.1);
    }
    expect(pushed.root.position.z).toBeCloseTo(back ? 6.6 : 6, 1);
    // one that stays makes where it stands its place only when someone stands on its old one
    expect(places.heldPlaces.get('table:4')?.z).toBeCloseTo(back || other?.kind === 'walking' ? 6.6 : 6, 6);
  });

  it('keeps shoppers on the floor and the doorway on the door', () => {
    const wall = figure('standing', { x: 0.4, z: 3 });
    const door = figure('standing', { x: 0, z: 7 });
    const { crowd } = crowdOf([wall, door]);
    crowd.keepApart(0.1);
    expect(wall.root.position.x).toBe(0.55);
    expect(door.root.position.z).toBe(9);
  });
});

describe('seats', () => {
  function chair(x: number, z: number, floor: 0 | 1 = 0, yaw = 0): Armchair {
    const holder = new Group();
    const model = new Group().add(new Mesh(new BoxGeometry(0.9, 0.8, 0.8)));
    holder.add(model);
    holder.position.set(x, 0, z);
    holder.rotation.y = yaw;
    return { id: 'acc-1', floor, model };
  }

  /** An armchair in open floor whose both fronts are free spots and far from the counter line. */
  function openSpot(): Point {
    const line = counterQueue(plan);
    for (let x = 2.5; x < 12; x += 0.5) {
      for (let z = 2; z < plan.d - 2; z += 0.5) {
        const fronts = [x - 0.256, x + 0.256].map((fx) => ({ x: fx, z: z + 0.66 }));
        const free = fronts.every((f) => isFreeSpot(plan, f.x, f.z) && line.every((q) => Math.hypot(q.x - f.x, q.z - f.z) >= 0.7));
        if (free && isFreeSpot(plan, x, z)) return { x, z };
      }
    }
    throw new Error('no open floor');
  }

  it('an armchair in open floor gives two seats, and the nearest free one is found', () => {
    const at = openSpot();
    const { crowd } = crowdOf([], [], { armchairs: () => [chair(at.x, at.z)] });
    const seats = crowd.seats();
    expect(seats.map((s) => s.key)).toEqual(['acc-1:0', 'acc-1:1']);
    expect(seats[0].front.z).toBeCloseTo(at.z + 0.66, 6);
    expect(seats[0].y).toBe(0.38);
    const shopper = figure('standing', { x: at.x + 2, z: at.z });
    expect(crowd.freeSeat(shopper)?.key).toBe('acc-1:1');
    places.takenSeats.add('acc-1:1');
    expect(crowd.freeSeat(shopper)?.key).toBe('acc-1:0');
    const far = figure('standing', { x: at.x + 9, z: at.z });
    expect(crowd.freeSeat(far)).toBeNull();
  });

  it.each([
    { where: 'armchair upstairs', place: (at: Point) => ({ chairs: [chair(at.x, at.z, 1)], off: false }) },
    { where: 'front at a wall', place: (at: Point) => ({ chairs: [chair(at.x, plan.d - 0.3)], off: false }) },
    {
      where: 'front within 0.7 m of the counter line',
      place: () => {
        const q = counterQueue(plan)[0];
        return { chairs: [chair(q.x, q.z - 0.66)], off: false };
      },
    },
    { where: 'arrange mode', place: (at: Point) => ({ chairs: [chair(at.x, at.z)], off: true }) },
  ])('$where: no seat', ({ place }) => {
    const { chairs, off } = place(openSpot());
    const { crowd } = crowdOf([], [], { armchairs: () => chairs, seatsOff: () => off });
    expect(crowd.seats()).toEqual([]);
  });
});
