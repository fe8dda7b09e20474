import type { LookId } from '../../../web/data/types';
import { DEFAULT_IDENTITY } from '../../../web/toolkit/identity';
import { SCHEME_SOFT_CLAY } from '../../../web/floor/schemes';
import { makeBuildContext } from '../../../web/floor/build-context';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BoxGeometry, Group, type LightProbe, Mesh, MeshBasicMaterial, type MeshStandardMaterial, PointLight } from 'three';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { liveStats } from '../../../web/data/live-stats';
import { makePageEvents } from '../../../web/features/page-events';
import { makePageRequests, type PageRequestDesk } from '../../../web/features/page-requests';
import { installWorld } from '../../../web/features/world';
import { bagKindsInWear, type StoreIdentity } from '../../../web/toolkit/identity';
import { homeArrangement, type FloorPlan } from '../../../web/floor/floor-plan';
import { makeFloorPlan, stairEnd } from '../../../web/floor/occupancy';
import { fitCamera, squaredAngles } from '../../../web/scene/camera-fit';
import { COIN_COUNT } from '../../../web/scene/coins';
import type { Backdrop } from '../../../web/scene/backdrop';
import { LAYER_FOLK, setLayers } from '../../../web/scene/layers';
import { personModel } from '../../../web/scene/make-person';
import { QUALITY_KEY } from '../../../web/scene/quality';
import { ShopScene, storeKey, type SceneEvents } from '../../../web/scene/shop-scene';
import type { ModelSet, PersonModel } from '../../../web/toolkit/models';
import { BlockFigure } from '../../../web/toolkit/block-figure';
import { stillPageSeams, NO_MODELS, rig, type Rig } from './scene-fakes';
import { event, visitor } from './support';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

const ALL = 0xffffffff | 0;
const mask = (...layers: number[]) => layers.reduce((m, l) => m | (1 << l), 0);
const NOT_FOLK = ALL & ~(1 << LAYER_FOLK);

let perf = 0;
let storage = new MemoryStorage();
let restore: () => void = () => {};
let scenes: ShopScene[] = [];
let r: Rig;

beforeEach(() => {
  vi.useFakeTimers();
  perf = 1000;
  storage = new MemoryStorage();
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => 1_800_000_000_000, perf: () => perf },
    storage,
    reducedMotion: () => false,
  });
  r = rig();
});

