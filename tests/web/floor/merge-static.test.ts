import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, describe, expect, it } from 'vitest';
import {
  Box3, BoxGeometry, Group, type Material, Mesh, MeshStandardMaterial, type Object3D, Texture, Vector3,
} from 'three';
import { buildInterior, builtPictures } from '../../../web/floor/interior';
import { mergeStaticParts, setStaticMerging } from '../../../web/floor/merge-static';
import { registerEmissive } from '../../../web/toolkit/night';
import { colourScheme } from '../../../web/floor/schemes';
import { buildShell } from '../../../web/floor/shell';
import { buildStairBay, buildStairs } from '../../../web/floor/stairs';
import { buildThings, startBuildLists } from '../../../web/floor/things';
import { buildUpperFloor } from '../../../web/floor/upper-floor';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';
import { DisposableStore } from '../../../web/base/lifecycle';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
afterAll(() => { setStaticMerging(true); emptyMakerCaches(); restoreCanvas(); restoreSeams(); });

const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example' };

function shop(look: LookId, merge: boolean): Group {
  setStaticMerging(merge);
  emptyMakerCaches();
  plan = freshShop({ look });
  startBuildLists();
  const scheme = colourScheme(look, 'toys');
  const root = new Group();
  const own = new DisposableStore();
  root.add(buildShell(plan, look, scheme, STORE, own), buildInterior(plan, look, scheme, STORE, null, own), buildStairs(plan, look, own), buildStairBay(plan, look, own), buildUpperFloor(plan, look, scheme, own));
  return root;
}

/** Meshes and sprites a renderer would draw in the colour pass, and those that cast shadows. */
function drawCalls(root: Object3D): { colour: number; casters: number } {
  let colour = 0;
  let casters = 0;
  root.traverseVisible((o) => {
    if ((o as Mesh).isMesh || o.type === 'Sprite') {
      colour++;
      if (o.castShadow) casters++;
    }
  });
  return { colour, casters };
}

const boxOf = (o: Object3D) => new Box3().setFromObject(o);

describe('merging static parts', () => {
  it.each(['soft-clay', 'village'] as const)('%s: the shop keeps its shape and things with far fewer draw calls', (look) => {
    const parts = shop(look, false);
    const partsCalls = drawCalls(parts);
    const partsBox = boxOf(parts);
    const merged = shop(look, true);
    const mergedCalls = drawCalls(merged);
    expect(boxOf(merged).min.distanceTo(partsBox.min)).toBeLessThan(1e-6);
    expect(boxOf(merged).max.distanceTo(partsBox.max)).toBeLessThan(1e-6);
    expect(mergedCalls.colour).toBeLessThan(partsCalls.colour * (look === 'village' ? 0.3 : 0.25));
    expect(mergedCalls.casters).toBeLessThanOrEqual(partsCalls.casters);
    // things, their marks and the pictures are untouched
    expect(buildThings.length).toBe(11);
    for (const t of buildThings) expect(t.holder.children[0]).toBeDefined();
    expect(builtPictures.every((p) => p.mesh.parent && p.card.parent && !p.card.visible)).toBe(true);
  });

  it.each([['soft-clay', 45], ['village', 70]] as const)('keeps the %s shop near 50 colour draw calls', (look, most) => {
    expect(drawCalls(shop(look, true)).colour).toBeLessThanOrEqual(most);
  });

  it('keeps a thing\'s size when its model is merged', () => {
    const before = shop('soft-clay', false);
    const size = (id: string) => boxOf(buildThings.find((t) => t.id === id)!.holder.children[0]).getSize(new Vector3());
    const shelf = size('shelf');
    before.clear();
    shop('soft-clay', true);
    expect(size('shelf').distanceTo(shelf)).toBeLessThan(1e-6);
  });
});

describe('merging parts that share one material', () => {
  const texture = new Texture();
  const textured = () => new MeshStandardMaterial({ map: texture });
  const box = (material: Material, x: number) => {
    const m = new Mesh(new BoxGeometry(1, 1, 1), material);
    m.position.x = x;
    return m;
  };
  const meshes = (root: Object3D) => root.children.filter((o): o is Mesh => (o as Mesh).isMesh);

  it('merges textured parts on one material into one mesh on it, keeping their coordinates', () => {
    const shared = textured();
    const root = new Group();
    root.add(box(shared, 0), box(shared, 2), box(shared, 4));
    expect(mergeStaticParts(root, new DisposableStore())).toBe(3);
    const [merged] = meshes(root);
    expect(meshes(root)).toHaveLength(1);
    expect(merged!.material).toBe(shared);
    expect(merged!.geometry.getAttribute('uv').count).toBe(merged!.geometry.getAttribute('position').count);
    expect(boxOf(root).max.x).toBeCloseTo(4.5);
  });

  const glow = new MeshStandardMaterial({ color: '#f1dcb8', emissive: '#ffcf8a' });
  const picture = new MeshStandardMaterial({ map: texture, transparent: true });
  it.each([
    ['two materials on one texture', [textured(), textured()], 2],
    ['a lamp-like glow', [glow, glow], 2],
    ['a see-through picture', [picture, picture], 2],
    ['a canvas of its own beside a plain part', [textured(), new MeshStandardMaterial({ color: '#abc' })], 2],
  ] as const)('keeps %s apart', (_, materials, count) => {
    const root = new Group();
    materials.forEach((m, i) => root.add(box(m, i * 2)));
    mergeStaticParts(root, new DisposableStore());
    expect(meshes(root)).toHaveLength(count);
    expect(meshes(root).map((m) => m.material)).toEqual(materials);
  });

  it('merges night-dimmed glowing parts on one material, casters apart from the rest', () => {
    const brass = new MeshStandardMaterial({ color: '#d9aa4a', emissive: '#7a5412' });
    registerEmissive(brass, 0.45);
    const root = new Group();
    const parts = [0, 2, 4, 6].map((x) => box(brass, x));
    parts[0]!.castShadow = parts[1]!.castShadow = true;
    root.add(...parts);
    mergeStaticParts(root, new DisposableStore());
    expect(meshes(root).map((m) => [m.material === brass, m.castShadow]).sort()).toEqual([[true, false], [true, true]]);
  });

  it('keeps a mirrored part facing out once merged', () => {
    const shared = textured();
    const root = new Group();
    const mirrored = box(shared, 2);
    mirrored.scale.x = -1;
    root.add(box(shared, 0), mirrored);
    mergeStaticParts(root, new DisposableStore());
    const g = meshes(root)[0]!.geometry;
    const p = g.getAttribute('position');
    const n = g.getAttribute('normal');
    const at = (i: number) => new Vector3().fromBufferAttribute(p, i);
    for (let i = 0; i < p.count; i += 3) {
      const face = at(i + 1).sub(at(i)).cross(at(i + 2).sub(at(i)));
      expect(face.dot(new Vector3().fromBufferAttribute(n, i))).toBeGreaterThan(0);
    }
  });
});
