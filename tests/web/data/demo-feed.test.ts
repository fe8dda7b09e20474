import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  DEMO_ADD_ON, DEMO_ADD_ON_PRICE, DEMO_PRODUCTS, DemoFeed, TRAFFIC_MIX, cartAmount, demoVisitor,
  fillDemoCatalogue, sessionScript, type DemoStep,
} from '../../../web/data/demo-feed';
import { DEMO_HANDLE } from '../../../web/data/memory-account';
import { ACTIVITIES } from '../../../web/data/vocabulary';
import { installSeams } from '../../../web/data/seams';
import type { ActivityEvent } from '../../../web/data/types';
import { countingIds, scripted, seededRandom } from './support/random';

const T = Date.UTC(2025, 9, 1, 9, 0);
let restore: () => void;
const use = (random: () => number) => {
  restore();
  restore = installSeams({ random, uuid: countingIds() });
};
beforeEach(() => {
  restore = installSeams({ random: seededRandom(7), uuid: countingIds() });
});
afterEach(() => restore());

describe('catalogue', () => {
  it('fills 24 products with their pictures and sizes', () => {
    fillDemoCatalogue();
    fillDemoCatalogue();
    expect(DEMO_PRODUCTS).toHaveLength(24);
    const coat = DEMO_PRODUCTS.find((p) => p.title === 'Bramble Wool Coat');
    expect(coat).toMatchObject({
      handle: 'bramble-wool-coat', price: 248, image: `/stores/${DEMO_HANDLE}/products/bramble-wool-coat.jpg`,
      sizes: ['XS', 'S', 'M', 'L', 'XL'],
    });
    expect(DEMO_PRODUCTS.filter((p) => p.collection === 'Accessories').every((p) => p.sizes[0] === 'One size')).toBe(true);
    expect(TRAFFIC_MIX.reduce((s, r) => s + r.weight, 0)).toBe(100);
  });
});

describe('DemoFeed', () => {
  it('starts one visit at the first poll and hands out its enter at that time', () => {
    const feed = new DemoFeed('any');
    const out = feed.poll(T);
    expect(out.map((e) => [e.t, e.activity])).toEqual([[T, 'enter']]);
    expect(feed.sessions).toHaveLength(1);
    expect(feed.nextVisitorAt).toBeGreaterThan(T + 1500 - 1);
  });

  it('hands out nothing new for an earlier now', () => {
    const feed = new DemoFeed(null);
    feed.poll(T + 60_000);
    expect(feed.poll(T)).toEqual([]);
  });

  it('over 10,000 visits: known activities, each visit from enter to leave, never more than busy at once', () => {
    const feed = new DemoFeed(null);
    const events: ActivityEvent[] = [];
    let now = T;
    let started = 0;
    let running = 0;
    const seen = new Set<string>();
    while (seen.size < 10_000) {
      now += 7_000 + Math.floor(seededRandom(now)() * 90_000); // uneven gaps, some long
      const out = feed.poll(now);
      for (let i = 1; i < out.length; i++) if (out[i].t < out[i - 1].t) throw new Error('a poll out of time order');
      for (const e of out) {
        events.push(e);
        if (e.activity === 'enter') {
          seen.add(e.visitor.id);
          started++;
        }
      }
      running = Math.max(running, feed.sessions.length);
    }
    expect(running).toBeLessThanOrEqual(9);
    // let the running visits finish, with no one new coming in
    feed.busy = 0;
    for (let i = 0; i < 60 && feed.sessions.length > 0; i++) events.push(...feed.poll((now += 10_000)));
    expect(feed.sessions).toEqual([]);
    const byVisit = new Map<string, ActivityEvent[]>();
    let open = 0;
    let most = 0;
    const unknown = new Set<string>();
    for (const e of [...events].sort((a, b) => a.t - b.t || (a.activity === 'leave' ? -1 : 1))) {
      if (!ACTIVITIES[e.activity]) unknown.add(e.activity);
      const list = byVisit.get(e.visitor.id) ?? [];
      list.push(e);
      byVisit.set(e.visitor.id, list);
      if (e.activity === 'enter') most = Math.max(most, ++open);
      if (e.activity === 'leave') open--;
    }
    expect([...unknown]).toEqual([]);
    expect(most).toBeLessThanOrEqual(9);
    expect(byVisit.size).toBe(started);
    // checked without an expect per visit, so the long run stays quick
    const bad: string[] = [];
    const orders = [0, 0];
    for (const [id, list] of byVisit) {
      const ends = list.filter((e) => e.activity === 'enter' || e.activity === 'leave').map((e) => e.activity);
      if (list[0].activity !== 'enter' || list[list.length - 1].activity !== 'leave' || ends.length !== 2) {
        bad.push(`${id}: ${list.map((e) => e.activity).join(' ')}`);
      }
      if (list.some((e) => e.visitor !== list[0].visitor)) bad.push(`${id}: more than one visitor record`);
      // every order is what its cart held when it was placed
      let cart: number[] = [];
      let addOn = false;
      for (const e of list) {
        if (e.activity === 'add_to_cart') cart.push(e.price as number);
        if (e.activity === 'cart_page' && cart.length > 0) addOn = true;
        if (e.activity === 'remove_from_cart') {
          if (e.product === DEMO_ADD_ON) addOn = false;
          else cart.splice(cart.indexOf(e.price as number), 1);
        }
        if (e.activity === 'order') {
          if (e.amount !== cartAmount(cart, addOn)) bad.push(`${id}: order of ${e.amount} for ${cart} ${addOn}`);
          orders[addOn ? 1 : 0]++;
          cart = [];
          addOn = false;
        }
      }
    }
    expect(bad.slice(0, 5)).toEqual([]);
    expect(Math.min(...orders)).toBeGreaterThan(50);
  }, 90_000);

  it('follows busy when the caller raises it', () => {
    const feed = new DemoFeed(null);
    feed.busy = 24;
    let most = 0;
    for (let now = T; now < T + 600_000; now += 500) {
      feed.poll(now);
      most = Math.max(most, feed.sessions.length);
    }
    expect(most).toBeGreaterThan(9);
    expect(most).toBeLessThanOrEqual(24);
  });
});

