// The soft-clay street of stores: six pillowy pastel houses (each also in a
// finer "-hd" version, which the street prefers), the lamp, bench, tree,
// post box, pavement board and the empty plot at the street's end. Houses
// face +z with their base on y = 0 and are built in metres.
//
// Paint rules the night relies on: house windows are pale warm yellow glass
// and nothing else on a house is that warm and bright (walls are coral,
// mint, sky, lilac, rose or cream); the lamp's glass is very pale and sits
// in its upper part, with nothing else that pale up there.
import { CylinderGeometry } from 'three';
import type { Kit } from './kit';
import { gable } from './outlines';
import { box, cyl, dome, lathe, rbox, sphere, torus } from './shapes';

type Piece = (k: Kit, h: number) => void;
type V3 = [number, number, number];

/** The soft-clay window glass: pale warm yellow, which the street lights at night. */
export const CLAY_PANE = '#ffdc8c';
/** The soft-clay lamp glass: very pale, in the lamp's upper part. */
export const CLAY_LAMP_GLASS = '#fff6e2';

const WHITE = '#ffffff';
const LEAF = '#7fb8a4';
const LEAF_2 = '#9fd3c7';
const BLOOMS = ['#f1a9bd', '#fff6ea', '#c6b8e6', '#f29e8e'];

export interface ClayHouse {
  w: number;
  d: number;
  /** Height of the walls. */
  walls: number;
  wall: string;
  roof: string;
  door: string;
  trim: string;
  kind: 'gable' | 'round' | 'tower' | 'flat' | 'mansard' | 'front';
  floors: 1 | 2;
  awning?: boolean;
  chimney?: boolean;
}

export const CLAY_HOUSES: ClayHouse[] = [
  { w: 2.6, d: 2.4, walls: 2.6, wall: '#f29e8e', roof: '#5b8fa8', door: '#6f8fc9', trim: WHITE, kind: 'gable', floors: 2, chimney: true },
  { w: 2.5, d: 2.4, walls: 2.7, wall: '#bfe3d0', roof: '#e56b6f', door: '#e56b6f', trim: WHITE, kind: 'tower', floors: 2 },
  { w: 2.7, d: 2.4, walls: 2.3, wall: '#bcd6f0', roof: '#f29e8e', door: '#7fb8a4', trim: WHITE, kind: 'round', floors: 1, awning: true, chimney: true },
  { w: 2.6, d: 2.4, walls: 2.9, wall: '#d7c8ee', roof: '#9b7fc4', door: '#f29e8e', trim: WHITE, kind: 'mansard', floors: 2 },
  { w: 2.7, d: 2.4, walls: 3.1, wall: '#f7cdd6', roof: '#e56b6f', door: '#5b8fa8', trim: WHITE, kind: 'flat', floors: 2, awning: true },
  { w: 2.5, d: 2.4, walls: 2.6, wall: '#fbefe6', roof: '#7fb8a4', door: '#c98f72', trim: '#f29e8e', kind: 'front', floors: 2, chimney: true },
];

const soft = (k: Kit, w: number, h: number, d: number, at: V3, colour: string, r = 0.06, rot?: V3): void =>
  k.add(rbox(w, h, d, r, 1), colour, { at, rot });

