import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  Box3, BoxGeometry, Color, DirectionalLight, Group, HemisphereLight, Mesh, type MeshBasicMaterial,
  MeshStandardMaterial, type Sprite, type SpriteMaterial, Vector3,
} from 'three';
import {
  brassMaterial, lampGlowHeight, makeGlow, makeGlowPool, makeLights, makeOutdoorGlow, makeOutdoorPool,
  makeSoftShadow, makeWallLamp, nightFactor, nightTint, setLampGlow, } from '../../../web/toolkit';
import { pixels, useNodeCanvas } from './support/node-canvas';
import { homeFloor } from '../floor/support';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restore: () => void;
beforeAll(() => { restore = useNodeCanvas(); });
afterAll(() => { emptyMakerCaches(); restore(); });

describe('night amount and tint', () => {
  it.each([
    [12, 0], [19, 0.5], [18.5, 0.16], [7, 0.5], [22, 1], [5.99, 1], [8, 0], [-1, 1], [undefined, 0], [NaN, 0],
    [null, 0], [Infinity, 0], [44, 1],
  ])('hour %s is night %s', (hour, night) => {
    expect(nightFactor(hour)).toBe(night);
  });

  it.each([
    [0, [1, 1, 1]],
    [0.5, [0.79, 0.71, 0.68]],
    [1, [0.58, 0.62, 0.9]],
  ])('tints night %s as %s', (night, rgb) => {
    const out = new Color();
    expect(nightTint(night, out)).toBe(out);
    out.toArray().forEach((v, i) => expect(v).toBeCloseTo(rgb[i], 2));
  });
});

describe('lights', () => {
  it('aims the sun of a 16 × 12 floor at its middle', () => {
    const [sky, sun, target] = makeLights(homeFloor(16, 12).size());
    expect(sky).toBeInstanceOf(HemisphereLight);
    expect([sky.color.getHexString(), sky.groundColor.getHexString(), sky.intensity]).toEqual(['dfe8ff', 'f0c49e', 0.55]);
    expect(sun).toBeInstanceOf(DirectionalLight);
    expect([sun.color.getHexString(), sun.intensity, sun.castShadow]).toEqual(['ffd9a8', 2.25, true]);
    expect(sun.position.toArray()).toEqual([23, 17, 7.5]);
    expect(target.position.toArray()).toEqual([8, 0, 6]);
    expect(sun.target).toBe(target);
    const s = sun.shadow;
    expect([s.mapSize.x, s.mapSize.y, s.radius, s.bias, s.normalBias]).toEqual([2048, 2048, 6, -0.0004, 0.03]);
    const c = s.camera;
    expect([c.left, c.right, c.top, c.bottom, c.near, c.far]).toEqual([-15, 15, 13, -13, 1, 60]);
  });
});

// These run in order: the glow level is page state.
describe('lamp glow', () => {
  it('starts a glow made before any level at level 0', () => {
    const glow = makeGlow(1);
    const outdoor = makeOutdoorGlow(1);
    const pool = makeOutdoorPool(1);
    expect((glow.material as SpriteMaterial).color.toArray()).toEqual([1, 1, 1]);
    expect([outdoor.material.visible, (pool.material as MeshBasicMaterial).visible]).toEqual([false, false]);
    expect([glow.renderOrder, makeGlowPool(1).renderOrder]).toEqual([3, 2]);
  });

  it.each([
    { level: 1.6, glow: 1.88, pool: 3.72, outGlow: 1.55, outPool: 2.7, outShown: true },
    { level: 0.5, glow: 1.275, pool: 1.85, outGlow: 0.775, outPool: 1.35, outShown: true },
    { level: 0, glow: 1, pool: 1, outGlow: 0, outPool: 0, outShown: false },
    { level: 0.01, glow: 1.0055, pool: 1.017, outGlow: 0.0155, outPool: 0.027, outShown: false },
  ])('at level $level the glows are $glow, $pool indoors and $outGlow, $outPool outdoors', (row) => {
    setLampGlow(row.level);
    const channels = (m: { color: Color }) => m.color.toArray();
    const g = makeGlow(1).material;
    const p = makeGlowPool(1).material as MeshBasicMaterial;
    const og = makeOutdoorGlow(1).material;
    const op = makeOutdoorPool(1).material as MeshBasicMaterial;
    for (const [m, v] of [[g, row.glow], [p, row.pool], [og, row.outGlow], [op, row.outPool]] as const) {
      channels(m).forEach((c) => expect(c).toBeCloseTo(v, 9));
    }
    expect([g.visible, p.visible]).toEqual([true, true]);
    expect([og.visible, op.visible]).toEqual([row.outShown, row.outShown]);
  });

  it('makes glow materials additive, untoned and depth-free', () => {
    const g = makeGlow(2);
    expect(g.scale.toArray()).toEqual([2, 2, 2]);
    for (const m of [g.material, makeGlowPool(1).material as MeshBasicMaterial]) {
      expect([m.blending, m.depthWrite, m.toneMapped, m.transparent]).toEqual([2, false, false, true]);
    }
  });
});

