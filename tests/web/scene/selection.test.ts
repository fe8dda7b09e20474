// Selection, hover and follow on the scene with its features: what a click
// reaches (shopper, bird, sign, door, a decoration behind a shopper), drags
// that select or deselect, hover reports, the wave and room on selection,
// the ring, showing one shopper alone, and following with the camera.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Box3, BoxGeometry, Group, type Material, Mesh, type Object3D, Vector3, type WebGLRenderer } from 'three';
import { registerInspectable, useCardHandler } from '../../../web/boards/inspect';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { installSceneFeatures } from '../../../web/main/feature-context';
import { addUpstairs } from '../../../web/floor/layout';
import { follow, select, showAlone } from '../../../web/scene/scene-operations';
import { ShopScene, type SceneEvents } from '../../../web/scene/shop-scene';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';
import { freshShop, restoreSeams } from '../floor/support';
import { stillPageSeams, rig, type Rig } from './scene-fakes';
import { visitor } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

/** The store's plan as the start-up would load it; each scene is handed its arrangement. */
let plan: FloorPlan;


const W = 1600;
const H = 800;
let r: Rig;
let perf = 0;
let restore: () => void = () => {};
let scenes: { scene: ShopScene; dispose(): void }[] = [];

beforeEach(() => {
  plan = freshShop();
  vi.useFakeTimers();
  perf = 1000;
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => 1_800_000_000_000, perf: () => perf },
    storage: new MemoryStorage(),
    reducedMotion: () => false,
    random: () => 0.5,
  });
  r = rig();
});

