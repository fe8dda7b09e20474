// The shop's comfort pieces: coat stand, cactus, flowers, floor lamp, and the
// village look's round mirror, lantern, stool, armchair, gifts and balloons;
// and three spare soft-clay pieces that the page keeps but never loads (an
// empty rail, empty shelves and a queue rope).
import type { Kit } from './kit';
import { garment } from './kit';
import { box, cyl, dome, lathe, rbox, sphere, torus } from './shapes';
import { stick } from './surfaces';

type Piece = (k: Kit, h: number) => void;

/** A coat stand with the shop's aprons and a hat on its pegs. */
const coatStand: Piece = (k, h) => {
  const pole = k.soft ? k.woodDark : k.wood;
  for (let i = 0; i < 3; i++) {
    const a = (i / 3) * Math.PI * 2 + Math.PI / 6;
    k.add(k.soft ? rbox(0.34, 0.05, 0.07, 0.025, 1) : box(0.34, 0.04, 0.05), pole, { at: [Math.cos(a) * 0.14, 0.03, Math.sin(a) * 0.14], rot: [0, -a, 0] });
  }
  k.post(0, 0, 0.04, h - 0.05, 0.028, pole);
  k.ball(0.05, [0, h - 0.05, 0], k.soft ? '#f29e8e' : k.woodDark);
  const pegY = h - 0.2;
  for (let i = 0; i < 4; i++) {
    const a = (i / 4) * Math.PI * 2 + Math.PI / 4;
    k.add(cyl(0.012, 0.012, 0.16, 6), k.metal, { at: [Math.sin(a) * 0.07, pegY + 0.03, Math.cos(a) * 0.07], rot: [Math.cos(a) * 0.9, 0, -Math.sin(a) * 0.9] });
    k.ball(0.018, [Math.sin(a) * 0.14, pegY + 0.07, Math.cos(a) * 0.14], k.metal);
  }
  // Two aprons hang front and back, a hat on a side peg.
  const apron = k.soft ? ['#9fd3c7', '#f29e8e'] : ['#7a8f6a', '#b5533c'];
  for (const [i, s] of [1, -1].entries()) {
    const z = s * 0.13;
    k.add(k.soft ? rbox(0.28, 0.5, 0.03, 0.012, 1) : box(0.28, 0.5, 0.02), apron[i], { at: [0, pegY - 0.32, z] });
    k.add(box(0.15, 0.16, 0.025), apron[i], { at: [0, pegY - 0.01, z * 0.85] });
    k.add(box(0.12, 0.07, 0.01), k.soft ? '#fff6ea' : '#efe6d4', { at: [0, pegY - 0.36, z + s * 0.018] });
    k.add(box(0.012, 0.22, 0.01), k.soft ? '#fff6ea' : '#efe6d4', { at: [s * 0.12, pegY - 0.1, z * 0.95], rot: [0, 0, 0.3 * s] });
  }
  k.add(cyl(0.08, 0.09, 0.07, 10), k.soft ? '#5b6b8c' : '#4a2f1e', { at: [0.15, pegY + 0.06, 0] });
  k.add(cyl(0.13, 0.13, 0.012, 12), k.soft ? '#5b6b8c' : '#4a2f1e', { at: [0.15, pegY + 0.025, 0] });
};

/** A potted cactus with two arms and a pink flower. */
const cactus: Piece = (k, h) => {
  const green = k.soft ? '#7fb8a4' : '#6f9a72';
  const pot = k.soft ? '#e58a73' : '#c9705a';
  k.add(lathe([[0.001, 0], [0.18, 0], [0.24, 0.3], [0.001, 0.3]], k.soft ? 16 : 10), pot);
  k.add(cyl(0.26, 0.26, 0.05, k.soft ? 16 : 10), k.soft ? '#d97862' : '#b8644a', { at: [0, 0.31, 0] });
  k.add(cyl(0.22, 0.22, 0.01, 10), '#8a6a4a', { at: [0, 0.335, 0] });
  const stemTop = h - 0.19;
  k.add(cyl(0.13, 0.13, stemTop - 0.33, k.soft ? 12 : 8), green, { at: [0, (stemTop + 0.33) / 2, 0] });
  k.add(k.soft ? sphere(0.13, 12, 6) : sphere(0.13, 8, 5), green, { at: [0, stemTop, 0] });
  for (const [s, y] of [[1, 0.7], [-1, 0.9]] as const) {
    k.add(cyl(0.07, 0.07, 0.22, 8), green, { at: [s * 0.2, y, 0], rot: [0, 0, Math.PI / 2] });
    k.add(cyl(0.07, 0.07, 0.3, 8), green, { at: [s * 0.31, y + 0.15, 0] });
    k.add(sphere(0.07, 8, 5), green, { at: [s * 0.31, y + 0.3, 0] });
  }
  // Spines as little pale dots down the stem.
  for (let i = 0; i < 6; i++) k.add(sphere(0.012, 4, 2), k.soft ? '#f6efe4' : '#e7d8b8', { at: [Math.sin(i * 2.1) * 0.13, 0.5 + i * 0.11, Math.cos(i * 2.1) * 0.13] });
  k.add(sphere(0.06, 8, 5), k.soft ? '#f1a9bd' : '#e08a9a', { at: [0, h - 0.06, 0] });
};

