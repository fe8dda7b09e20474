// Street mode on the scene with its features: stepping out draws the
// street's own scene instead of the shop, the drawer's room keeps the street
// centred in what it leaves free (or slides a view the user moved), reduced
// motion jumps, leaving returns to the exact saved view or to the new
// framing, clicks on houses report picks, and the night darkens the street.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BoxGeometry, Color, Group, Mesh, Vector3 } from 'three';
import type { ModelSet } from '../../../web/toolkit/models';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import type { StreetStore } from '../../../web/outdoors/street';
import { capture, type CameraShot } from '../../../web/scene/camera-flight';
import { build_, showStreet, streetRoom } from '../../../web/scene/scene-operations';
import { installArrange } from '../../../web/features/arrange';
import { installStreet } from '../../../web/features/street';
import { ShopScene } from '../../../web/scene/shop-scene';
import { NIGHT_BACKDROP, type StreetMode } from '../../../web/scene/street-mode';
import { setNight } from '../../../web/toolkit/night';
import { LOOKS } from '../../../web/toolkit/looks';
import { freshShop, restoreSeams } from '../floor/support';
import { stillPageSeams, rig, type Rig } from './scene-fakes';
import type { Arrangement } from '../../../web/floor/floor-plan';

/** The store's arrangement as the start-up would load it, handed to each scene. */
let arrangement: Arrangement;

let r: Rig;
let perf = 0;
let reduced = false;
let restore: () => void = () => {};
let ends: (() => void)[] = [];

beforeEach(() => {
  arrangement = freshShop().arrangement;
  vi.useFakeTimers();
  perf = 1000;
  reduced = false;
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => 1_800_000_000_000, perf: () => perf },
    storage: new MemoryStorage(),
    reducedMotion: () => reduced,
    random: () => 0.5,
  });
  r = rig();
  r.setSize(1200, 800);
  r.win.happyDOM.setViewport({ width: 1600, height: 900 });
});

