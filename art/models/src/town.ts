// The village town: six timber-framed houses (each also in a finer "-hd"
// version for the street of stores), the lamp post, bench, pavement board,
// bicycle, post box and tree. Houses are built in metres facing +z, their
// base on y = 0; the loader brings each to its catalogue height.
//
// Paint rules the night relies on: the town's houses have window panes of
// dark-to-middle grey, neither coloured nor bluish, and no other paint of
// that kind; the "-hd" houses have dark, strongly coloured glass and no
// other dark strong colour. Lamp glass is pale and in the top fifth.
import { CylinderGeometry } from 'three';
import type { Kit } from './kit';
import { gable } from './outlines';
import { box, cyl, dome, lathe, sphere, torus } from './shapes';

type Piece = (k: Kit, h: number) => void;
type V3 = [number, number, number];

/** Window panes the town's night glow picks out: middle grey, unsaturated. */
export const TOWN_PANE = '#4d4a48';
/** Window glass the street's night glow picks out in the village: dark and strongly coloured. */
export const STREET_PANE = '#173a6e';

const TIMBER = '#5e4330';
const TIMBER_LIGHT = '#7a5a40';
const CREAM = '#f4ecd8';
const STONE = '#b9a898';
const BRICK = '#a0604a';
const SILL = '#d9cbb8';
const LEAF = '#4f7f5e';
const LEAF_2 = '#5f7a56';
const FLOWERS = ['#c8553d', '#e7d8b8', '#d9a25f', '#c9739a'];
const PLANTER = '#93684a';

export interface HousePlan {
  w: number;
  d: number;
  /** Storey heights from the ground up. */
  floors: number[];
  walls: string[];
  roof: string;
  door: string;
  /** How the roof sits: ridge along the street, gable to the street, two gables, or hipped. */
  kind: 'side' | 'front' | 'twin' | 'hip';
  pitch: number;
  jetty?: boolean;
  turret?: boolean;
  bay?: boolean;
  dormer?: boolean;
  shop?: string;
  chimney?: number;
}

export const VILLAGE_HOUSES: HousePlan[] = [
  { w: 4.2, d: 4, floors: [2.6, 2.4], walls: ['#efe3cc', '#efe3cc'], roof: '#a5553c', door: '#3f6b5e', kind: 'front', pitch: 2.6, jetty: true, chimney: -1 },
  { w: 5.2, d: 4.4, floors: [2.6, 2.3], walls: ['#e8cfa8', '#f2e6d4'], roof: '#8f5a44', door: '#a4503c', kind: 'side', pitch: 2.3, dormer: true, chimney: 1, bay: true },
  { w: 4.6, d: 4.2, floors: [3, 2.4], walls: ['#e9c9bd', '#e9c9bd'], roof: '#a5553c', door: '#5a6f8f', kind: 'front', pitch: 2.2, shop: '#6f8f5a', chimney: 1 },
  { w: 5.4, d: 4.2, floors: [2.6, 2.4, 2.2], walls: ['#d9dcc4', '#f2e6d4', '#f2e6d4'], roof: '#6f8a86', door: '#a4503c', kind: 'twin', pitch: 2, jetty: true },
  { w: 5, d: 4.4, floors: [2.7, 2.5], walls: ['#f2e6d4', '#dcc3a0'], roof: '#8f5a44', door: '#3f6b5e', kind: 'side', pitch: 2.2, turret: true, chimney: -1 },
  { w: 5.2, d: 4.6, floors: [2.8, 2.6], walls: ['#c98f74', '#efe3cc'], roof: '#a5553c', door: '#5a6f8f', kind: 'hip', pitch: 2, bay: true, chimney: 1 },
];

/** A box; `o` is how far its front stands out of the face at z. */
const b = (k: Kit, w: number, h: number, d: number, at: V3, colour: string, rot?: V3): void => k.add(box(w, h, d), colour, { at, rot });

