// Small fittings the shop hangs, carries and stands about: the basket a
// shopper carries, the mannequin, and the village look's bag, lamps, clock,
// shelf, tub, boxes, flower box and trophies. Same frame as the pieces.
import { basketShell } from './shop';
import { folded, type Kit } from './kit';
import { box, cyl, dome, lathe, rbox, sphere, torus } from './shapes';

type Piece = (k: Kit, h: number) => void;

/** A shopping basket with goods peeping out. */
const basketFull: Piece = (k, h) => {
  basketShell(k, 0, 0, 0, h * 0.55, false);
  const handle = k.soft ? '#5b6b8c' : '#6e4526';
  k.add(torus(0.15, 0.014, 4, 12, Math.PI), handle, { at: [0, h * 0.55, 0], scale: [1, (h * 0.45) / 0.15, 1] });
  k.ball(0.07, [-0.1, h * 0.58, 0.03], k.goods[0]);
  k.add(box(0.12, 0.14, 0.08), k.goods[2], { at: [0.09, h * 0.6, -0.03], rot: [0, 0.3, 0.2] });
  k.add(cyl(0.03, 0.03, 0.16, 6), k.goods[4], { at: [0.0, h * 0.62, 0.05], rot: [0.5, 0, 0] });
};

/** A dress form on a stand, wearing a simple dress. */
const mannequin: Piece = (k, h) => {
  const body = k.soft ? '#fff1e2' : '#e7d8b8';
  const dress = k.soft ? '#f29e8e' : '#7a8f6a';
  k.add(cyl(0.22, 0.25, 0.05, k.soft ? 16 : 8), k.soft ? k.woodDark : k.trim, { at: [0, 0.025, 0] });
  k.post(0, 0, 0.05, h * 0.45, 0.02, k.soft ? k.woodDark : k.trim);
  k.add(lathe([[0.001, 0], [0.26, 0], [0.17, 0.28], [0.13, 0.42], [0.001, 0.42]], k.soft ? 14 : 8), dress, { at: [0, h * 0.4, 0] });
  k.add(lathe([[0.001, 0], [0.13, 0], [0.16, 0.12], [0.19, 0.24], [0.14, 0.3], [0.04, 0.34], [0.001, 0.34]], k.soft ? 14 : 8), body, { at: [0, h * 0.4 + 0.42, 0], scale: [1, 1, 0.75] });
  k.add(lathe([[0.001, 0], [0.17, 0], [0.18, 0.14], [0.12, 0.2], [0.001, 0.2]], k.soft ? 14 : 8), dress, { at: [0, h * 0.4 + 0.42, 0], scale: [1.02, 1, 0.78] });
  k.add(cyl(0.035, 0.04, 0.07, 8), body, { at: [0, h * 0.4 + 0.79, 0] });
  k.add(sphere(0.1, k.soft ? 10 : 7, k.soft ? 7 : 5), body, { at: [0, h - 0.1, 0], scale: [0.9, 1, 0.95] });
  if (!k.soft) k.add(box(0.03, 0.06, 0.02), '#8c3b2f', { at: [0.05, h * 0.4 + 0.66, 0.14] });
};

/** A paper shopping bag; its faces are at z ±0.09, where the logo goes. */
const paperBag: Piece = (k, h) => {
  const bh = h * 0.74;
  k.add(box(0.3, bh, 0.18), '#c9a06b', { at: [0, bh / 2, 0] });
  k.add(box(0.302, 0.03, 0.182), '#b08a55', { at: [0, bh - 0.015, 0] });
  for (const s of [1, -1]) k.add(torus(0.06, 0.008, 4, 10, Math.PI), '#6e4526', { at: [0, bh, s * 0.06], scale: [1, (h - bh) / 0.06, 1] });
};

