// A start burst: the first check of a store hands over minutes of visitors at
// once (a second store's first check, a first opening while the shop is still
// being built, the demo's crowd). The shoppers come in off the street one by
// one, spread over their places, never stand in one another for long, and
// their bubbles never cover each other.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { DemoFeed, demoVisitor, fillDemoCatalogue, sessionScript } from '../../../web/data/demo-feed';
import type { ActivityEvent } from '../../../web/data/types';
import { ShopScene } from '../../../web/scene/shop-scene';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';
import { stationSpec } from '../../../web/floor/arrangement';
import { ingestIntoScene } from '../../../web/scene/scene-operations';
import { cardBox, type CardBox } from '../../../web/scene/bubbles';
import { ENTRY_GAP } from '../../../web/scene/intake';
import { installBubbles } from '../../../web/features/bubbles';
import { installIntake } from '../../../web/features/intake';
import { installStaff } from '../../../web/features/staff';
import { installCrowd } from '../../../web/features/crowd';
import { seededRandom } from '../../../web/toolkit/random';
import { STATIONS } from '../../../web/floor/plan';
import { freshShop, restoreSeams } from '../floor/support';
import { stillPageSeams, rig, withCounter, type Rig } from './scene-fakes';
import type { Arrangement } from '../../../web/floor/floor-plan';

/** The store's arrangement as the start-up would load it, handed to each scene. */
let arrangement: Arrangement;

const T = 1_800_000_000_000;
let restore: () => void = () => {};
let r: Rig;

beforeEach(() => {
  arrangement = freshShop().arrangement;
  vi.useFakeTimers();
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => T, perf: () => 1000 },
    storage: new MemoryStorage(),
    reducedMotion: () => false,
    random: seededRandom(11),
  });
  r = rig();
  withCounter(r);
});

