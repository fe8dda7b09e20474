// A season pile on a round base: one item for each order today, up to twelve
// slots, each item drawn from one instanced mesh per part.
import {
  type BufferGeometry, BoxGeometry, Color, CylinderGeometry, ExtrudeGeometry, Group, InstancedMesh, Matrix4, Mesh,
  MeshStandardMaterial, Object3D, SphereGeometry, TorusGeometry,
} from 'three';
import { liveStats } from '../data/live-stats';
import { formatCount } from '../data/quantities';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';
import { isBuilding, onStatsChange, trackDisposable } from './displays';
import { registerInspectable } from './inspect';
import { heartShape, STRAND_ELEMENTS } from './season-strand';

export type PileKind = 'bags' | 'hearts' | 'pots' | 'books' | 'pumpkins';

export const PILE_KINDS: Readonly<Record<PileKind, Readonly<{ title: string; one: string; colours: readonly string[] }>>> =
  Object.freeze({
    bags: { title: 'Shopping bag pile', one: 'One shopping bag for each order today. Cleared at midnight.',
      colours: ['#d8b48a', '#e9d3b4', '#c99a6a', '#f2e6d4'] },
    hearts: { title: 'Heart boxes', one: 'One heart-shaped box for each order today. Cleared at midnight.',
      colours: ['#d9505f', '#ee8fa0', '#c93f52', '#f3b3bf'] },
    pots: { title: 'Tulip pots', one: 'One pot of tulips for each order today. Cleared at midnight.',
      colours: ['#f2c94c', '#ee8fa0', '#e8665f', '#f6efe0'] },
    books: { title: 'Book pile', one: 'One book for each order today. Cleared at midnight.',
      colours: ['#c9463a', '#3f7fb8', '#e8b54a', '#5f9a6a', '#8a5ab0'] },
    pumpkins: { title: 'Pumpkin patch', one: 'One pumpkin for each order today. Cleared at midnight.',
      colours: ['#e8822e', '#d9732e', '#f0a03a', '#c96a2a'] },
  });

export interface PileSlot {
  x: number;
  y: number;
  z: number;
  size: number;
  yaw: number;
}

/** Four layers of 1, 6, 4 and 1 (a heap), shared with the gift stack. */
export function heapSlots(heightShare: number, layerHeights?: readonly number[]): PileSlot[] {
  const counts = [1, 6, 4, 1];
  const radii = [0, 0.29, 0.14, 0];
  const sizes = [0.27, 0.24, 0.21, 0.17];
  const heights = layerHeights ?? [0, 0, 0.27 * heightShare, 0.48 * heightShare];
  const slots: PileSlot[] = [];
  counts.forEach((count, L) => {
    for (let k = 0; k < count; k++) {
      const a = (2 * Math.PI * k) / count + 0.6 * L;
      slots.push({
        x: Math.sin(a) * radii[L]!, y: heights[L]!, z: Math.cos(a) * radii[L]!,
        size: sizes[L]! * (0.9 + 0.05 * ((7 * k + 3 * L) % 4)), yaw: 1.3 * a + L,
      });
    }
  });
  return slots;
}

/** The twelve slots of a pile of the kind. */
export function pileLayout(kind: PileKind): PileSlot[] {
  if (kind === 'books') {
    return [...Array(12).keys()].map((i) => ({
      x: i % 2 === 0 ? -0.17 : 0.17, y: Math.floor(i / 2) * 0.075, z: 0, size: 0.3, yaw: ((5 * i) % 7) * 0.08 - 0.24,
    }));
  }
  if (kind === 'pots') {
    const ring = (count: number, r: number, size: number, turn: number) => [...Array(count).keys()].map((k) => {
      const a = (2 * Math.PI * k) / count + turn;
      return { x: Math.sin(a) * r, y: 0, z: Math.cos(a) * r, size, yaw: k };
    });
    return [...ring(5, 0.17, 0.2, 0), ...ring(7, 0.38, 0.19, 0.4)];
  }
  return heapSlots(kind === 'pumpkins' ? 0.62 : 0.75);
}

interface Part {
  geometry: BufferGeometry;
  colour: string | null;
  /** Offsets and scales in units of the slot size s (a number, or [k, fixed] for k·s + fixed). */
  at: (s: number) => [number, number, number];
  scale: (s: number) => [number, number, number];
}

function fitted(g: BufferGeometry, w: number, h: number, d: number): BufferGeometry {
  g.computeBoundingBox();
  const b = g.boundingBox!;
  g.translate(-(b.min.x + b.max.x) / 2, -b.min.y, -(b.min.z + b.max.z) / 2);
  g.scale(w / (b.max.x - b.min.x), h / (b.max.y - b.min.y), d / (b.max.z - b.min.z));
  return g;
}

