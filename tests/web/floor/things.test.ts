import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, Group, Mesh, MeshStandardMaterial, CylinderGeometry, BoxGeometry, SphereGeometry } from 'three';
import { addUpstairs, setThingOffset, removeThing, setThingUpstairs } from '../../../web/floor/layout';
import { FRONT_WALK_Y, groundHeight } from '../../../web/floor/outdoors';
import { UPSTAIRS_Y } from '../../../web/floor/plan';
import { buildHints } from '../../../web/floor/arrange-marks';
import { applyThingPose, buildThings, registerMovable, startBuildLists } from '../../../web/floor/things';
import { thingBox, thingSolidBox } from '../../../web/floor/thing-box';
import { freshShop, restoreSeams } from './support';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

const restoreCanvas = useNodeCanvas();
beforeEach(() => {
  plan = freshShop();
  startBuildLists();
});
afterAll(() => { restoreCanvas(); restoreSeams(); });

const paint = new MeshStandardMaterial();

function block(w: number, h: number, d: number, x: number, y: number, z: number): Mesh {
  const m = new Mesh(new BoxGeometry(w, h, d), paint);
  m.position.set(x, y, z);
  return m;
}

/** A street lamp: a narrow base and post, a wide head and a see-through glow above it. */
function streetLamp(x: number, z: number): Group {
  const g = new Group();
  g.add(new Mesh(new CylinderGeometry(0.15, 0.15, 0.2), paint).translateY(0.1));
  g.add(new Mesh(new CylinderGeometry(0.05, 0.05, 3), paint).translateY(1.6));
  g.add(new Mesh(new SphereGeometry(0.7), paint).translateY(3.2));
  const glow = new Mesh(new SphereGeometry(2), new MeshStandardMaterial({ transparent: true, depthWrite: false }));
  glow.position.y = 3;
  g.add(glow);
  g.position.set(x, 0, z);
  return g;
}

describe('measuring things', () => {
  it('a lamp stands on no more than its base, and its glass does not count', () => {
    const holder = registerMovable(plan, streetLamp(5, 5), 'lamp', 'floor');
    const thing = buildThings[0];
    expect(thing.holder).toBe(holder);
    const all = thingBox(thing);
    expect(all.max.x - all.min.x).toBeCloseTo(1.4, 2);
    expect(all.max.y).toBeCloseTo(3.9, 2);
    const foot = thingSolidBox(thing);
    expect(foot.max.x - foot.min.x).toBeLessThanOrEqual(0.3 + 1e-6);
    expect(foot.max.z - foot.min.z).toBeLessThanOrEqual(0.3 + 1e-6);
  });

  it('an empty holder measures empty', () => {
    const thing = { kind: 'floor', holder: new Group() };
    expect(thingBox(thing).isEmpty()).toBe(true);
    expect(thingSolidBox(thing).isEmpty()).toBe(true);
  });
});

describe('movable things', () => {
  it('records the box centre, adds hidden marks and poses the holder', () => {
    registerMovable(plan, block(1, 1, 1, 3, 0.5, 4), 'shoe', 'floor', undefined, true, true);
    const t = buildThings[0];
    expect(t).toMatchObject({ id: 'shoe', name: 'Decoration', cx: 3, cz: 4, floor: 0, solid: true });
    expect(buildHints.length).toBe(2);
    expect(buildHints.every((h) => !h.visible)).toBe(true);
    expect(plan.thingTiles.get('shoe')).toEqual({ floor: 0, tiles: ['2,3', '2,4', '3,3', '3,4'] });
  });

  it('turned once about its centre, keeps the centre where the offset puts it', () => {
    registerMovable(plan, block(2, 1, 1, 6, 0.5, 3), 'bench', 'floor');
    const t = buildThings[0];
    setThingOffset(plan, 'bench', { dx: 1, dz: -0.5, turns: 1 });
    applyThingPose(plan, t);
    expect(t.holder.rotation.y).toBeCloseTo(Math.PI / 2);
    const c = new Box3().setFromObject(t.holder.children[0]).getCenter(t.holder.position.clone());
    expect(c.x).toBeCloseTo(7);
    expect(c.z).toBeCloseTo(2.5);
    const b = new Box3().setFromObject(t.holder.children[0]);
    expect(b.max.z - b.min.z).toBeCloseTo(2);
  });

  it('a thing built on the road rises onto the pavement it is moved to', () => {
    const road = groundHeight(plan, 6, plan.d + 8);
    registerMovable(plan, block(0.5, 1, 0.5, 6, road + 0.5, plan.d + 8), 'bin', 'street', 'Bin', true, false,
      { base: road, outdoor: true });
    const t = buildThings[0];
    expect(t.holder.position.y).toBeCloseTo(0);
    setThingOffset(plan, 'bin', { dx: 0, dz: plan.d + 0.9 - t.cz, turns: 0 });
    applyThingPose(plan, t);
    expect(t.holder.position.y).toBeCloseTo(FRONT_WALK_Y - road);
  });

  it('a solid thing moved outside trades its tiles for an outdoor box, and back', () => {
    registerMovable(plan, block(1, 1, 1, 4, 0.5, 4), 'crate', 'floor', 'Crate', true, true);
    const t = buildThings[0];
    expect(plan.thingTiles.get('crate')!.tiles.length).toBeGreaterThan(0);
    setThingOffset(plan, 'crate', { dx: -6.5, dz: 0, turns: 0 });
    applyThingPose(plan, t);
    expect(plan.thingTiles.get('crate')!.tiles).toEqual([]);
    const box = plan.outdoorBoxes.get('crate')!;
    expect(box[0]).toBeCloseTo(-3);
    expect(box[2]).toBeCloseTo(-2);
    setThingOffset(plan, 'crate', { dx: 0, dz: 0, turns: 0 });
    applyThingPose(plan, t);
    expect(plan.thingTiles.get('crate')!.tiles.length).toBeGreaterThan(0);
    expect(plan.outdoorBoxes.has('crate')).toBe(false);
  });

  it('stands upstairs at the upper floor height; wall things stay at 0', () => {
    registerMovable(plan, block(1, 1, 1, 4, 0.5, 4), 'pot', 'floor');
    registerMovable(plan, block(0.1, 0.5, 0.5, 0.05, 2, 3), 'frame', 'left');
    addUpstairs(plan);
    setThingUpstairs(plan, 'pot', true);
    applyThingPose(plan, buildThings[0]);
    expect(buildThings[0]).toMatchObject({ floor: 1 });
    expect(buildThings[0].holder.position.y).toBeCloseTo(UPSTAIRS_Y);
    expect(buildThings[1].holder.position.y).toBe(0);
    expect(buildHints.length).toBe(3);
  });

  it('a removed id gives an empty hidden group and no record', () => {
    removeThing(plan, 'picture-1');
    const holder = registerMovable(plan, block(1, 1, 1, 4, 0.5, 4), 'picture-1', 'back');
    expect(holder.visible).toBe(false);
    expect(holder.children).toEqual([]);
    expect(buildThings).toEqual([]);
    expect(buildHints).toEqual([]);
  });
});
