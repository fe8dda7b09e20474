// The dev shop's live boards, cart rack and van, drawn with sample figures
// so their faces can be judged (and their cost counted) without a store.
import { Group, type Mesh, type Object3D } from 'three';
import type { LookId } from '../data/types';
import type { LiveStatsData } from '../data/live-stats';
import { ROAD_Y } from '../floor/outdoors';
import { boardPlace, makeBoardCanvas, makeBoardPanel } from '../boards/board-kit';
import { type BoardDraw, drawAskedBoard, drawRecordsBoard, drawVisitorsBoard } from '../boards/board-faces';
import { buildCartRack } from '../boards/cart-rack';
import { Van, VAN_SPOT } from '../boards/van';
import type { StoreIdentity } from '../toolkit/identity';
import type { ModelSet } from '../toolkit/models';
import { DisposableStore } from '../base/lifecycle';
import type { FloorPlan } from '../floor/floor-plan';

const SAMPLE = {
  visits: 47,
  lastWeek: { n: 52, day: 'Tue' },
  asked: [{ words: 'linen shirt', n: 9, none: false }, { words: 'wool socks', n: 4, none: true }, { words: 'gift card', n: 2, none: false }],
  abandoned: 8,
  best: { day: ['2025-03-04', 212], hour: ['2025-03-04', 11, 41], once: ['2025-03-01', 9] },
  fresh: { day: false, hour: true, once: false },
} as unknown as LiveStatsData;

const BOARDS: [name: 'footfall' | 'asked' | 'record', model: string, draw: BoardDraw, x: number, z: number][] = [
  ['footfall', 'footfall', drawVisitorsBoard, 4.2, 5.2],
  ['asked', 'asked-board', drawAskedBoard, 6.2, 3.2],
  ['record', 'record-board', drawRecordsBoard, 8.6, 3.2],
];

function triangles(root: Object3D): number {
  let n = 0;
  root.traverseVisible((o) => {
    const g = (o as Mesh).geometry;
    if ((o as Mesh).isMesh) n += (g.index ? g.index.count : g.getAttribute('position').count) / 3;
  });
  return n;
}

/** Adds what the models allow; answers what was added. */
export function addBoards(plan: FloorPlan, look: LookId, shop: Group, set: ModelSet | null, store: StoreIdentity, vanT: number) {
  const props = set?.props;
  const added: Object3D[] = [];
  const pieces: string[] = [];
  for (const [name, model, draw, x, z] of BOARDS) {
    const m = props?.get(model);
    if (!m) continue;
    const board = makeBoardCanvas(look, boardPlace(look, name));
    draw(board, SAMPLE);
    const g = new Group().add(m.clone(true), makeBoardPanel(board));
    g.position.set(x, 0, z);
    added.push(g);
    pieces.push(name);
  }
  const rack = buildCartRack(look, set);
  if (rack) {
    rack.update(SAMPLE);
    rack.root.position.set(plan.w - 3, 0, 4.5);
    added.push(rack.root);
    pieces.push('cart-rack');
  }
  const vanModel = props?.get('van');
  if (vanModel) {
    const van = new Van(look, vanModel, store, new DisposableStore());
    const spot = new Group();
    spot.position.set(VAN_SPOT.x, ROAD_Y, plan.d + VAN_SPOT.dz);
    spot.add(van.body);
    if (vanT >= 0) {
      van.call(false);
      van.step(vanT);
    }
    added.push(spot);
    pieces.push('van');
  }
  for (const o of added) {
    o.traverse((c) => {
      if ((c as Mesh).isMesh) (c as Mesh).castShadow = (c as Mesh).receiveShadow = true;
    });
    shop.add(o);
    o.updateMatrixWorld(true);
  }
  let meshes = 0;
  for (const o of added) o.traverseVisible((c) => void ((c as Mesh).isMesh && meshes++));
  return { pieces, meshes, triangles: Math.round(added.reduce((n, o) => n + triangles(o), 0)) };
}
