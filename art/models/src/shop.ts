// The shop floor's pieces in both looks, each built at its catalogue height,
// standing on y = 0, centred on x and z, its front facing +z.
import { folded, garment, kitFor, pillow, type Kit } from './kit';
import type { Look } from './looks';
import type { ModelMesh } from './mesh';
import { box, cyl, dome, lathe, rbox, sphere, torus } from './shapes';

type Piece = (k: Kit, h: number) => void;

// Near-grey and light, so the store's brand tint takes to it.
const LINEN = '#f0ede8';

/** Wall shelving: a tall open unit stocked with folded goods. */
const shelves: Piece = (k, h) => {
  const w = 1.3, d = 0.45;
  k.panel(w, h, 0.04, [0, h / 2, -d / 2 + 0.02], k.woodDark);
  for (const s of [1, -1]) k.panel(0.05, h, d, [s * (w / 2 - 0.025), h / 2, 0], k.wood, true);
  const levels = 4;
  for (let i = 0; i < levels; i++) {
    const y = 0.08 + i * ((h - 0.2) / (levels - 1));
    k.panel(w - 0.08, 0.04, d - 0.04, [0, y, 0.01], k.wood);
    if (i < levels - 1) for (let j = 0; j < 3; j++) folded(k, -0.38 + j * 0.38, y + 0.02, 0.02, 0.3, 0.3, k.soft ? 2 : 3, i * 3 + j);
  }
  if (!k.soft) k.add(box(w + 0.06, 0.08, d + 0.04), k.trim, { at: [0, h - 0.04, 0] });
};

/** A standing mirror: a tall frame on two feet. */
const mirror: Piece = (k, h) => {
  const w = 0.62;
  const glass = k.soft ? '#cfe3ea' : '#b9cbd0';
  if (k.soft) {
    k.add(rbox(w, h - 0.08, 0.08, 0.06, 2), k.woodDark, { at: [0, h / 2 + 0.04, 0] });
    k.add(rbox(w - 0.12, h - 0.22, 0.02, 0.04, 1), glass, { at: [0, h / 2 + 0.04, 0.035] });
    k.add(rbox(0.09, 0.05, 0.16, 0.02, 1), '#ffffff', { at: [-0.12, h * 0.72, 0.05], rot: [0, 0, 0.6] });
  } else {
    k.panel(w, h - 0.08, 0.06, [0, h / 2 + 0.04, 0], k.wood, true);
    k.add(box(w - 0.1, h - 0.2, 0.01), glass, { at: [0, h / 2 + 0.04, 0.032] });
    k.add(box(0.04, 0.3, 0.005), '#e3eef0', { at: [-0.12, h * 0.7, 0.04], rot: [0, 0, 0.5] });
    k.add(box(w * 0.35, 0.1, 0.07), k.trim, { at: [0, h - 0.02, 0] });
  }
  for (const s of [1, -1]) k.panel(0.08, 0.06, 0.34, [s * (w / 2 - 0.06), 0.03, 0], k.trim);
};

/** A clothes rail with garments hanging side on, as in a shop. */
const rack: Piece = (k, h) => {
  const w = 1.2, d = 0.5;
  for (const s of [1, -1]) {
    k.post(s * w / 2, 0, 0.04, h - 0.02, 0.025, k.metal);
    k.panel(0.1, 0.05, d, [s * w / 2, 0.025, 0], k.soft ? k.woodDark : k.trim);
  }
  k.add(cyl(0.02, 0.02, w + 0.06, 8), k.metal, { at: [0, h - 0.06, 0], rot: [0, 0, Math.PI / 2] });
  for (const s of [1, -1]) k.ball(0.035, [s * (w / 2 + 0.03), h - 0.06, 0], k.metal);
  for (let i = 0; i < 8; i++) garment(k, -0.48 + i * 0.137, h - 0.06, 0, k.goods[i % k.goods.length], i % 3 === 1);
  if (!k.soft) k.add(box(w, 0.03, 0.04), k.trim, { at: [0, 0.3, 0] });
};