/** A window of w × h centred at (x, y) on the face z: frame, glass, glazing bars, sill. */
function window(k: Kit, x: number, y: number, z: number, w: number, h: number, pane: string, hd: boolean, shutter?: string): void {
  b(k, w + 0.16, h + 0.16, 0.08, [x, y, z + 0.02], CREAM);
  b(k, w, h, 0.06, [x, y, z + 0.05], pane);
  b(k, 0.05, h, 0.04, [x, y, z + 0.09], CREAM);
  b(k, w, 0.05, 0.04, [x, y + (hd ? h * 0.12 : 0), z + 0.09], CREAM);
  b(k, w + 0.3, 0.08, 0.2, [x, y - h / 2 - 0.1, z + 0.08], SILL);
  if (hd) {
    // A window box of flowers under the sill.
    b(k, w + 0.1, 0.2, 0.24, [x, y - h / 2 - 0.26, z + 0.14], PLANTER);
    for (let i = 0; i < 4; i++) {
      const fx = x - w / 2 + 0.08 + (i * (w - 0.16)) / 3;
      k.add(sphere(0.13, 6, 4), i % 2 ? LEAF : LEAF_2, { at: [fx, y - h / 2 - 0.12, z + 0.16], scale: [1.2, 0.8, 1] });
      k.add(sphere(0.07, 5, 3), FLOWERS[i % FLOWERS.length], { at: [fx + 0.05, y - h / 2 - 0.04, z + 0.24] });
    }
    if (shutter) for (const s of [1, -1]) b(k, w * 0.45, h + 0.1, 0.05, [x + s * (w / 2 + w * 0.25 + 0.1), y, z + 0.04], shutter);
  }
}

/** A door with its frame, step and knob, and in the finer version a lamp beside it. */
function door(k: Kit, x: number, z: number, colour: string, hd: boolean): void {
  b(k, 1.2, 2.3, 0.1, [x, 1.15 + 0.2, z + 0.03], TIMBER);
  b(k, 0.95, 2.1, 0.08, [x, 1.05 + 0.2, z + 0.07], colour);
  for (const y of [0.7, 1.5]) b(k, 0.7, 0.05, 0.03, [x, y + 0.2, z + 0.12], TIMBER_LIGHT);
  k.add(sphere(0.05, 6, 4), '#d8a93e', { at: [x + 0.32, 1.2, z + 0.14] });
  b(k, 1.4, 0.2, 0.5, [x, 0.1, z + 0.25], STONE);
  if (hd) {
    b(k, 0.08, 0.08, 0.3, [x + 0.8, 2.3, z + 0.15], TIMBER);
    b(k, 0.22, 0.3, 0.22, [x + 0.8, 2.12, z + 0.3], '#f2dfb0');
    b(k, 0.28, 0.06, 0.28, [x + 0.8, 2.3, z + 0.3], TIMBER);
  }
}

/** Half-timbering on the front face z between x0..x1 and y0..y1, posts at the given xs. */
function timbers(k: Kit, x0: number, x1: number, y0: number, y1: number, z: number, posts: number[], braces: boolean): void {
  const t = 0.16;
  b(k, x1 - x0 + 0.04, t, 0.1, [(x0 + x1) / 2, y0 + t / 2, z + 0.03], TIMBER);
  b(k, x1 - x0 + 0.04, t, 0.1, [(x0 + x1) / 2, y1 - t / 2, z + 0.03], TIMBER);
  for (const x of [x0 + t / 2, x1 - t / 2, ...posts]) b(k, t, y1 - y0, 0.1, [x, (y0 + y1) / 2, z + 0.025], TIMBER);
  if (braces) {
    const hgt = y1 - y0 - 2 * t, wid = 0.7;
    const len = Math.hypot(hgt, wid), a = Math.atan2(wid, hgt);
    b(k, 0.12, len, 0.08, [x0 + t + wid / 2, (y0 + y1) / 2, z + 0.03], TIMBER, [0, 0, -a]);
    b(k, 0.12, len, 0.08, [x1 - t - wid / 2, (y0 + y1) / 2, z + 0.03], TIMBER, [0, 0, a]);
  }
}

/** A gable roof over w × d at height y, its ridge along x (or along z when `front`), `r` high. */
function gableRoof(k: Kit, w: number, d: number, y: number, r: number, roof: string, wall: string, front: boolean, at: V3 = [0, 0, 0]): void {
  const o = 0.3;
  const span = front ? w : d;
  const run = front ? d : w;
  const half = span / 2;
  const slope = Math.hypot(half + o, r * (1 + o / half));
  const a = Math.atan2(r, half);
  for (const s of [1, -1]) {
    const mid = [(s * (half + o)) / 2, y + r / 2 - (o * r) / half / 2] as const;
    if (front) b(k, slope, 0.14, run + o * 2, [at[0] + mid[0], mid[1], at[2]], roof, [0, 0, -s * a]);
    else b(k, run + o * 2, 0.14, slope, [at[0], mid[1], at[2] + mid[0]], roof, [s * a, 0, 0]);
  }
  b(k, front ? 0.2 : run + o * 2 + 0.04, 0.16, front ? run + o * 2 + 0.04 : 0.2, [at[0], y + r + 0.02, at[2]], TIMBER);
  // Gable ends in the wall's paint.
  for (const s of [1, -1]) {
    const g = gable(span, r, 0.1);
    if (!front) g.rotateY(Math.PI / 2);
    k.add(g, wall, { at: front ? [at[0], y, at[2] + s * (run / 2 - 0.05)] : [at[0] + s * (run / 2 - 0.05), y, at[2]] });
  }
}

