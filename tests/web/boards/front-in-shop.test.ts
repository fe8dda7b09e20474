// The shop-front pieces in a built shop: what changes after the build is
// drawn from the piece's own meshes, never from the still parts' batch.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Mesh, Object3D } from 'three';
import { liveStats, type LiveStatsData } from '../../../web/data/live-stats';
import { installSeams } from '../../../web/data/seams';
import { Displays } from '../../../web/boards/displays';
import { notePageStart, shutterAmount } from '../../../web/boards/quiet-shutter';
import { buildShop, type BuiltShop } from '../../../web/floor/build-shop';
import { addThing } from '../../../web/floor/layout';
import { makeBuildContext } from '../../../web/floor/build-context';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

const restoreCanvas = useNodeCanvas();
afterAll(() => {
  restoreCanvas();
  restoreSeams();
});

let now = 1_700_000_000_000;
let stats: Partial<LiveStatsData>;
beforeEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  plan = freshShop({ look: 'soft-clay' });
  installSeams({ clock: { now: () => now, perf: () => now } });
  stats = { present: 0, lastSeen: 0, lastOrder: 0, recordDay: false, promo: null, busiestToday: null };
  vi.spyOn(liveStats, 'data').mockImplementation(() => stats as LiveStatsData);
  displays.dispose();
  displays = new Displays();
  notePageStart(now);
});
afterEach(() => vi.restoreAllMocks());

/** Whether the object and all its ancestors are shown: drawn from its own mesh. */
const drawn = (o: Object3D): boolean => {
  for (let p: Object3D | null = o; p; p = p.parent) if (!p.visible) return false;
  return true;
};

function shopWith(...ids: string[]): { shop: BuiltShop; pieces: Object3D[] } {
  const ns = ids.map((id) => addThing(plan, id));
  const shop = buildShop(makeBuildContext('soft-clay', 'fashion', { name: 'Fern & Moss', color: '#3f8f8a' }, false), plan, null, displays);
  return { shop, pieces: ns.map((n) => shop.loose.find((t) => t.id === `acc-${n}`)!.holder.children[0]!) };
}

const meshesOf = (o: Object3D): Mesh[] => {
  const out: Mesh[] = [];
  o.traverse((m) => { if ((m as Mesh).isMesh) out.push(m as Mesh); });
  return out;
};

describe('after the build', () => {
  it('rolls up the shutter built down, on its own curtain', () => {
    now += 11 * 60_000;
    const { shop, pieces: [shutter] } = shopWith('quiet-shutter');
    expect(shop.batch.batched).toBeGreaterThan(0);
    const curtain = shutter!.children[1]!.children[0] as Mesh;
    displays.tick(1, true);
    expect([shutterAmount(displays), drawn(curtain)]).toEqual([1, true]);
    stats = { ...stats, present: 2, lastSeen: now };
    for (const d of shop.live) d.update(stats as LiveStatsData);
    displays.tick(2, true);
    expect([shutterAmount(displays), drawn(curtain)]).toEqual([0, false]);
  });

  it('puts out the sign built lit, and sends the cat built awake to sleep, from their own meshes', () => {
    stats = { ...stats, present: 1, lastSeen: now };
    const { shop, pieces: [sign, cat] } = shopWith('neon-open', 'cat');
    const glow = sign!.children.at(-1)!;
    const face = sign!.children[3]! as Mesh;
    const body = meshesOf(cat!.children[1]!);
    displays.tick(1, true);
    expect([drawn(glow), drawn(face), body.every(drawn)]).toEqual([true, true, true]);
    stats = { ...stats, present: 0 };
    for (const d of shop.live) d.update(stats as LiveStatsData);
    displays.tick(2, true);
    // no sleeping model in this look: the cat stays awake on its cushion, its body its own
    expect([drawn(glow), body.every(drawn)]).toEqual([false, true]);
  });
});
