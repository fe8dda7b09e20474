// The shop cat's day: asleep, awake, off to the till on an order, home again;
// and the list of cats the crowd keeps clear of.
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Group, type Object3D, Scene } from 'three';
import { liveStats, type LiveStatsData } from '../../../web/data/live-stats';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import type { CatGround } from '../../../web/boards/cat-ground';
import { Displays, type LiveDisplay } from '../../../web/boards/displays';
import { makeFallbackCat } from '../../../web/boards/fallbacks';
import type { InspectCard } from '../../../web/boards/inspect';
import { CAT_SIT_SECONDS, makeShopCat } from '../../../web/boards/shop-cat';
import { shopCatGround } from '../../../web/floor/cat-ground';
import { setThingTiles } from '../../../web/floor/occupancy';
import { freshShop, restoreSeams } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

const HOME = { x: 1.55, z: 5.35 };
const TILL = { x: 3.05, z: 5.35, yaw: 1 };

let stats: Partial<LiveStatsData>;
let ground: { dispose(): void };
const straight: CatGround = { tillSpot: () => TILL, path: (_from, to) => [{ x: to.x, z: to.z }] };

beforeEach(() => {
  installSeams({ storage: new MemoryStorage() });
  stats = { present: 1, lastOrder: 5000 };
  vi.spyOn(liveStats, 'data').mockImplementation(() => stats as LiveStatsData);
  displays.dispose();
  displays = new Displays();
  ground = displays.useCatGround(straight);
});
afterEach(() => {
  ground.dispose();
  vi.restoreAllMocks();
});
afterAll(restoreSeams);

interface Shop {
  scene: Scene;
  cat: Object3D;
  displays: LiveDisplay[];
  s: number;
}

/** A shop build with the cat at its spot, in a scene. */
function buildCat(scene = new Scene(), parent: Object3D = scene): Shop {
  displays.begin();
  const cat = makeShopCat(null, makeFallbackCat);
  cat.position.set(HOME.x, 0, HOME.z);
  parent.add(cat);
  return { scene, cat, displays: displays.end().displays, s: 0 };
}

function run(shop: Shop, seconds: number, reduced = false): void {
  for (let t = 0; t < seconds; t += 0.05) displays.tick((shop.s += 0.05), reduced);
}

function order(shop: Shop, patch: Partial<LiveStatsData> = {}): void {
  stats = { ...stats, lastOrder: (stats.lastOrder ?? 0) + 1000, ...patch };
  for (const d of shop.displays) d.update(stats as LiveStatsData);
}

const where = () => displays.catPositions().map((p) => [Math.round(p.x * 100) / 100, Math.round(p.z * 100) / 100]);
const sub = () => (displays.inspectables().find((i) => i.id === 'cat')!.info() as InspectCard).sub;
const atHome = [[HOME.x, HOME.z]];
const atTill = [[TILL.x, TILL.z]];

describe('trips to the till', () => {
  it('takes none on the first statistics after a build, however recent the last order', () => {
    const shop = buildCat();
    for (const d of shop.displays) d.update(stats as LiveStatsData);
    run(shop, 5);
    expect(where()).toEqual(atHome);
    expect(sub()).toMatch(/^Awake/);
  });

  it('hops, walks, sits, stays 25 s from a second order, and comes home', () => {
    const shop = buildCat();
    order(shop);
    run(shop, 0.5);
    expect(where()).toEqual(atHome); // still hopping
    run(shop, 3);
    expect(where()).toEqual(atTill);
    expect(sub()).toBe('Off to the till: an order has just come in.');
    run(shop, 10);
    order(shop);
    run(shop, 1);
    run(shop, CAT_SIT_SECONDS - 1.5);
    expect(where()).toEqual(atTill);
    // the first sit alone would have ended 10 s ago
    run(shop, 2);
    expect(where()).not.toEqual(atTill);
    run(shop, 3);
    expect(where()).toEqual(atHome);
    expect(sub()).toMatch(/^Awake/);
  });

  it('comes back at once when the last shopper leaves', () => {
    const shop = buildCat();
    order(shop);
    run(shop, 4);
    expect(where()).toEqual(atTill);
    stats = { ...stats, present: 0 };
    for (const d of shop.displays) d.update(stats as LiveStatsData);
    run(shop, 0.1);
    expect(where()).not.toEqual(atTill);
    run(shop, 3);
    expect(where()).toEqual(atHome);
    expect(sub()).toMatch(/^Asleep/);
  });

  it.each([
    { name: 'reduced motion', reduced: true, arranging: false, spot: true },
    { name: 'arrange mode', reduced: false, arranging: true, spot: true },
    { name: 'a blocked spot by the till', reduced: false, arranging: false, spot: false },
  ])('stays home with $name', ({ reduced, arranging, spot }) => {
    ground.dispose();
    ground = displays.useCatGround({ ...straight, tillSpot: () => (spot ? TILL : null) });
    displays.record.set({ arranging });
    const shop = buildCat();
    order(shop);
    run(shop, 5, reduced);
    expect(where()).toEqual(atHome);
  });
});

describe('on the shop floor', () => {
  it('walks round a piece between the cushion and the till, and home onto its own taken tile', () => {
    ground.dispose();
    plan = freshShop();
    ground = displays.useCatGround(shopCatGround(() => plan));
    // a wall of pieces across the way, and the cat's own solid tile
    setThingTiles(plan, 'wall', 0, 6, 2, 7, 9);
    setThingTiles(plan, 'cat', 0, 1.1, 4.9, 2, 5.8);
    const till = shopCatGround(() => plan).tillSpot(HOME.x, HOME.z, 0)!;
    expect(till).not.toBeNull();
    const shop = buildCat();
    order(shop);
    const seen: number[][] = [];
    for (let t = 0; t < 40; t += 0.05) {
      displays.tick((shop.s += 0.05), false);
      seen.push(...displays.catPositions().map((p) => [p.x, p.z]));
    }
    expect(seen.some(([x, z]) => Math.abs(x - till.x) < 0.01 && Math.abs(z - till.z) < 0.01)).toBe(true);
    expect(seen.filter(([x, z]) => Math.floor(x) === 6 && z >= 2 && z < 9)).toEqual([]);
    run(shop, 40);
    expect(where()).toEqual(atHome);
  });
});

describe('the cats the crowd keeps clear of', () => {
  it.each([
    { name: 'hidden upstairs with the ground floor shown', hidden: true },
    { name: 'shown', hidden: false },
  ])('drops the old cat, $name, once its shop was rebuilt', ({ hidden }) => {
    const scene = new Scene();
    const upstairs = new Group();
    upstairs.visible = !hidden;
    scene.add(upstairs);
    const old = buildCat(scene, upstairs);
    expect(displays.catPositions()).toHaveLength(hidden ? 0 : 1);
    // the rebuild takes the old shop out of the scene and puts a new cat in
    upstairs.removeFromParent();
    buildCat(scene);
    expect(displays.catPositions()).toHaveLength(1);
    expect(old.cat.parent).toBe(upstairs);
    scene.add(upstairs);
    upstairs.visible = true;
    // the old cat was forgotten: it is not counted again
    expect(displays.catPositions()).toHaveLength(1);
  });

  it('leaves out a cat that was never built into a shop', () => {
    const scene = new Scene();
    scene.add(makeShopCat(null, makeFallbackCat));
    expect(displays.catPositions()).toEqual([]);
  });
});