/** A hipped roof: a tapered four-sided cap over w × d at height y. */
function hipRoof(k: Kit, w: number, d: number, y: number, r: number, roof: string): void {
  const g = new CylinderGeometry(0.18, Math.SQRT1_2, 1, 4, 1);
  g.rotateY(Math.PI / 4);
  k.add(g, roof, { at: [0, y + r / 2, 0], scale: [w + 0.6, r, d + 0.6] });
  b(k, w * 0.3, 0.16, 0.2, [0, y + r + 0.03, 0], TIMBER);
}

function chimney(k: Kit, x: number, z: number, y: number, hd: boolean): void {
  b(k, 0.6, 1.6, 0.6, [x, y + 0.8, z], BRICK);
  b(k, 0.72, 0.12, 0.72, [x, y + 1.62, z], STONE);
  k.add(cyl(0.1, 0.12, 0.3, 6), '#b8644a', { at: [x + 0.12, y + 1.83, z] });
  if (hd) k.add(cyl(0.1, 0.12, 0.26, 6), '#b8644a', { at: [x - 0.14, y + 1.81, z] });
}

/** One village house; `hd` adds window boxes, shutters, a door lamp and finer timbering. */
export function villageHouse(k: Kit, plan: HousePlan, hd: boolean): void {
  const { w, d } = plan;
  const pane = hd ? STREET_PANE : TOWN_PANE;
  const zf = d / 2;
  b(k, w + 0.16, 0.4, d + 0.16, [0, 0.2, 0], STONE);
  let y = 0.4;
  plan.floors.forEach((fh, i) => {
    const out = plan.jetty && i > 0 ? 0.3 : 0;
    const fw = w + out * 2, fd = d + out;
    const wall = plan.walls[Math.min(i, plan.walls.length - 1)];
    b(k, fw, fh, fd, [0, y + fh / 2, out / 2], wall);
    const fz = zf + out;
    if (out > 0) b(k, fw + 0.1, 0.2, 0.3, [0, y + 0.1, fz - 0.1], TIMBER);
    const wy = y + fh * 0.55;
    if (i === 0) {
      const doorX = plan.shop ? w * 0.3 : -w * 0.22;
      door(k, doorX, zf, plan.door, hd);
      if (plan.shop) {
        // A shop window under a striped awning.
        window(k, -w * 0.15, y + 1.3, zf, w * 0.5, 1.5, pane, hd);
        for (let s = 0; s < 6; s++) b(k, (w * 0.62) / 6, 0.08, 0.9, [-w * 0.15 - w * 0.31 + (s + 0.5) * (w * 0.62) / 6, y + 2.45, zf + 0.45], s % 2 ? CREAM : plan.shop, [0.4, 0, 0]);
        b(k, w * 0.6, 0.36, 0.08, [-w * 0.1, y + 2.75, zf + 0.04], plan.shop);
      } else if (plan.bay) {
        b(k, 1.9, 1.6, 0.6, [w * 0.2, y + 1.3, zf + 0.3], TIMBER_LIGHT);
        window(k, w * 0.2, y + 1.35, zf + 0.6, 1.5, 1.1, pane, hd);
        b(k, 2.1, 0.14, 0.8, [w * 0.2, y + 2.2, zf + 0.35], plan.roof);
      } else window(k, w * 0.22, wy, zf, 1.1, 1.2, pane, hd, '#6f8f5a');
      if (hd || plan.jetty) timbers(k, -w / 2, w / 2, y, y + fh, zf, plan.shop ? [] : [w * 0.02], false);
    } else {
      const n = w + out * 2 > 4.8 ? 3 : 2;
      const xs = Array.from({ length: n }, (_, j) => ((j + 0.5) / n - 0.5) * fw * 0.78);
      const posts = xs.slice(0, -1).map((x, j) => (x + xs[j + 1]) / 2);
      timbers(k, -fw / 2, fw / 2, y, y + fh, fz, posts, true);
      for (const x of xs) window(k, x, wy, fz, 0.8, 1.0, pane, hd && i === 1, i === 1 && hd ? '#6f8f5a' : undefined);
    }
    y += fh;
  });
  const top = y;
  const out = plan.jetty ? 0.3 : 0;
  const rw = w + out * 2, rd = d + out;
  if (plan.kind === 'hip') hipRoof(k, rw, rd, top, plan.pitch, plan.roof);
  else if (plan.kind === 'twin') {
    for (const s of [1, -1]) gableRoof(k, rw / 2, rd, top, plan.pitch, plan.roof, plan.walls[plan.walls.length - 1], true, [s * rw / 4, 0, out / 2]);
  } else gableRoof(k, rw, rd, top, plan.pitch, plan.roof, plan.walls[plan.walls.length - 1], plan.kind === 'front', [0, 0, out / 2]);
  if (plan.kind === 'front' || plan.kind === 'twin') {
    // Timbers in the gable and a little attic window.
    const gx = plan.kind === 'twin' ? [rw / 4, -rw / 4] : [0];
    for (const x of gx) {
      b(k, 0.14, plan.pitch * 0.8, 0.08, [x, top + plan.pitch * 0.4, rd / 2 + out / 2 + 0.02], TIMBER);
      window(k, x + 0.0, top + plan.pitch * 0.38, rd / 2 + out / 2 + 0.04, 0.45, 0.55, pane, false);
    }
  }
  if (plan.dormer) {
    b(k, 1.2, 1.0, 1.2, [0, top + 0.7, d / 2 - 0.5], plan.walls[plan.walls.length - 1]);
    window(k, 0, top + 0.7, d / 2 + 0.1, 0.6, 0.6, pane, false);
    gableRoof(k, 1.2, 1.2, top + 1.2, 0.5, plan.roof, plan.walls[plan.walls.length - 1], true, [0, 0, d / 2 - 0.5]);
  }
  if (plan.turret) {
    const tx = w / 2 - 0.2, tz = d / 2 - 0.2, tr = 0.9;
    k.add(cyl(tr, tr, top + 0.8, 10), plan.walls[0], { at: [tx, (top + 0.8) / 2, tz] });
    k.add(cyl(tr + 0.08, tr + 0.08, 0.4, 10), STONE, { at: [tx, 0.2, tz] });
    k.add(cyl(tr + 0.06, tr + 0.06, 0.14, 10), TIMBER, { at: [tx, top + 0.8, tz] });
    k.add(cyl(0.02, tr + 0.25, 2.4, 10), plan.roof, { at: [tx, top + 0.8 + 1.2, tz] });
    k.add(cyl(0.03, 0.03, 0.5, 4), TIMBER, { at: [tx, top + 3.2, tz] });
    for (const wy of [1.6, 4.2]) window(k, tx + 0.0, wy, tz + tr - 0.05, 0.45, 0.9, pane, false);
  }
  if (plan.chimney) chimney(k, plan.chimney * w * 0.28, -d * 0.15, top + plan.pitch * 0.3, hd);
  if (hd) {
    // Hanging baskets either side of the door, ivy by the corner.
    for (const s of [1, -1]) {
      const x = s * (w / 2 - 0.3);
      b(k, 0.06, 0.06, 0.5, [x, 2.6, zf + 0.25], TIMBER);
      k.add(dome(0.24, 0.5, 8, 3), PLANTER, { at: [x, 2.25, zf + 0.45], rot: [Math.PI, 0, 0] });
      k.add(sphere(0.24, 7, 4), LEAF, { at: [x, 2.28, zf + 0.45], scale: [1.1, 0.6, 1.1] });
      for (let i = 0; i < 3; i++) k.add(sphere(0.07, 5, 3), FLOWERS[(i + (s > 0 ? 0 : 2)) % FLOWERS.length], { at: [x + (i - 1) * 0.14, 2.38, zf + 0.55] });
    }
  }
}