afterEach(async () => {
  restore();
  restoreSeams();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

/** n visitors of the last minutes, each with the first steps of its visit (no leaving yet), all at once. */
function firstCheck(n: number): ActivityEvent[] {
  fillDemoCatalogue();
  const out: ActivityEvent[] = [];
  for (let k = 0; k < n; k++) {
    const v = demoVisitor(T - 300_000);
    const steps = sessionScript(v).filter((st) => st.activity !== 'leave').slice(0, 2 + (k % 5));
    steps.forEach((st, i) => out.push({ ...st, t: T - 300_000 + k * 9000 + i * 4000, visitor: v }));
  }
  return out.sort((a, b) => a.t - b.t);
}

/** The demo's crowd: five minutes of a feed busy with 30 visits, in one answer. */
function demoCrowd(): ActivityEvent[] {
  const feed = new DemoFeed();
  feed.busy = 30;
  feed.poll(T - 300_000);
  return feed.poll(T);
}

/** The shown cards' boxes, read back from their placement as the stage lays them out. */
function shownCards(els: Iterable<HTMLElement>): CardBox[] {
  const out: CardBox[] = [];
  for (const el of els) {
    if (el.style.display === 'none') continue;
    const m = /translate\(([-\d.]+)px, ([-\d.]+)px\) scale\(([\d.]+)\)/.exec(el.style.transform);
    if (m) out.push(cardBox(Number(m[1]), Number(m[2]), Number(m[3]), el.dataset.pic !== ''));
  }
  return out;
}

/** Two cards overlap by more than the tenth of a pixel their placement is written to. */
const covers = (a: CardBox, b: CardBox) =>
  Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.2 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.2;
const apart = (a: ShopperAgent, b: ShopperAgent) => Math.hypot(a.root.position.x - b.root.position.x, a.root.position.z - b.root.position.z);

/** The crowd keeps figures this far apart. */
const SEPARATION = 0.64;
/** What the separation's easing push may still leave after the burst has settled. */
const SETTLE_SLACK = 0.01;
/** A standing shopper this far from its place has been pushed off it ... */
const OFF_PLACE = 0.4;
/** ... and one still off it after this long stands elsewhere, not just out of a passer's way. */
const AWAY_SECS = 3;

/** Standing shoppers further than OFF_PLACE from the place they hold. */
function placedAway(s: ShopScene): ShopperAgent[] {
  return [...s.people.values()].filter((a) => {
    if (a.gone || a.leaving || a.walking || a.onStairs || !a.spotKey || a.spotKey.startsWith('window:') || a.spotKey.startsWith('outside:')) return false;
    const held = s.world.places.heldPlaces.get(a.spotKey);
    return !held || Math.hypot(held.x - a.root.position.x, held.z - a.root.position.z) > OFF_PLACE;
  });
}

/** The stations' spots with two or more standing figures within half the separation. */
function doubledSpots(s: ShopScene, figures: readonly ShopperAgent[]): string[] {
  const standing = figures.filter((a) => !a.walking && !a.onStairs);
  const out: string[] = [];
  for (const station of Object.keys(STATIONS)) {
    const layout = stationSpec(s.plan, station);
    if (!layout || station === 'outside') continue;
    layout.spots.forEach((p, n) => {
      const on = standing.filter((a) => a.floor === (layout.floor ?? 0) && Math.hypot(a.root.position.x - p.x, a.root.position.z - p.z) < SEPARATION / 2);
      if (on.length > 1) out.push(`${station}:${n} ${on.map((a) => a.spotKey).join(' ')}`);
    });
  }
  return out;
}

const CASES = [
  { what: "a second store's first check", n: 15, events: () => firstCheck(15), whileBuilding: false },
  { what: "Spring Garden's first opening, the answer in before the shop is built", n: 16, events: () => firstCheck(16), whileBuilding: true },
  { what: "the demo's crowd", n: 30, events: demoCrowd, whileBuilding: false },
];

describe('a start burst of arrivals', () => {
  it.each(CASES)('$what: $n shoppers file in, stand apart and keep their bubbles clear', async ({ n, events, whileBuilding }) => {
    const s = new ShopScene(r.stage, { onActivity: vi.fn(), onSelect: vi.fn() }, r.parts, { arrangement });
    const parts = [installStaff(s), installIntake(s), installBubbles(s)];
    const crowd = installCrowd(s);
    const bubbles = (parts[2] as ReturnType<typeof installBubbles>).bubbles;
    const burst = events();
    if (whileBuilding) for (const e of burst) ingestIntoScene(s, e);
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.ready).toBe(true);
    if (!whileBuilding) for (const e of burst) ingestIntoScene(s, e);

    const cameIn = new Map<string, number>();
    /** Since when each pair of figures standing still has stood within 0.6 m. */
    const close = new Map<string, number>();
    let longestClose = 0;
    /** Since when each pair of figures, walkers too, has been within 0.3 m: one inside the other. */
    const inside = new Map<string, number>();
    let longestInside = 0;
    let mostOutside = 0;
    let covered: CardBox[][] = [];
    const SECS = 60;
    for (let i = 1; i <= SECS * 10; i++) {
      s.step(0.1);
      const now = i / 10;
      for (const id of s.people.keys()) if (!cameIn.has(id)) cameIn.set(id, now);
      const figures = [...[...s.people.values()].filter((a) => !a.gone && !a.leaving), ...s.staff];
      // nobody waits in a heap on the pavement: newcomers stay off the street until their turn
      mostOutside = Math.max(mostOutside, figures.filter((a) => a.root.position.x < -0.6).length);
      if (now < 3) continue;
      figures.forEach((a, x) => figures.forEach((b, y) => {
        if (x >= y || a.floor !== b.floor) return;
        const d = apart(a, b);
        const key = `${x}:${y}`;
        if (d < 0.3) {
          const since = inside.get(key) ?? now;
          inside.set(key, since);
          longestInside = Math.max(longestInside, now - since);
        } else inside.delete(key);
        if (d < 0.6 && !a.walking && !b.walking) {
          const since = close.get(key) ?? now;
          close.set(key, since);
          longestClose = Math.max(longestClose, now - since);
        } else close.delete(key);
      }));
      if (i % 5 === 0) {
        s.draw();
        const cards = shownCards(bubbles.bubbleEls.values());
        covered = covered.concat(cards.flatMap((a, k) => cards.filter((b, j) => k < j && covers(a, b)).map((b) => [a, b])));
      }
    }
    // one at a time off the street, a door's gap apart
    const times = [...cameIn.values()].sort((a, b) => a - b);
    expect(times).toHaveLength(n);
    times.slice(1).forEach((t, k) => expect(t - times[k]).toBeGreaterThanOrEqual(ENTRY_GAP - 1e-6));
    expect(mostOutside).toBeLessThanOrEqual(2);
    // two figures standing within 0.6 m of each other move apart within a second; walkers only brush past
    expect(longestClose).toBeLessThanOrEqual(1);
    expect(longestInside).toBeLessThanOrEqual(0.5);
    // once the burst is in and has settled, everyone stands the separation apart
    const awaySince = new Map<ShopperAgent, number>();
    const longAway = new Set<string>();
    for (let i = 0; i < 300; i++) {
      s.step(0.1);
      const now = SECS + i / 10;
      const away = placedAway(s);
      for (const a of awaySince.keys()) if (!away.includes(a)) awaySince.delete(a);
      for (const a of away) {
        const since = awaySince.get(a) ?? now;
        awaySince.set(a, since);
        if (now - since > AWAY_SECS) longAway.add(`${a.spotKey} at ${a.root.position.x.toFixed(2)},${a.root.position.z.toFixed(2)}`);
      }
    }
    const still = [...[...s.people.values()].filter((a) => !a.gone && !a.leaving && !a.walking), ...s.staff];
    const pairs = still.flatMap((a, x) =>
      still.filter((b, y) => x < y && a.floor === b.floor && apart(a, b) < SEPARATION - SETTLE_SLACK).map((b) => `${a.spotKey} ${b.spotKey} ${apart(a, b).toFixed(2)}`),
    );
    expect(pairs).toEqual([]);
    // a shopper stands at one of its station's spots or at the waiting place it was handed, each spot holds one
    expect([...longAway]).toEqual([]);
    expect(doubledSpots(s, still)).toEqual([]);
    // no bubble ever covers another's
    expect(covered.map(([a, b]) => JSON.stringify([a, b]))).toEqual([]);
    crowd.dispose();
    parts.forEach((p) => p.dispose());
    s.dispose();
  });
});
