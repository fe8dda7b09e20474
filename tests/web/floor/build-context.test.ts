// Two builds made one after the other keep what each was made for: a shop
// keeps its own shell tint, and a figure made for a build carries that build's
// store and look even when another build came in between.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, describe, expect, it } from 'vitest';
import { type Material, type Mesh, type MeshStandardMaterial, type Object3D } from 'three';
import { buildShop } from '../../../web/floor/build-shop';
import { makeBuildContext } from '../../../web/floor/build-context';
import { VILLAGE_TYPE_SCHEMES } from '../../../web/floor/schemes';
import { makeFigure } from '../../../web/scene/make-person';
import { brandPalette } from '../../../web/toolkit/brand';
import * as identity from '../../../web/toolkit/identity';
import * as looks from '../../../web/toolkit/looks';
import * as materials from '../../../web/toolkit/materials';
import type { Visitor } from '../../../web/data/types';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
afterAll(() => { emptyMakerCaches(); identity.dropStoreIdentity(); restoreCanvas(); restoreSeams(); });

const A = { name: 'Alder', color: '#c8405a' };
const B = { name: 'Birch', color: '#3a7a4a' };
const visitor: Visitor = {
  id: 'v-1', name: 'Ada', email: null, returning: true, device: 'desktop', source: 'direct', vip: false,
  lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false, referrer: null, utm: null,
  look: { skin: '#e8b896', hair: '#5a3a2a', hairStyle: 2, top: '#5d8fb0', bottom: '#4a4f6a' },
};

function materialsUnder(root: Object3D): Set<Material> {
  const out = new Set<Material>();
  root.traverse((o) => {
    const m = (o as Mesh).material;
    if ((o as Mesh).isMesh && m && !Array.isArray(m)) out.add(m);
  });
  return out;
}

// The colour of a built bag's front, where the brand colour fills it.
function bagFront(bag: Object3D): string {
  const canvas = identity.bagTexture(bag)!.image as HTMLCanvasElement;
  const [r, g, b] = pixels(canvas);
  return `#${[r, g, b].map((v) => v!.toString(16).padStart(2, '0')).join('')}`;
}

describe('one build does not see another', () => {
  it('a village shop keeps its own plaster and planks after another store type is built', () => {
    plan = freshShop({ look: 'village' });
    look = 'village';
    emptyMakerCaches();
    const first = makeBuildContext('village', 'beauty', A);
    const second = makeBuildContext('village', 'toys', B);
    const shopA = buildShop({ ...first, stored: false }, plan);
    const shopB = buildShop({ ...second, stored: false }, plan);
    const tintOf = (type: string) => ({ plaster: VILLAGE_TYPE_SCHEMES[type]![0], planks: VILLAGE_TYPE_SCHEMES[type]![1] });
    const own = materialsUnder(shopA.root);
    const plasterA = materials.shellMaterial('plaster', tintOf('beauty'));
    expect(own.has(plasterA)).toBe(true);
    expect(own.has(materials.shellMaterial('planks', tintOf('beauty')))).toBe(true);
    expect(own.has(materials.shellMaterial('plaster', tintOf('toys')))).toBe(false);
    expect(materialsUnder(shopB.root).has(materials.shellMaterial('plaster', tintOf('toys')))).toBe(true);
    expect((plasterA as MeshStandardMaterial).color.getHexString()).toBe(VILLAGE_TYPE_SCHEMES.beauty![0].slice(1));
    shopA.own.dispose();
    shopB.own.dispose();
  });

  it('a figure made for build A after build B carries A\'s store', () => {
    const first = makeBuildContext('soft-clay', 'fashion', A);
    const second = makeBuildContext('village', 'toys', B);
    const b = makeFigure(null, visitor, false, second, 1);
    expect(bagFront(b.bag)).toBe(brandPalette(B.color, second.look)!.base.toLowerCase());
    const a = makeFigure(null, visitor, false, first, 1);
    expect(bagFront(a.bag)).toBe(brandPalette(A.color, first.look)!.base.toLowerCase());
    expect(bagFront(b.bag)).toBe(brandPalette(B.color, second.look)!.base.toLowerCase());
  });

  it('the modules keep no setters for what a build is made for', () => {
    for (const [module, names] of [
      [identity, ['setStoreIdentity', 'setBagModel', 'storeIdentity']],
      [materials, ['tintShell']],
      [looks, ['setLook', 'currentLook', 'isVillage', 'lookIsRound']],
    ] as const) {
      for (const name of names) expect(Object.keys(module)).not.toContain(name);
    }
  });
});