/** A pillowy window: a white frame, pale yellow glass, a cross of bars; the finer one adds a flower box. */
function clayWindow(k: Kit, x: number, y: number, z: number, w: number, h: number, trim: string, hd: boolean, round = false): void {
  if (round) {
    k.add(cyl(w / 2 + 0.08, w / 2 + 0.08, 0.08, 14), trim, { at: [x, y, z + 0.02], rot: [Math.PI / 2, 0, 0] });
    k.add(cyl(w / 2, w / 2, 0.06, 14), CLAY_PANE, { at: [x, y, z + 0.05], rot: [Math.PI / 2, 0, 0] });
  } else {
    k.add(box(w + 0.16, h + 0.16, 0.08), trim, { at: [x, y, z + 0.02] });
    k.add(box(w, h, 0.06), CLAY_PANE, { at: [x, y, z + 0.05] });
  }
  k.add(box(0.05, h, 0.04), trim, { at: [x, y, z + 0.09] });
  k.add(box(w, 0.05, 0.04), trim, { at: [x, y, z + 0.09] });
  if (!round) k.add(cyl(0.05, 0.05, w + 0.26, 6), trim, { at: [x, y - h / 2 - 0.08, z + 0.1], rot: [0, 0, Math.PI / 2], scale: [1, 1, 1.6] });
  if (hd && !round) {
    k.add(cyl(0.09, 0.09, w + 0.1, 6), '#c98f72', { at: [x, y - h / 2 - 0.22, z + 0.14], rot: [0, 0, Math.PI / 2] });
    for (let i = 0; i < 3; i++) {
      const fx = x - w / 2 + 0.12 + (i * (w - 0.24)) / 2;
      k.add(sphere(0.09, 6, 4), i % 2 ? LEAF : LEAF_2, { at: [fx, y - h / 2 - 0.12, z + 0.16] });
      k.add(sphere(0.055, 5, 4), BLOOMS[i % BLOOMS.length], { at: [fx + 0.04, y - h / 2 - 0.06, z + 0.23] });
    }
  }
}

function clayDoor(k: Kit, x: number, z: number, colour: string, trim: string, hd: boolean): void {
  // An arched door: a rounded slab topped with a half disc.
  soft(k, 0.86, 1.5, 0.1, [x, 0.95, z + 0.03], trim, 0.05);
  k.add(cyl(0.43, 0.43, 0.1, 12, false), trim, { at: [x, 1.7, z + 0.03], rot: [Math.PI / 2, 0, 0] });
  k.add(box(0.7, 1.4, 0.08), colour, { at: [x, 0.92, z + 0.07] });
  k.add(cyl(0.35, 0.35, 0.08, 12), colour, { at: [x, 1.62, z + 0.07], rot: [Math.PI / 2, 0, 0] });
  k.add(sphere(0.045, 6, 4), '#b9a7a0', { at: [x + 0.22, 1.0, z + 0.13] });
  k.add(cyl(0.55, 0.55, 0.14, 10), '#e8d5cc', { at: [x, 0.07, z + 0.1], scale: [1, 1, 0.45] });
  if (hd) {
    // A little round lamp and a pot of flowers by the door.
    k.add(sphere(0.1, 7, 5), '#fff6ea', { at: [x + 0.62, 2.0, z + 0.12] });
    k.add(cyl(0.03, 0.03, 0.12, 5, true), '#5b6b8c', { at: [x + 0.62, 2.14, z + 0.1] });
    k.add(lathe([[0.001, 0], [0.14, 0], [0.18, 0.26], [0.001, 0.26]], 8), '#f29e8e', { at: [x - 0.68, 0, z + 0.3] });
    k.add(sphere(0.18, 7, 5), LEAF, { at: [x - 0.68, 0.38, z + 0.3] });
    for (let i = 0; i < 3; i++) k.add(sphere(0.06, 6, 4), BLOOMS[i], { at: [x - 0.68 + (i - 1) * 0.1, 0.5, z + 0.42] });
  }
}

/** A striped, scalloped awning across the front at height y. */
function awning(k: Kit, w: number, y: number, z: number, a: string, b: string): void {
  const n = 5;
  for (let i = 0; i < n; i++) {
    const x = -w / 2 + (i + 0.5) * (w / n);
    k.add(box(w / n + 0.005, 0.06, 0.7), i % 2 ? b : a, { at: [x, y, z + 0.3], rot: [0.5, 0, 0] });
    k.add(sphere(w / n / 2, 6, 3), i % 2 ? b : a, { at: [x, y - 0.2, z + 0.62], scale: [1, 0.55, 0.3] });
  }
}