/** A little round table with a vase of seven blooms. */
const flowers: Piece = (k, h) => {
  const wood = k.soft ? '#e3c1a0' : '#c79a6b';
  k.add(cyl(0.3, 0.3, 0.05, 16), wood, { at: [0, 0.725, 0] });
  k.add(cyl(0.045, 0.06, 0.7, 8), wood, { at: [0, 0.36, 0] });
  k.add(cyl(0.2, 0.24, 0.05, 14), wood, { at: [0, 0.025, 0] });
  k.add(lathe([[0.001, 0], [0.08, 0], [0.11, 0.1], [0.07, 0.24], [0.09, 0.26], [0.001, 0.26]], 12), k.soft ? '#9fc3bb' : '#6f87a0', { at: [0, 0.75, 0] });
  const blooms = k.soft ? ['#f1a9bd', '#f5d48a', '#f29e8e', '#fff6ea', '#c6b8e6'] : ['#e08a9a', '#f0c26a', '#e8866a', '#f6dfd2', '#d07a8f'];
  for (let i = 0; i < 7; i++) {
    const a = (i / 7) * Math.PI * 2;
    const y = h - 0.07 - 0.05 * (2 - (i % 3));
    k.add(cyl(0.008, 0.008, y - 0.95, 4, true), '#7fa672', { at: [Math.sin(a) * 0.08, (0.95 + y) / 2, Math.cos(a) * 0.08], rot: [Math.cos(a) * 0.2, 0, -Math.sin(a) * 0.2] });
    k.add(sphere(0.07, 8, 5), blooms[i % 5], { at: [Math.sin(a) * 0.13, y, Math.cos(a) * 0.13] });
  }
  for (const s of [1, -1]) k.add(sphere(0.05, 6, 3), '#7fa672', { at: [s * 0.09, 1.0, 0.02], scale: [1.4, 0.5, 0.8] });
};

