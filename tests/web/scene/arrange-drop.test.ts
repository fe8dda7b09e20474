// Dropping an indoor accessory in arrange mode on the real shop: it stands only
// inside and on free floor; a drop where it may not is refused and it goes back.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { Vector3 } from 'three';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { installArrange } from '../../../web/features/arrange';
import { installStaff } from '../../../web/features/staff';
import { buildShop } from '../../../web/floor/build-shop';
import { PIECES } from '../../../web/floor/plan';
import { thingBox } from '../../../web/floor/thing-box';
import { addAccessory, arrange } from '../../../web/scene/scene-operations';
import { ShopScene } from '../../../web/scene/shop-scene';
import { freshShop, restoreSeams } from '../floor/support';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { rig, stillPageSeams } from './scene-fakes';
import type { Arrangement } from '../../../web/floor/floor-plan';

/** The store's arrangement as the start-up would load it, handed to each scene. */
let arrangement: Arrangement;

const W = 1600;
const H = 800;
let restore = () => {};
let restoreCanvas = () => {};

beforeEach(() => {
  arrangement = freshShop().arrangement;
  vi.useFakeTimers();
  restore = installSeams({
    ...stillPageSeams(), clock: { now: () => 1_800_000_000_000, perf: () => 1000 }, storage: new MemoryStorage(),
    reducedMotion: () => false, random: () => 0.5,
  });
  restoreCanvas = useNodeCanvas();
});

afterEach(() => {
  restoreCanvas();
  restore();
  restoreSeams();
  vi.useRealTimers();
});
it('the new arrivals rail is refused outside and on another piece, and lands on free floor', async () => {
  const r = rig();
  r.parts.buildShop = buildShop;
  const told: ({ note: string } | null)[] = [];
  const s = new ShopScene(r.stage, { onActivity: () => {}, onSelect: () => {}, onPicked: (i) => told.push(i as { note: string } | null) }, r.parts, { arrangement });
  const staff = installStaff(s);
  const part = installArrange(s);
  s.renderer.domElement.getBoundingClientRect = () => ({ left: 0, top: 0, width: W, height: H, right: W, bottom: H, x: 0, y: 0 }) as DOMRect;
  await vi.advanceTimersByTimeAsync(1000);
  // the camera straight above the floor's middle: a ground point is where the pointer presses it
  s.controls.target.set(s.plan.w / 2, 0, s.plan.d / 2);
  s.camera.position.set(s.plan.w / 2, 60, s.plan.d / 2 + 0.001);
  s.camera.lookAt(s.controls.target);
  s.camera.updateMatrixWorld(true);
  s.controls.update();
  let out: unknown = null;
  void addAccessory(s, 'new-arrivals').then((v) => (out = v));
  for (let i = 0; i < 100 && !out; i++) await vi.advanceTimersByTimeAsync(100);
  arrange(s, true);
  const rail = s.shop!.loose.find((t) => t.name === 'New arrivals rail')!;
  const at = (x: number, z: number) => {
    s.camera.updateMatrixWorld(true);
    const v = new Vector3(x, 0, z).project(s.camera);
    return { clientX: ((v.x + 1) / 2) * W, clientY: ((1 - v.y) / 2) * H, pointerId: 1, buttons: 1 } as PointerEvent;
  };
  const mid = () => thingBox(rail).getCenter(new Vector3());
  const table = PIECES.find((p) => p.piece === 'table')!;
  /** Takes the rail beside its turn mark and drops it at (x, z); answers where it stands. */
  const dropAt = (x: number, z: number) => {
    const m = mid();
    part.mode.grab(at(m.x + 0.3, m.z));
    expect(part.mode.held?.target.loose).toBe(rail);
    part.mode.drag(at(x + 0.3, z));
    part.mode.drop();
    return mid();
  };
  const home = mid();
  const cases: [string, number, number, string | null][] = [
    ['the pavement at the front right', s.plan.w + 1, s.plan.d + 0.8, 'This one belongs inside the shop, so it went back to its place.'],
    ['the display table', table.x, table.z, 'Something already stands there, so it went back to its place.'],
  ];
  for (const [, x, z, words] of cases) {
    const now = dropAt(x, z);
    expect([now.x, now.z]).toEqual([home.x, home.z]);
    expect(told.at(-1)?.note).toBe(words);
  }
  const landed = dropAt(10.5, 7);
  expect([landed.x, landed.z]).toEqual([10.5, 7]);
  expect(told.at(-1)?.note).toBe('');
  [part, staff, s].forEach((d) => d.dispose());
  await r.win.happyDOM.close();
});