/** A freestanding banner: a pale cloth panel in a frame; its front is at z 0.04. */
const banner: Piece = (k, h) => {
  const w = 0.96;
  const cloth = k.soft ? '#fff1e2' : LINEN;
  for (const s of [1, -1]) {
    k.post(s * (w / 2 + 0.02), 0.005, 0.05, h, 0.025, k.soft ? k.woodDark : k.trim);
    k.panel(0.12, 0.05, 0.4, [s * (w / 2 + 0.02), 0.025, 0], k.soft ? k.woodDark : k.trim);
  }
  k.add(cyl(0.02, 0.02, w + 0.1, 8), k.soft ? k.woodDark : k.trim, { at: [0, h - 0.05, 0.0], rot: [0, 0, Math.PI / 2] });
  // Front face at z 0.04: 0.03 thick, centred at 0.025.
  k.add(box(w, h * 0.62, 0.03), cloth, { at: [0, 0.86, 0.025] });
  k.add(box(w, 0.06, 0.04), k.soft ? '#f29e8e' : '#8c3b2f', { at: [0, 0.86 + h * 0.31 + 0.03, 0.025] });
  k.add(box(w, 0.04, 0.04), k.soft ? '#f29e8e' : '#8c3b2f', { at: [0, 0.86 - h * 0.31 - 0.02, 0.025] });
};

/** A potted plant. */
const plant: Piece = (k, h) => {
  const pot = k.soft ? '#e58a73' : '#b86a45';
  k.add(lathe([[0.001, 0], [0.16, 0], [0.2, 0.3], [0.22, 0.32], [0.22, 0.36], [0.001, 0.36]], k.soft ? 14 : 10), pot);
  k.add(cyl(0.19, 0.19, 0.02, 10), '#6b4a34', { at: [0, 0.35, 0] });
  const leaf = k.soft ? ['#7fb8a4', '#9fd3c7', '#5f9e86'] : ['#5f7a56', '#7a8f6a', '#4c6a44'];
  const blobs: [number, number, number, number][] = [[0, h - 0.25, 0, 0.25], [0.15, h - 0.42, 0.06, 0.2], [-0.14, h - 0.45, -0.04, 0.2], [0.02, h - 0.5, 0.16, 0.18], [-0.04, 0.58, -0.14, 0.17]];
  blobs.forEach(([x, y, z, r], i) => k.add(k.soft ? sphere(r, 9, 6) : sphere(r, 6, 4), leaf[i % 3], { at: [x, y, z], scale: k.soft ? 1 : [1, 0.85, 1] }));
  k.add(cyl(0.02, 0.025, h - 0.6, 5, true), '#6b4a34', { at: [0, 0.36 + (h - 0.6) / 2, 0] });
};

/** A screen on a stand, showing a product film. */
const video: Piece = (k, h) => {
  const w = 1.0, sh = 0.62;
  k.panel(0.5, 0.05, 0.36, [0, 0.025, 0], k.trim);
  k.post(0, 0, 0.05, h - sh / 2, 0.04, k.soft ? k.woodDark : k.trim);
  k.panel(w, sh, 0.07, [0, h - sh / 2, 0], k.soft ? '#5b6b8c' : '#3b2c24', true);
  k.add(box(w - 0.1, sh - 0.1, 0.01), k.soft ? '#a9c9ee' : '#9cc3e6', { at: [0, h - sh / 2, 0.036] });
  k.add(cyl(0.09, 0.09, 0.012, 3), k.soft ? '#f27d8e' : '#f6efe4', { at: [0.02, h - sh / 2, 0.044], rot: [Math.PI / 2, 0, -Math.PI / 2] });
};

