import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, type CanvasTexture, type Object3D } from 'three';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W } from '../../../web/floor/plan';
import { buildOutside, ROAD_Y } from '../../../web/outdoors/ground';
import { makeGroundTexture } from '../../../web/outdoors/ground-texture';
import { makeSelectionRing } from '../../../web/outdoors/selection-ring';
import { GRAZING_ANISOTROPY } from '../../../web/toolkit/filtering';
import type { ModelSet } from '../../../web/toolkit/models';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { DisposableStore } from '../../../web/base/lifecycle';
import { homeFloor } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restore: () => void = () => {};
beforeAll(() => {
  restore = useNodeCanvas();
});
afterAll(() => restore());
beforeEach(() => {
  plan = homeFloor(DEFAULT_FLOOR_W, DEFAULT_FLOOR_D);
});
afterEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
});

function modelsWith(...names: string[]): ModelSet {
  const props = new Map<string, Object3D>();
  for (const n of names) {
    const g = new Group();
    g.name = n;
    g.add(new Mesh(undefined, new MeshStandardMaterial()));
    props.set(n, g);
  }
  return { props, shoppers: [], byName: new Map(), staff: null, staff2: null };
}

const meshes = (g: Object3D): Mesh[] => {
  const out: Mesh[] = [];
  g.traverse((o) => o instanceof Mesh && out.push(o));
  return out;
};
const ground = (g: Group): Mesh => g.children[0] as Mesh;
const pavement = (g: Group): Mesh => g.children[1] as Mesh;
const named = (g: Group, name: string): Object3D[] => g.children.filter((c) => c.name === name);

