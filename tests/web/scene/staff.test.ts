import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams } from '../../../web/data/seams';
import { staffPost, stationSpec } from '../../../web/floor/arrangement';
import { addUpstairs, setPieceUpstairs } from '../../../web/floor/layout';
import { Object3D } from 'three';
import { AgentPlaces } from '../../../web/scene/agent-places';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { STAFF, StaffAgent, type NoteSprite } from '../../../web/scene/staff';
import { CALL_LABEL, COUNTER_PIECE, StaffCrew, type CrewHost } from '../../../web/scene/staff-crew';
import { freshShop, restoreSeams } from '../floor/support';
import { event, FakeFigure, visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The places this file's agents share, as one scene's world holds them. */
let places = new AgentPlaces<ShopperAgent>(() => plan);

let restoreRandom: () => void = () => {};
let rolls: number[] = [];
let fallback = 0.5;

function note(): NoteSprite {
  return Object.assign(new Object3D(), { material: { opacity: 0, dispose: vi.fn() } });
}

interface World extends CrewHost {
  staff: StaffAgent[];
  people: ShopperAgent[];
  arranging: boolean;
  calm: boolean;
  crew: StaffCrew;
  now: number;
  step(secs: number, each?: () => void): void;
}

function world(): World {
  const staff = STAFF.map((v, i) => {
    const s = new StaffAgent(v, new FakeFigure(), places);
    const post = staffPost(plan, i);
    s.place(post.x, post.z, post.face);
    s.attachNote(note());
    return s;
  });
  const w: World = {
    staff,
    people: [],
    arranging: false,
    calm: false,
    crew: new StaffCrew(),
    now: 0,
    shoppers: () => w.people,
    reducedMotion: () => w.calm,
    plan: () => plan,
    step(secs, each) {
      for (let i = 0; i < Math.round(secs / 0.1); i++) {
        w.now = Math.round((w.now + 0.1) * 1e6) / 1e6;
        w.crew.chores(w, w.now);
        w.crew.greet(w, w.now);
        w.crew.callStep(w, w.now);
        for (const a of [...w.people, ...w.staff]) a.update(0.1, w.now, () => {});
        each?.();
      }
    },
  };
  return w;
}

const poses = (s: StaffAgent): Set<string> => new Set((s.figure as FakeFigure).poses);

beforeEach(() => {
  plan = freshShop();
  places = new AgentPlaces<ShopperAgent>(() => plan);
  rolls = [];
  fallback = 0.5;
  restoreRandom = installSeams({ random: () => (rolls.length > 0 ? (rolls.shift() as number) : fallback) });
});
afterEach(() => restoreRandom());
afterAll(restoreSeams);

describe('shop assistants', () => {
  it('gives back the music note\'s own material with the figure', () => {
    const s = world().staff[0];
    const sprite = s.note!;
    s.dispose();
    expect(sprite.material.dispose).toHaveBeenCalledTimes(1);
    expect(s.note).toBeNull();
  });

  it('snaps home from a tidy it cannot reach within 14 s past its length, and from a walk home over 8 s', () => {
    const w = world();
    const s = w.staff[2];
    const home = { ...s.home! };
    // a far-off spot it cannot walk to in time: a long path that never ends
    const far = { at: { x: home.x + 1, z: home.z }, face: { x: home.x + 2, z: home.z }, path: Array.from({ length: 400 }, (_, k) => ({ x: home.x + (k % 2), z: home.z + 0.01 * k })) };
    s.now = 0;
    s.startChore('tidy', 0, 4, { to: far });
    expect(s.chore?.phase).toBe('go');
    for (let t = 0.1; t <= 18.05; t += 0.1) s.update(0.1, t, () => {});
    expect(s.chore).not.toBeNull();
    s.update(0.1, 18.2, () => {});
    expect(s.chore).toBeNull();
    expect(s.path).toHaveLength(0);
    expect(s.root.position.x).toBeCloseTo(home.x);
    expect(s.root.position.z).toBeCloseTo(home.z);

    // walking back with a path too long for 8 s
    s.root.position.x = home.x + 0.5;
    s.now = 20;
    s.chore = { kind: 'wipe', phase: 'do', until: 20, secs: 1, face: null, by: 0, turn: 0, notes: false, from: 19 };
    s.endChore();
    expect(s.chore?.phase).toBe('back');
    expect(s.chore?.by).toBe(28);
    s.path = Array.from({ length: 400 }, (_, k) => ({ x: home.x + (k % 2), z: home.z + 0.01 * k, floor: 0 as const }));
    for (let t = 20.1; t <= 28.05; t += 0.1) s.update(0.1, t, () => {});
    s.update(0.1, 28.2, () => {});
    expect(s.chore).toBeNull();
    expect(s.root.position.x).toBeCloseTo(home.x);
  });

  it.each([
    ['removed', () => plan.arrangement.removed.add(`piece-${COUNTER_PIECE}`)],
    ['carried upstairs', () => { addUpstairs(plan); setPieceUpstairs(plan, COUNTER_PIECE, true); }],
  ])('with the counter %s nobody serves, drums or wipes', (_, change) => {
    change();
    const w = world();
    const buyer = new ShopperAgent(visitor(), new FakeFigure(), places);
    const spot = stationSpec(plan, 'counter')!.spots[0];
    buyer.place(spot.x, spot.z, { x: spot.x, z: spot.z - 1 });
    buyer.current = event(buyer.visitor, 'checkout');
    w.people.push(buyer);
    fallback = 0.95; // the last chore of each list: wipe where it is offered
    w.step(120, () => expect(w.staff.some((s) => s.serving)).toBe(false));
    for (const s of w.staff) {
      expect(poses(s).has('drum')).toBe(false);
      expect(poses(s).has('wipe')).toBe(false);
    }
  });

  it('serves the customer at the counter from the post nearest to it', () => {
    const w = world();
    const buyer = new ShopperAgent(visitor(), new FakeFigure(), places);
    const spot = stationSpec(plan, 'counter')!.spots[0];
    buyer.place(spot.x, spot.z, { x: spot.x, z: spot.z - 1 });
    buyer.current = event(buyer.visitor, 'order');
    w.people.push(buyer);
    w.crew.greeted.set(buyer, 7);
    w.step(0.5);
    expect(w.staff[0].serving).toEqual(buyer.pos);
    expect(w.staff[1].serving).toBeNull();
    expect((w.staff[0].figure as FakeFigure).lastPose).toBe('tap');
  });

  it('with reduced motion nobody stretches, tidies or wipes, and whistling shows no note', () => {
    const w = world();
    w.calm = true;
    let noteSeen = false;
    let rollIndex = 0;
    const cycle = [0.05, 0.3, 0.55, 0.8, 0.99];
    restoreRandom();
    restoreRandom = installSeams({ random: () => cycle[rollIndex++ % cycle.length] });
    w.step(300, () => {
      if (w.staff.some((s) => s.note?.visible)) noteSeen = true;
    });
    const all = new Set(w.staff.flatMap((s) => [...poses(s)]));
    expect(all.has('whistle')).toBe(true);
    for (const p of ['stretch', 'tidy', 'wipe']) expect(all.has(p)).toBe(false);
    expect(noteSeen).toBe(false);
  });

  it('shows the rising note while whistling when motion is allowed', () => {
    const w = world();
    const s = w.staff[1];
    s.startChore('whistle', 0, 5, { notes: true });
    s.update(0.1, 0.75, () => {});
    expect(s.note!.visible).toBe(true);
    expect(s.note!.position.y).toBeCloseTo(1.18 + 0.42 * 0.5);
    expect(s.note!.material.opacity).toBeCloseTo(0.95);
  });

  it('waves at a shopper walking past all three posts, each assistant once, when not busy', () => {
    const w = world();
    const walker = new ShopperAgent(visitor(), new FakeFigure(), places);
    w.people.push(walker);
    const waved = new Set<number>();
    for (let i = 0; i < 3; i++) {
      const p = staffPost(plan, i);
      walker.place(p.x, p.z + 1.2, { x: p.x, z: p.z });
      const before = w.staff.map((s) => s.waveUntil);
      w.step(0.1);
      w.staff.forEach((s, k) => {
        if (s.waveUntil !== before[k]) waved.add(k);
      });
      expect(w.staff[i].waveUntil).toBeCloseTo(w.now + 1.5);
      // standing on does not earn a second wave
      const again = w.staff[i].waveUntil;
      w.step(3);
      expect(w.staff[i].waveUntil).toBe(again);
    }
    expect(waved).toEqual(new Set([0, 1, 2]));
  });

  it('lets a busy assistant greet once it is free again', () => {
    const w = world();
    const s = w.staff[1];
    s.cheer(0);
    const walker = new ShopperAgent(visitor(), new FakeFigure(), places);
    const p = staffPost(plan, 1);
    walker.place(p.x, p.z + 1, p);
    w.people.push(walker);
    w.step(1);
    expect(s.waveUntil).toBe(0);
    w.step(2);
    expect(s.waveUntil).toBeGreaterThan(2.2);
  });

  it('while a call is on the caller does no chores, shows the call and waves every 7 s until it ends', () => {
    const w = world();
    w.crew.call(w, 'warning');
    const c = w.staff[w.crew.caller];
    const waves: number[] = [];
    let last = 0;
    w.step(30, () => {
      expect(c.chore).toBeNull();
      if (c.waveUntil !== last) {
        waves.push(w.now);
        last = c.waveUntil;
      }
    });
    expect(c.bubble).toEqual({ icon: 'warning', label: CALL_LABEL });
    expect(waves.length).toBe(5);
    for (let k = 1; k < waves.length; k++) {
      expect(waves[k] - waves[k - 1]).toBeGreaterThan(7);
      expect(waves[k] - waves[k - 1]).toBeLessThan(7.11);
    }
    expect(w.crew.isCaller(w, c)).toBe(true);
    w.crew.call(w, null);
    expect(c.bubble).toBeNull();
    expect(w.crew.isCaller(w, c)).toBe(false);
    w.step(40);
    expect(poses(c).size).toBeGreaterThan(3);
  });

  it('ends a tidy when a shopper comes close', () => {
    const w = world();
    const s = w.staff[2];
    const home = s.home!;
    const at = { x: home.x + 1, z: home.z };
    s.startChore('tidy', 0, 5, { to: { at, face: { x: at.x + 1, z: at.z }, path: [at] } });
    w.crew.choreAt[2] = 100;
    w.step(1.5);
    expect(s.chore?.phase).toBe('do');
    const shopper = new ShopperAgent(visitor(), new FakeFigure(), places);
    shopper.place(at.x + 0.5, at.z + 0.5, at);
    w.crew.greeted.set(shopper, 7);
    w.people.push(shopper);
    w.step(0.1);
    expect(s.chore?.phase).toBe('back');
  });

  it('finds the assistant whose post is nearest to a shopper', () => {
    const w = world();
    const a = new ShopperAgent(visitor(), new FakeFigure(), places);
    const p = staffPost(plan, 1);
    a.place(p.x + 0.3, p.z, p);
    expect(w.crew.staffNear(w, a)).toBe(1);
  });
});