/** The search desk: a lectern with a sloping screen on its right (+x) side. */
const kiosk: Piece = (k, h) => {
  const w = 1.1, d = 0.5;
  k.panel(w, 0.8, d, [0, 0.4, 0], k.wood, true);
  k.panel(w + 0.04, 0.04, d + 0.04, [0, 0.82, 0], k.woodDark);
  // The screen's desk: its face slopes back by 0.34 per metre up.
  const tilt = Math.atan(0.34);
  k.add(box(0.46, 0.34, 0.1), k.soft ? '#5b6b8c' : '#3b2c24', { at: [0.3525, 0.9068, -0.1471 - 0.055 / Math.cos(tilt)], rot: [-tilt, 0, 0] });
  k.add(box(0.43, 0.3, 0.02), k.soft ? '#cfe8ff' : '#bcd8e6', { at: [0.3525, 0.9068, -0.1471 - 0.012], rot: [-tilt, 0, 0] });
  // A search sign on a post above the screen.
  k.post(0.3525, -0.245, 0.84, h - 0.2, 0.02, k.soft ? k.woodDark : k.trim);
  k.panel(0.46, 0.22, 0.06, [0.3525, h - 0.11, -0.245], k.soft ? '#f29e8e' : k.trim, true);
  k.add(box(0.3, 0.04, 0.01), k.soft ? '#fff6ea' : '#e7d8b8', { at: [0.3525, h - 0.11, -0.21] });
  // A magnifying glass sign on the left.
  k.add(torus(0.1, 0.025, 6, 14), k.soft ? '#f29e8e' : k.metal, { at: [-0.3, 1.02, -0.05] });
  k.add(box(0.04, 0.16, 0.04), k.soft ? '#f29e8e' : k.metal, { at: [-0.22, 0.87, -0.05], rot: [0, 0, 0.7] });
};

/** A filter stand: a board of colour and size swatches with tabs. */
const filters: Piece = (k, h) => {
  const w = 0.9;
  k.panel(w, h - 0.3, 0.06, [0, h / 2 + 0.15, 0], k.wood, true);
  k.panel(0.5, 0.06, 0.4, [0, 0.03, 0], k.trim);
  k.post(0, -0.06, 0.06, 0.3, 0.04);
  for (let r = 0; r < 4; r++) {
    for (let c = 0; c < 4; c++) {
      const at: [number, number, number] = [-0.3 + c * 0.2, h - 0.35 - r * 0.22, 0.045];
      k.add(k.soft ? sphere(0.06, 8, 5) : box(0.13, 0.13, 0.03), k.goods[(r * 4 + c) % k.goods.length], { at, scale: k.soft ? [1, 1, 0.4] : 1 });
    }
  }
};

/** A wishlist board: hearts and tags pinned on a board on legs. */
const wishlist: Piece = (k, h) => {
  const w = 0.8;
  for (const s of [1, -1]) k.post(s * 0.3, 0, 0, h * 0.6, 0.025);
  k.panel(w, h * 0.5, 0.05, [0, h * 0.72, 0], k.soft ? '#fff1e2' : '#e7d8b8', true);
  k.add(box(w + 0.1, 0.06, 0.1), k.trim, { at: [0, h - 0.03, 0] });
  const heart = k.soft ? '#f27d8e' : '#b5533c';
  const hearts: [number, number, number][] = [[-0.2, h * 0.8, 0.1], [0.18, h * 0.68, 0.07], [-0.05, h * 0.6, 0.06], [0.2, h * 0.85, 0.06]];
  for (const [x, y, s] of hearts) {
    for (const side of [1, -1]) k.add(sphere(s * 0.55, 7, 5), heart, { at: [x + side * s * 0.4, y + s * 0.2, 0.04], scale: [1, 1, 0.4] });
    k.add(box(s * 0.95, s * 0.95, s * 0.4), heart, { at: [x, y - s * 0.2, 0.04], rot: [0, 0, Math.PI / 4] });
  }
};

