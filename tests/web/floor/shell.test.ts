import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, type Group, type Mesh, type MeshStandardMaterial, type Object3D, Raycaster, Vector3 } from 'three';
import { buildShell } from '../../../web/floor/shell';
import { buildUpperFloor } from '../../../web/floor/upper-floor';
import { buildStairs, buildStairBay } from '../../../web/floor/stairs';
import { colourScheme } from '../../../web/floor/schemes';
import { leftWallPieces } from '../../../web/floor/walls';
import { plankTexture } from '../../../web/floor/planks';
import { bareHost } from '../../../web/floor/shop-store';
import { buildThings, startBuildLists } from '../../../web/floor/things';
import { removeThing } from '../../../web/floor/layout';
import type { LookId } from '../../../web/data/types';
import { setStaticMerging } from '../../../web/floor/merge-static';
import { useNodeCanvas, pixels } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams, homeFloor } from './support';
import { DisposableStore } from '../../../web/base/lifecycle';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
// the parts are read one by one here; merging has tests of its own
setStaticMerging(false);
beforeEach(() => {
  plan = homeFloor(14, 11);
  plan = freshShop();
  startBuildLists();
});
afterAll(() => { setStaticMerging(true); emptyMakerCaches(); restoreCanvas(); restoreSeams(); });

const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example' };

function meshes(root: Object3D): Mesh[] {
  const out: Mesh[] = [];
  root.updateWorldMatrix(true, true);
  root.traverse((o) => { if ((o as Mesh).isMesh) out.push(o as Mesh); });
  return out;
}

const colourOf = (m: Mesh) => '#' + (m.material as MeshStandardMaterial).color?.getHexString();
const byColour = (root: Object3D, c: string) => meshes(root).filter((m) => colourOf(m) === c);
const size = (o: Object3D) => new Box3().setFromObject(o).getSize(new Vector3());

function build(look: LookId, w = 14, d = 11): Group {
  emptyMakerCaches();
  plan = freshShop({ look });
  plan = homeFloor(w, d);
  startBuildLists();
  return buildShell(plan, look, colourScheme(look, 'fashion'), STORE, new DisposableStore());
}

describe('shop shell', () => {
  it('a 16 × 12 soft-clay shell has a 24.3 × 12.9 plinth and a 16.3 m back wall', () => {
    const shell = build('soft-clay', 16, 12);
    const [plinth] = byColour(shell, '#cd8870');
    expect(size(plinth).x).toBeCloseTo(24.3);
    expect(size(plinth).z).toBeCloseTo(12.9);
    const [back] = byColour(shell, '#b9c9ab');
    expect(size(back).x).toBeCloseTo(16.3);
  });

  it.each([11, 12, 16])('the left wall has the same six pieces at depth %d', (d) => {
    const pieces = leftWallPieces(true, d);
    expect(pieces.length).toBe(6);
    expect(pieces[5]).toEqual({ z0: 10.35, z1: d, y0: 0, y1: 3.2 });
    const shell = build('soft-clay', 14, d);
    const walls = byColour(shell, '#f2b596').map((m) => new Box3().setFromObject(m));
    expect(walls.length).toBe(6);
    expect(Math.max(...walls.map((b) => b.max.z))).toBeCloseTo(d);
  });

  it('the village trims come only with the village walls', () => {
    const village = build('village');
    expect(byColour(village, '#dcecee').length).toBe(1);
    expect(byColour(village, '#e6f2f3').length).toBe(0);
    expect(byColour(village, '#a9adb3').length).toBe(0);
    const clay = build('soft-clay');
    expect(byColour(clay, '#e6f2f3').length).toBe(1);
    expect(byColour(clay, '#dcecee').length).toBe(0);
  });

  it('registers the three rugs as removable floor things, and leaves a removed one out', () => {
    build('soft-clay');
    expect(buildThings.map((t) => [t.id, t.name, t.kind, t.removable, t.solid])).toEqual([
      ['rug-round', 'Round rug', 'floor', true, false],
      ['mat-hello', 'Door mat', 'floor', true, false],
      ['rug-counter', 'Counter runner', 'floor', true, false],
    ]);
    startBuildLists();
    removeThing(plan, 'rug-counter');
    buildShell(plan, look, colourScheme('soft-clay', 'fashion'), STORE, new DisposableStore());
    expect(buildThings.map((t) => t.id)).toEqual(['rug-round', 'mat-hello']);
  });

  it.each([
    [{ name: 'Fern', domain: 'fernmoss.example' }, 'fernmoss.example'],
    [{ name: 'Fern', domain: 'HTTPS://WWW.Fern.example/shop/all?x=1' }, 'Fern.example'],
    [{ name: 'Fern', domain: 'www.fern.example' }, 'fern.example'],
    [{ name: 'Fern', domain: '' }, 'Fern'],
    [{ name: 'Fern', domain: null }, 'Fern'],
    [{ name: 'Fern', domain: 'https://' }, 'Fern'],
  ])('the door mat of %j reads %s', (store, text) => {
    expect(bareHost(store)).toBe(text);
  });
});