function pileParts(look: LookId, kind: PileKind): Part[] {
  switch (kind) {
    case 'bags':
      return [
        { geometry: new BoxGeometry(1, 1, 1), colour: null, at: (s) => [0, 0.45 * s, 0], scale: (s) => [0.9 * s, 0.9 * s, 0.5 * s] },
        { geometry: new TorusGeometry(0.5, 0.06, 6, 12, Math.PI), colour: '#6f5a48', at: (s) => [0, 0.9 * s, 0],
          scale: (s) => [0.45 * s, 0.45 * s, 0.45 * s] },
      ];
    case 'hearts':
      return [{
        geometry: fitted(new ExtrudeGeometry(heartShape(), { depth: 0.7, bevelEnabled: true, bevelThickness: 0.12, bevelSize: 0.12 })
          .rotateX(-Math.PI / 2), 1, 0.75, 1),
        colour: null, at: () => [0, 0, 0], scale: (s) => [s, s, s],
      }];
    case 'books':
      return [{ geometry: new BoxGeometry(1, 1, 1), colour: null, at: () => [0, 0.035, 0], scale: (s) => [s, 0.07, 0.72 * s] }];
    case 'pots':
      return [
        { geometry: new CylinderGeometry(0.5, 0.38, 1, 12), colour: look === 'village' ? PALETTE.terracotta : '#c9705a',
          at: (s) => [0, 0.35 * s, 0], scale: (s) => [0.8 * s, 0.7 * s, 0.8 * s] },
        { geometry: new CylinderGeometry(0.05, 0.05, 1, 5), colour: '#6f9a5e', at: (s) => [0, 0.95 * s, 0], scale: (s) => [s, 0.6 * s, s] },
        { geometry: new SphereGeometry(0.5, 10, 7).scale(1, 1.3, 1), colour: null, at: (s) => [0, 1.32 * s, 0],
          scale: (s) => [0.42 * s, 0.42 * s, 0.42 * s] },
      ];
    case 'pumpkins':
      return [
        { geometry: new SphereGeometry(0.5, 12, 8).scale(1, 0.62, 1).translate(0, 0.31, 0), colour: null,
          at: () => [0, 0, 0], scale: (s) => [s, s, s] },
        { geometry: new CylinderGeometry(0.06, 0.08, 0.2, 6), colour: '#6f6a3a', at: (s) => [0, 0.68 * s, 0], scale: (s) => [s, s, s] },
      ];
  }
}

export function buildSeasonPile(look: LookId, kind: PileKind, id: string): Group {
  const kindOf = PILE_KINDS[kind];
  const group = new Group();
  group.name = id;
  const own: { dispose(): void }[] = [];
  const baseGeo = new CylinderGeometry(0.46, 0.48, 0.035, 28);
  const baseMat = new MeshStandardMaterial({ color: look === 'village' ? '#e9dcc4' : '#f3e7cf', roughness: 1 });
  own.push(baseGeo, baseMat);
  const base = new Mesh(baseGeo, baseMat);
  base.position.y = 0.0175;
  base.receiveShadow = true;
  group.add(base);

  const slots = pileLayout(kind);
  const roughness = kind === 'hearts' ? 0.45 : 0.85;
  const itemColours = kindOf.colours.map((c) => new Color(c));
  const meshes = pileParts(look, kind).map((part) => {
    const material = new MeshStandardMaterial({ color: part.colour ?? '#ffffff', roughness });
    const mesh = new InstancedMesh(part.geometry, material, STRAND_ELEMENTS);
    own.push(part.geometry, material, mesh);
    const m = new Matrix4();
    const o = new Object3D();
    slots.forEach((slot, i) => {
      const [ox, oy, oz] = part.at(slot.size);
      o.position.set(slot.x + ox, 0.035 + slot.y + oy, slot.z + oz);
      o.rotation.set(0, slot.yaw, 0);
      o.scale.set(...part.scale(slot.size));
      o.updateMatrix();
      mesh.setMatrixAt(i, m.copy(o.matrix));
      if (!part.colour) mesh.setColorAt(i, itemColours[(3 * i) % itemColours.length]!);
    });
    mesh.count = 0;
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    mesh.userData.keep = true;
    // its instances spread over the pile, not about the mesh's origin
    mesh.frustumCulled = false;
    group.add(mesh);
    return mesh;
  });

  let orders = -1;
  const fill = (today: number) => {
    const n = Math.max(0, Math.floor(today) || 0);
    if (n === orders) return;
    orders = n;
    for (const mesh of meshes) mesh.count = Math.min(STRAND_ELEMENTS, n);
  };
  const building = isBuilding();
  fill(building ? liveStats.data().orders : STRAND_ELEMENTS);
  if (building) {
    onStatsChange((data) => fill(data.orders));
    trackDisposable(...own);
  }
  registerInspectable(group, id, () => {
    const rows: [string, string][] = [['Orders today', formatCount(orders)]];
    if (orders > STRAND_ELEMENTS) rows.push(['On the pile', '12, the rest counted here']);
    return {
      title: kindOf.title,
      sub: orders > 0 ? kindOf.one : kindOf.one.replace('Cleared at midnight.', 'The first order of the day starts it.'),
      rows,
    };
  });
  return group;
}
