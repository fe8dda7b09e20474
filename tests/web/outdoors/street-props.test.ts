import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, type Object3D, Sprite } from 'three';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W } from '../../../web/floor/plan';
import { setLampGlow } from '../../../web/toolkit/lamps';
import { FRONT_WALK_Y, ROAD_Y, SIDE_WALK_Y } from '../../../web/outdoors/levels';
import { LANTERN_GLASS } from '../../../web/floor/street-furniture';
import { buildStreetProps } from '../../../web/floor/street-props';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { homeFloor } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;


let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  restore();
  plan = homeFloor(DEFAULT_FLOOR_W, DEFAULT_FLOOR_D);
});
beforeEach(() => {
  emptyMakerCaches();
  plan = homeFloor(DEFAULT_FLOOR_W, DEFAULT_FLOOR_D);
});

const model = (name: string, h = 1) => {
  const g = new Group();
  g.name = name;
  const m = new Mesh(new BoxGeometry(0.4, h, 0.4), new MeshStandardMaterial());
  m.position.y = h / 2;
  g.add(m);
  return g;
};

function meshes(o: Object3D): Mesh[] {
  const out: Mesh[] = [];
  o.traverse((c) => (c as Mesh).isMesh && out.push(c as Mesh));
  return out;
}

describe('street props', () => {
  it('without models: built lamps, benches, board and bicycle, no post box or planters', () => {
    const props = buildStreetProps(plan, null);
    expect(props.map((p) => p.id)).toEqual([
      'street-lamp-0', 'street-lamp-1', 'street-bench-0', 'street-bench-1', 'street-board', 'street-bicycle',
    ]);
    expect(props.map((p) => p.base)).toEqual([FRONT_WALK_Y, SIDE_WALK_Y, FRONT_WALK_Y, SIDE_WALK_Y, FRONT_WALK_Y, FRONT_WALK_Y]);
    for (const p of props) {
      expect(p.obj.position.y).toBe(p.base);
      const parts = meshes(p.obj);
      expect(parts.length).toBeGreaterThan(3);
      // lit parts take shadows, the pools of light do not
      for (const m of parts) expect(m.castShadow).toBe(!(m.material instanceof MeshBasicMaterial));
    }
    const lamp = props[0]!.obj;
    expect(lamp.children.some((c) => c instanceof Sprite)).toBe(true);
    expect(ROAD_Y).toBeLessThan(FRONT_WALK_Y);
  });

  it('lights the built lamps\' glow and pools only after dark, as the model lamps, and their glass at every hour', () => {
    const lamps = buildStreetProps(plan, null).filter((p) => p.id.startsWith('street-lamp')).map((p) => p.obj);
    const isGlass = (m: Mesh) => '#' + (m.material as MeshBasicMaterial).color.getHexString() === LANTERN_GLASS;
    const unlit = () => lamps.flatMap((lamp) => meshes(lamp).filter((m) => m.material instanceof MeshBasicMaterial));
    const lit = () => unlit().filter((m) => !isGlass(m))
      .concat(lamps.flatMap((lamp) => lamp.children.filter((c): c is Mesh => c instanceof Sprite) as Mesh[]))
      .map((m) => (m.material as MeshBasicMaterial).visible);
    const glass = () => unlit().filter(isGlass).map((m) => (m.material as MeshBasicMaterial).visible);
    try {
      setLampGlow(0);
      expect(lit().length).toBe(4);
      expect(lit().every((v) => !v)).toBe(true);
      expect(glass()).toEqual([true, true]);
      setLampGlow(1);
      expect(lit().every((v) => v)).toBe(true);
      expect(glass()).toEqual([true, true]);
    } finally {
      setLampGlow(0);
    }
  });

  it('follows the floor size', () => {
    plan = homeFloor(17, 13);
    const byId = new Map(buildStreetProps(plan, null).map((p) => [p.id, p.obj.position]));
    expect(byId.get('street-lamp-1')?.x).toBeCloseTo(plan.w + 2.3);
    expect(byId.get('street-bench-0')?.z).toBeCloseTo(plan.d + 0.9);
    expect(byId.get('street-bicycle')?.z).toBeCloseTo(plan.d + 0.92);
  });

  it('copies the set’s models, lights the lamps and sets out five planters', () => {
    const set = { props: new Map<string, Object3D>(['lamp', 'bench', 'board', 'bicycle', 'postbox', 'plant'].map((n) => [n, model(n, n === 'lamp' ? 3 : 1)])) };
    const props = buildStreetProps(plan, set);
    expect(props).toHaveLength(12);
    expect(props[6]?.id).toBe('street-postbox');
    const lamp = props[1]!.obj;
    expect(lamp.name).toBe('lamp');
    expect(lamp).not.toBe(set.props.get('lamp'));
    const glow = lamp.children.find((c) => c instanceof Sprite);
    expect(glow?.position.y).toBeCloseTo(0.87 * 3);
    const planters = props.slice(7);
    expect(planters.map((p) => p.id)).toEqual([0, 1, 2, 3, 4].map((n) => `street-planter-${n}`));
    expect(planters.map((p) => p.base)).toEqual([FRONT_WALK_Y, FRONT_WALK_Y, SIDE_WALK_Y, SIDE_WALK_Y, FRONT_WALK_Y]);
    expect(planters.map((p) => p.obj.scale.x)).toEqual([1.15, 1, 1.15, 1, 0.9]);
    expect(meshes(props[2]!.obj).every((m) => m.castShadow && m.receiveShadow)).toBe(true);
  });
});