const houses: Record<string, Piece> = {};
VILLAGE_HOUSES.forEach((plan, i) => {
  houses[`house-${i + 1}`] = (k) => villageHouse(k, plan, false);
  houses[`house-${i + 1}-hd`] = (k) => villageHouse(k, plan, true);
});

const IRON = '#3d3a36';

/** The lamp post: an iron column with a lantern of pale glass at its head. */
const lamp: Piece = (k, h) => {
  k.add(cyl(0.2, 0.26, 0.3, 8), IRON, { at: [0, 0.15, 0] });
  k.add(cyl(0.13, 0.18, 0.3, 8), IRON, { at: [0, 0.45, 0] });
  k.add(cyl(0.06, 0.08, h * 0.72 - 0.6, 8), IRON, { at: [0, 0.6 + (h * 0.72 - 0.6) / 2, 0] });
  for (const y of [0.75, 1.6]) k.add(cyl(0.1, 0.1, 0.06, 8), '#6e4526', { at: [0, y, 0] });
  // A cross arm with a hanging basket of flowers below the head.
  b(k, 0.8, 0.06, 0.06, [0, h * 0.66, 0], IRON);
  for (const s of [1, -1]) {
    k.add(cyl(0.004, 0.004, 0.2, 3), IRON, { at: [s * 0.35, h * 0.66 - 0.1, 0] });
    k.add(dome(0.14, 0.5, 7, 3), PLANTER, { at: [s * 0.35, h * 0.66 - 0.22, 0], rot: [Math.PI, 0, 0] });
    k.add(sphere(0.13, 6, 4), LEAF, { at: [s * 0.35, h * 0.66 - 0.2, 0], scale: [1, 0.6, 1] });
    k.add(sphere(0.05, 5, 3), FLOWERS[s > 0 ? 0 : 3], { at: [s * 0.35 + 0.05, h * 0.66 - 0.13, 0.06] });
  }
  // The lantern: a neck, a base, four panes of pale glass between iron bars, a roof and finial.
  const g0 = h * 0.8, g1 = h * 0.93;
  k.add(cyl(0.05, 0.06, g0 - h * 0.72, 6), IRON, { at: [0, (g0 + h * 0.72) / 2, 0] });
  k.add(cyl(0.12, 0.1, 0.06, 6), IRON, { at: [0, g0 - 0.03, 0] });
  k.add(cyl(0.16, 0.11, g1 - g0, 6), '#fff2c8', { at: [0, (g0 + g1) / 2, 0] });
  for (let i = 0; i < 6; i++) {
    const a = (i / 6) * Math.PI * 2;
    b(k, 0.025, g1 - g0, 0.025, [Math.sin(a) * 0.14, (g0 + g1) / 2, Math.cos(a) * 0.14], IRON);
  }
  k.add(cyl(0.02, 0.22, h - g1 - 0.1, 6), IRON, { at: [0, g1 + (h - g1 - 0.1) / 2, 0] });
  k.add(sphere(0.04, 5, 3), IRON, { at: [0, h - 0.06, 0] });
};