/** A standing lamp: a round base, a thin pole and a wide shade at the top. */
const floorLamp: Piece = (k, h) => {
  const dark = k.soft ? '#5b6b8c' : '#3f3531';
  k.add(cyl(0.2, 0.24, 0.05, 16), dark, { at: [0, 0.025, 0] });
  k.add(cyl(0.022, 0.022, h - 0.35, 8), dark, { at: [0, 0.05 + (h - 0.35) / 2, 0] });
  k.add(cyl(0.16, 0.26, 0.32, 20, true), k.soft ? '#f5d48a' : '#f6e3bf', { at: [0, h - 0.16, 0] });
  k.add(torus(0.26, 0.008, 4, 20), dark, { at: [0, h - 0.32, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(torus(0.16, 0.008, 4, 16), dark, { at: [0, h - 0.002, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(sphere(0.06, 8, 5), '#fff3c4', { at: [0, h - 0.2, 0] });
  k.add(box(0.01, 0.14, 0.01), k.metal, { at: [0.03, h - 0.42, 0] });
};

/** An empty clothes rail with bare hangers. */
const rackEmpty: Piece = (k, h) => {
  for (const s of [1, -1]) {
    k.post(s * 0.6, 0, 0.04, h - 0.02, 0.025, k.metal);
    k.panel(0.1, 0.05, 0.5, [s * 0.6, 0.025, 0], k.woodDark);
  }
  k.add(cyl(0.02, 0.02, 1.26, 8), k.metal, { at: [0, h - 0.06, 0], rot: [0, 0, Math.PI / 2] });
  for (let i = 0; i < 5; i++) {
    const x = -0.4 + i * 0.2;
    k.add(box(0.03, 0.02, 0.32), k.woodDark, { at: [x, h - 0.11, 0] });
    k.add(cyl(0.006, 0.006, 0.05, 4, true), k.metal, { at: [x, h - 0.08, 0] });
  }
};

/** Empty wall shelves. */
const shelfEmpty: Piece = (k, h) => {
  const w = 1.3, d = 0.45;
  k.panel(w, h, 0.04, [0, h / 2, -d / 2 + 0.02], k.woodDark);
  for (const s of [1, -1]) k.panel(0.05, h, d, [s * (w / 2 - 0.025), h / 2, 0], k.wood);
  for (let i = 0; i < 4; i++) k.panel(w - 0.08, 0.04, d - 0.04, [0, 0.08 + i * ((h - 0.2) / 3), 0.01], k.wood);
};

/** A queue rope between two brass posts. */
const rope: Piece = (k, h) => {
  for (const s of [1, -1]) {
    k.add(cyl(0.14, 0.16, 0.04, 14), '#c9a04a', { at: [s * 0.7, 0.02, 0] });
    k.add(cyl(0.025, 0.025, h - 0.1, 8), '#d9b25a', { at: [s * 0.7, 0.04 + (h - 0.1) / 2, 0] });
    k.ball(0.05, [s * 0.7, h - 0.05, 0], '#d9b25a');
  }
  k.add(torus(0.7, 0.025, 6, 18, Math.PI), '#b5303c', { at: [0, h - 0.1, 0], rot: [0, 0, Math.PI], scale: [1, 0.32, 1] });
};

/** Village: a round mirror in a gilt frame, hung from a ribbon. */
const mirrorRound: Piece = (k, h) => {
  const r = 0.4;
  const cy = r + 0.02;
  k.add(cyl(r + 0.03, r + 0.03, 0.05, 24), '#d9b25a', { at: [0, cy, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(torus(r + 0.02, 0.02, 5, 24), '#b08a3e', { at: [0, cy, 0.026] });
  k.add(cyl(r - 0.02, r - 0.02, 0.01, 24), '#dfeef0', { at: [0, cy, 0.026], rot: [Math.PI / 2, 0, 0] });
  k.add(box(0.05, 0.22, 0.005), '#ffffff', { at: [-0.12, cy + 0.1, 0.032], rot: [0, 0, 0.6] });
  k.add(box(0.03, h - 2 * cy + 0.04, 0.01), '#8c3b2f', { at: [0, h - (h - 2 * cy + 0.04) / 2, -0.01] });
  k.add(box(0.08, 0.05, 0.03), '#8c3b2f', { at: [0, h - 0.025, -0.005] });
};

/** Village: a table lantern with a warm light inside. */
const lantern: Piece = (k, h) => {
  k.add(box(0.24, 0.04, 0.24), '#4a3f3c', { at: [0, 0.02, 0] });
  for (const sx of [1, -1]) for (const sz of [1, -1]) k.add(box(0.025, 0.32, 0.025), '#4a3f3c', { at: [sx * 0.1, 0.2, sz * 0.1] });
  k.add(box(0.18, 0.28, 0.18), '#fff1c9', { at: [0, 0.2, 0] });
  k.add(cyl(0.02, 0.16, 0.1, 4), '#4a3f3c', { at: [0, 0.41, 0], rot: [0, Math.PI / 4, 0] });
  k.add(torus(0.04, 0.01, 4, 10), '#4a3f3c', { at: [0, h - 0.05, 0] });
  k.add(box(0.02, 0.06, 0.02), '#4a3f3c', { at: [0, 0.48, 0] });
};

/** Village: a round stool with a red seat. */
const stool: Piece = (k, h) => {
  k.add(cyl(0.24, 0.24, 0.08, 14), '#c9705a', { at: [0, h - 0.04, 0] });
  k.add(cyl(0.22, 0.22, 0.04, 14), '#c79a6b', { at: [0, h - 0.1, 0] });
  for (let i = 0; i < 4; i++) {
    const a = 0.8 + (i * Math.PI) / 2;
    k.add(cyl(0.025, 0.03, h - 0.12, 6), '#c79a6b', { at: [Math.cos(a) * 0.15, (h - 0.12) / 2, Math.sin(a) * 0.15] });
  }
  k.add(torus(0.15, 0.012, 4, 12), '#a8703f', { at: [0, 0.2, 0], rot: [Math.PI / 2, 0, 0] });
};

/** Village: a wing armchair with a cushion and a knitted throw. */
const armchair: Piece = (k, h) => {
  const cloth = '#7a8f6a', dark = '#5f7a56';
  k.add(rbox(0.82, 0.2, 0.74, 0.05, 1), cloth, { at: [0, 0.3, 0.02] });
  k.add(rbox(0.66, 0.1, 0.6, 0.04, 1), '#e7d8b8', { at: [0, 0.44, 0.06] });
  k.add(rbox(0.82, h - 0.2, 0.18, 0.06, 1), cloth, { at: [0, 0.2 + (h - 0.2) / 2, -0.28], rot: [-0.08, 0, 0] });
  for (const s of [1, -1]) {
    k.add(rbox(0.14, 0.32, 0.7, 0.06, 1), dark, { at: [s * 0.36, 0.5, 0.03] });
    k.add(rbox(0.1, 0.3, 0.26, 0.04, 1), cloth, { at: [s * 0.38, h - 0.22, -0.2], rot: [0, s * 0.2, 0] });
    for (const z of [0.3, -0.3]) k.add(cyl(0.03, 0.022, 0.2, 6), '#4a2f1e', { at: [s * 0.34, 0.1, z] });
  }
  k.add(box(0.5, 0.02, 0.34), '#b5533c', { at: [0.05, 0.5, 0.12], rot: [0, 0.2, 0] });
  k.add(rbox(0.3, 0.26, 0.1, 0.05, 1), '#d8b56a', { at: [-0.18, 0.6, -0.14], rot: [-0.2, 0.3, 0] });
};

/** Village: wrapped gifts piled up with ribbons. */
const gifts: Piece = (k, h) => {
  const parcels: [number, number, number, number, number, string, string][] = [
    [-0.18, 0, 0.02, 0.36, 0.3, '#b5533c', '#e7d8b8'],
    [0.2, 0, -0.04, 0.3, 0.24, '#6f87a0', '#d8b56a'],
    [0.08, 0, 0.2, 0.22, 0.16, '#d8b56a', '#8c3b2f'],
    [-0.1, 0.3, 0.02, 0.26, h - 0.3 - 0.06, '#7a8f6a', '#e7d8b8'],
  ];
  for (const [x, y, z, s, bh, c, ribbon] of parcels) {
    k.add(box(s, bh, s * 0.9), c, { at: [x, y + bh / 2, z] });
    k.add(box(s + 0.008, bh + 0.006, 0.04), ribbon, { at: [x, y + bh / 2, z] });
    k.add(box(0.04, bh + 0.006, s * 0.9 + 0.008), ribbon, { at: [x, y + bh / 2, z] });
  }
  const top = h - 0.06;
  for (const rot of [0, Math.PI / 2]) k.add(torus(0.04, 0.012, 4, 10), '#e7d8b8', { at: [-0.1, top + 0.03, 0.02], rot: [0, rot, 0], scale: [1, 0.75, 1] });
};

/** Village: a bunch of balloons tied to a weight. */
const balloons: Piece = (k, h) => {
  k.add(cyl(0.12, 0.14, 0.1, 10), '#8d8f96', { at: [0, 0.05, 0] });
  const colours = ['#d9534f', '#f0c94a', '#7fa39a', '#d9715f', '#9fc3bb'];
  for (let i = 0; i < 5; i++) {
    const a = (i / 5) * Math.PI * 2;
    const top = h - (i % 2) * 0.26;
    const r = 0.2;
    const cy = top - r * 1.18;
    const x = Math.sin(a) * 0.24, z = Math.cos(a) * 0.24;
    stick(k, [0, 0.1, 0], [x, cy - r * 1.18 - 0.02, z], 0.006, '#f7ead8', 3);
    k.add(sphere(r, 10, 7), colours[i], { at: [x, cy, z], scale: [1, 1.18, 1] });
    k.add(cyl(0.015, 0.03, 0.04, 5), colours[i], { at: [x, cy - r * 1.18 - 0.01, z] });
  }
};

export const BOTH_COMFORTS: Record<string, Piece> = { 'coat-stand': coatStand, cactus, 'floor-lamp': floorLamp };
export const SOFT_CLAY_COMFORTS: Record<string, Piece> = { flowers };
export const VILLAGE_COMFORTS: Record<string, Piece> = { 'mirror-round': mirrorRound, lantern, stool, armchair, gifts, balloons };
/** In no catalogue: made at these heights and never loaded. */
export const SPARE_PIECES: Record<string, { h: number; piece: Piece }> = {
  'rack-empty': { h: 1.55, piece: rackEmpty },
  'shelf-empty': { h: 2.05, piece: shelfEmpty },
  rope: { h: 1, piece: rope },
};
void dome; void garment;
