import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, CanvasTexture, type Material, type Mesh, MeshBasicMaterial, MeshStandardMaterial, SphereGeometry } from 'three';
import { RoundedBoxGeometry } from 'three/examples/jsm/geometries/RoundedBoxGeometry.js';
import {
  heartShape, iconUrl, LOOKS, makeBox, makeCylinder, makeDome, makeExtruded, makeGroup,
  makeSignPlane, makeSphere, placeAt, starShape, timberPostSpots,
} from '../../../web/toolkit';
import { LOOK_IDS } from '../../../web/data/vocabulary';
import { useNodeCanvas } from './support/node-canvas';

let restore: () => void;
beforeAll(() => { restore = useNodeCanvas(); });
afterAll(() => { emptyMakerCaches(); restore(); });

const radiusOf = (m: Mesh) => (m.geometry as unknown as { parameters: { radius: number } }).parameters;

describe('looks', () => {
  it('lists the looks of the vocabulary, soft clay first', () => {
    expect(Object.keys(LOOKS)).toEqual([...LOOK_IDS]);
    expect(LOOK_IDS[0]).toBe('soft-clay');
    expect(LOOKS.village).toEqual({ name: 'Storybook village', round: true, bg: '#ecdccb' });
  });

  it.each([
    { look: 'soft-clay', url: '/icons/order.png' },
    { look: 'village', url: '/icons/village/order.png' },
  ] as const)('points icons at the $look look', ({ look, url }) => {
    expect(iconUrl(look, 'order')).toBe(url);
  });
});

describe('makers', () => {
  it.each([
    { size: [0.5, 0.1, 0.5], radius: 0.049, rounded: true },
    { size: [0.006, 1, 1], radius: 0.002, rounded: false },
    { size: [1, 1, 1], radius: 0.05, rounded: true },
  ])('clamps the corner radius of a $size box to $radius', ({ size: [w, h, d], radius, rounded }) => {
    const box = makeBox(w, h, d, '#ffffff');
    expect(box.geometry instanceof RoundedBoxGeometry).toBe(rounded);
    if (rounded) expect(radiusOf(box).radius).toBeCloseTo(radius, 12);
    else expect(box.geometry).toBeInstanceOf(BoxGeometry);
  });

  it('keeps see-through and opaque colour materials apart', () => {
    const glassy = makeBox(1, 1, 1, '#ffffff', 0.05, 0.4).material as MeshStandardMaterial;
    const solid = makeBox(1, 1, 1, '#ffffff').material as MeshStandardMaterial;
    expect(glassy).not.toBe(solid);
    expect([glassy.transparent, glassy.opacity, glassy.depthWrite]).toEqual([true, 0.4, false]);
    expect([solid.transparent, solid.opacity, solid.depthWrite]).toEqual([false, 1, true]);
    expect([solid.roughness, solid.metalness]).toEqual([1, 0]);
    // sRGB text in, linear working colour out
    expect(makeBox(1, 1, 1, '#808080').material).toMatchObject({ color: { r: expect.closeTo(0.2159, 3) } });
  });

  it('shares geometry and material between equal spheres, differing only in scale', () => {
    const a = makeSphere(0.1, '#dc8795');
    const b = makeSphere(0.1, '#dc8795', 1, 2, 1);
    expect(a.geometry).toBe(b.geometry);
    expect(a.material).toBe(b.material);
    expect(a.geometry).toBeInstanceOf(SphereGeometry);
    expect(a.scale.toArray()).toEqual([1, 1, 1]);
    expect(b.scale.toArray()).toEqual([1, 2, 1]);
  });

  it('builds domes, cylinders and extrusions once per size', () => {
    const dome = makeDome(0.3, '#8fb07e');
    expect((dome.geometry as SphereGeometry).parameters).toMatchObject({ radius: 0.3, thetaLength: 0.55 * Math.PI });
    expect(makeDome(0.3, '#8fb07e', 0.5).geometry).not.toBe(dome.geometry);
    const cyl = makeCylinder(0.1, 0.2, 1, '#6fa79d');
    expect(cyl.geometry).toBe(makeCylinder(0.1, 0.2, 1, '#5f7682').geometry);
    expect(cyl.geometry).toMatchObject({ parameters: { radialSegments: 20 } });
    let drawn = 0;
    const star = () => { drawn++; return starShape(); };
    const a = makeExtruded('star', star, 0.05, '#e4ad44');
    const b = makeExtruded('star', star, 0.05, '#cc6a4b');
    expect(a.geometry).toBe(b.geometry);
    expect(drawn).toBe(1);
    a.geometry.computeBoundingBox();
    const box = a.geometry.boundingBox!;
    expect(box.max.x + box.min.x).toBeCloseTo(0, 6);
    expect(box.max.y + box.min.y).toBeCloseTo(0, 6);
  });

  it.each([
    { w: 4, h: 0.5, canvas: [128, 32] },
    { w: 1, h: 1, canvas: [128, 128] },
    { w: 1, h: 0.5, canvas: [128, 64] },
  ])('draws a $w × $h sign on a $canvas canvas', ({ w, h, canvas }) => {
    const sign = makeSignPlane('%', w, h, '#cc6a4b', '#ffffff');
    const m = sign.material as MeshBasicMaterial;
    expect(m).toBeInstanceOf(MeshBasicMaterial);
    const image = (m.map as CanvasTexture).image as HTMLCanvasElement;
    expect([image.width, image.height]).toEqual(canvas);
    expect(m.map!.colorSpace).toBe('srgb');
    expect(makeSignPlane('%', w, h, '#cc6a4b', '#ffffff').material).toBe(m);
    expect(makeSignPlane('▶', w, h, '#cc6a4b', '#ffffff').material).not.toBe(m);
  });

  it('sizes the sign text to the canvas', () => {
    const m = makeSignPlane('404', 2, 2, '#ffffff', '#4a3b34').material as MeshBasicMaterial;
    const ctx = ((m.map as CanvasTexture).image as HTMLCanvasElement).getContext('2d')!;
    expect(ctx.font).toMatch(/^800 79px/);
  });

  it('frees every shared resource when its caches are emptied, and makes new ones after', () => {
    const box = makeBox(0.4, 0.4, 0.4, '#c68a52');
    const sign = makeSignPlane('👍', 1, 1, '#ffffff', '#4a3b34');
    const freed: unknown[] = [];
    const watch = (r: { addEventListener(t: 'dispose', f: () => void): void }) =>
      r.addEventListener('dispose', () => freed.push(r));
    const signMap = (sign.material as MeshBasicMaterial).map!;
    for (const r of [box.geometry, box.material as Material, sign.geometry, sign.material as Material, signMap]) watch(r);
    emptyMakerCaches();
    expect(freed).toHaveLength(5);
    const again = makeBox(0.4, 0.4, 0.4, '#c68a52');
    expect(again.geometry).not.toBe(box.geometry);
    expect(again.material).not.toBe(box.material);
    emptyMakerCaches();
  });
});

