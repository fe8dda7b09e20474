import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Color, Group, type Mesh, type MeshStandardMaterial, Vector3 } from 'three';
import {
  BASE_PLANKS_HSL, brassMaterial, drawTexture, flagstoneMaterial, makeTexturedBox, namedMaterial, roundedBoxGeometry,
  seededRandom, sharedTexture, shellMaterial, wearShellTint, worldUvPlane,
} from '../../../web/toolkit';
import { pixels, useNodeCanvas } from './support/node-canvas';
import { GRAZING_ANISOTROPY } from '../../../web/toolkit/filtering';

let restore: () => void;
beforeAll(() => { restore = useNodeCanvas(); });
afterAll(() => restore());

describe('seeded generator', () => {
  it('is the minimal standard generator, exact over long runs', () => {
    const draw = seededRandom(1);
    let last = 0;
    for (let i = 0; i < 10000; i++) last = draw();
    expect(Math.round(last * 2147483646 + 1)).toBe(1043618065);
  });

  it('repeats its sequence for a seed and stays in [0, 1)', () => {
    const a = seededRandom(41);
    const b = seededRandom(41);
    const first = Array.from({ length: 50 }, a);
    expect(Array.from({ length: 50 }, b)).toEqual(first);
    expect(first[0]).toBeCloseTo((41 * 16807 - 1) / 2147483646, 15);
    expect(first.every((v) => v >= 0 && v < 1)).toBe(true);
  });
});

describe('textures', () => {
  it.each(['timber', 'plaster', 'planks', 'flags'] as const)('draws %s the same way every time', (name) => {
    const a = drawTexture(name);
    expect(a.width).toBe(name === 'flags' ? 512 : 256);
    const first = pixels(a);
    expect(Buffer.from(pixels(drawTexture(name))).equals(Buffer.from(first))).toBe(true);
    // a real picture, not a flat fill
    const distinct = new Set<number>();
    for (let i = 0; i < first.length; i += 4 * 97) distinct.add((first[i] << 16) | (first[i + 1] << 8) | first[i + 2]);
    expect(distinct.size).toBeGreaterThan(10);
  });

  it('paints the boards in the asked hue', () => {
    const hueOf = (canvas: HTMLCanvasElement) => {
      const p = pixels(canvas);
      const i = (128 * 256 + 20) * 4;
      return new Color(p[i] / 255, p[i + 1] / 255, p[i + 2] / 255).getHSL({ h: 0, s: 0, l: 0 }).h * 360;
    };
    expect(hueOf(drawTexture('planks'))).toBeGreaterThan(160);
    expect(hueOf(drawTexture('planks'))).toBeLessThan(185);
    expect(hueOf(drawTexture('planks', [20, 40, 50]))).toBeLessThan(40);
  });

  it.each([
    // name, anisotropy: only the pictures lying flat are seen at a grazing angle
    ['timber', 1], ['plaster', 1], ['planks', GRAZING_ANISOTROPY], ['flags', GRAZING_ANISOTROPY],
  ] as const)('shares one repeating sRGB texture per name: %s, anisotropy %i', (name, anisotropy) => {
    const t = sharedTexture(name);
    expect(sharedTexture(name)).toBe(t);
    expect([t.wrapS, t.wrapT, t.anisotropy, t.colorSpace]).toEqual([1000, 1000, anisotropy, 'srgb']);
  });
});

describe('named materials', () => {
  it.each([
    { name: 'timber', colour: '#ffffff', roughness: 0.82, base: 0.2, texture: 'timber' },
    { name: 'timberPale', colour: '#fff1d6', roughness: 0.82, base: 0.3, texture: 'timber' },
    { name: 'plaster', colour: '#ffffff', roughness: 0.96, base: 0.2, texture: 'plaster' },
    { name: 'stoneDark', colour: '#cdc4b8', roughness: 0.82, base: 0.2, texture: 'flags' },
    { name: 'oak', colour: '#ffffff', roughness: 0.82, base: 0.2, texture: 'timber' },
  ] as const)('$name is $texture in $colour', ({ name, colour, roughness, base, texture }) => {
    const m = namedMaterial(name);
    expect(namedMaterial(name)).toBe(m);
    expect(m.color.getHexString()).toBe(colour.slice(1));
    expect(m.emissive.getHexString()).toBe(colour.slice(1));
    expect([m.roughness, m.metalness, m.emissiveIntensity]).toEqual([roughness, 0, base]);
    expect(m.map).toBe(sharedTexture(texture));
    expect(m.emissiveMap).toBe(m.map);
  });

  it('gives an unknown name its own white timber material', () => {
    expect(namedMaterial('oak')).not.toBe(namedMaterial('timber'));
  });

  it('has brass and flagstone shared materials', () => {
    const brass = brassMaterial();
    expect(brassMaterial()).toBe(brass);
    expect([brass.color.getHexString(), brass.roughness, brass.metalness, brass.emissiveIntensity])
      .toEqual(['d9aa4a', 0.34, 0.55, 0.45]);
    const flags = flagstoneMaterial();
    expect(flags.map).not.toBe(sharedTexture('flags'));
    expect(flags.map!.image).toBe(sharedTexture('flags').image);
    expect(flags.map!.repeat.toArray()).toEqual([1 / 3, 1 / 3]);
    expect([flags.roughness, flags.emissiveIntensity]).toEqual([0.9, 0.16]);
  });
});

