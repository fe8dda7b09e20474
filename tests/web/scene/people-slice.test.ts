import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { Group } from 'three';
import { AgentPlaces } from '../../../web/scene/agent-places';
import { stepShoppers } from '../../../web/scene/people-slice';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { freshShop, restoreSeams } from '../floor/support';
import { event, FakeFigure, visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The places this file's agents share, as one scene's world holds them. */
let places = new AgentPlaces<ShopperAgent>(() => plan);

beforeEach(() => {
  plan = freshShop();
  places = new AgentPlaces<ShopperAgent>(() => plan);
});
afterAll(restoreSeams);

describe('the shoppers of one slice', () => {
  it('takes a leaver away once its time is up, wherever it stands, and keeps the order of the rest', () => {
    const stage = new Group();
    const people = [0, 1, 2].map(() => {
      const a = new ShopperAgent(visitor(), new FakeFigure(), places);
      a.place(6, 8, { x: 6, z: 9 });
      stage.add(a.root);
      return a;
    });
    const [late, second, third] = people;
    late.push(event(late.visitor, 'leave'));
    const dropped: ShopperAgent[] = [];
    const order: ShopperAgent[] = [];
    stepShoppers(people, 0.1, 0.1, () => {}, (a) => dropped.push(a));
    expect(late.leaving).toBe(true);
    expect(places.takenSpots.has('outside:0')).toBe(true);
    // held up (say by a crowd) until past its time
    late.ease = 0;
    for (const a of [second, third]) a.update = ((orig) => (dt, now, s) => (order.push(a), orig.call(a, dt, now, s)))(a.update);
    stepShoppers(people, 0.1, late.outBy + 0.01, () => {}, (a) => dropped.push(a));
    expect(dropped).toEqual([late]);
    expect(people).toEqual([second, third]);
    expect(order).toEqual([second, third]);
    expect(late.root.parent).toBeNull();
    expect(places.takenSpots.size).toBe(0);
  });
});