describe('helpers', () => {
  it('places in one expression and groups in order', () => {
    const a = placeAt(makeBox(1, 1, 1, '#ffffff'), 1, 2, 3);
    expect(a.position.toArray()).toEqual([1, 2, 3]);
    const b = makeSphere(0.2, '#ffffff');
    const g = makeGroup(a, b);
    expect(g.children).toEqual([a, b]);
  });

  it('draws a five-pointed star pointing up and a closed heart', () => {
    const star = starShape().getPoints();
    expect(star[0].x).toBeCloseTo(0, 9);
    expect(star[0].y).toBeCloseTo(0.23, 9);
    expect(Math.max(...star.map((p) => Math.hypot(p.x, p.y)))).toBeCloseTo(0.23, 9);
    expect(Math.min(...star.map((p) => Math.hypot(p.x, p.y)))).toBeCloseTo(0.1, 9);
    const heart = heartShape().getPoints();
    expect(heart[0].toArray()).toEqual([0, -0.42]);
    expect(heart.at(-1)!.toArray()).toEqual([0, -0.42]);
  });

  it.each([
    { floor: [14, 11], back: [4.84, 9.8], left: [2.42] },
    { floor: [16, 14], back: [4.84, 9.8, 14.1], left: [2.42, 12.3] },
    { floor: [20, 12], back: [4.84, 9.8, 14.1, 18.7], left: [2.42] },
    { floor: [15, 13], back: [4.84, 9.8], left: [2.42] },
  ])('puts the timber posts of a $floor floor at $back and $left', ({ floor: [w, d], back, left }) => {
    expect(timberPostSpots(w, d)).toEqual({ back, left });
  });
});