describe('outside group', () => {
  it.each([
    ['soft-clay', null, { joints: true, vans: 0 }],
    ['soft-clay', modelsWith('van', 'plant'), { joints: true, vans: 0 }],
    ['village', null, { joints: false, vans: 0 }],
    ['village', modelsWith('van', 'bluetit', 'robin'), { joints: false, vans: 2 }],
  ] as const)('%s look with models %#: ground, pavement, two birds', (look, models, want) => {
    emptyMakerCaches();
    const g = buildOutside(plan, look, models, new DisposableStore());
    expect(g.userData.birds).toHaveLength(2);
    expect(g.children.length).toBe(2 + (want.joints ? 1 : 0) + 2 + want.vans);
    const vans = named(g, 'van');
    expect(vans).toHaveLength(want.vans);
    for (const v of vans) expect([v.position.y, v.position.z, v.rotation.y]).toEqual([ROAD_Y, -2.45, Math.PI]);
    const birds = g.userData.birds as Object3D[];
    expect(birds.map((b) => b.name)).toEqual(models?.props.has('bluetit') ? ['bluetit', 'robin'] : ['', '']);
    expect(birds.map((b) => [b.position.x, b.position.y, b.position.z])).toEqual([[7.3, -0.36, 12], [7.85, -0.36, 11.8]]);
    g.traverse((o) => expect(o.matrixAutoUpdate).toBe(false));
  });

  it('lays the kerb joints as one unlit mesh across all four bands', () => {
    const g = buildOutside(plan, look, null, new DisposableStore());
    const joints = g.children[2] as Mesh;
    expect(joints.material).toBeInstanceOf(MeshBasicMaterial);
    const perBox = 24;
    const across = Math.ceil((DEFAULT_FLOOR_W + 4.5 + 4.4) / 1.15);
    const along = Math.ceil((DEFAULT_FLOOR_D + 0.9 + 0.6) / 1.15);
    expect(joints.geometry.getAttribute('position').count).toBe(perBox * 2 * (across + along));
  });

  it('follows the floor size: ground centre, fade lines and pavement edge', () => {
    plan = homeFloor(18, 11);
    const g = buildOutside(plan, look, null, new DisposableStore());
    expect(ground(g).position.toArray()).toEqual([15, ROAD_Y, 11.5]);
    const box = new Box3().setFromObject(pavement(g));
    expect(box.max.x).toBeCloseTo(18 + 5.1 + 0.06, 6);
    expect(box.max.y).toBeCloseTo(-0.36, 6);
    // the fade's alpha map: x -4.6 is opaque, x -7.2 transparent, whatever the width
    const alpha = (ground(g).material as MeshStandardMaterial).alphaMap as CanvasTexture;
    const px = pixels(alpha.image as HTMLCanvasElement);
    const at = (x: number, z: number): number => {
      const i = Math.floor((x - (15 - 32)) * 4);
      const j = Math.floor((z - (11.5 - 32)) * 4);
      return px[(j * 256 + i) * 4];
    };
    expect(at(-4.5, 5)).toBe(255);
    expect(at(-7.3, 5)).toBe(0);
    expect(at(5, -3.6)).toBe(0);
    expect(at(5, -0.9)).toBe(255);
    expect(at(15 + 31.9, 5)).toBeLessThan(10);
  });

  it.each([[DEFAULT_FLOOR_W, DEFAULT_FLOOR_D], [18, 11]])('a %i x %i floor: the ground drawn opaque only where its fade is, the rest see-through, the pictures as one square', (w, d) => {
    plan = homeFloor(w, d);
    const g = buildOutside(plan, look, null, new DisposableStore());
    const rim = ground(g);
    const middle = rim.children[0] as Mesh;
    const [cx, cz] = [rim.position.x, rim.position.z];
    const rimMaterial = rim.material as MeshStandardMaterial;
    const solid = middle.material as MeshStandardMaterial;
    expect([rimMaterial.transparent, solid.transparent, solid.alphaMap]).toEqual([true, false, null]);
    expect([solid.map, solid.bumpMap, solid.bumpScale, solid.roughness]).toEqual([rimMaterial.map, rimMaterial.bumpMap, 2.2, 0.92]);
    expect([middle.receiveShadow, middle.renderOrder, rim.renderOrder]).toEqual([true, 1, -1]);
    // world x and z of each corner of each piece, and the picture's place there
    const corners = (m: Mesh): [number, number, number, number][] => {
      m.updateMatrixWorld(true);
      const pos = m.geometry.getAttribute('position');
      const uv = m.geometry.getAttribute('uv');
      const out: [number, number, number, number][] = [];
      for (let i = 0; i < pos.count; i++) {
        const p = m.localToWorld(new Box3().min.set(pos.getX(i), pos.getY(i), pos.getZ(i)));
        out.push([p.x, p.z, uv.getX(i), uv.getY(i)]);
      }
      return out;
    };
    // as a plane of the square's size laid the same way: u along x, v against z
    for (const [x, z, u, v] of [...corners(rim), ...corners(middle)]) {
      expect(u).toBeCloseTo((x - cx) / 64 + 0.5, 6);
      expect(v).toBeCloseTo((cz - z) / 64 + 0.5, 6);
    }
    const area = (m: Mesh) => {
      const c = corners(m);
      let sum = 0;
      for (let q = 0; q < c.length; q += 4) sum += Math.abs((c[q + 2][0] - c[q][0]) * (c[q + 2][1] - c[q][1]));
      return sum;
    };
    expect(area(rim) + area(middle)).toBeCloseTo(64 * 64, 3);
    // the fade is wholly opaque over the middle and a texel round it
    const alpha = pixels(rimMaterial.alphaMap!.image as HTMLCanvasElement);
    const xs = corners(middle).map((c) => c[0]);
    const zs = corners(middle).map((c) => c[1]);
    const [i0, i1] = [Math.floor((Math.min(...xs) - (cx - 32)) * 4) - 1, Math.ceil((Math.max(...xs) - (cx - 32)) * 4) + 1];
    const [j0, j1] = [Math.floor((Math.min(...zs) - (cz - 32)) * 4) - 1, Math.ceil((Math.max(...zs) - (cz - 32)) * 4) + 1];
    let least = 255;
    for (let j = j0; j < j1; j++) for (let i = i0; i < i1; i++) least = Math.min(least, alpha[(j * 256 + i) * 4]);
    expect(least).toBe(255);
    // and the middle holds the paving round the shop, out to well past its front
    expect(Math.min(...xs)).toBeCloseTo(-4.1, 5);
    expect(Math.min(...zs)).toBeCloseTo(-0.5, 5);
    expect(Math.max(...xs)).toBeGreaterThan(w + 20);
    expect(Math.max(...zs)).toBeGreaterThan(d + 20);
  });

  it('keeps the paving pictures per size and look across builds', () => {
    const a = buildOutside(plan, look, null, new DisposableStore());
    const b = buildOutside(plan, look, null, new DisposableStore());
    const map = (g: Group) => (ground(g).material as MeshStandardMaterial).map;
    expect(map(b)).toBe(map(a));
    look = 'village';
    emptyMakerCaches();
    expect(map(buildOutside(plan, look, null, new DisposableStore()))).not.toBe(map(a));
  });
});

describe('paving picture', () => {
  it('is the same picture every time, repeating every 5 m', () => {
    const one = makeGroundTexture(20);
    const two = makeGroundTexture(20);
    expect(one.map).not.toBe(two.map);
    expect(one.map.repeat.toArray()).toEqual([4, 4]);
    expect(one.map.anisotropy).toBe(GRAZING_ANISOTROPY);
    const a = pixels(one.map.image as HTMLCanvasElement);
    const b = pixels(two.map.image as HTMLCanvasElement);
    expect(Buffer.from(a).equals(Buffer.from(b))).toBe(true);
    const bump = pixels(one.bump.image as HTMLCanvasElement);
    expect(new Set(Array.from({ length: 64 }, (_, k) => bump[k * 4 * 4099])).size).toBeGreaterThan(1);
  });
});

describe('selection ring', () => {
  it('is a hidden flat 1.75 m square drawn over everything transparent', () => {
    const ring = makeSelectionRing();
    const m = ring.material as MeshBasicMaterial;
    expect(ring.visible).toBe(false);
    expect(ring.renderOrder).toBe(2);
    expect([m.transparent, m.depthWrite, m.toneMapped]).toEqual([true, false, false]);
    const box = new Box3().setFromObject(ring);
    expect(box.max.x - box.min.x).toBeCloseTo(1.75, 9);
    expect(box.max.z - box.min.z).toBeCloseTo(1.75, 9);
    expect(box.max.y - box.min.y).toBeCloseTo(0, 9);
  });
});