export function clayHouse(k: Kit, plan: ClayHouse, hd: boolean): void {
  const { w, d, walls: H } = plan;
  const zf = d / 2;
  soft(k, w + 0.14, 0.24, d + 0.14, [0, 0.12, 0], '#e8d5cc', 0.08);
  if (plan.kind === 'tower') {
    k.add(cyl(w / 2, w / 2, H, 16), plan.wall, { at: [0, H / 2 + 0.1, 0] });
    k.add(torus(w / 2, 0.07, 6, 16), plan.trim, { at: [0, H + 0.1, 0], rot: [Math.PI / 2, 0, 0] });
    k.add(lathe([[0.001, 0], [w / 2 + 0.25, 0], [w / 2 + 0.18, 0.18], [w * 0.22, 1.0], [0.06, 1.7], [0.001, 1.75]], 16), plan.roof, { at: [0, H + 0.1, 0] });
    k.add(sphere(0.12, 8, 6), plan.trim, { at: [0, H + 1.9, 0] });
  } else {
    k.add(rbox(w, H, d, 0.22, 2), plan.wall, { at: [0, H / 2 + 0.1, 0] });
  }
  const top = H + 0.1;
  const roofMaterial = plan.roof;
  switch (plan.kind) {
    case 'gable': {
      const r = 1.3, o = 0.22, half = d / 2;
      const a = Math.atan2(r, half);
      const len = Math.hypot(half + o, r * (1 + o / half));
      for (const s of [1, -1]) k.add(rbox(w + 0.36, 0.18, len, 0.08, 1), roofMaterial, { at: [0, top + r / 2 - (o * r) / half / 2, (s * (half + o)) / 2], rot: [s * a, 0, 0] });
      for (const s of [1, -1]) {
        const g = gable(d - 0.2, r - 0.1, 0.1);
        g.rotateY(Math.PI / 2);
        k.add(g, plan.wall, { at: [s * (w / 2 - 0.1), top - 0.02, 0] });
      }
      k.add(cyl(0.1, 0.1, w + 0.4, 8), roofMaterial, { at: [0, top + r + 0.02, 0], rot: [0, 0, Math.PI / 2] });
      break;
    }
    case 'front': {
      const r = 1.5, o = 0.22, half = w / 2;
      const a = Math.atan2(r, half);
      const len = Math.hypot(half + o, r * (1 + o / half));
      for (const s of [1, -1]) k.add(rbox(len, 0.18, d + 0.36, 0.08, 1), roofMaterial, { at: [(s * (half + o)) / 2, top + r / 2 - (o * r) / half / 2, 0], rot: [0, 0, -s * a] });
      for (const s of [1, -1]) k.add(gable(w - 0.2, r - 0.1, 0.1), plan.wall, { at: [0, top - 0.02, s * (d / 2 - 0.1)] });
      clayWindow(k, 0, top + 0.55, zf - 0.1, 0.5, 0.5, plan.trim, false, true);
      break;
    }
    case 'round': {
      const g = new CylinderGeometry(d / 2 + 0.2, d / 2 + 0.2, w + 0.3, 14, 1, false, -Math.PI / 2, Math.PI);
      k.add(g, roofMaterial, { at: [0, top - 0.15, 0], rot: [0, 0, Math.PI / 2], scale: [1, 1, 0.55] });
      break;
    }
    case 'mansard': {
      const g = new CylinderGeometry(0.5, Math.SQRT1_2, 1, 4, 1);
      g.rotateY(Math.PI / 4);
      k.add(g, roofMaterial, { at: [0, top + 0.6, 0], scale: [w + 0.3, 1.2, d + 0.3] });
      soft(k, w * 0.38, 0.16, d * 0.38, [0, top + 1.26, 0], plan.trim, 0.06);
      for (const x of [-w * 0.22, w * 0.22]) {
        soft(k, 0.62, 0.7, 0.5, [x, top + 0.6, zf - 0.05], plan.wall, 0.12);
        clayWindow(k, x, top + 0.6, zf + 0.2, 0.34, 0.36, plan.trim, false);
      }
      break;
    }
    case 'flat': {
      soft(k, w + 0.2, 0.22, d + 0.2, [0, top + 0.05, 0], roofMaterial, 0.1);
      for (let i = 0; i < 6; i++) k.add(sphere(w / 12, 6, 3), roofMaterial, { at: [-w / 2 + (i + 0.5) * (w / 6), top - 0.08, zf + 0.08], scale: [1, 0.8, 0.5] });
      soft(k, w * 0.5, 0.5, 0.12, [0, top + 0.42, zf - 0.2], plan.trim, 0.06);
      break;
    }
  }
  if (plan.chimney) {
    k.add(cyl(0.18, 0.2, 1.0, 8), '#d99a84', { at: [w * 0.28, top + 1.0, -d * 0.18] });
    k.add(cyl(0.23, 0.23, 0.1, 8), WHITE, { at: [w * 0.28, top + 1.5, -d * 0.18] });
    if (hd) for (let i = 0; i < 3; i++) k.add(sphere(0.12 + i * 0.04, 6, 4), '#f6f4f8', { at: [w * 0.28 - i * 0.14, top + 1.75 + i * 0.26, -d * 0.18] });
  }
  // Front: door on the left, windows on the right and above.
  const doorX = -w * 0.22;
  clayDoor(k, doorX, zf, plan.door, plan.trim, hd);
  const z = plan.kind === 'tower' ? zf - 0.15 : zf;
  if (plan.awning) {
    clayWindow(k, w * 0.22, 1.15, z, 0.8, 0.95, plan.trim, false);
    awning(k, w * 0.9, 2.1, zf, plan.roof, WHITE);
  } else clayWindow(k, w * 0.22, 1.15, z, 0.72, 0.8, plan.trim, hd && plan.floors === 1);
  if (plan.floors === 2) {
    const y = Math.min(H - 0.55, 2.55);
    clayWindow(k, -w * 0.22, y, z, 0.58, 0.62, plan.trim, hd);
    clayWindow(k, w * 0.22, y, z, 0.58, 0.62, plan.trim, hd, plan.kind === 'tower');
  }
  if (hd) {
    // A ribbon of trim round the top of the walls, and bushes at the corners.
    if (plan.kind !== 'tower') soft(k, w + 0.08, 0.12, 0.1, [0, top - 0.2, zf + 0.02], plan.trim, 0.05);
    for (const s of [1, -1]) k.add(sphere(0.28, 7, 5), s > 0 ? LEAF : LEAF_2, { at: [s * (w / 2 - 0.05), 0.3, zf + 0.1], scale: [1, 0.85, 0.8] });
  }
}