/** A recommendation stand: a step display under a star. */
const recommend: Piece = (k, h) => {
  const w = 1.0;
  for (let i = 0; i < 3; i++) k.panel(w, 0.3, 0.5 - i * 0.15, [0, 0.15 + i * 0.3, -i * 0.075], i % 2 ? k.wood : k.woodDark, true);
  for (let i = 0; i < 3; i++) for (let j = 0; j < 3; j++) {
    const c = k.goods[(i * 3 + j) % k.goods.length];
    k.add(k.soft ? rbox(0.16, 0.2, 0.12, 0.04, 1) : box(0.16, 0.2, 0.12), c, { at: [-0.3 + j * 0.3, 0.3 + i * 0.3 + 0.1, 0.12 - i * 0.15] });
  }
  k.post(0, -0.2, 0.9, h - 0.3, 0.02, k.metal);
  const star = k.soft ? '#f5c65a' : '#d8a93e';
  k.add(cyl(0.22, 0.22, 0.06, 5), star, { at: [0, h - 0.22, -0.2], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(0.22, 0.22, 0.06, 5), star, { at: [0, h - 0.22, -0.2], rot: [Math.PI / 2, Math.PI, 0] });
};

/** A bundle: gift boxes tied with ribbon on a low plinth. */
const bundle: Piece = (k, h) => {
  k.panel(0.8, 0.2, 0.6, [0, 0.1, 0], k.wood, true);
  const boxes: [number, number, number, number, number][] = [[-0.18, 0.2, 0.02, 0.36, 0.32], [0.2, 0.2, 0.05, 0.3, 0.26], [-0.1, 0.52, 0.02, 0.28, 0.26], [0.15, 0.46, 0.05, 0.2, 0.2]];
  boxes.forEach(([x, y, z, s, hh], i) => {
    const top = Math.min(y + hh, h - 0.12);
    const size = top - y;
    k.add(k.soft ? rbox(s, size, s, 0.03, 1) : box(s, size, s), k.goods[i * 2 % k.goods.length], { at: [x, y + size / 2, z] });
    const ribbon = k.soft ? '#ffffff' : '#e7d8b8';
    k.add(box(s + 0.01, size + 0.01, 0.04), ribbon, { at: [x, y + size / 2, z] });
    k.add(box(0.04, size + 0.01, s + 0.01), ribbon, { at: [x, y + size / 2, z] });
  });
  k.add(torus(0.05, 0.018, 5, 10), k.soft ? '#f27d8e' : '#8c3b2f', { at: [-0.1, Math.min(0.78, h - 0.12) + 0.05, 0.02] });
  k.add(torus(0.05, 0.018, 5, 10), k.soft ? '#f27d8e' : '#8c3b2f', { at: [-0.1, Math.min(0.78, h - 0.12) + 0.05, 0.02], rot: [0, Math.PI / 2, 0] });
  void h;
};

/**
 * The counter: a long desk whose top (y 1.0) lies under the till point
 * (−0.43, 1.04, 0.2); its front carries a pale linen runner in the middle.
 */
const counter: Piece = (k, h) => {
  const w = 1.6, d = 0.6, top = k.soft ? h * 0.8 : 1.0;
  k.panel(w - 0.06, top - 0.04, d - 0.06, [0, (top - 0.04) / 2, 0], k.wood, true);
  k.panel(w, 0.04, d, [0, top - 0.02, 0], k.woodDark);
  if (!k.soft) {
    for (let i = 0; i < 5; i++) k.add(box(0.02, top - 0.12, 0.01), k.woodDark, { at: [-0.7 + i * 0.35, (top - 0.04) / 2, d / 2 - 0.025] });
    k.add(box(w - 0.1, 0.06, 0.02), k.trim, { at: [0, 0.04, d / 2 - 0.02] });
  }
  // The cloth runner, pale and unsaturated so it takes the store's tint.
  k.add(box(0.58, top - 0.38, 0.012), k.soft ? '#fff3e6' : LINEN, { at: [0.03, top - 0.02 - (top - 0.38) / 2, d / 2 + 0.007] });
  k.add(box(0.6, 0.012, 0.34), k.soft ? '#fff3e6' : LINEN, { at: [0.03, top + 0.006, d / 2 - 0.17] });
  // A jar of sweets at the right end sets the height.
  const jarH = h - top;
  k.add(cyl(0.1, 0.11, jarH * 0.7, 10), k.soft ? '#d9eef0' : '#cfdcd6', { at: [0.6, top + jarH * 0.35, -0.05] });
  k.add(cyl(0.07, 0.07, jarH * 0.3, 10), k.soft ? '#f29e8e' : '#8c3b2f', { at: [0.6, top + jarH * 0.85, -0.05] });
  for (let i = 0; i < 4; i++) k.ball(0.03, [0.57 + (i % 2) * 0.06, top + 0.04 + Math.floor(i / 2) * 0.05, -0.03], k.goods[i]);
};

/** The display table: a flat top with legs; something small stands on one corner. */
const table: Piece = (k, h) => {
  const w = 1.5, d = 0.9;
  const top = k.soft ? 0.74 : h - 0.22;
  k.panel(w, 0.06, d, [0, top - 0.03, 0], k.wood, !k.soft);
  for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.08), sz * (d / 2 - 0.08), 0, top - 0.06, k.soft ? 0.045 : 0.035, k.soft ? k.woodDark : k.trim);
  if (!k.soft) for (const sz of [1, -1]) k.add(box(w - 0.16, 0.08, 0.03), k.trim, { at: [0, top - 0.1, sz * (d / 2 - 0.08)] });
  // A folded stack on the back left corner, a jar of flowers (soft-clay: a tall vase) beside it.
  folded(k, -0.52, top, -0.26, 0.3, 0.26, 3, 1);
  if (k.soft) {
    k.add(cyl(0.07, 0.09, 0.4, 10), '#a9c9ee', { at: [0.55, top + 0.2, -0.3] });
    for (const [x, y, z] of [[0.55, h - 0.16, -0.3], [0.45, h - 0.32, -0.25], [0.63, h - 0.28, -0.34]]) k.ball(0.13, [x, y, z], '#f1a9bd');
    k.add(cyl(0.012, 0.012, h - top - 0.5, 5, true), '#7fb8a4', { at: [0.55, top + 0.4 + (h - top - 0.5) / 2, -0.3] });
  } else {
    k.add(box(0.24, h - top, 0.2), k.goods[3], { at: [-0.52, top + (h - top) / 2, -0.26] });
  }
};