describe('shadows and lamps', () => {
  it('lays a soft shadow flat, faint at the border and denser inside', () => {
    const s = makeSoftShadow(2, 1);
    expect(s.rotation.x).toBeCloseTo(-Math.PI / 2, 12);
    expect(s.renderOrder).toBe(1);
    expect(makeSoftShadow(1, 1).material).toBe(s.material);
    const m = s.material as MeshBasicMaterial;
    expect([m.transparent, m.depthWrite]).toEqual([true, false]);
    const p = pixels(m.map!.image as HTMLCanvasElement);
    const alpha = (x: number, y: number) => p[(y * 128 + x) * 4 + 3];
    expect(alpha(2, 64)).toBe(0);
    expect(alpha(64, 64)).toBeGreaterThan(150);
    expect(alpha(64, 64)).toBeLessThan(200);
    expect(alpha(10, 64)).toBeLessThan(alpha(40, 64));
  });

  it('hangs the glow of a lamp post near its top', () => {
    const post = new Mesh(new BoxGeometry(0.2, 3, 0.2).translate(0, 1.5, 0));
    expect(lampGlowHeight(post)).toBeCloseTo(2.61, 12);
  });

  const outOf = (o: { position: Vector3 }) => o.position;

  it('builds a left-wall lamp with everything along +x', () => {
    look = 'soft-clay';
    emptyMakerCaches();
    const lamp = makeWallLamp(look, 0, 2.55, 2.5, 'x');
    expect(lamp.position.toArray()).toEqual([0, 2.55, 2.5]);
    const meshes = lamp.children.filter((c): c is Mesh => (c as Mesh).isMesh);
    const [arm, shade, pool] = meshes;
    const glow = lamp.children.find((c) => (c as Sprite).isSprite)!;
    expect(new Box3().setFromObject(arm).getSize(new Vector3()).toArray().map((v) => +v.toFixed(3))).toEqual([0.22, 0.05, 0.05]);
    expect(outOf(arm).toArray()).toEqual([0.11, 0, 0]);
    expect(outOf(shade).toArray()).toEqual([0.22, -0.04, 0]);
    expect(outOf(glow).toArray()).toEqual([0.22, -0.1, 0]);
    expect(outOf(pool).toArray()).toEqual([0.012, -0.55, 0]);
    // the pool faces +x: its normal (+z unturned) turned a quarter about y
    const facing = new Vector3(0, 0, 1).applyEuler(pool.rotation);
    expect(facing.x).toBeCloseTo(1, 12);
    expect((arm.material as MeshStandardMaterial).color.getHexString()).toBe('5a4640');
    expect((shade.material as MeshStandardMaterial).emissive.getHexString()).toBe('ffcf8a');
  });

  it('adds a brass wall plate in the village look', () => {
    look = 'village';
    emptyMakerCaches();
    const lamp = makeWallLamp(look, 3.5, 2.55, 0, 'z');
    const meshes = lamp.children.filter((c): c is Mesh => (c as Mesh).isMesh);
    expect(meshes).toHaveLength(4);
    const [arm, plate] = meshes;
    expect(arm.material).toBe(brassMaterial());
    expect(outOf(plate).toArray()).toEqual([0, 0, 0.012]);
    expect(new Vector3(0, 1, 0).applyEuler(plate.rotation).z).toBeCloseTo(1, 12);
    expect(makeWallLamp(look, 5.1, 2.55, 0, 'z').children[1]).not.toBe(plate);
    expect((makeWallLamp(look, 5.1, 2.55, 0, 'z').children[1] as Mesh).geometry).toBe(plate.geometry);
    look = 'soft-clay';
    emptyMakerCaches();
  });

  it('hangs a model lamp off the wall with its glow and pool', () => {
    const model = new Group().add(new Mesh(new BoxGeometry(0.2, 0.5, 0.3), new MeshStandardMaterial()));
    const lamp = makeWallLamp(look, 0, 2.55, 8.05, 'x', model);
    const [holder, glow, pool] = lamp.children;
    expect(holder.rotation.y).toBeCloseTo(Math.PI / 2, 6);
    const copy = holder.children[0];
    expect(copy).not.toBe(model);
    expect(copy.position.x).toBe(0);
    expect(copy.position.y).toBeCloseTo(-0.39, 6);
    expect(copy.position.z).toBeCloseTo(0.155, 6);
    expect(glow.position.x).toBeCloseTo(0.234, 6);
    expect(glow.position.y).toBeCloseTo(-0.06, 6);
    expect(pool.position.toArray()).toEqual([0.012, -0.55, 0]);
    expect(pool.rotation.y).toBeCloseTo(Math.PI / 2, 6);
    // in the room the model sits out along +x
    lamp.updateMatrixWorld(true);
    const box = new Box3().setFromObject(holder);
    expect(box.min.x).toBeCloseTo(0.005, 6);
  });
});