// The texture coordinates of the vertices on one face of a box.
function faceUvs(box: Mesh, axis: 'x' | 'y' | 'z', sign: 1 | -1) {
  const g = box.geometry;
  const pos = g.getAttribute('position');
  const nor = g.getAttribute('normal');
  const uv = g.getAttribute('uv');
  const k = { x: 0, y: 1, z: 2 }[axis];
  const out: { p: Vector3; u: number; v: number }[] = [];
  for (let i = 0; i < pos.count; i++) {
    const n = new Vector3().fromBufferAttribute(nor, i);
    if (n.getComponent(k) * sign > 0.99) out.push({ p: new Vector3().fromBufferAttribute(pos, i), u: uv.getX(i), v: uv.getY(i) });
  }
  return out;
}

// How much u changes along each axis over a face (least-squares slope).
function slope(points: { p: Vector3; u: number }[], axis: 'x' | 'y' | 'z'): number {
  const xs = points.map((q) => q.p[axis]);
  const mx = xs.reduce((a, b) => a + b, 0) / xs.length;
  const mu = points.reduce((a, q) => a + q.u, 0) / points.length;
  let num = 0;
  let den = 0;
  points.forEach((q, i) => { num += (xs[i] - mx) * (q.u - mu); den += (xs[i] - mx) ** 2; });
  return den ? num / den : 0;
}

describe('textured boxes', () => {
  it('runs timber grain along a tall post on its front and sides', () => {
    const post = makeTexturedBox(0.16, 3.24, 0.1, 'timber');
    for (const [axis, sign] of [['z', 1], ['x', 1], ['x', -1]] as const) {
      const face = faceUvs(post, axis, sign);
      expect(face.length).toBeGreaterThan(3);
      // grain follows the texture's u: one picture per 1.3 m up the post
      expect(slope(face, 'y')).toBeCloseTo(1 / 1.3, 6);
      expect(slope(face, axis === 'z' ? 'x' : 'z')).toBeCloseTo(0, 6);
    }
  });

  it('keeps plaster unturned and lays it out in metres', () => {
    const wall = makeTexturedBox(0.16, 3.24, 0.1, 'plaster');
    const front = faceUvs(wall, 'z', 1);
    expect(slope(front, 'x')).toBeCloseTo(1 / 3.2, 6);
    expect(slope(front, 'y')).toBeCloseTo(0, 6);
  });

  it('shares geometry by size and starts different sizes at different places', () => {
    const a = makeTexturedBox(1, 0.5, 0.4, 'timber');
    expect(makeTexturedBox(1, 0.5, 0.4, 'timberDark').geometry).toBe(a.geometry);
    expect(makeTexturedBox(1, 0.5, 0.4, 'plaster').geometry).not.toBe(a.geometry);
    const b = makeTexturedBox(1.1, 0.5, 0.4, 'timber');
    const start = (m: Mesh) => Math.min(...faceUvs(m, 'z', 1).map((q) => q.u));
    expect(Math.abs(start(a) - start(b))).toBeGreaterThan(0.01);
  });

  it('makes brass fittings and planks planes', () => {
    const hook = roundedBoxGeometry(0.2, 0.03, 0.03);
    expect(hook.material).toBe(brassMaterial());
    expect(roundedBoxGeometry(0.2, 0.03, 0.03).geometry).toBe(hook.geometry);
    const plane = worldUvPlane(3, 2);
    expect(plane.receiveShadow).toBe(true);
    expect(plane.material).toBe(namedMaterial('planks'));
    const us = Array.from({ length: 4 }, (_, i) => plane.geometry.getAttribute('uv').getX(i));
    expect(Math.max(...us)).toBeCloseTo(2, 9);
  });
});

describe('shell tint', () => {
  it('recolours plaster and switches planks only when the key changes', () => {
    const white = { plaster: '#ffffff', planks: BASE_PLANKS_HSL };
    const pinkTint = { plaster: '#f4c7c3', planks: [350, 40, 62] as typeof BASE_PLANKS_HSL };
    expect(shellMaterial('planks', white)).toBe(namedMaterial('planks'));
    expect(shellMaterial('planks', white).map).toBe(sharedTexture('planks'));
    const plaster = shellMaterial('plaster', pinkTint);
    const planks = shellMaterial('planks', pinkTint);
    const pink = planks.map;
    expect(pink).not.toBe(sharedTexture('planks'));
    expect(planks.emissiveMap).toBe(pink);
    expect(plaster.color.getHexString()).toBe('f4c7c3');
    expect(plaster.emissive.getHexString()).toBe('f4c7c3');
    // the page's own materials stay untinted
    expect(namedMaterial('plaster').color.getHexString()).toBe('ffffff');
    expect(namedMaterial('planks').map).toBe(sharedTexture('planks'));
    // a repeat ask answers the same material and leaves even outside edits alone
    plaster.color.set('#000000');
    expect(shellMaterial('plaster', { ...pinkTint })).toBe(plaster);
    expect(plaster.color.getHexString()).toBe('000000');
    expect(shellMaterial('planks', { ...pinkTint }).map).toBe(pink);
    // a shop wears its tint on the parts built with the page's materials
    const wall = makeTexturedBox(1, 1, 1, 'plaster');
    const floor = worldUvPlane(2, 2);
    wearShellTint(new Group().add(wall, floor), pinkTint);
    expect(wall.material).toBe(plaster);
    expect(floor.material).toBe(planks);
  });
});