/** A podium: a round plinth with a step. */
const podium: Piece = (k, h) => {
  if (k.soft) {
    k.add(cyl(0.5, 0.52, 0.18, 20), k.woodDark, { at: [0, 0.09, 0] });
    k.add(cyl(0.38, 0.4, h - 0.18, 20), k.wood, { at: [0, 0.18 + (h - 0.18) / 2, 0] });
    k.add(torus(0.39, 0.025, 5, 20), '#f5c65a', { at: [0, h - 0.04, 0], rot: [Math.PI / 2, 0, 0] });
  } else {
    k.panel(1.0, 0.2, 0.9, [0, 0.1, 0], k.woodDark, true);
    k.panel(0.8, h - 0.2, 0.7, [0, 0.2 + (h - 0.2) / 2, 0], k.wood, true);
    k.add(box(0.82, 0.03, 0.72), '#8c3b2f', { at: [0, h - 0.015, 0] });
  }
};

/** Shopping baskets stacked on a little stand. */
const baskets: Piece = (k, h) => {
  k.panel(0.5, 0.08, 0.4, [0, 0.04, 0], k.trim);
  const n = 3;
  const bh = (h - 0.08) / (n + 0.6);
  for (let i = 0; i < n; i++) basketShell(k, 0, 0.08 + i * bh * 0.85, 0, bh, i === n - 1);
};

function basketShell(k: Kit, x: number, y: number, z: number, bh: number, handles: boolean): void {
  const colour = k.soft ? '#e56b6f' : '#a8703f';
  if (k.soft) k.add(rbox(0.42, bh, 0.32, 0.05, 1), colour, { at: [x, y + bh / 2, z] });
  else {
    k.add(box(0.42, bh, 0.32), colour, { at: [x, y + bh / 2, z] });
    k.add(box(0.43, 0.025, 0.33), '#6e4526', { at: [x, y + bh - 0.012, z] });
    k.add(box(0.43, 0.02, 0.33), '#6e4526', { at: [x, y + bh * 0.4, z] });
  }
  if (handles) for (const s of [1, -1]) k.add(torus(0.1, 0.012, 4, 10, Math.PI), k.soft ? '#5b6b8c' : '#6e4526', { at: [x, y + bh, z + s * 0.06] });
}

/** The soft-clay cone: a traffic cone for a broken link. */
const cone: Piece = (k, h) => {
  if (k.soft) {
    k.add(rbox(0.5, 0.06, 0.5, 0.025, 1), '#f0a35e', { at: [0, 0.03, 0] });
    k.add(cyl(0.03, 0.2, h - 0.06, 16), '#f0a35e', { at: [0, 0.06 + (h - 0.06) / 2, 0] });
    for (const [y, r] of [[0.3, 0.12], [0.5, 0.075]] as const) k.add(cyl(r + 0.004, r + 0.02, 0.07, 16), '#fff6ea', { at: [0, y, 0] });
    return;
  }
  // The village look shows a broken kiosk: a cabinet with a sloping screen face.
  const w = 0.62;
  const tilt = Math.atan(0.394);
  const thick = 0.06;
  const faceZ = -0.12 - thick / 2 / Math.cos(tilt);
  // The cabinet is as deep in front as the sloping head reaches behind, so the model stays centred.
  const back = -faceZ + 0.5 * (0.72 * Math.sin(tilt) + thick * Math.cos(tilt));
  k.panel(w, 0.72, back * 2, [0, 0.36, 0], k.wood, true);
  k.add(box(w, 0.72, thick), k.woodDark, { at: [0, 1.065, faceZ], rot: [-tilt, 0, 0] });
  k.add(box(0.5, 0.64, 0.01), '#2f3a3f', { at: [0, 1.065, -0.12 - 0.005], rot: [-tilt, 0, 0] });
  k.add(box(w, 0.08, 0.3), k.trim, { at: [0, h - 0.04, -0.16] });
  k.add(box(0.1, 0.16, 0.1), '#c8553d', { at: [0.2, 0.82, back - 0.04] });
};