/** A garden bench of slats between cast ends, facing +z. */
const bench: Piece = (k, h) => {
  const wood = '#a8703f';
  for (const z of [-0.12, 0.02, 0.16]) b(k, 1.7, 0.05, 0.12, [0, 0.46, z], wood);
  for (const [y, z] of [[0.68, -0.24], [0.86, -0.28]] as const) b(k, 1.7, 0.12, 0.04, [0, y, z], wood, [-0.18, 0, 0]);
  for (const s of [1, -1]) {
    const x = s * 0.72;
    b(k, 0.06, 0.44, 0.06, [x, 0.22, 0.16], IRON);
    b(k, 0.06, h, 0.06, [x, h / 2, -0.26], IRON, [-0.1, 0, 0]);
    b(k, 0.06, 0.05, 0.5, [x, 0.42, -0.04], IRON);
    b(k, 0.06, 0.05, 0.46, [x, 0.66, -0.02], IRON);
    k.add(torus(0.05, 0.012, 3, 8), IRON, { at: [x, 0.3, -0.04], rot: [0, Math.PI / 2, 0] });
  }
};

/** A chalked A-frame board. */
const board: Piece = (k, h) => {
  const lean = 0.22;
  for (const s of [1, -1]) {
    const rot: V3 = [-s * lean, 0, 0];
    const z = s * Math.sin(lean) * h * 0.5;
    b(k, 0.66, h / Math.cos(lean), 0.05, [0, h / 2, z], '#8c5a3a', rot);
    b(k, 0.54, h * 0.72, 0.02, [0, h * 0.52, z + s * 0.03], '#3d4640', rot);
    for (const [y, w, c] of [[0.72, 0.36, '#f3ead9'], [0.6, 0.26, '#f3ead9'], [0.45, 0.3, '#e8b93a']] as const) {
      b(k, w, 0.03, 0.01, [0, h * y, z + s * (0.045 - (y - 0.5) * h * Math.sin(lean) * 0.0)], c, rot);
    }
  }
  b(k, 0.6, 0.03, 0.03, [0, h * 0.3, 0], '#6e4526');
};