const houses: Record<string, Piece> = {};
CLAY_HOUSES.forEach((plan, i) => {
  houses[`street-house-${i + 1}`] = (k) => clayHouse(k, plan, false);
  houses[`street-house-${i + 1}-hd`] = (k) => clayHouse(k, plan, true);
});

const POST = '#5b6b8c';

/** The lamp: a soft rounded post with a lantern of very pale glass near its top. */
const streetLamp: Piece = (k, h) => {
  k.add(lathe([[0.001, 0], [0.24, 0], [0.24, 0.08], [0.16, 0.2], [0.1, 0.32], [0.001, 0.32]], 12), POST);
  k.add(cyl(0.055, 0.07, h * 0.62 - 0.3, 10), POST, { at: [0, 0.3 + (h * 0.62 - 0.3) / 2, 0] });
  k.add(torus(0.08, 0.03, 6, 12), '#f29e8e', { at: [0, 1.0, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(0.1, 0.14, 0.12, 10), POST, { at: [0, h * 0.62, 0] });
  const g0 = h * 0.67, g1 = h * 0.87;
  k.add(lathe([[0.001, 0], [0.15, 0.0], [0.21, (g1 - g0) * 0.55], [0.17, g1 - g0], [0.001, g1 - g0]], 12), CLAY_LAMP_GLASS, { at: [0, g0, 0] });
  k.add(cyl(0.13, 0.15, 0.06, 12), POST, { at: [0, g0 - 0.01, 0] });
  k.add(lathe([[0.001, 0], [0.27, 0], [0.25, 0.06], [0.12, 0.22], [0.001, h - g1 - 0.1]], 12), '#f29e8e', { at: [0, g1, 0] });
  k.add(sphere(0.07, 8, 6), '#f29e8e', { at: [0, h - 0.07, 0] });
};

/** A soft park bench: puffy slats on rounded legs, facing +z. */
const streetBench: Piece = (k, h) => {
  for (const z of [-0.14, 0.02, 0.18]) soft(k, 1.6, 0.08, 0.14, [0, 0.45, z], '#f3c0a0', 0.035);
  for (const y of [0.66, 0.84]) soft(k, 1.6, 0.14, 0.06, [0, y, -0.27], '#f3c0a0', 0.03, [-0.15, 0, 0]);
  for (const s of [1, -1]) {
    soft(k, 0.1, 0.42, 0.5, [s * 0.66, 0.21, 0], POST, 0.04);
    soft(k, 0.08, h - 0.4, 0.08, [s * 0.66, 0.4 + (h - 0.4) / 2, -0.28], POST, 0.035);
    soft(k, 0.1, 0.06, 0.46, [s * 0.7, 0.64, -0.02], POST, 0.025);
  }
};

/** A lollipop tree: a smooth trunk and a crown of round puffs. */
const streetTree: Piece = (k, h) => {
  k.add(cyl(0.09, 0.14, h * 0.55, 10), '#c98f72', { at: [0, h * 0.275, 0] });
  k.add(cyl(0.4, 0.42, 0.12, 14), '#f3dcc2', { at: [0, 0.06, 0] });
  const cy = h * 0.68, r = h * 0.24;
  k.add(sphere(r, 14, 10), LEAF, { at: [0, cy, 0] });
  const puffs: V3[] = [[0.75, 0.2, 0.3], [-0.7, 0.1, 0.35], [0.1, 0.3, 0.8], [0.2, -0.25, -0.75], [-0.35, 0.55, -0.2], [0.4, 0.6, 0.1]];
  puffs.forEach(([x, y, z], i) => k.add(sphere(r * 0.55, 10, 7), i % 2 ? LEAF_2 : '#8fc4ad', { at: [x * r, cy + y * r, z * r] }));
  k.add(sphere(r * 0.5, 10, 7), LEAF_2, { at: [0, h - r * 0.5, 0] });
};

/** A round post box in coral with a pale cap and a slot. */
const streetPostbox: Piece = (k, h) => {
  k.add(lathe([[0.001, 0], [0.26, 0], [0.26, 0.06], [0.22, 0.1], [0.22, h * 0.76], [0.26, h * 0.8], [0.001, h * 0.8]], 16), '#e56b6f');
  k.add(dome(0.26, 0.5, 16, 5), '#e56b6f', { at: [0, h * 0.8, 0], scale: [1, (h * 0.2 - 0.04) / 0.26, 1] });
  k.add(rbox(0.22, 0.05, 0.06, 0.02, 1), '#5a4640', { at: [0, h * 0.65, 0.21] });
  k.add(rbox(0.18, 0.13, 0.03, 0.02, 1), '#fff6ea', { at: [0, h * 0.48, 0.22] });
  k.add(sphere(0.04, 8, 6), '#fff6ea', { at: [0, h - 0.03, 0] });
};

/** A soft A-frame board, chalk on slate-blue. */
const streetBoard: Piece = (k, h) => {
  const lean = 0.22;
  for (const s of [1, -1]) {
    const z = s * Math.sin(lean) * h * 0.5;
    const rot: V3 = [-s * lean, 0, 0];
    k.add(rbox(0.68, h / Math.cos(lean), 0.06, 0.03, 1), '#f3c0a0', { at: [0, h / 2, z], rot });
    k.add(rbox(0.54, h * 0.7, 0.02, 0.01, 1), '#4c5a70', { at: [0, h * 0.52, z + s * 0.035], rot });
    for (const [y, w, c] of [[0.72, 0.36, '#fff6ea'], [0.6, 0.26, '#fff6ea'], [0.45, 0.3, '#f1a9bd']] as const) {
      k.add(rbox(w, 0.035, 0.01, 0.005, 1), c, { at: [0, h * y, z + s * 0.05], rot });
    }
  }
};

/** The empty plot: a lawn behind a low picket fence, a sapling and a sign with a plus. */
const streetPlot: Piece = (k, h) => {
  const w = 2.7, d = 2.2;
  soft(k, w, 0.12, d, [0, 0.06, 0], '#f2b896', 0.05);
  soft(k, w - 0.24, 0.08, d - 0.24, [0, 0.13, 0], '#a9d4a0', 0.04);
  // Fence along the back and the sides.
  const fence = '#fff6ea';
  const picket = (x: number, z: number): void => {
    k.add(cyl(0.02, 0.045, 0.06, 6), fence, { at: [x, 0.6, z] });
    k.add(cyl(0.045, 0.045, 0.42, 6, true), fence, { at: [x, 0.36, z] });
  };
  for (let i = 0; i < 9; i++) picket(-w / 2 + 0.15 + (i * (w - 0.3)) / 8, -d / 2 + 0.1);
  k.add(cyl(0.025, 0.025, w - 0.2, 6), fence, { at: [0, 0.46, -d / 2 + 0.1], rot: [0, 0, Math.PI / 2] });
  for (const s of [1, -1]) {
    for (let i = 1; i < 4; i++) picket(s * (w / 2 - 0.1), -d / 2 + 0.1 + i * 0.45);
    k.add(cyl(0.025, 0.025, 1.4, 6), fence, { at: [s * (w / 2 - 0.1), 0.46, -d / 2 + 0.78], rot: [Math.PI / 2, 0, 0] });
  }
  // A sapling and a stepping path.
  k.add(cyl(0.03, 0.04, 0.5, 6), '#c98f72', { at: [-0.8, 0.4, -0.4] });
  k.add(sphere(0.26, 10, 7), LEAF, { at: [-0.8, 0.78, -0.4] });
  for (let i = 0; i < 3; i++) k.add(cyl(0.16, 0.16, 0.04, 10), '#e8d5cc', { at: [0.1 + i * 0.05, 0.18, 0.7 - i * 0.42] });
  // The sign: a post with a round board and a plus.
  k.add(cyl(0.035, 0.035, h + 0.5, 8), '#c98f72', { at: [0.6, 0.1 + (h + 0.5) / 2, -0.3] });
  k.add(cyl(0.28, 0.28, 0.06, 16), '#fff6ea', { at: [0.6, h + 0.45, -0.27], rot: [Math.PI / 2, 0, 0] });
  k.add(rbox(0.3, 0.08, 0.04, 0.02, 1), '#7fb8a4', { at: [0.6, h + 0.45, -0.23] });
  k.add(rbox(0.08, 0.3, 0.04, 0.02, 1), '#7fb8a4', { at: [0.6, h + 0.45, -0.23] });
};

export const SOFT_CLAY_STREET: Record<string, Piece> = {
  ...houses, 'street-lamp': streetLamp, 'street-bench': streetBench, 'street-tree': streetTree,
  'street-postbox': streetPostbox, 'street-board': streetBoard, 'street-plot': streetPlot,
};