/** A wall lamp: a plate on the wall (−z), an arm out along +z, the shade hung near its top. */
const wallLamp: Piece = (k, h) => {
  const d = 0.42;
  const back = -d / 2;
  k.add(box(0.09, h - 0.02, 0.02), k.metal, { at: [0, (h - 0.02) / 2, back + 0.01] });
  k.add(cyl(0.05, 0.05, 0.02, 8), k.trim, { at: [0, h * 0.3, back + 0.02], rot: [Math.PI / 2, 0, 0] });
  k.add(box(0.025, 0.025, d * 0.8), k.trim, { at: [0, h - 0.0125, back + d * 0.4] });
  k.add(box(0.02, 0.26, 0.02), k.trim, { at: [0, h - 0.12, back + 0.1], rot: [0.8, 0, 0] });
  const shadeZ = back + d * 0.78;
  k.add(cyl(0.005, 0.005, 0.05, 4, true), k.trim, { at: [0, h - 0.05, shadeZ] });
  k.add(cyl(0.035, 0.085, 0.11, 10), '#f2dfb0', { at: [0, h - 0.13, shadeZ] });
  k.add(sphere(0.03, 6, 4), '#fff3c4', { at: [0, h - 0.19, shadeZ] });
};

/** A round wall clock with a wooden case. */
const clock: Piece = (k, h) => {
  const r = h * 0.34;
  k.add(cyl(r, r, 0.06, 16), k.wood, { at: [0, h - r - 0.02, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(r * 0.86, r * 0.86, 0.01, 16), '#f6efe4', { at: [0, h - r - 0.02, 0.032], rot: [Math.PI / 2, 0, 0] });
  k.add(box(0.012, r * 0.55, 0.006), '#2d2a30', { at: [0, h - r - 0.02 + r * 0.25, 0.04] });
  k.add(box(r * 0.45, 0.012, 0.006), '#2d2a30', { at: [r * 0.2, h - r - 0.02, 0.04] });
  for (let i = 0; i < 12; i++) {
    const a = (i / 12) * Math.PI * 2;
    k.add(box(0.012, 0.03, 0.004), k.trim, { at: [Math.sin(a) * r * 0.74, h - r - 0.02 + Math.cos(a) * r * 0.74, 0.038], rot: [0, 0, -a] });
  }
  // A pendulum case below.
  k.add(box(0.1, h - 2 * r - 0.02, 0.04), k.woodDark, { at: [0, (h - 2 * r - 0.02) / 2, -0.01] });
  k.add(cyl(0.035, 0.035, 0.01, 10), k.metal, { at: [0, 0.06, 0.012], rot: [Math.PI / 2, 0, 0] });
};

/** A small wall shelf on brackets with pots and a jar. */
const wallShelf: Piece = (k, h) => {
  const w = 0.8, d = 0.22;
  k.panel(w, 0.04, d, [0, h * 0.45, 0], k.wood);
  for (const s of [1, -1]) k.add(box(0.03, h * 0.4, d * 0.8), k.trim, { at: [s * 0.3, h * 0.24, -0.01] });
  k.add(box(w, 0.04, 0.02), k.trim, { at: [0, 0.02, -d / 2 + 0.01] });
  k.add(cyl(0.05, 0.04, 0.1, 8), '#b86a45', { at: [-0.25, h * 0.45 + 0.07, 0] });
  k.ball(0.07, [-0.25, h * 0.45 + 0.16, 0], '#5f7a56');
  k.add(cyl(0.045, 0.045, h - h * 0.45 - 0.02, 8), '#cfdcd6', { at: [0.05, h * 0.45 + (h * 0.55 - 0.02) / 2, 0] });
  folded(k, 0.26, h * 0.45 + 0.02, 0, 0.16, 0.14, 2, 3);
};

/** An umbrella tub with three umbrellas. */
const umbrellaTub: Piece = (k, h) => {
  k.add(cyl(0.15, 0.13, 0.4, 12), '#6f87a0', { at: [0, 0.2, 0] });
  for (const y of [0.06, 0.34]) k.add(torus(0.145, 0.012, 4, 12), k.metal, { at: [0, y, 0], rot: [Math.PI / 2, 0, 0] });
  const tops: [number, number, number, string][] = [[-0.05, 0.02, 0.15, '#8c3b2f'], [0.06, -0.03, -0.12, '#5f7a56'], [0.01, 0.06, 0, '#d8b56a']];
  for (const [x, z, tilt, c] of tops) {
    k.add(cyl(0.035, 0.02, h - 0.2, 6), c, { at: [x, (h - 0.2) / 2 + 0.1, z], rot: [tilt * 0.3, 0, tilt] });
    k.add(torus(0.04, 0.01, 4, 8, Math.PI), '#4a2f1e', { at: [x + tilt * 0.6, h - 0.06, z], rot: [0, 0, Math.PI] });
  }
};

/** Shoe boxes stacked, one open with a shoe. */
const shoeBoxes: Piece = (k, h) => {
  const cols = ['#c9a06b', '#e7d8b8', '#8c3b2f', '#6f87a0'];
  const n = 4;
  const bh = (h - 0.1) / n;
  for (let i = 0; i < n; i++) {
    const x = i % 2 ? 0.02 : -0.02;
    k.add(box(0.4, bh - 0.01, 0.26), cols[i], { at: [x, i * bh + bh / 2, 0] });
    k.add(box(0.41, 0.03, 0.27), '#4a2f1e', { at: [x, i * bh + bh - 0.02, 0] });
  }
  k.add(rbox(0.26, 0.08, 0.1, 0.03, 1), '#b5533c', { at: [0, h - 0.05, 0.02] });
};

/** A window flower box. */
const flowerBox: Piece = (k, h) => {
  k.panel(0.8, 0.2, 0.22, [0, 0.1, 0], k.wood, true);
  k.add(box(0.76, 0.02, 0.18), '#5a3f2e', { at: [0, 0.2, 0] });
  const petals = ['#d9534f', '#f0c94a', '#f6efe4', '#a3577a', '#e58a73'];
  for (let i = 0; i < 7; i++) {
    const x = -0.33 + i * 0.11;
    const y = h - 0.08 - (i % 2) * 0.06;
    k.add(cyl(0.006, 0.006, y - 0.2, 4, true), '#4c6a44', { at: [x, 0.2 + (y - 0.2) / 2, (i % 2) * 0.04 - 0.02] });
    k.ball(0.045, [x, y, (i % 2) * 0.04 - 0.02], petals[i % petals.length]);
    k.add(sphere(0.05, 5, 3), '#5f7a56', { at: [x + 0.04, 0.25, 0.03], scale: [1, 0.6, 1] });
  }
};

const gold = '#d8a93e';
const plinth = (k: Kit): void => {
  k.add(box(0.14, 0.04, 0.14), '#4a2f1e', { at: [0, 0.02, 0] });
  k.add(box(0.1, 0.03, 0.1), '#6e4526', { at: [0, 0.055, 0] });
};

const trophyCup: Piece = (k, h) => {
  plinth(k);
  k.add(lathe([[0.001, 0.07], [0.035, 0.07], [0.012, 0.1], [0.012, 0.14], [0.06, h - 0.06], [0.07, h], [0.001, h - 0.01]], 12), gold);
  for (const s of [1, -1]) k.add(torus(0.03, 0.007, 4, 8, Math.PI), gold, { at: [s * 0.06, h - 0.05, 0], rot: [0, 0, -s * Math.PI / 2] });
};
const trophyMedal: Piece = (k, h) => {
  plinth(k);
  k.add(box(0.012, h - 0.16, 0.012), '#4a2f1e', { at: [0, 0.07 + (h - 0.16) / 2, -0.02] });
  k.add(box(0.04, 0.1, 0.008), '#8c3b2f', { at: [0, h - 0.06, -0.01] });
  k.add(cyl(0.055, 0.055, 0.014, 14), gold, { at: [0, h - 0.15, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(0.035, 0.035, 0.018, 14), '#f0c94a', { at: [0, h - 0.15, 0.002], rot: [Math.PI / 2, 0, 0] });
};
const trophyStar: Piece = (k, h) => {
  plinth(k);
  k.add(cyl(0.015, 0.02, 0.08, 6), gold, { at: [0, 0.11, 0] });
  for (const turn of [0, Math.PI]) k.add(cyl(0.075, 0.075, 0.03, 5), gold, { at: [0, h - 0.075, 0], rot: [Math.PI / 2, turn, 0] });
};

export const BOTH_FITTINGS: Record<string, Piece> = { 'basket-full': basketFull, mannequin };
export const VILLAGE_FITTINGS: Record<string, Piece> = {
  'paper-bag': paperBag, 'wall-lamp': wallLamp, clock, 'wall-shelf': wallShelf, 'umbrella-tub': umbrellaTub,
  'shoe-boxes': shoeBoxes, 'flower-box': flowerBox, 'trophy-cup': trophyCup, 'trophy-medal': trophyMedal, 'trophy-star': trophyStar,
};
void dome;