afterEach(async () => {
  for (const end of ends) end();
  ends = [];
  setNight(0);
  restore();
  restoreSeams();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

const stores = (n: number, active = 0): StreetStore[] =>
  Array.from({ length: n }, (_, i) => ({ id: `s${i}.example`, name: `Store ${i}`, visitors: i, note: '', active: i === active }));

async function open(picks: string[] = []): Promise<{ s: ShopScene; mode: StreetMode }> {
  const s = new ShopScene(r.stage, { onActivity: () => {}, onSelect: () => {}, onStreetPick: (id) => picks.push(id) }, r.parts, { arrangement });
  const arrange = installArrange(s);
  const street = installStreet(s);
  ends.push(() => [street, arrange, s].forEach((d) => d.dispose()));
  s.renderer.domElement.getBoundingClientRect = () => ({ left: 0, top: 0, width: 1200, height: 800, right: 1200, bottom: 800, x: 0, y: 0 }) as DOMRect;
  await vi.advanceTimersByTimeAsync(1000);
  return { s, mode: street.mode };
}

const rigOf = (s: ShopScene) => ({ camera: s.camera, controls: s.controls, view: s.view, wide: s.wide, fit: () => {} });

/** Draws frames until a flight has ended. */
function settle(s: ShopScene, frames = 30): void {
  for (let i = 0; i < frames; i++) {
    perf += 50;
    s.draw();
  }
}

const near = (a: CameraShot, b: CameraShot) => {
  expect(a.target.distanceTo(b.target)).toBeLessThan(1e-6);
  for (const k of ['radius', 'phi', 'theta', 'zoom', 'view', 'wide'] as const) expect(a[k]).toBeCloseTo(b[k], 6);
};

describe('stepping out', () => {
  it('while the houses still load at the start, the street shows without them and again with them once they are in', async () => {
    let houses: () => void = () => {};
    const house = new Group().add(new Mesh(new BoxGeometry(1, 1.2, 1)));
    const models: ModelSet = { props: new Map(), shoppers: [], byName: new Map(), staff: null, staff2: null, complete: false };
    models.more = () => new Promise<void>((done) => {
      houses = () => {
        for (let i = 1; i <= 6; i++) models.props.set(`street-house-${i}-hd`, house.clone());
        models.complete = true;
        done();
      };
    });
    const s = new ShopScene(r.stage, { onActivity: () => {}, onSelect: () => {} }, { ...r.parts, loadModels: () => Promise.resolve(models) });
    const street = installStreet(s);
    ends.push(() => [street, s].forEach((d) => d.dispose()));
    await vi.advanceTimersByTimeAsync(1000);
    showStreet(s, stores(3));
    expect(street.mode.row!.houses).toHaveLength(0);
    const slots = street.mode.row!.slots.length;
    houses();
    await vi.advanceTimersByTimeAsync(100);
    expect(s.street).toBe(true);
    expect(street.mode.row!.houses).toHaveLength(6);
    expect(street.mode.row!.slots).toHaveLength(slots);
  });

  it('draws the street scene instead of the shop, with the sky and sun moved over, and clicks on a house pick it', async () => {
    const picks: string[] = [];
    const { s, mode } = await open(picks);
    showStreet(s, stores(3));
    settle(s);
    expect(s.street).toBe(true);
    expect(s.sun.parent).toBe(mode.streetScene);
    r.renderer.calls = [];
    perf += 50;
    s.draw();
    expect(r.renderer.calls.filter((c) => c.kind === 'render').map((c) => (c as { scene: string }).scene)).toEqual(['street']);
    const slot = mode.row!.slots[1];
    s.camera.updateMatrixWorld();
    const p = new Vector3(slot.x, 1, slot.z).project(s.camera);
    const at = { x: ((p.x + 1) / 2) * 1200, y: ((1 - p.y) / 2) * 800 };
    const fire = (type: string, x: number, y: number) => {
      const Ev = type === 'click' ? r.win.MouseEvent : r.win.PointerEvent;
      s.renderer.domElement.dispatchEvent(new Ev(type, { clientX: x, clientY: y }) as unknown as Event);
    };
    fire('pointerdown', at.x, at.y);
    fire('click', at.x, at.y);
    // a drag is no click
    fire('pointerdown', at.x - 40, at.y);
    fire('click', at.x, at.y);
    expect(picks).toEqual([slot.id]);
  });

  it('at night the street clears toward the night backdrop and its lights dim for the draw only', async () => {
    const { s } = await open();
    showStreet(s, stores(2));
    settle(s);
    const sky = s.sky.intensity;
    setNight(1);
    perf += 50;
    s.draw();
    const want = new Color(LOOKS['soft-clay'].bg).lerp(new Color(NIGHT_BACKDROP), 0.75);
    expect(r.renderer.clearColour).toBe('#' + want.getHexString());
    expect(s.sky.intensity).toBe(sky);
  });
});

describe('the drawer', () => {
  it.each([
    ['300 of 1200 px: centred in the 900 px left', 300, 900],
    ['over 55 %: counts as 55 %', 900, 540],
  ])('%s', async (_name, drawer, free) => {
    const { s, mode } = await open();
    showStreet(s, stores(4));
    settle(s);
    const before = mode.streetShot.target.clone();
    const look = mode.row!.look;
    streetRoom(s, drawer);
    settle(s);
    const wide = (look.wide * 1200) / free;
    expect(mode.streetShot.wide).toBeCloseTo(wide, 6);
    const u = (2 * Math.max(look.view, wide / (1200 / 800))) / 800;
    const shift = ((1200 - free) / 2) * u;
    expect(mode.streetShot.target.z - before.z).toBeCloseTo(shift * Math.sin(look.theta), 6);
    expect(s.controls.target.z).toBeCloseTo(mode.streetShot.target.z, 6);
  });

  it('after the user panned, the view slides by half the change instead', async () => {
    const { s, mode } = await open();
    showStreet(s, stores(4));
    settle(s);
    s.controls.target.z += 3;
    s.camera.position.z += 3;
    const zoom = s.camera.zoom;
    const from = s.controls.target.clone();
    streetRoom(s, 300);
    settle(s);
    const world = (150 * 2 * Math.max(s.view, s.wide / 1.5)) / zoom / 800;
    expect(s.controls.target.z - from.z).toBeCloseTo(world, 5);
    expect(mode.streetShot.target.z).not.toBeCloseTo(s.controls.target.z, 2);
  });
});

describe('flights', () => {
  it('with reduced motion, stepping out and back jump on the next frame', async () => {
    reduced = true;
    const { s, mode } = await open();
    const shop = capture(rigOf(s));
    showStreet(s, stores(2));
    perf += 16;
    s.draw();
    expect(mode.flight.flying).toBe(false);
    expect(s.controls.target.distanceTo(mode.streetShot.target)).toBeLessThan(1e-6);
    showStreet(s, null);
    perf += 16;
    s.draw();
    near(capture(rigOf(s)), shop);
  });

  it('leaving returns to the exact saved view; after the floor grew, to its new framing', async () => {
    const { s, mode } = await open();
    s.camera.zoom = 1.7;
    s.controls.update();
    const shop = capture(rigOf(s));
    showStreet(s, stores(3));
    settle(s);
    expect(s.controls.minAzimuthAngle).toBeCloseTo(Math.PI / 2 - 0.75);
    showStreet(s, null);
    expect(mode.flight.flying).toBe(true);
    settle(s);
    near(capture(rigOf(s)), shop);
    expect(s.controls.maxPolarAngle).toBe(1.25);
    expect(s.controls.enabled).toBe(true);

    showStreet(s, stores(3));
    settle(s);
    expect(await build_(s, 'tiles-wide')).toBe(true);
    await vi.advanceTimersByTimeAsync(1000);
    showStreet(s, null);
    settle(s);
    const back = capture(rigOf(s));
    expect(back.target.x).toBeCloseTo(s.plan.w / 2, 6);
    expect(back.target.x).toBeGreaterThan(shop.target.x + 0.4);
    expect(back.view).toBeGreaterThan(shop.view);
    for (const k of ['radius', 'phi', 'theta', 'zoom'] as const) expect(back[k]).toBeCloseTo(shop[k], 6);
  });
});