/** A bicycle leaning on its stand, with a basket of flowers; it runs along x. */
const bicycle: Piece = (k, h) => {
  const frame = '#3f8f8a', tyre = '#3a3338', steel = '#b0aaa2';
  const r = 0.33, back = -0.5, front = 0.5;
  for (const x of [back, front]) {
    k.add(torus(r, 0.03, 5, 16), tyre, { at: [x, r, 0] });
    k.add(torus(r - 0.04, 0.01, 3, 14), steel, { at: [x, r, 0] });
    for (let i = 0; i < 3; i++) b(k, 0.012, 2 * r - 0.06, 0.012, [x, r, 0], steel, [0, 0, (i * Math.PI) / 3]);
  }
  const bar = (x0: number, y0: number, x1: number, y1: number, c = frame, t = 0.035): void => {
    const len = Math.hypot(x1 - x0, y1 - y0);
    b(k, len, t, t, [(x0 + x1) / 2, (y0 + y1) / 2, 0], c, [0, 0, Math.atan2(y1 - y0, x1 - x0)]);
  };
  const seat: [number, number] = [-0.18, 0.78], head: [number, number] = [0.36, 0.8], crank: [number, number] = [-0.02, r];
  bar(back, r, crank[0], crank[1]);
  bar(back, r, seat[0], seat[1]);
  bar(crank[0], crank[1], seat[0], seat[1]);
  bar(crank[0], crank[1], head[0], head[1] - 0.1);
  bar(seat[0], seat[1] - 0.08, head[0], head[1] - 0.04);
  bar(head[0], head[1], front, r);
  bar(seat[0], seat[1], seat[0] - 0.02, seat[1] + 0.12, steel, 0.025);
  b(k, 0.22, 0.05, 0.1, [seat[0] - 0.04, seat[1] + 0.14, 0], '#8a5a40');
  bar(head[0], head[1], head[0] - 0.04, h - 0.06, steel, 0.03);
  b(k, 0.04, 0.03, 0.5, [head[0] - 0.06, h - 0.05, 0], steel);
  for (const s of [1, -1]) b(k, 0.1, 0.045, 0.045, [head[0] - 0.08, h - 0.05, s * 0.25], '#8a5a40');
  k.add(cyl(0.05, 0.05, 0.03, 8), steel, { at: [crank[0], crank[1], 0.04], rot: [Math.PI / 2, 0, 0] });
  // The basket with two flowers, over the front wheel.
  b(k, 0.3, 0.2, 0.3, [front - 0.02, 0.9, 0], '#c9a26a');
  b(k, 0.32, 0.03, 0.32, [front - 0.02, 1.0, 0], '#a8803f');
  k.add(sphere(0.06, 6, 4), '#e08a9a', { at: [front - 0.06, 1.03, 0.05] });
  k.add(sphere(0.05, 6, 4), '#7fa672', { at: [front + 0.04, 1.02, -0.06] });
  b(k, 0.02, 0.3, 0.02, [back + 0.18, 0.15, 0.08], steel, [0.3, 0, 0.4]);
};

/** A red pillar box with its cap, slot and plate. */
const postbox: Piece = (k, h) => {
  const red = '#b8392c';
  k.add(cyl(0.26, 0.28, 0.1, 12), '#8a2a22', { at: [0, 0.05, 0] });
  k.add(cyl(0.24, 0.24, h * 0.72, 12), red, { at: [0, 0.1 + h * 0.36, 0] });
  k.add(cyl(0.27, 0.27, 0.08, 12), '#8a2a22', { at: [0, h * 0.8, 0] });
  k.add(dome(0.26, 0.5, 12, 4), red, { at: [0, h * 0.83, 0], scale: [1, (h * 0.17 - 0.03) / 0.26, 1] });
  b(k, 0.24, 0.04, 0.04, [0, h * 0.68, 0.23], '#2f2624');
  b(k, 0.24, 0.03, 0.05, [0, h * 0.71, 0.24], '#8a2a22');
  b(k, 0.18, 0.12, 0.02, [0, h * 0.52, 0.24], '#f3ead9');
  k.add(sphere(0.03, 5, 3), '#d8a93e', { at: [0, h - 0.02, 0] });
};

