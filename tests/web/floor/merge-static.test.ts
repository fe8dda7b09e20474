import { afterAll, describe, expect, it } from 'vitest';
import { Box3, Group, type Mesh, type Object3D, Vector3 } from 'three';
import { buildInterior, builtPictures } from '../../../web/floor/interior';
import { setStaticMerging } from '../../../web/floor/merge-static';
import { colourScheme } from '../../../web/floor/schemes';
import { buildShell } from '../../../web/floor/shell';
import { buildStairBay, buildStairs } from '../../../web/floor/stairs';
import { buildThings, startBuildLists } from '../../../web/floor/things';
import { buildUpperFloor } from '../../../web/floor/upper-floor';
import { setLook } from '../../../web/toolkit/looks';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';

const restoreCanvas = useNodeCanvas();
afterAll(() => { setStaticMerging(true); setLook('soft-clay'); restoreCanvas(); restoreSeams(); });

const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example' };

function shop(look: LookId, merge: boolean): Group {
  setStaticMerging(merge);
  setLook(look);
  freshShop({ look });
  startBuildLists();
  const scheme = colourScheme(look, 'toys');
  const root = new Group();
  root.add(buildShell(scheme, STORE), buildInterior(scheme, STORE), buildStairs(), buildStairBay(), buildUpperFloor(scheme));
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
    // the village's textured timber and plaster stay separate
    expect(mergedCalls.colour).toBeLessThan(partsCalls.colour * (look === 'village' ? 0.7 : 0.25));
    expect(mergedCalls.casters).toBeLessThanOrEqual(partsCalls.casters);
    // things, their marks and the pictures are untouched
    expect(buildThings.length).toBe(11);
    for (const t of buildThings) expect(t.holder.children[0]).toBeDefined();
    expect(builtPictures.every((p) => p.mesh.parent && p.card.parent && !p.card.visible)).toBe(true);
  });

  it('keeps the soft-clay shop near 50 colour draw calls', () => {
    expect(drawCalls(shop('soft-clay', true)).colour).toBeLessThanOrEqual(60);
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
