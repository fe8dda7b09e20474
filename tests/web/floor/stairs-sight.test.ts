// The stairs of the upper floor stand in their bay on the floor's right edge
// and leave the till and its assistant in view: nothing of the flight lies
// on the tiles of the counter, its line or the assistant's post, and seen
// from the shop's camera nothing of it stands between the camera and the
// counter's top, the till or the assistant behind it, in either look.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Box3, Mesh, Raycaster, Vector3, type Object3D } from 'three';
import { DisposableStore } from '../../../web/base/lifecycle';
import { addUpstairs } from '../../../web/floor/layout';
import { PIECES, STAFF_POSTS } from '../../../web/floor/plan';
import { counterQueue } from '../../../web/floor/spots';
import { buildStairs } from '../../../web/floor/stairs';
import { CAMERA_AIM, CAMERA_OFFSET } from '../../../web/scene/camera-fit';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
beforeEach(() => {
  plan = freshShop();
  addUpstairs(plan);
});
afterEach(() => restoreSeams());
afterAll(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  restoreCanvas();
});

const COUNTER = PIECES.findIndex((p) => p.piece === 'counter');

function meshes(root: Object3D): Mesh[] {
  const out: Mesh[] = [];
  root.updateMatrixWorld(true);
  root.traverse((o) => {
    if (o instanceof Mesh) out.push(o);
  });
  return out;
}

/** Points a user looks at when an order is paid: the counter's top, the till on it, the assistant behind it. */
function tillPoints(): Vector3[] {
  const c = PIECES[COUNTER];
  const post = STAFF_POSTS[0];
  const out: Vector3[] = [];
  for (const dx of [-0.9, -0.45, 0, 0.45, 0.9]) out.push(new Vector3(c.x + dx, 0.96, c.z + 0.4), new Vector3(c.x + dx, 0.96, c.z));
  for (const y of [1.1, 1.3]) out.push(new Vector3(c.x + 0.55, y, c.z));
  for (const y of [1.0, 1.2, 1.4, 1.6]) for (const dx of [-0.18, 0, 0.18]) out.push(new Vector3(post.x + dx, y, post.z));
  return out;
}

describe('the stairs and the till', () => {
  it('the flight stands in the stair bay, off the counter, its line and the assistant\'s post', () => {
    // the flight's solid parts; its soft shadow on the floor hides nothing
    const box = new Box3();
    for (const m of meshes(buildStairs(plan, look, new DisposableStore()))) {
      const b = new Box3().setFromObject(m);
      if (b.max.y - b.min.y > 0.05) box.union(b);
    }
    // the bay: the rightmost column, between the stair's top and foot (its newel post just past the foot)
    expect(box.min.x).toBeGreaterThanOrEqual(plan.w - 1.1);
    expect(box.max.x).toBeLessThanOrEqual(plan.w + 0.01);
    expect(box.min.z).toBeGreaterThanOrEqual(0.5);
    expect(box.max.z).toBeLessThanOrEqual(5.6);
    const counterTiles = PIECES[COUNTER].tiles.map(([x, z]) => new Box3(new Vector3(x, 0, z), new Vector3(x + 1, 2, z + 1)));
    const places = [...counterQueue(plan), STAFF_POSTS[0]].map((p) => new Box3(new Vector3(p.x - 0.3, 0, p.z - 0.3), new Vector3(p.x + 0.3, 2, p.z + 0.3)));
    expect([...counterTiles, ...places].filter((b) => b.intersectsBox(box))).toEqual([]);
  });

  it.each(['soft-clay', 'village'] as const)('%s: from the camera nothing of the flight hides the counter, the till or the assistant', (look) => {
    emptyMakerCaches();
    const stairs = meshes(buildStairs(plan, look, new DisposableStore())).filter((m) => new Box3().setFromObject(m).max.y > 0.05);
    // the orthographic camera looks along one direction wherever it is aimed on the floor
    const toCamera = new Vector3(CAMERA_OFFSET.x - CAMERA_AIM.x, CAMERA_OFFSET.y - CAMERA_AIM.y, CAMERA_OFFSET.z - CAMERA_AIM.z).normalize();
    const ray = new Raycaster();
    const hidden = tillPoints().filter((p) => {
      ray.set(p, toCamera);
      return ray.intersectObjects(stairs, false).length > 0;
    });
    expect(hidden.map((p) => p.toArray().map((v) => Number(v.toFixed(2))))).toEqual([]);
  });
});