/** A lime tree in a ring of kerb: a trunk and a crown of leafy clumps. */
const tree: Piece = (k, h) => {
  k.add(cyl(0.6, 0.62, 0.12, 10), STONE, { at: [0, 0.06, 0] });
  k.add(cyl(0.5, 0.5, 0.12, 10), '#6b4a34', { at: [0, 0.08, 0] });
  k.add(cyl(0.1, 0.16, h * 0.5, 7), '#6b4a34', { at: [0, h * 0.25, 0] });
  for (const s of [1, -1]) k.add(cyl(0.04, 0.07, 0.9, 5), '#6b4a34', { at: [s * 0.22, h * 0.5, 0.05], rot: [0, 0, -s * 0.6] });
  const greens = ['#5f8a56', '#6f9a5e', '#4f7f5e'];
  const cy = h * 0.68, cr = h * 0.26;
  k.add(sphere(cr, 10, 7), greens[0], { at: [0, cy, 0], scale: [1, 0.95, 1] });
  for (let i = 0; i < 12; i++) {
    const v = 1 - (2 * (i + 0.5)) / 12;
    const rr = Math.sqrt(1 - v * v);
    const a = 2.39996 * i;
    k.add(sphere(cr * 0.42, 7, 5), greens[i % 3], { at: [Math.cos(a) * rr * cr * 0.85, cy + v * cr * 0.8, Math.sin(a) * rr * cr * 0.85] });
  }
  // Top the crown exactly at the height.
  k.add(sphere(cr * 0.4, 7, 5), greens[1], { at: [0, h - cr * 0.4, 0] });
};

/** A small perching bird facing +x: body, head, beak, tail, eyes and a coloured breast. */
function bird(k: Kit, h: number, body: string, belly: string, wing: string, cap?: string, cheek?: string): void {
  const s = h / 0.26;
  const at = (x: number, y: number, z: number): V3 => [x * s, y * s, z * s];
  k.add(sphere(0.075 * s, 8, 6), body, { at: at(0, 0.11, 0), scale: [1.25, 0.95, 0.95] });
  k.add(sphere(0.055 * s, 7, 5), belly, { at: at(0.055, 0.115, 0), scale: [0.8, 1.1, 0.85] });
  k.add(sphere(0.05 * s, 8, 6), cap ?? body, { at: at(0.08, 0.18, 0) });
  if (cheek) for (const z of [1, -1]) k.add(sphere(0.022 * s, 5, 3), cheek, { at: at(0.1, 0.175, z * 0.035), scale: [1, 1, 0.5] });
  k.add(cyl(0.001, 0.012 * s, 0.04 * s, 5), '#3a3338', { at: at(0.14, 0.175, 0), rot: [0, 0, -Math.PI / 2] });
  for (const z of [1, -1]) k.add(sphere(0.009 * s, 4, 3), '#1f1c1e', { at: at(0.11, 0.195, z * 0.038) });
  for (const z of [1, -1]) k.add(sphere(0.05 * s, 6, 4), wing, { at: at(-0.02, 0.12, z * 0.06), scale: [1.3, 0.7, 0.35], rot: [0, 0, -0.25] });
  k.add(box(0.11 * s, 0.018 * s, 0.06 * s), wing, { at: at(-0.12, 0.12, 0), rot: [0, 0, 0.45] });
  for (const z of [1, -1]) {
    k.add(cyl(0.005 * s, 0.005 * s, 0.05 * s, 3), '#c7895a', { at: at(0.01, 0.025, z * 0.025) });
    k.add(box(0.04 * s, 0.006 * s, 0.01 * s), '#c7895a', { at: at(0.02, 0.003, z * 0.025) });
  }
}

const robin: Piece = (k, h) => bird(k, h, '#8a6a4a', '#d9603a', '#6e5238');
const bluetit: Piece = (k, h) => bird(k, h, '#8fa86a', '#e8c84a', '#5f86b8', '#4f7fc0', '#f6f2e8');

export const VILLAGE_TOWN: Record<string, Piece> = { ...houses, lamp, bench, board, bicycle, postbox, tree, robin, bluetit };
void lathe;