describe('planks', () => {
  it('the same colour gives the same boards, on a texture of its own', () => {
    const a = plankTexture('#f0dab4');
    const b = plankTexture('#F0DAB4');
    expect(a).not.toBe(b);
    expect(a.image).toBe(b.image);
    const other = plankTexture('#e9cfa6');
    expect(pixels(other.image as HTMLCanvasElement)).not.toEqual(pixels(a.image as HTMLCanvasElement));
  });
});

describe('stairs and upper floor', () => {
  const hitsDown = (root: Object3D, x: number, z: number) =>
    new Raycaster(new Vector3(x, 10, z), new Vector3(0, -1, 0)).intersectObjects(meshes(root).filter((m) => m.name === 'floor'), false);

  it.each(['soft-clay', 'village'] as const)('%s: the stairwell stays open and railed', (look) => {
    emptyMakerCaches();
    plan = freshShop({ look });
    const upper = buildUpperFloor(plan, look, colourScheme(look, 'fashion'), new DisposableStore());
    const slab = meshes(upper).filter((m) => m.geometry.type === 'ExtrudeGeometry' || m.geometry.type === 'ShapeGeometry');
    expect(slab.length).toBe(2);
    for (const m of slab) m.name = 'floor';
    expect(hitsDown(upper, 14 - 0.5, 3).length).toBe(0);
    expect(hitsDown(upper, 3, 3).length).toBe(2);
    expect(hitsDown(upper, 14 - 0.5, 7).length).toBe(2);
    const panes = meshes(upper).filter((m) => m.renderOrder === 4).map((m) => new Box3().setFromObject(m));
    expect(panes.length).toBe(5);
    // the stairwell's inner edge and its front edge are closed
    expect(panes.some((b) => Math.abs(b.min.x + b.max.x - 2 * (14 - 1.18)) < 0.01 && b.min.z < 1.01 && b.max.z > 5)).toBe(true);
    expect(panes.some((b) => Math.abs(b.min.z + b.max.z - 2 * 5.06) < 0.01 && b.min.x < 14 - 1.17)).toBe(true);
  });

  it('sixteen treads climb to the upper floor', () => {
    look = 'soft-clay';
    emptyMakerCaches();
    const stairs = buildStairs(plan, look, new DisposableStore());
    const treads = [...byColour(stairs, '#ecd3aa'), ...byColour(stairs, '#f0dab4')];
    expect(treads.length).toBe(16);
    const top = Math.max(...treads.map((t) => new Box3().setFromObject(t).max.y));
    expect(top).toBeCloseTo(3.5);
    expect(meshes(buildStairBay(plan, look, new DisposableStore())).length).toBe(10);
  });
});