/** Village front table: a table with a "New in" card standing up in the middle. */
const featureTable: Piece = (k, h) => {
  const w = 1.3, d = 0.7, top = 0.78;
  k.panel(w, 0.06, d, [0, top - 0.03, 0], k.wood, true);
  for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.07), sz * (d / 2 - 0.07), 0, top - 0.06, 0.035);
  const tilt = Math.atan(0.317);
  k.add(box(0.2, 0.23, 0.015), '#f6efe4', { at: [0, 0.905, -0.004 - 0.009], rot: [-tilt, 0, 0] });
  k.add(box(0.03, 0.2, 0.03), k.trim, { at: [0, 0.87, -0.07], rot: [0.5, 0, 0] });
  folded(k, -0.4, top, 0, 0.3, 0.3, 3, 2);
  folded(k, 0.4, top, 0.05, 0.3, 0.3, 2, 5);
  k.add(box(0.16, h - top, 0.16), '#6f87a0', { at: [0.42, top + (h - top) / 2, -0.22] });
};

/** Village sample bench: a low bench of jars to try. */
const sampleBench: Piece = (k, h) => {
  const w = 1.0, d = 0.4;
  k.panel(w, 0.05, d, [0, 0.36, 0], k.wood, true);
  for (const sx of [1, -1]) k.panel(0.05, 0.34, d - 0.06, [sx * (w / 2 - 0.06), 0.17, 0], k.woodDark);
  for (let i = 0; i < 4; i++) {
    const x = -0.36 + i * 0.24;
    const jh = h - 0.39 - 0.04;
    k.add(cyl(0.055, 0.06, jh, 8), '#cfdcd6', { at: [x, 0.385 + jh / 2, 0] });
    k.add(cyl(0.06, 0.06, 0.04, 8), k.goods[i], { at: [x, 0.385 + jh + 0.02, 0] });
  }
};

/** Village "sold out" stand: an empty shelf with a chalk sign hung across it. */
const soldOut: Piece = (k, h) => {
  const w = 1.1, d = 0.4;
  for (const s of [1, -1]) k.panel(0.05, h - 0.1, d, [s * (w / 2 - 0.025), (h - 0.1) / 2, 0], k.wood, true);
  for (let i = 0; i < 3; i++) k.panel(w - 0.06, 0.035, d - 0.04, [0, 0.1 + i * 0.4, 0], k.wood);
  k.panel(0.8, 0.3, 0.03, [0, h - 0.15, 0.05], '#3b3f3a', true);
  k.add(box(0.56, 0.04, 0.005), '#efe6d4', { at: [0, h - 0.12, 0.07] });
  k.add(box(0.4, 0.03, 0.005), '#efe6d4', { at: [0, h - 0.19, 0.07] });
  for (const s of [1, -1]) k.add(box(0.01, 0.1, 0.01), k.metal, { at: [s * 0.3, h - 0.03, 0.05] });
};

export const SHOP_PIECES: Record<string, Piece> = {
  shelves, mirror, rack, banner, plant, video, kiosk, filters, wishlist, recommend, bundle, counter, table, podium, baskets, cone,
};
export const VILLAGE_ONLY: Record<string, Piece> = { 'feature-table': featureTable, 'sample-bench': sampleBench, 'sold-out': soldOut };

export { basketShell };

export function buildPiece(look: Look, piece: Piece, h: number): ModelMesh {
  const k = kitFor(look);
  piece(k, h);
  return k.m;
}
void dome; void pillow;