afterEach(async () => {
  for (const s of scenes) s.dispose();
  scenes = [];
  restore();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

const events = (): SceneEvents & { selected: unknown[] } => {
  const selected: unknown[] = [];
  return { selected, onActivity: vi.fn(), onSelect: (a) => selected.push(a) };
};

function open(on: Rig = r, ev: SceneEvents = events()): ShopScene {
  const s = new ShopScene(on.stage, ev, on.parts);
  scenes.push(s);
  return s;
}

/** Lets model loads, warming and the veil's timers run their course. */
const settle = () => vi.advanceTimersByTimeAsync(1000);

describe('construction', () => {
  it('puts the veil, canvas, shade and bubble layer on the stage in that order, and sets the renderer up first', () => {
    const s = open();
    const classes = [...r.stage.children].map((c) => c.className || c.tagName.toLowerCase());
    // the first build's veil stands at once
    expect(classes).toEqual(['loading-veil on', 'canvas', 'shade', 'talks']);
    expect(r.made).toEqual(['make', 'toneMap']);
    expect(r.renderer.autoClear).toBe(false);
    expect(s.scene.environmentIntensity).toBe(0.3);
    expect(s.ready).toBe(false);
  });

  it('frames the floor from the front right with the orbit limits', () => {
    const s = open();
    expect(s.camera.near).toBe(0.1);
    expect(s.camera.far).toBe(200);
    expect(s.controls.target.toArray()).toEqual([14 / 2 - 1.9, 0.9, 11 / 2 - 1.2]);
    expect(s.controls.getAzimuthalAngle()).toBeCloseTo(Math.PI / 4, 1);
    expect([s.controls.minPolarAngle, s.controls.maxPolarAngle, s.controls.minAzimuthAngle, s.controls.maxAzimuthAngle])
      .toEqual([0.001, 1.25, 0, Math.PI / 2]);
    expect([s.controls.minZoom, s.controls.maxZoom, s.controls.enableDamping, s.controls.zoomToCursor]).toEqual([0.6, 3.2, true, true]);
  });

  it('keeps the coins hidden, never culled, on the figures layer, and the ring beside them', () => {
    const s = open();
    expect(s.coins.count).toBe(COIN_COUNT);
    expect([s.coins.visible, s.coins.frustumCulled, s.coins.layers.mask]).toEqual([false, false, mask(2)]);
    expect(s.ring.layers.mask).toBe(mask(2));
    expect(s.raycaster.layers.mask).toBe(ALL);
  });

  it('restores a saved quality after construction without saving it again', async () => {
    const saved = JSON.stringify({ q: 3, at: 1_800_000_000_000 - 86400000 });
    storage.setItem(QUALITY_KEY, saved);
    const s = open();
    expect(s.quality).toBe(0);
    await settle();
    expect(s.quality).toBe(3);
    expect(r.renderer.shadowMap.enabled).toBe(false);
    expect(storage.getItem(QUALITY_KEY)).toBe(saved);
  });
});

describe('layers', () => {
  it('puts sprites and transparent meshes of the body on layer 3 and leaves lights alone', () => {
    const root = new Group();
    const solid = new Mesh();
    const light = new PointLight();
    root.add(solid, light);
    const made = makeBuildContext('soft-clay', 'fashion', DEFAULT_IDENTITY, false);
    const s = r.parts.buildShop({ ...made, scheme: SCHEME_SOFT_CLAY }, makeFloorPlan(made));
    setLayers(s.root, 1);
    setLayers(root, 2);
    expect(s.root.children.map((c) => c.layers.mask).slice(0, 3)).toEqual([mask(1), mask(3), mask(3)]);
    expect([solid.layers.mask, light.layers.mask]).toEqual([mask(2), mask(0)]);
  });

  it('builds the shop on layer 1 with its door leaves on layer 2 and finds the sign', async () => {
    const s = open();
    await settle();
    const shop = r.shops[0];
    expect([shop.body.layers.mask, shop.pane.layers.mask, shop.sprite.layers.mask]).toEqual([mask(1), mask(3), mask(3)]);
    expect(shop.door.map((d) => d.children[0].layers.mask)).toEqual([mask(2), mask(2)]);
    expect(s.signBody).toBe(shop.loose[0].holder.children[0]);
    expect(s.sun.layers.isEnabled(LAYER_FOLK) && s.sky.layers.isEnabled(LAYER_FOLK)).toBe(true);
    expect(s.birds).toHaveLength(1);
  });

  it('gives the shop the room light, at the environment strength and on the folk, and no environment map to read per pixel', async () => {
    const s = open();
    const probes = s.scene.children.filter((o) => (o as LightProbe).isLightProbe) as LightProbe[];
    expect(probes).toHaveLength(1);
    const [room] = probes;
    expect(room.sh.coefficients[0].x).toBeGreaterThan(0);
    expect(room.intensity).toBe(0.3);
    s.scene.environmentIntensity = 0.12;
    expect(room.intensity).toBe(0.12);
    await settle();
    expect(s.scene.environment).toBeNull();
    expect(room.layers.isEnabled(LAYER_FOLK)).toBe(true);
  });
});

describe('drawing', () => {
  it('draws nothing before the first build is ready, and nothing while warming', () => {
    const s = open();
    s.draw();
    expect(r.renderer.take().filter((c) => c.kind === 'render')).toEqual([]);
  });

  it('clears to the look background, then draws everything but the folk', async () => {
    const s = open();
    await settle();
    r.renderer.take();
    s.draw();
    // the maps are off and nothing asked for them
    expect(r.renderer.take()).toEqual([
      { kind: 'clear', colour: '#ecdccb' },
      { kind: 'render', mask: NOT_FOLK, shadows: false, scene: '' },
    ]);
    expect(s.camera.layers.mask).toBe(ALL);
    expect(r.shops[0].screens.tick).toHaveBeenCalledWith(perf / 1000, false);
  });

  function withTown(): { town: Backdrop; folk: Group } {
    const folk = new Group().add(new Mesh());
    const town: Backdrop = {
      clear: () => void r.renderer.calls.push({ kind: 'town', part: 'clear' }),
      draw: () => void r.renderer.calls.push({ kind: 'town', part: 'draw' }),
      folk,
      stepFolk: vi.fn(),
      setSize: vi.fn(),
      tint: vi.fn(),
      roots: [],
      dispose: vi.fn(),
    };
    return { town, folk };
  }

  it('with a town: cleared to its sky, the shop drawn and the town with its folk inside its pass, after its opaque parts', async () => {
    const { town, folk } = withTown();
    const s = open();
    s.phases.buildBackdrop.add(() => town);
    await settle();
    expect(folk.children[0].layers.mask).toBe(mask(4));
    expect(folk.parent).toBe(s.scene);
    // the shop's opaque parts are drawn before the town, its see-through ones after it
    const order: string[] = [];
    const opaque = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
    const pane = new Mesh(new BoxGeometry(), new MeshBasicMaterial({ transparent: true }));
    setLayers(opaque, 1);
    pane.layers.set(3);
    opaque.onBeforeRender = () => void order.push('opaque');
    pane.onBeforeRender = () => void order.push('pane');
    s.scene.add(pane, opaque);
    const drawTown = town.draw;
    town.draw = () => {
      order.push('town');
      drawTown();
    };
    r.renderer.take();
    perf += 40;
    // a redraw of the shadow maps asked for: the shop pass draws them, not the folk's
    r.renderer.shadowMap.needsUpdate = true;
    s.draw();
    expect(r.renderer.shadowMap.needsUpdate).toBe(true);
    expect(r.renderer.take()).toEqual([
      { kind: 'town', part: 'clear' },
      { kind: 'render', mask: NOT_FOLK, shadows: true, scene: '' },
      { kind: 'town', part: 'draw' },
      { kind: 'render', mask: mask(4), shadows: false, scene: '' },
    ]);
    expect(order).toEqual(['opaque', 'town', 'pane']);
    expect(town.stepFolk).toHaveBeenCalledWith(0.04);
    expect(r.renderer.shadowMap.autoUpdate).toBe(true);
    expect(s.camera.layers.mask).toBe(ALL);
  });

  it('draws the shadow maps again only when something they are drawn from changed', async () => {
    const s = open();
    await settle();
    r.renderer.shadowMap.enabled = true;
    const caster = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
    caster.castShadow = true;
    setLayers(caster, 1);
    s.scene.add(caster);
    const drawsMaps = (): boolean => {
      perf += 40;
      r.renderer.take();
      s.draw();
      return r.renderer.take().some((c) => c.kind === 'render' && c.shadows);
    };
    const steps: [string, () => void, boolean][] = [
      ['the first frame', () => {}, true],
      ['nothing moved', () => {}, false],
      ['still nothing', () => {}, false],
      ['a caster moved', () => caster.position.x += 0.5, true],
      ['after it', () => {}, false],
      ['a caster hidden', () => { caster.visible = false; }, true],
      ['a caster back', () => { caster.visible = true; }, true],
      ['the sun moved', () => s.sun.position.y += 1, true],
      ['a mesh that casts nothing moved', () => s.ring.position.x += 1, false],
      ['a caster added', () => s.scene.add(caster.clone()), true],
      ['a redraw asked for (a quality change)', () => { r.renderer.shadowMap.needsUpdate = true; }, true],
      ['then nothing', () => {}, false],
    ];
    for (const [name, change, draws] of steps) {
      change();
      expect(drawsMaps(), name).toBe(draws);
    }
    expect(r.renderer.shadowMap.autoUpdate).toBe(true);
  });

  it('shows upstairs shoppers only when the upper floor is shown, and only the selected one when alone', async () => {
    const s = open();
    await settle();
    const [down, up, stairs] = [visitor(), visitor(), visitor()].map((v) => s.person(v));
    up.floor = 1;
    stairs.floor = 1;
    stairs.onStairs = true;
    for (const a of [down, up, stairs]) s.people.set(a.visitor.id, a);
    s.draw();
    expect([down, up, stairs].map((a) => a.root.visible)).toEqual([true, false, true]);
    s.level = 1;
    s.alone = true;
    s.selected = up;
    s.draw();
    expect([down, up, stairs].map((a) => a.root.visible)).toEqual([false, true, false]);
  });
});

describe('fitting the camera', () => {
  it.each([
    // width, height, half-width, half-height
    [1600, 800, 15, 7.5],
    [800, 800, 9.375, 9.375],
    [1000, 1600, 9.375, 15],
  ])('%i × %i spans ±%f across and ±%f up', (w, h, across, up) => {
    const s = open();
    r.setSize(w, h);
    s.resize();
    expect(r.renderer.size).toEqual([w, h]);
    expect(s.camera.right).toBeCloseTo(across);
    expect(s.camera.left).toBeCloseTo(-across);
    expect(s.camera.top).toBeCloseTo(up);
    expect(s.camera.bottom).toBeCloseTo(-up);
  });

  it('sizes a stage of no size to one pixel', () => {
    const s = open();
    r.setSize(0, 0);
    s.resize();
    expect(r.renderer.size).toEqual([1, 1]);
    expect(Number.isFinite(s.camera.right)).toBe(true);
  });

  it('keeps the visible half-height and least half-width it is given', () => {
    const s = open();
    fitCamera(s.camera, 400, 100, 2, 4);
    expect([s.camera.left, s.camera.right, s.camera.top]).toEqual([-8, 8, 2]);
  });

  it.each([
    [0.1, 0.5, { polar: 0.001, azimuth: 0.5 }],
    [0.8, 0.05, { polar: 0.8, azimuth: 0 }],
    [0.8, Math.PI / 2 - 0.05, { polar: 0.8, azimuth: Math.PI / 2 }],
    [0.8, 0.5, null],
    [0.16, 0.12, null],
  ])('squares polar %f, azimuth %f', (polar, azimuth, out) => {
    expect(squaredAngles(polar, azimuth)).toEqual(out);
  });

  it('squares the view when a drag ends', async () => {
    const s = open();
    await settle();
    s.camera.position.set(s.controls.target.x + 0.01, s.controls.target.y + 40, s.controls.target.z + 0.01);
    s.controls.dispatchEvent({ type: 'end' } as never);
    const offset = s.camera.position.clone().sub(s.controls.target);
    expect(Math.hypot(offset.x, offset.z) / offset.y).toBeLessThan(0.01);
  });
});

describe('building', () => {
  it.each([
    [{ name: 'Pennyfold' }, 'pennyfold'],
    [{ name: 'Shop', handle: '' }, ''],
    [{ name: 'Shop', handle: 'fern-moss' }, 'fern-moss'],
    [{ name: 'Shop', domain: 'HTTPS://www.Fern.Moss.example/' }, 'www-fern-moss-example'],
    [{ name: 'Ünder & Co.' }, 'nder-co'],
    [{ name: '' }, ''],
  ])('the key of %o is %j', (store, key) => {
    expect(storeKey(store)).toBe(key);
  });

  it('setStore switches the statistics and rebuilds, giving the old build its displays back', async () => {
    const spy = vi.spyOn(liveStats, 'setStore');
    const s = open();
    await settle();
    const first = r.shops[0];
    await s.setStore({ name: 'Fern & Moss', handle: 'fern-moss' });
    await settle();
    expect(spy).toHaveBeenLastCalledWith('fern-moss');
    expect(r.shops).toHaveLength(2);
    expect(first.own.dispose).toHaveBeenCalledOnce();
    expect(first.root.parent).toBeNull();
    expect(r.shops[1].root.parent).toBe(s.scene);
    expect(s.scene.children.filter((c) => c.name === 'outside')).toHaveLength(1);
    spy.mockRestore();
  });

  it.each([
    ['no store', null, []],
    ['a store', { name: 'Fern & Moss', handle: 'fern-moss' }, ['pevex.live.v1.fern-moss']],
  ])('with %s shown, the statistics keep only its record', async (_name, store, keys) => {
    // the page-wide statistics may still hold an earlier test's store
    liveStats.setStore('');
    storage.clear();
    const s = open();
    await settle();
    if (store) await s.setStore(store);
    await settle();
    liveStats.note(event(visitor(), 'page_view', { t: 1_800_000_000_000 }));
    liveStats.flush();
    expect(storage.keys().filter((k) => k.startsWith('pevex.live.v1.'))).toEqual(keys);
  });

  it('names the store of each build to the world before the shop is built', async () => {
    const seen: (Readonly<StoreIdentity> | null)[] = [];
    const buildShop = r.parts.buildShop;
    r.parts.buildShop = (...args) => {
      seen.push(s.world.displays.record.state.store);
      return buildShop(...args);
    };
    const s = open();
    const world = installWorld({ page: makePageEvents(), requests: makePageRequests(), scene: s });
    await settle();
    const shown = { name: 'Fern & Moss', handle: 'fern-moss' };
    await s.setStore(shown);
    await s.setStore({ ...shown, color: '#3a7a4a' });
    await settle();
    expect(seen).toEqual([null, shown, { ...shown, color: '#3a7a4a' }]);
    world.dispose();
  });

  it('over twenty rebuilds in both looks, the bags in wear stay as many as their kinds', async () => {
    const s = open();
    await settle();
    await s.setStore({ name: 'Fern & Moss', handle: 'fern-moss', color: '#3a7a4a' });
    for (const v of [visitor(), visitor(), visitor()]) {
      const a = s.person(v);
      s.people.set(v.id, a);
      s.scene.add(a.root);
    }
    const counts: number[] = [];
    for (let k = 0; k < 20; k++) {
      await s.build(k % 2 ? 'soft-clay' : 'village');
      counts.push(bagKindsInWear());
    }
    // the shoppers' bags of the look shown, and nothing left of the other look's
    expect(new Set(counts)).toEqual(new Set([counts[0]]));
    expect(counts[0]).toBeLessThanOrEqual(1);
  });

  it('setStoreType rebuilds only for a new type', async () => {
    const s = open();
    await settle();
    await s.setStoreType('fashion');
    expect(r.shops).toHaveLength(1);
    await s.setStoreType('beauty');
    expect(r.shops).toHaveLength(2);
    expect(s.storeType).toBe('beauty');
  });

  it('two quick builds: only the second builds the shop and ends the veil', async () => {
    const held = rig(true);
    const s = open(held);
    const veil = s.loading;
    expect(veil.el.hidden).toBe(false); // the first build shows it at once
    await settle();
    void s.build('village');
    held.loads[1](NO_MODELS);
    await settle();
    expect(held.shops).toHaveLength(1);
    expect(s.look).toBe('village');
    held.loads[0](NO_MODELS);
    await settle();
    expect(held.shops).toHaveLength(1);
    expect(veil.el.hidden).toBe(true);
    expect(s.ready && !s.warming).toBe(true);
    await held.win.happyDOM.close();
  });

  it('a look change with slow models: the card from 250 ms on over the old shop still drawing, gone once the new shop is drawn', async () => {
    const held = rig(true);
    const s = open(held);
    const veil = s.loading;
    const shows = () => !veil.el.hidden && veil.shown;
    held.loads[0](NO_MODELS);
    await settle();
    expect(shows()).toBe(false);
    // the old shop goes on drawing while the new look's models load
    void s.build('village');
    const seen: boolean[] = [];
    for (let i = 0; i < 8; i += 1) {
      perf += 100;
      await vi.advanceTimersByTimeAsync(100);
      s.draw();
      seen.push(shows());
    }
    expect(seen).toEqual([false, false, true, true, true, true, true, true]);
    // the shaders take the whole 2 s wait: the card stays until the new shop's first frame
    held.renderer.compileAsync = () => new Promise<never>(() => {});
    held.loads[1](NO_MODELS);
    const renders = () => held.renderer.calls.filter((c) => c.kind === 'render').length;
    const before = renders();
    await vi.advanceTimersByTimeAsync(1900);
    expect([shows(), held.shops.length, veil.ending]).toEqual([true, 2, 0]);
    await vi.advanceTimersByTimeAsync(150);
    expect(renders()).toBeGreaterThan(before);
    expect(veil.ending).toBe(veil.turn);
    await vi.advanceTimersByTimeAsync(500);
    expect(veil.el.hidden).toBe(true);
    await held.win.happyDOM.close();
  });

  it("the veil's bar follows the model files to three quarters, never back, and stops hearing on dispose", async () => {
    const held = rig(true);
    const s = open(held);
    const veil = s.loading;
    const tell = (ended: number, begun: number) => held.loadWatchers.forEach((w) => w(ended, begun));
    tell(1, 4);
    expect(veil.k).toBeCloseTo(0.1875);
    tell(3, 4);
    expect(veil.k).toBeCloseTo(0.5625);
    tell(1, 8); // more loads begun: the bar stays where it was
    expect(veil.k).toBeCloseTo(0.5625);
    tell(8, 8);
    expect(veil.k).toBeCloseTo(0.75);
    held.loads[0](NO_MODELS);
    await settle();
    expect(veil.el.hidden).toBe(true);
    s.dispose();
    scenes = scenes.filter((x) => x !== s);
    expect(held.loadWatchers.size).toBe(0);
    await held.win.happyDOM.close();
  });

  it('uploads the textures of the scene and compiles before the first frame', async () => {
    const s = open();
    await settle();
    expect(r.renderer.uploads).toContain((r.shops[0].body.material as MeshStandardMaterial).map);
    expect(r.renderer.compiled).toBeGreaterThan(0);
    expect(s.loading.k).toBe(1);
  });

  it('carries shoppers over onto new figures: one on the stairs to their foot, leavers dropped', async () => {
    const ev = events();
    const s = open(r, ev);
    await settle();
    const [onStairs, standing, leaving] = [visitor(), visitor(), visitor()].map((v) => s.person(v));
    for (const a of [onStairs, standing, leaving]) {
      s.people.set(a.visitor.id, a);
      s.scene.add(a.root);
    }
    onStairs.place(13.5, 3, { x: 7, z: 5 }, 1);
    onStairs.onStairs = true;
    onStairs.history.push(event(onStairs.visitor, 'enter'));
    standing.place(4, 6, { x: 7, z: 5 });
    leaving.leaving = true;
    s.selected = leaving;
    s.following = standing;
    await s.build('soft-clay');
    const foot = stairEnd(s.plan, false);
    const moved = s.people.get(onStairs.visitor.id)!;
    expect(moved).not.toBe(onStairs);
    expect([moved.root.position.x, moved.root.position.y, moved.root.position.z, moved.floor]).toEqual([foot.x, 0, foot.z, 0]);
    expect(moved.history.map((e) => e.activity)).toEqual(['enter']);
    const kept = s.people.get(standing.visitor.id)!;
    expect([kept.root.position.x, kept.root.position.z]).toEqual([4, 6]);
    expect(s.following).toBe(kept);
    expect(s.people.has(leaving.visitor.id)).toBe(false);
    expect(ev.selected).toEqual([null]);
    expect([onStairs, standing, leaving].every((a) => a.root.parent === null)).toBe(true);
    expect(moved.root.parent).toBe(s.scene);
  });
});

describe('the world', () => {
  it('each scene has its own: places, seat finders and click targets of one are not the other\'s, and its end frees them', async () => {
    const other = rig();
    const [a, b] = [open(), open(other)];
    await settle();
    const [one, two] = [a.person(visitor()), b.person(visitor())];
    expect(one.places).toBe(a.world.places);
    expect(two.places).toBe(b.world.places);
    one.places.takenSpots.add('window:0');
    one.places.heldPlaces.set('table:0', { x: 1, z: 1, floor: 0 });
    const seat = { key: 'acc-1:0', at: { x: 1, z: 1 }, front: { x: 1, z: 2 }, yaw: 0, y: 0.4 };
    a.world.places.addSeatFinder(() => seat);
    expect(b.world.places.takenSpots.size + b.world.places.heldPlaces.size + b.world.places.seatFinders.size).toBe(0);
    expect(a.shop?.displays).toBe(a.world.displays);
    expect(b.shop?.displays).toBe(b.world.displays);
    a.world.displays.useCatGround({ tillSpot: () => null, path: () => [] });
    expect(b.world.displays.catGround()).toBeNull();
    a.dispose();
    expect([a.world.places.takenSpots.size, a.world.places.heldPlaces.size, a.world.displays.catGround()]).toEqual([0, 0, null]);
    b.dispose();
    await other.win.happyDOM.close();
  });

  it('starts on the arrangement it is given, hands each build its plan, and its shoppers walk the newest one', async () => {
    const handed: FloorPlan[] = [];
    const build = r.parts.buildShop;
    r.parts.buildShop = (built, plan, ...rest) => {
      handed.push(plan);
      return build(built, plan, ...rest);
    };
    const stored = homeArrangement(16, 12);
    const s = new ShopScene(r.stage, events(), r.parts, { arrangement: stored });
    scenes.push(s);
    await settle();
    const walker = s.person(visitor());
    const first = s.plan;
    expect([first.arrangement === stored, first.w, first.d, handed.length, handed[0] === first]).toEqual([true, 16, 12, 1, true]);
    expect(walker.places.plan).toBe(first);
    await s.build('village');
    await settle();
    expect(s.plan).not.toBe(first);
    expect([s.plan.arrangement === stored, s.plan.look, handed.length, handed[1] === s.plan]).toEqual([true, 'village', 2, true]);
    expect(walker.places.plan).toBe(s.plan);
  });
});

describe('figures and slices', () => {
  const person = (name: string): PersonModel => ({ scene: Object.assign(new Group(), { name }), height: 1.3 });
  const set = (over: Partial<ModelSet>): ModelSet => ({ ...NO_MODELS, ...over });

  it.each([
    ['no models', null, { id: 'v1' }, false, null],
    ['no shopper models', set({}), { id: 'v1' }, false, null],
    ['staff-3 with a second staff model', set({ staff: person('s'), staff2: person('s2') }), { id: 'staff-3' }, true, 's2'],
    ['staff-1', set({ staff: person('s'), staff2: person('s2') }), { id: 'staff-1' }, true, 's'],
    ['staff without staff models', set({ shoppers: [person('a')] }), { id: 'staff-1' }, true, 'a'],
  ])('%s', (_name, assets, v, staff, model) => {
    expect(personModel(assets, { id: v.id, name: null }, staff, 'soft-clay')?.scene.name ?? null).toBe(model);
  });

  it('makes block figures on the figures layer, without shadows at the cheaper levels', async () => {
    const s = open();
    await settle();
    const a = s.person(visitor());
    expect(a.figure).toBeInstanceOf(BlockFigure);
    const meshes: Mesh[] = [];
    a.root.traverse((o) => o instanceof Mesh && meshes.push(o));
    expect(meshes.every((m) => m.layers.mask === mask(2))).toBe(true);
    s.setQuality(1, false);
    const b = s.person(visitor());
    const cast: boolean[] = [];
    b.root.traverse((o) => o instanceof Mesh && cast.push(o.castShadow));
    expect(cast.some(Boolean)).toBe(false);
  });

  it('quality levels switch shopper shadows, shadow maps and the pixel ratio', async () => {
    const s = open();
    await settle();
    const a = s.person(visitor());
    s.people.set(a.visitor.id, a);
    s.setQuality(2, false);
    expect(r.renderer.shadowMap.enabled).toBe(false);
    expect(r.renderer.shadowMap.needsUpdate).toBe(true);
    const cast: boolean[] = [];
    a.root.traverse((o) => o instanceof Mesh && cast.push(o.castShadow));
    expect(cast.some(Boolean)).toBe(false);
    s.setQuality(0, false);
    expect(r.renderer.shadowMap.enabled).toBe(true);
  });

  it('steps nothing before ready, then walks shoppers and drops the gone', async () => {
    const ev = events();
    const s = open(r, ev);
    s.step(0.1);
    expect(s.now).toBe(0);
    await settle();
    const a = s.person(visitor());
    s.people.set(a.visitor.id, a);
    s.scene.add(a.root);
    a.push(event(a.visitor, 'product_view'));
    for (let i = 0; i < 20; i++) s.step(0.1);
    expect(a.root.position.x).toBeGreaterThan(-3.6);
    a.gone = true;
    s.selected = a;
    s.step(0.1);
    expect(s.people.size).toBe(0);
    expect(a.root.parent).toBeNull();
    expect(ev.selected).toEqual([null]);
  });
});

describe('posing during a catch-up', () => {
  const joints = (f: BlockFigure) => [f.armPlus, f.armMinus, f.legPlus, f.legMinus, f.head, f.body].flatMap((o) => [...o.position.toArray(), ...o.quaternion.toArray()]);

  it('a figure posed only in the last two slices stands as one posed in every slice', () => {
    const v = visitor();
    const every = new BlockFigure(v, false);
    const last = new BlockFigure(v, false);
    const poses = ['walk', 'reach', 'walk', 'tap', 'look', 'walk', 'phone', 'wave', 'walk', 'hold', 'pay'];
    const dts = [...Array(10).fill(0.1), 0.0008];
    let t = 3;
    poses.forEach((pose, i) => {
      t += dts[i];
      every.pose(pose, t, dts[i]);
      if (i >= poses.length - 2) last.pose(pose, t, dts[i]);
    });
    joints(every).forEach((x, i) => expect(joints(last)[i]).toBeCloseTo(x, 9));
  });

  it('the scene quiets its figures in the early slices of a long advance only', async () => {
    const s = open();
    await settle();
    const posed: number[] = [];
    const real = BlockFigure.prototype.pose;
    const spy = vi.spyOn(BlockFigure.prototype, 'pose').mockImplementation(function (this: BlockFigure, ...args) {
      posed.push(s.now);
      return real.apply(this, args);
    });
    const a = s.person(visitor());
    s.people.set(a.visitor.id, a);
    perf += 2000;
    s.loop.advance();
    expect(posed.length).toBe(2);
    expect(posed[1]).toBeCloseTo(s.now, 6);
    spy.mockRestore();
  });
});
