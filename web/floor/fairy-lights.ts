// Strings of coloured lights under the eaves of the back and left walls, in
// the gaps between what hangs on the walls, their colours stepping along.
import {
  type Box3, CatmullRomCurve3, Color, Group, InstancedMesh, MeshBasicMaterial, MeshStandardMaterial, Object3D,
  SphereGeometry, TubeGeometry, Vector3, Mesh,
} from 'three';

import { onFrame, trackDisposable } from '../boards/displays';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';
import type { FloorPlan } from './floor-plan';


export const LIGHT_COLOURS = ['#ff7a66', '#ffd36e', '#86e3c4', '#9cc2ff', '#ffb3d1'] as const;
const MIN_STRETCH = 0.9;
/** Seconds between colour steps. */
const STEP_SECONDS = 1.5;

export interface Stretch {
  wall: 'back' | 'left';
  from: number;
  to: number;
}

/** The free stretches along one wall between the boxes that block the band at height y. */
function wallStretches(wall: 'back' | 'left', start: number, end: number, y: number, boxes: readonly Box3[]): Stretch[] {
  const across = wall === 'back' ? 'z' : 'x';
  const along = wall === 'back' ? 'x' : 'z';
  const blocks = boxes
    .filter((b) => b.max.y > y - 0.16 && b.min.y < y + 0.06 && b.min[across] < 0.35 && b.max[across] > -0.05)
    .map((b) => [b.min[along] - 0.12, b.max[along] + 0.12] as const)
    .sort((p, q) => p[0] - q[0]);
  const out: Stretch[] = [];
  let at = start;
  for (const [s, e] of blocks) {
    if (s > at) out.push({ wall, from: at, to: Math.min(s, end) });
    at = Math.max(at, e);
  }
  if (at < end) out.push({ wall, from: at, to: end });
  return out.filter((s) => s.to - s.from >= MIN_STRETCH);
}

export function lightStretches(plan: FloorPlan, y: number, boxes: readonly Box3[]): Stretch[] {
  return [
    ...wallStretches('back', 0.12, plan.w - 0.15, y, boxes),
    ...wallStretches('left', 0.12, plan.d - 0.2, y, boxes),
  ];
}

/** The cable's points along a stretch: n swags, each dipping 0.08 m in its middle. */
export function stretchPoints(s: Stretch, y: number): Vector3[] {
  const n = Math.max(1, Math.round((s.to - s.from) / 1.25));
  const count = 8 * n + 1;
  return [...Array(count).keys()].map((j) => {
    const t = s.from + ((s.to - s.from) * j) / (count - 1);
    const dip = 0.08 * Math.sin(Math.PI * ((j % 8) / 8));
    return s.wall === 'back' ? new Vector3(t, y - dip, 0.05) : new Vector3(0.05, y - dip, t);
  });
}

export function makeFairyLights(plan: FloorPlan, look: LookId, y: number, boxes: readonly Box3[]): Group {
  const group = new Group();
  group.name = 'fairy lights';
  const cableMat = new MeshStandardMaterial({ color: look === 'village' ? PALETTE.woodDark : '#5a4640', roughness: 1 });
  trackDisposable(cableMat);
  const bulbAt: Vector3[] = [];
  for (const s of lightStretches(plan, y, boxes)) {
    const points = stretchPoints(s, y);
    const tube = new TubeGeometry(new CatmullRomCurve3(points), points.length * 2, 0.012, 4);
    trackDisposable(tube);
    group.add(new Mesh(tube, cableMat));
    for (let j = 4; j < points.length; j += 6) bulbAt.push(points[j]!.clone().setY(points[j]!.y - 0.05));
  }
  if (bulbAt.length === 0) return group;
  const geometry = new SphereGeometry(0.045, 8, 6);
  const material = new MeshBasicMaterial({ color: '#ffffff', toneMapped: false });
  const bulbs = new InstancedMesh(geometry, material, bulbAt.length);
  const pose = new Object3D();
  bulbAt.forEach((p, i) => {
    pose.position.copy(p);
    pose.updateMatrix();
    bulbs.setMatrixAt(i, pose.matrix);
  });
  const colours = LIGHT_COLOURS.map((c) => new Color(c));
  let step = -1;
  const paint = (k: number) => {
    if (k === step) return;
    step = k;
    for (let i = 0; i < bulbAt.length; i++) bulbs.setColorAt(i, colours[(i + k) % 5]!);
    bulbs.instanceColor!.needsUpdate = true;
  };
  paint(0);
  onFrame((seconds, reduced) => {
    if (!reduced) paint(Math.floor(seconds / STEP_SECONDS) % 5);
  });
  bulbs.name = 'fairy light bulbs';
  bulbs.frustumCulled = false;
  trackDisposable(geometry, material, bulbs);
  group.add(bulbs);
  return group;
}