afterEach(async () => {
  for (const s of scenes) s.dispose();
  scenes = [];
  restore();
  restoreSeams();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

type Told = { selects: (ShopperAgent | null)[]; follows: (ShopperAgent | null)[]; hovers: (ShopperAgent | null)[]; delights: string[]; signs: number };

async function open(extra: Partial<SceneEvents> = {}): Promise<{ s: ShopScene; told: Told }> {
  const told: Told = { selects: [], follows: [], hovers: [], delights: [], signs: 0 };
  const s = new ShopScene(r.stage, {
    onActivity: () => {},
    onSelect: (a) => told.selects.push(a),
    onFollow: (a) => told.follows.push(a),
    onHover: (a) => told.hovers.push(a),
    onDelight: (k) => told.delights.push(k),
    onSign: () => void (told.signs += 1),
    ...extra,
  }, r.parts, { arrangement: plan.arrangement });
  const features = installSceneFeatures(s);
  scenes.push({ scene: s, dispose: () => [features, s].forEach((d) => d.dispose()) });
  s.renderer.domElement.getBoundingClientRect = () => ({ left: 0, top: 0, width: W, height: H, right: W, bottom: H, x: 0, y: 0 }) as DOMRect;
  await vi.advanceTimersByTimeAsync(1000);
  // birds out of the way unless a case places one
  for (const b of s.birds) b.obj.position.set(40, 0, 40);
  return { s, told };
}

function shopper(s: ShopScene, x: number, z: number, floor: 0 | 1 = 0): ShopperAgent {
  const a = s.person(visitor());
  a.place(x, z, { x, z: z + 1 }, floor);
  s.people.set(a.visitor.id, a);
  s.scene.add(a.root);
  return a;
}

function centre(o: Object3D): Vector3 {
  o.updateWorldMatrix(true, true);
  return new Box3().setFromObject(o).getCenter(new Vector3());
}

/** Where a world point shows on the canvas. */
function screenOf(s: ShopScene, p: Vector3): { x: number; y: number } {
  s.camera.updateMatrixWorld();
  const q = p.clone().project(s.camera);
  return { x: ((q.x + 1) / 2) * W, y: ((1 - q.y) / 2) * H };
}

function viewDir(s: ShopScene): Vector3 {
  return s.camera.getWorldDirection(new Vector3());
}

function fire(s: ShopScene, type: string, x: number, y: number, buttons = 0): void {
  const Ev = type === 'click' || type === 'dblclick' ? r.win.MouseEvent : r.win.PointerEvent;
  s.scene.updateMatrixWorld(true);
  s.renderer.domElement.dispatchEvent(new Ev(type, { clientX: x, clientY: y, buttons }) as unknown as Event);
}

/** A press at `from` and a click released at `to`. */
function clickAt(s: ShopScene, from: { x: number; y: number }, to: { x: number; y: number } = from): void {
  fire(s, 'pointerdown', from.x, from.y);
  fire(s, 'click', to.x, to.y);
}

describe('a click', () => {
  it.each([
    { bird: 'farther than the shopper', along: 3, apart: 0, expect: 'selects' },
    { bird: 'nearer than the shopper', along: -3, apart: 5, expect: 'chirps' },
    { bird: 'nearer, but the press moved 6 px (a drag)', along: -3, apart: 6, expect: 'selects' },
  ])('with a bird $bird: $expect', async ({ along, apart, expect: outcome }) => {
    const { s, told } = await open();
    const a = shopper(s, 6, 6);
    const c = centre(a.root);
    s.birds[0].obj.position.copy(c.clone().addScaledVector(viewDir(s), along)).y -= 0.14;
    const at = screenOf(s, c);
    clickAt(s, { x: at.x - apart, y: at.y }, at);
    expect(outcome === 'selects' ? told.selects : told.delights).toEqual(outcome === 'selects' ? [a] : ['chirp']);
    expect(s.selected).toBe(outcome === 'selects' ? a : null);
  });

  it.each([
    { case: 'with onSign', sign: true, told: { signs: 1, delights: [] } },
    { case: 'without onSign the click reaches the door behind the sign', sign: false, told: { signs: 0, delights: ['bell'] } },
  ])('$case', async ({ sign, told: expected }) => {
    const { s, told } = await open(sign ? {} : { onSign: undefined });
    const door = s.shop!.door[0];
    s.signBody!.parent!.position.copy(centre(door)).addScaledVector(viewDir(s), -2);
    clickAt(s, screenOf(s, centre(door)));
    expect({ signs: told.signs, delights: told.delights }).toEqual(expected);
  });

  it.each([
    { press: 'drag ending on a shopper', onShopper: true, selected: 'it' },
    { press: 'drag ending on empty floor', onShopper: false, selected: 'none' },
  ])('$press: selects $selected', async ({ onShopper }) => {
    const { s } = await open();
    const a = shopper(s, 6, 6);
    const other = shopper(s, 9, 3);
    select(s, other);
    const on = screenOf(s, centre(a.root));
    const empty = screenOf(s, new Vector3(4, 0, 8));
    const end = onShopper ? on : empty;
    clickAt(s, { x: end.x - 40, y: end.y }, end);
    expect(s.selected).toBe(onShopper ? a : null);
  });

  it('a shopper in front of a decoration is selected and no card shows', async () => {
    const { s } = await open();
    const a = shopper(s, 6, 6);
    const c = centre(a.root);
    const deco = new Mesh(new BoxGeometry(1, 1, 1));
    deco.position.copy(c).addScaledVector(viewDir(s), 2);
    s.scene.add(deco);
    s.world.displays.begin();
    registerInspectable(deco, 'goal', () => ({ title: 'Goal', sub: '', rows: [] }));
    s.world.displays.end();
    deco.onBeforeRender(s.renderer as unknown as WebGLRenderer, s.scene, s.camera, deco.geometry, deco.material as Material, null as never);
    const cards = vi.fn();
    useCardHandler(s.world.displays, cards);
    clickAt(s, screenOf(s, c));
    expect(s.selected).toBe(a);
    expect(cards).not.toHaveBeenCalled();
    // with nobody in front the decoration shows its card
    a.root.visible = false;
    clickAt(s, screenOf(s, c));
    expect(cards).toHaveBeenCalledTimes(1);
  });
});

describe('selecting', () => {
  it('waves at the camera, makes the neighbours room, rings it and can show it alone', async () => {
    const { s, told } = await open();
    const a = shopper(s, 6, 6);
    const near = shopper(s, 6.3, 6);
    select(s, a);
    expect(told.selects).toEqual([a]);
    expect(a.waveUntil).toBeCloseTo(s.now + 1.6, 6);
    const dir = viewDir(s);
    expect(a.waveTo.x - 6).toBeCloseTo(-dir.x * 10, 6);
    for (let i = 0; i < 12; i++) s.step(0.1);
    expect(Math.hypot(near.root.position.x - a.root.position.x, near.root.position.z - a.root.position.z)).toBeGreaterThan(0.79);
    s.draw();
    expect(s.ring.visible).toBe(true);
    expect([s.ring.position.x, s.ring.position.y, s.ring.position.z]).toEqual([a.root.position.x, 0.03, a.root.position.z]);
    showAlone(s, true);
    expect([a.root.visible, near.root.visible]).toEqual([true, false]);
    select(s, null);
    s.draw();
    expect([s.alone, s.ring.visible, near.root.visible]).toEqual([false, false, true]);
  });
});

describe('hover', () => {
  it('reports the shopper under the pointer at most every 66 ms, then once none when it leaves', async () => {
    const { s, told } = await open();
    const a = shopper(s, 6, 6);
    const on = screenOf(s, centre(a.root));
    fire(s, 'pointermove', on.x, on.y);
    expect(told.hovers).toEqual([a]);
    expect(s.renderer.domElement.style.cursor).toBe('pointer');
    perf += 30;
    fire(s, 'pointermove', 100, 100);
    expect(told.hovers).toEqual([a]);
    perf += 40;
    s.draw();
    expect(told.hovers).toEqual([a, null]);
    perf += 100;
    fire(s, 'pointermove', 120, 100);
    expect(told.hovers).toEqual([a, null]);
    expect(s.renderer.domElement.style.cursor).toBe('');
  });
});

describe('following', () => {
  it('a shopper upstairs shows the upper floor; a drag of 6 px ends the follow', async () => {
    // a shop with its upper floor
    addUpstairs(plan);
    const build = r.parts.buildShop;
    r.parts.buildShop = (...args) => ({ ...build(...args), upper: new Group() });
    const { s, told } = await open();
    const a = shopper(s, 6, 6, 1);
    follow(s, a);
    expect([s.level, s.following, s.selected]).toEqual([1, a, a]);
    fire(s, 'pointerdown', 500, 400);
    fire(s, 'pointermove', 505, 400, 1);
    expect(s.following).toBe(a);
    fire(s, 'pointermove', 506, 400, 1);
    expect(s.following).toBeNull();
    expect(told.follows).toEqual([a, null]);
  });

  it('the camera glides after the shopper in x and z only, keeping its angle', async () => {
    const { s } = await open();
    const a = shopper(s, 3, 8);
    const t0 = s.controls.target.clone();
    const offset = s.camera.position.clone().sub(t0);
    follow(s, a);
    perf += 100;
    s.draw();
    const k = 1 - Math.exp(-4.5 * 0.1);
    expect(s.controls.target.x).toBeCloseTo(t0.x + (3 - t0.x) * k, 4);
    expect(s.controls.target.z).toBeCloseTo(t0.z + (8 - t0.z) * k, 4);
    expect(s.controls.target.y).toBeCloseTo(t0.y, 6);
    expect(s.camera.position.clone().sub(s.controls.target).distanceTo(offset)).toBeLessThan(1e-3);
  });

  it('switching to another shopper reports none first, and a double click follows the shopper under it', async () => {
    const { s, told } = await open();
    const a = shopper(s, 6, 6);
    const b = shopper(s, 9, 3);
    follow(s, a);
    const onB = screenOf(s, centre(b.root));
    fire(s, 'dblclick', onB.x, onB.y);
    expect(told.follows).toEqual([a, null, b]);
    expect(s.selected).toBe(b);
  });

  it('a followed, selected shopper shown alone that leaves the scene ends the follow, the selection and alone', async () => {
    const { s, told } = await open();
    const a = shopper(s, 6, 6);
    const other = shopper(s, 9, 3);
    follow(s, a);
    showAlone(s, true);
    a.leaving = true;
    a.outBy = s.now - 1;
    s.step(0.1);
    s.draw();
    expect([told.follows, told.selects.at(-1), s.alone, other.root.visible]).toEqual([[a, null], null, false, true]);
  });
});