describe('sessionScript', () => {
  it('a broken-path landing may end the visit at once', () => {
    // returning no, device mobile, traffic direct (last row), browser, looks, place
    use(scripted([0.5]));
    const visitor = demoVisitor(T);
    visitor.referrer = null;
    visitor.utm = null;
    use(scripted([0.05, 0, 0.1]));
    expect(sessionScript(visitor).map((s) => s.activity)).toEqual(['enter', 'not_found', 'leave']);
  });

  it('the order of two products of 118 and 72 comes to 192.98 with the add-on, 190 without', () => {
    expect(cartAmount([118, 72], true)).toBe(192.98);
    expect(cartAmount([118, 72], false)).toBe(190);
    expect(DEMO_ADD_ON_PRICE).toBe(2.98);
  });

  it('a dead-end search that ends browsing leaves the rest of the visit as usual', () => {
    use(seededRandom(3));
    const visitor = demoVisitor(T);
    let found: DemoStep[] | null = null;
    for (let i = 0; i < 5000 && !found; i++) {
      const steps = sessionScript(visitor);
      const k = steps.findIndex((s) => s.activity === 'no_results');
      if (k > 0 && steps[k + 1]?.activity === 'cart_page') found = steps;
    }
    expect(found).not.toBeNull();
    expect((found as DemoStep[]).at(-1)?.activity).toBe('leave');
  });
});

describe('demoVisitor', () => {
  it('makes visitors from the tables, with known facts and fresh ids', () => {
    const vs = Array.from({ length: 2000 }, () => demoVisitor(T));
    expect(new Set(vs.map((v) => v.id)).size).toBe(2000);
    for (const v of vs) {
      expect(v.factsKnown).toBe(true);
      expect(v.signedIn).toBe(false);
      expect(v.sessionStart).toBe(T);
      expect(v.vip).toBe(v.lifetimeSpend > 700);
      if (!v.returning) expect([v.name, v.orders]).toEqual([null, 0]);
      if (v.name) expect(v.email).toMatch(/^[a-z]+\.[a-z]+@example\.com$/);
      expect(v.look.hairStyle).toBeGreaterThanOrEqual(0);
      expect(v.look.hairStyle).toBeLessThanOrEqual(5);
    }
    const share = (f: (v: (typeof vs)[number]) => boolean) => vs.filter(f).length / vs.length;
    expect(share((v) => v.device === 'mobile')).toBeCloseTo(0.68, 1);
    expect(share((v) => v.source === 'direct')).toBeCloseTo(0.19, 1);
    expect(share((v) => v.utm?.source === 'facebook' && /^1202\d{14}$/.test(v.utm.campaign))).toBeCloseTo(0.14, 1);
  });
});
