// The pieces the seasons bring, in both looks: the holiday tree and snowman,
// the new year's sale bin and balloons, Valentine's roses and hearts, the
// spring flowers, back to school and Halloween. Each stands on y = 0 facing
// +z at its catalogue height; the wall pieces hang flat against −z.
import type { Kit } from './kit';
import { gable, heart, heartPoint, star } from './outlines';
import { box, capsule, cyl, dome, lathe, rbox, sphere, torus } from './shapes';

type Piece = (k: Kit, h: number) => void;

/** Colours per look: [soft-clay, village]. */
const pick = (k: Kit, soft: string, village: string): string => (k.soft ? soft : village);

const GOLD = (k: Kit): string => pick(k, '#f5c65a', '#d8a93e');
const LEAF = (k: Kit): string => pick(k, '#7fb8a4', '#4f7f5e');
const LEAF_2 = (k: Kit): string => pick(k, '#9fd3c7', '#5d8f6b');
const SNOW = (k: Kit): string => pick(k, '#fbfbff', '#f4f1ea');

/** A block that is soft in soft-clay and square in the village. */
function block(k: Kit, w: number, h: number, d: number, at: [number, number, number], colour: string, rot?: [number, number, number]): void {
  k.add(k.soft ? rbox(w, h, d, Math.min(w, h, d) * 0.3, 1) : box(w, h, d), colour, { at, rot });
}

/** A small round bud, berry or button: cheap, as these come by the dozen. */
function bud(k: Kit, r: number, at: [number, number, number], colour: string): void {
  k.add(sphere(r, 6, 4), colour, { at });
}

/** A spoked cart wheel rolling along x (its axle along z), centred at `at`. */
function wheel(k: Kit, r: number, at: [number, number, number], colour: string, hub: string): void {
  k.add(torus(r, r * 0.12, 4, 10), colour, { at });
  k.add(cyl(r * 0.2, r * 0.2, r * 0.3, 8), hub, { at, rot: [Math.PI / 2, 0, 0] });
  for (let i = 0; i < 3; i++) k.add(box(0.02, r * 1.9, 0.02), colour, { at, rot: [0, 0, (i * Math.PI) / 3] });
}

/** A tulip or rose head with a stem from y0 up to `at`. */
function bloom(k: Kit, at: [number, number, number], y0: number, r: number, colour: string, tulip = false): void {
  k.add(cyl(0.006, 0.006, at[1] - y0, 3, true), LEAF(k), { at: [at[0], (at[1] + y0) / 2, at[2]] });
  if (tulip) k.add(lathe([[0.001, -r], [r * 0.8, -r * 0.6], [r, r * 0.2], [r * 0.55, r], [0.001, r * 0.7]], 5), colour, { at });
  else k.add(sphere(r, 5, 4), colour, { at });
}

// ——— holidays ———

/** The holiday tree: three tiers of boughs over a tub, a star on top; the code hangs the baubles. */
const xmasTree: Piece = (k, h) => {
  const tub = pick(k, '#e58a73', '#8c5a3a');
  if (k.soft) k.add(cyl(0.26, 0.22, 0.32, 14), tub, { at: [0, 0.16, 0] });
  else {
    k.add(cyl(0.26, 0.22, 0.32, 8), tub, { at: [0, 0.16, 0] });
    for (const y of [0.06, 0.26]) k.add(cyl(0.265, 0.245, 0.035, 8), '#3f3a36', { at: [0, y, 0] });
  }
  k.add(cyl(0.06, 0.07, h * 0.34 - 0.2, 6), pick(k, '#a0725a', '#5e4330'), { at: [0, 0.3 + (h * 0.34 - 0.4) / 2 + 0.05, 0] });
  // Three tiers whose skirts lie on one cone, widest a third of the way up, where the page hangs baubles.
  const base = h * 0.34, tip = h * 0.95, rmax = 0.62;
  const envelope = (y: number): number => (rmax * (tip - y)) / (tip - base);
  [base, h * 0.52, h * 0.7].forEach((y, i) => {
    const col = i % 2 ? LEAF_2(k) : LEAF(k);
    const r = envelope(y), th = Math.min(tip, y + h * 0.34) - y;
    if (k.soft) k.add(lathe([[0.001, 0], [r, 0.02], [r * 0.98, 0.08], [r * 0.3, th * 0.85], [0.001, th]], 14), col, { at: [0, y, 0] });
    else k.add(cyl(0.02, r, th, 9), col, { at: [0, y + th / 2, 0] });
  });
  // A garland of tinsel round the lowest tier.
  k.add(torus(rmax * (1 - 0.06 / 0.34) + 0.01, 0.02, 4, 16), GOLD(k), { at: [0, h * 0.4, 0], rot: [Math.PI / 2, 0, 0] });
  const top = h - 0.13;
  k.add(star(0.14, 0.05), GOLD(k), { at: [0, top, 0] });
};

/** The snowman: two balls of snow, a scarf and a hat, holding up a blank sign the page writes on. */
const snowman: Piece = (k, h) => {
  const snow = SNOW(k);
  const coal = '#2d2a30';
  const seg = k.soft ? 11 : 9;
  k.add(sphere(0.34, seg, 8), snow, { at: [0, 0.32, 0], scale: [1, 0.92, 1] });
  k.add(sphere(0.24, seg, 8), snow, { at: [0, 0.74, 0] });
  const headY = k.soft ? 0.74 : 0.74;
  for (const s of [1, -1]) bud(k, 0.022, [s * 0.08, headY + 0.07, 0.21], coal);
  k.add(cyl(0.001, 0.035, 0.16, 6), '#e08a4a', { at: [0, headY, 0.28], rot: [Math.PI / 2, 0, 0] });
  for (let i = 0; i < 5; i++) bud(k, 0.014, [(i - 2) * 0.045, headY - 0.09 + Math.abs(i - 2) * 0.015, 0.2], coal);
  // Scarf.
  const scarf = pick(k, '#e56b6f', '#b5533c');
  k.add(torus(0.19, 0.045, 6, 14), scarf, { at: [0, 0.56, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(box(0.09, 0.22, 0.04), scarf, { at: [-0.13, 0.44, 0.19], rot: [0.3, 0, 0.15] });
  // Hat: a top hat in the village, a bobble beanie in soft clay.
  if (k.soft) {
    k.add(dome(0.2, 0.5, 12, 4), '#6f8fc9', { at: [0, headY + 0.12, 0] });
    bud(k, 0.06, [0, h - 0.06, 0], '#fff6ea');
    k.add(torus(0.19, 0.03, 5, 14), '#fff6ea', { at: [0, headY + 0.12, 0], rot: [Math.PI / 2, 0, 0] });
  } else {
    k.add(cyl(0.26, 0.26, 0.025, 10), '#2f2b2a', { at: [0, headY + 0.2, 0] });
    k.add(cyl(0.15, 0.16, h - headY - 0.21, 10), '#2f2b2a', { at: [0, (h + headY + 0.21) / 2, 0] });
    k.add(cyl(0.162, 0.165, 0.04, 10), '#8c3b2f', { at: [0, headY + 0.25, 0] });
  }
  // Buttons.
  for (const y of [0.28, 0.42]) bud(k, 0.025, [0, y, 0.33], coal);
  // Twig arms, one reaching to the sign.
  const twig = '#6b4a34';
  k.add(cyl(0.012, 0.015, 0.3, 4), twig, { at: [-0.4, 0.66, 0.02], rot: [0, 0, 1.0] });
  k.add(cyl(0.012, 0.015, 0.3, 4), twig, { at: [k.soft ? 0.33 : 0.36, 0.58, 0.12], rot: [0.5, 0, -1.1] });
  snowmanSign(k);
};

/**
 * The snowman's blank board, where the page lays its countdown: at the share
 * of the model's box the page uses, its face the front-most surface.
 */
export const SNOWMAN_BOARD = {
  village: { x: 0.25, y: 0.535, w: 0.34, h: 0.18, turn: -0.12, tilt: -0.08 },
  'soft-clay': { x: 0, y: 0.415, w: 0.32, h: 0.19, turn: 0, tilt: 0 },
} as const;

function snowmanSign(k: Kit): void {
  const g = k.m.merged();
  g.computeBoundingBox();
  const { min, max } = g.boundingBox!;
  const s = SNOWMAN_BOARD[k.look];
  const W = max.x - min.x, H = max.y - min.y;
  const sw = s.w * W, sh = s.h * H, t = 0.025;
  // Turned and tilted like the page's sign, its front corner just reaching past the belly.
  const reach = (Math.abs(Math.sin(s.turn)) * sw) / 2;
  const cz = max.z + 0.01 - reach;
  const rot: [number, number, number] = [0, s.turn, s.tilt];
  const cx = min.x + W * (0.5 + s.x), cy = min.y + H * s.y;
  k.add(box(sw + 0.03, sh + 0.03, t), pick(k, '#c98f72', '#6e4526'), { at: [cx, cy, cz - t / 2 - 0.004], rot });
  k.add(box(sw, sh, t), pick(k, '#fff1e2', '#e7d8b8'), { at: [cx, cy, cz - t / 2], rot });
}

/** The holiday wreath: a ring of evergreen with berries and a red bow. */
const wreath: Piece = (k, h) => {
  const r = h * 0.34;
  const y = h / 2 + 0.02;
  k.add(torus(r, r * 0.32, 6, 18), LEAF(k), { at: [0, y, 0] });
  for (let i = 0; i < 12; i++) {
    const a = (i / 12) * Math.PI * 2;
    k.add(sphere(r * 0.22, 6, 4), LEAF_2(k), { at: [Math.cos(a) * r, y + Math.sin(a) * r, 0.03], scale: [1.3, 0.8, 0.6], rot: [0, 0, a + 1] });
    if (i % 3 === 1) bud(k, 0.018, [Math.cos(a + 0.3) * r * 1.1, y + Math.sin(a + 0.3) * r * 1.1, 0.06], pick(k, '#e56b6f', '#c9573f'));
  }
  const bow = pick(k, '#e56b6f', '#c9573f');
  for (const s of [1, -1]) k.add(sphere(0.05, 7, 5), bow, { at: [s * 0.055, y - r, 0.07], scale: [1.4, 1, 0.6] });
  bud(k, 0.03, [0, y - r, 0.09], bow);
  for (const s of [1, -1]) k.add(box(0.03, 0.09, 0.015), bow, { at: [s * 0.035, y - r - 0.07, 0.08], rot: [0, 0, s * 0.3] });
};

// ——— new year sales ———

/** A sale bin: a crate heaped with goods under a big red sale tag. */
const saleBin: Piece = (k, h) => {
  const w = 0.8, d = 0.6, bh = 0.5;
  const crate = pick(k, '#f3dcc2', '#a8703f');
  if (k.soft) k.add(rbox(w, bh, d, 0.08, 1), crate, { at: [0, bh / 2, 0] });
  else {
    k.add(box(w, bh, d), crate, { at: [0, bh / 2, 0] });
    for (const y of [0.1, 0.25, 0.4]) k.add(box(w + 0.01, 0.03, d + 0.01), '#6e4526', { at: [0, y, 0] });
  }
  for (let i = 0; i < 9; i++) {
    const x = -0.28 + (i % 3) * 0.28, z = -0.18 + Math.floor(i / 3) * 0.18;
    const c = k.goods[(i * 3) % k.goods.length];
    block(k, 0.22, 0.12, 0.16, [x + (i % 2) * 0.03, bh + 0.05 + (i % 2) * 0.04, z], c, [0.1 * (i % 3), 0.4 * i, 0.15 * ((i + 1) % 3) - 0.1]);
  }
  // The tag on a post: red with a white band and a gold star.
  const red = pick(k, '#e56b6f', '#b5533c');
  k.post(0.3, -0.2, bh, h - 0.2, 0.015, k.soft ? k.woodDark : k.trim);
  block(k, 0.34, 0.26, 0.03, [0.3, h - 0.15, -0.2], red, [0, 0, -0.12]);
  k.add(box(0.26, 0.05, 0.035), '#fff6ea', { at: [0.3, h - 0.17, -0.2], rot: [0, 0, -0.12] });
  k.add(star(0.05, 0.04), GOLD(k), { at: [0.26, h - 0.08, -0.18] });
};

/** A column of balloons in gold, white and silver, rising from a weighted box to a star. */
const balloonColumn: Piece = (k, h) => {
  const base = pick(k, '#f29e8e', '#6e4526');
  block(k, 0.42, 0.14, 0.42, [0, 0.07, 0], base);
  k.add(cyl(0.012, 0.012, 0.3, 4), '#d9d4c8', { at: [0, 0.29, 0] });
  const cols = k.soft ? ['#f5c65a', '#fff6ea', '#f1a9bd', '#c6b8e6'] : ['#d8a93e', '#f4ead6', '#c9573f', '#b9b4ad'];
  const rings = 6;
  const top = h - 0.3;
  for (let i = 0; i < rings; i++) {
    const y = 0.5 + (i * (top - 0.55)) / (rings - 1);
    for (let j = 0; j < 4; j++) {
      const a = (j / 4) * Math.PI * 2 + i * 0.4;
      k.add(sphere(0.13, 7, 4), cols[(i + j) % cols.length], { at: [Math.cos(a) * 0.11, y, Math.sin(a) * 0.11], scale: [1, 1.12, 1] });
    }
  }
  k.add(star(0.18, 0.07), GOLD(k), { at: [0, h - 0.17, 0] });
};

/** A gold star to hang in the window, with two ribbon tails. */
const partyStar: Piece = (k, h) => {
  k.add(star(h * 0.38, 0.06), GOLD(k), { at: [0, h * 0.55, 0] });
  k.add(star(h * 0.2, 0.07), pick(k, '#ffe08f', '#f0c94a'), { at: [0, h * 0.55, 0.01] });
  // Two curled ribbon tails hang from behind its lower points.
  const ribbon = pick(k, '#f29e8e', '#c9573f');
  for (const s of [1, -1]) {
    for (let i = 0; i < 4; i++) {
      const y = h * 0.36 - i * h * 0.07;
      k.add(box(0.022, h * 0.08, 0.008), ribbon, { at: [s * (0.07 + (i % 2) * 0.025), y, -0.035], rot: [0, 0, (i % 2 ? 0.5 : -0.5) * s] });
    }
  }
  k.add(cyl(0.004, 0.004, h * 0.1, 4), '#8a7f78', { at: [0, h - h * 0.05, 0] });
};

// ——— Valentine's ———

/** A rose cart: a little painted barrow heaped with roses, a heart sign on a pole. */
const roseCart: Piece = (k, h) => {
  const body = pick(k, '#f1a9bd', '#a3577a');
  const trim = pick(k, '#fff6ea', '#e7d8b8');
  const red = pick(k, '#e56b6f', '#b5333c');
  const pink = pick(k, '#f7c6cf', '#d97a8a');
  block(k, 0.9, 0.32, 0.5, [0, 0.5, 0], body);
  k.add(box(0.92, 0.04, 0.52), trim, { at: [0, 0.67, 0] });
  for (const s of [1, -1]) wheel(k, 0.2, [s * 0.3, 0.2, 0.28], k.soft ? '#5b6b8c' : '#4a2f1e', trim);
  for (const s of [1, -1]) k.add(box(0.03, 0.03, 0.18), k.soft ? '#5b6b8c' : '#4a2f1e', { at: [s * 0.3, 0.3, 0.2] });
  k.post(-0.42, -0.2, 0, 0.34, 0.02, k.soft ? k.woodDark : k.trim);
  k.add(box(0.04, 0.04, 0.5), k.soft ? k.woodDark : k.trim, { at: [-0.6, 0.62, -0.02], rot: [0, Math.PI / 2, 0.3] });
  for (let i = 0; i < 12; i++) {
    const x = -0.35 + (i % 5) * 0.17 + (Math.floor(i / 5) % 2) * 0.08;
    const z = -0.15 + Math.floor(i / 5) * 0.15;
    bud(k, 0.07, [x, 0.74 + (i % 2) * 0.04, z], i % 3 === 2 ? pink : red);
  }
  for (let i = 0; i < 5; i++) k.add(sphere(0.06, 5, 3), LEAF(k), { at: [-0.32 + i * 0.16, 0.7, 0.2], scale: [1.4, 0.5, 1] });
  // The heart sign.
  k.post(0.38, -0.18, 0.66, h - 0.18, 0.012, k.soft ? k.woodDark : k.trim);
  k.add(heart(0.28, 0.05), red, { at: [0.38, h - 0.14, -0.18] });
};

/** A heart topiary: a clipped box-hedge heart on a stem in a pot, with roses dotted in. */
const heartTopiary: Piece = (k, h) => {
  const pot = pick(k, '#f29e8e', '#b86a45');
  k.add(lathe([[0.001, 0], [0.17, 0], [0.21, 0.3], [0.23, 0.32], [0.23, 0.36], [0.001, 0.36]], k.soft ? 14 : 8), pot);
  k.add(cyl(0.2, 0.2, 0.02, 10), '#6b4a34', { at: [0, 0.35, 0] });
  k.add(cyl(0.02, 0.025, 0.3, 5), '#6b4a34', { at: [0, 0.5, 0] });
  const hs = h - 0.62;
  k.add(heart(hs * 1.15, 0.22), LEAF(k), { at: [0, 0.62 + hs * 0.45, 0] });
  const rose = pick(k, '#f27d8e', '#c9463a');
  const dots: [number, number][] = [[-0.18, 0.1], [0.15, 0.22], [0.0, -0.05], [-0.08, 0.3], [0.2, 0.05], [-0.22, 0.25], [0.05, 0.12]];
  for (const [x, y] of dots) bud(k, 0.035, [x, 0.62 + hs * 0.45 + y * hs * 0.9 - 0.05, 0.11], rose);
  const ribbon = pick(k, '#fff6ea', '#f3c0c8');
  k.add(torus(0.025, 0.012, 4, 8), ribbon, { at: [-0.03, 0.58, 0.03] });
  k.add(torus(0.025, 0.012, 4, 8), ribbon, { at: [0.03, 0.58, 0.03] });
};

/** A heart of red and pink buds on a ring of leaves, with a bow. */
const heartWreath: Piece = (k, h) => {
  const size = h * 0.95;
  const cy = h / 2;
  const n = 18;
  for (let i = 0; i < n; i++) {
    const [x, y] = heartPoint(i / n, size);
    k.add(sphere(0.04, 5, 3), LEAF(k), { at: [x, cy + y, -0.01], scale: [1.4, 1, 0.7] });
    bud(k, 0.03, [x, cy + y, 0.025], i % 2 ? pick(k, '#f7c6cf', '#ee8fa0') : pick(k, '#e56b6f', '#d9505f'));
  }
  const bow = pick(k, '#fff6ea', '#f3c0c8');
  for (const s of [1, -1]) k.add(sphere(0.035, 6, 4), bow, { at: [s * 0.04, cy + size * 0.33, 0.05], scale: [1.4, 1, 0.6] });
};

// ——— spring sale ———

/** A stepped flower stand: buckets of tulips and daisies on three tiers. */
const flowerStand: Piece = (k, h) => {
  const w = 1.1;
  const wood = pick(k, '#f3dcc2', '#a8703f');
  for (let i = 0; i < 3; i++) {
    const y = 0.22 + i * 0.3, z = 0.18 - i * 0.18;
    k.panel(w, 0.04, 0.2, [0, y, z], wood);
  }
  for (const s of [1, -1]) for (const z of [0.26, -0.26]) k.post(s * (w / 2 - 0.03), z, 0, z > 0 ? 0.22 : 0.82, 0.02, k.soft ? k.woodDark : k.trim);
  for (const s of [1, -1]) k.add(box(0.03, 0.03, 0.62), k.soft ? k.woodDark : k.trim, { at: [s * (w / 2 - 0.03), 0.52, 0], rot: [-0.9, 0, 0] });
  const pails = k.soft ? ['#a9c9ee', '#fff6ea', '#9fd3c7'] : ['#b9b4ad', '#6f87a0', '#b86a45'];
  const petals = k.soft ? ['#f5d48a', '#f1a9bd', '#fff6ea', '#f29e8e', '#c6b8e6'] : ['#f2c94c', '#ee8fa0', '#f6efe0', '#e8665f', '#a3577a'];
  for (let i = 0; i < 3; i++) {
    const y = 0.24 + i * 0.3, z = 0.18 - i * 0.18;
    for (let j = 0; j < 3; j++) {
      const x = -0.34 + j * 0.34;
      k.add(cyl(0.08, 0.065, 0.16, 7, true), pails[(i + j) % 3], { at: [x, y + 0.08, z] });
      for (let f = 0; f < 2; f++) {
        const fx = x + (f - 0.5) * 0.05, fz = z + (f % 2) * 0.03;
        const fy = Math.min(h - 0.05, y + 0.28 + (f % 2) * 0.06);
        bloom(k, [fx, fy, fz], y + 0.16, 0.035, petals[(i * 4 + j + f) % petals.length], (i + j) % 2 === 0);
      }
    }
  }
  // A striped top board.
  k.post(0, -0.18, 0.82, h - 0.12, 0.015, k.soft ? k.woodDark : k.trim);
  block(k, 0.5, 0.14, 0.03, [0, h - 0.08, -0.18], pick(k, '#9fd3c7', '#7a8f6a'));
};

/** A wheelbarrow overflowing with spring flowers. */
const flowerBarrow: Piece = (k, h) => {
  const tub = pick(k, '#a9c9ee', '#6f87a0');
  const wood = pick(k, '#e3a988', '#6e4526');
  k.add(lathe([[0.001, 0], [0.22, 0], [0.34, 0.26], [0.36, 0.28], [0.001, 0.28]], k.soft ? 14 : 8), tub, { at: [0.05, 0.3, 0], scale: [1.3, 1, 0.95] });
  wheel(k, 0.16, [0.46, 0.16, 0], k.soft ? '#5b6b8c' : '#3f3a36', wood);
  for (const s of [1, -1]) {
    k.add(box(0.9, 0.04, 0.04), wood, { at: [0.1, 0.42, s * 0.2], rot: [0, 0, 0.18] });
    k.add(box(0.04, 0.3, 0.04), wood, { at: [-0.22, 0.15, s * 0.2] });
  }
  const petals = k.soft ? ['#f5d48a', '#f1a9bd', '#fff6ea', '#f29e8e'] : ['#f2c94c', '#ee8fa0', '#f6efe0', '#e8665f'];
  for (let i = 0; i < 16; i++) {
    const a = i * 2.4;
    const r = 0.08 + (i % 4) * 0.07;
    bud(k, 0.055, [0.05 + Math.cos(a) * r * 1.2, Math.min(h - 0.055, 0.62 + (i % 3) * 0.05), Math.sin(a) * r * 0.8], petals[i % petals.length]);
  }
  for (let i = 0; i < 6; i++) k.add(sphere(0.08, 6, 4), LEAF(k), { at: [-0.15 + i * 0.08, 0.58, (i % 2 ? 0.12 : -0.12)], scale: [1.2, 0.6, 1] });
};

/** A hanging basket on a wall bracket, trailing flowers and ivy. */
const hangingBasket: Piece = (k, h) => {
  const iron = pick(k, '#5b6b8c', '#3f3a36');
  k.add(box(0.05, 0.12, 0.02), iron, { at: [0, h - 0.06, -0.16] });
  k.add(box(0.025, 0.025, 0.2), iron, { at: [0, h - 0.02, -0.07] });
  for (const s of [1, -1]) k.add(cyl(0.004, 0.004, 0.16, 3), iron, { at: [s * 0.06, h - 0.1, 0.0], rot: [0, 0, s * 0.35] });
  const basket = pick(k, '#e3a988', '#8c5a3a');
  k.add(dome(0.14, 0.5, 10, 4), basket, { at: [0, h - 0.2, 0], rot: [Math.PI, 0, 0] });
  k.add(torus(0.14, 0.012, 4, 12), basket, { at: [0, h - 0.2, 0], rot: [Math.PI / 2, 0, 0] });
  const petals = k.soft ? ['#f1a9bd', '#f5d48a', '#fff6ea', '#c6b8e6'] : ['#ee8fa0', '#f2c94c', '#f6efe0', '#a3577a'];
  for (let i = 0; i < 10; i++) {
    const a = (i / 10) * Math.PI * 2;
    bud(k, 0.035, [Math.cos(a) * 0.11, h - 0.17 + (i % 2) * 0.02, Math.sin(a) * 0.11], petals[i % petals.length]);
  }
  // Trailing ivy spilling over the rim, a string of leaves each.
  for (let i = 0; i < 5; i++) {
    const a = (i / 5) * Math.PI * 2 + 0.3;
    const n = 2 + (i % 2);
    for (let j = 0; j < n; j++) {
      const out = 0.14 + j * 0.012;
      k.add(sphere(0.025, 5, 3), LEAF(k), { at: [Math.cos(a) * out, h - 0.24 - j * 0.045, Math.sin(a) * out], scale: [1, 1.3, 0.7] });
    }
  }
};

// ——— back to school ———

/** A classroom globe on a tripod stand, blue seas and green lands, with its brass meridian. */
const globe: Piece = (k, h) => {
  const wood = pick(k, '#e3a988', '#6e4526');
  for (let i = 0; i < 3; i++) {
    const a = (i / 3) * Math.PI * 2;
    k.add(box(0.04, 0.62, 0.04), wood, { at: [Math.sin(a) * 0.14, 0.29, Math.cos(a) * 0.14], rot: [Math.cos(a) * 0.45, 0, -Math.sin(a) * 0.45] });
  }
  k.add(cyl(0.12, 0.14, 0.05, 10), wood, { at: [0, 0.6, 0] });
  k.add(cyl(0.02, 0.025, 0.12, 6), wood, { at: [0, 0.68, 0] });
  const r = (h - 0.76) / 2 - 0.02;
  const cy = 0.76 + r + 0.02;
  const tilt = 0.41;
  k.add(sphere(r, k.soft ? 16 : 12, k.soft ? 10 : 8), pick(k, '#a9c9ee', '#4f8fd0'), { at: [0, cy, 0] });
  const land = pick(k, '#9fd3a0', '#7a9a56');
  const lands: [number, number, number][] = [[0.4, 0.3, 0.6], [-0.3, 0.5, 0.7], [0.8, -0.2, 0.5], [-0.7, -0.3, 0.6], [0.1, -0.6, 0.5], [2.2, 0.2, 0.7], [3.4, -0.1, 0.6]];
  for (const [lon, lat, s] of lands) {
    const p: [number, number, number] = [Math.sin(lon) * Math.cos(lat) * r, cy + Math.sin(lat) * r, Math.cos(lon) * Math.cos(lat) * r];
    k.add(sphere(r * 0.3 * s, 7, 4), land, { at: p, rot: [-lat, lon, 0], scale: [1.3, 0.8, 0.35] });
  }
  const brass = pick(k, '#f5c65a', '#d8a93e');
  k.add(torus(r + 0.04, 0.014, 4, 20, Math.PI * 1.3), brass, { at: [0, cy, 0], rot: [0, Math.PI / 2, -Math.PI / 2 - 0.65 + tilt] });
  k.add(cyl(0.012, 0.012, 2 * r + 0.12, 4), brass, { at: [0, cy, 0], rot: [0, 0, tilt] });
};

/** One school backpack: body, front pocket, flap and straps. */
function backpack(k: Kit, x: number, z: number, yaw: number, lean: number, colour: string, accent: string, s: number): void {
  const rot: [number, number, number] = [lean, yaw, 0];
  const m = k.m;
  void m;
  const at = (dx: number, dy: number, dz: number): [number, number, number] => {
    const c = Math.cos(yaw), sn = Math.sin(yaw);
    return [x + dx * c + dz * sn, dy, z - dx * sn + dz * c];
  };
  k.add(rbox(0.36 * s, 0.46 * s, 0.2 * s, 0.08 * s, 1), colour, { at: at(0, 0.23 * s, 0), rot });
  k.add(rbox(0.26 * s, 0.18 * s, 0.08 * s, 0.04 * s, 1), accent, { at: at(0, 0.14 * s, 0.12 * s), rot });
  k.add(rbox(0.34 * s, 0.14 * s, 0.06 * s, 0.03 * s, 1), accent, { at: at(0, 0.4 * s, 0.09 * s), rot: [lean + 0.3, yaw, 0] });
  k.add(torus(0.06 * s, 0.015 * s, 4, 8, Math.PI), accent, { at: at(0, 0.46 * s, -0.02 * s), rot });
  for (const sd of [1, -1]) k.add(box(0.04 * s, 0.4 * s, 0.02 * s), '#5a4a44', { at: at(sd * 0.1 * s, 0.24 * s, -0.11 * s), rot });
}

/** Backpacks by the door: three bags, one with a ruler and pencils sticking out. */
const backpacks: Piece = (k, h) => {
  const s = h / 0.62;
  const [a, b, c] = k.soft ? ['#e56b6f', '#6f8fc9', '#f5c65a'] : ['#b5533c', '#3f6f8f', '#d8a93e'];
  const [ta, tb, tc] = k.soft ? ['#f7c6cf', '#a9c9ee', '#fff1c9'] : ['#d9a25f', '#d8c9a8', '#7a5a30'];
  backpack(k, -0.28, 0, 0.25, -0.12, a, ta, s);
  backpack(k, 0.28, 0.05, -0.3, -0.15, b, tb, s * 0.92);
  backpack(k, 0.02, -0.2, 0.05, -0.08, c, tc, s * 0.82);
  // Pencils and a ruler from the middle bag.
  const cols = ['#d9534a', '#4f8fd0', '#5fae6a'];
  cols.forEach((col, i) => k.add(cyl(0.015, 0.015, 0.22, 6), col, { at: [-0.04 + i * 0.04, s * 0.42 * 0.82 + 0.12, -0.22], rot: [-0.2, 0, (i - 1) * 0.15] }));
  k.add(box(0.04, 0.3, 0.01), pick(k, '#fff1c9', '#e8c86a'), { at: [0.09, h - 0.15, -0.24], rot: [-0.15, 0, -0.2] });
};

/** A brass hand bell hung from a wall bracket by its rope. */
const schoolBell: Piece = (k, h) => {
  const wood = pick(k, '#e3a988', '#6e4526');
  k.add(box(0.16, 0.08, 0.03), wood, { at: [0, h - 0.05, -0.12] });
  k.add(box(0.04, 0.04, 0.22), wood, { at: [0, h - 0.03, -0.02] });
  k.add(box(0.035, 0.1, 0.035), wood, { at: [0, h - 0.1, -0.11], rot: [0.7, 0, 0] });
  k.add(cyl(0.006, 0.006, 0.06, 4), '#8a6a58', { at: [0, h - 0.08, 0.07] });
  const brass = pick(k, '#f5c65a', '#d8a93e');
  const bh = 0.2;
  k.add(lathe([[0.001, 0], [0.12, 0], [0.11, 0.02], [0.075, 0.06], [0.06, 0.14], [0.045, bh], [0.001, bh]], k.soft ? 14 : 10), brass, { at: [0, h - 0.13 - bh, 0.07] });
  bud(k, 0.03, [0, h - 0.13 - bh - 0.02, 0.07], pick(k, '#c98f72', '#6e4526'));
  // Its rope, tied up in a loop with a red tassel.
  k.add(cyl(0.008, 0.008, 0.12, 4), '#e7d8b8', { at: [0.08, h - 0.3, 0.07], rot: [0, 0, 0.3] });
  bud(k, 0.022, [0.1, h - 0.37, 0.07], pick(k, '#e56b6f', '#b5533c'));
};

// ——— Halloween ———

/** A scarecrow on its pole: straw hat, sack head, patched check shirt and straw tufts. */
const scarecrow: Piece = (k, h) => {
  const pole = pick(k, '#c98f72', '#6e4526');
  const straw = pick(k, '#f5d48a', '#d8b56a');
  k.add(box(0.06, h - 0.3, 0.06), pole, { at: [0, (h - 0.3) / 2, -0.02] });
  k.add(box(1.0, 0.05, 0.05), pole, { at: [0, 1.28, -0.02] });
  // Shirt: a check of two tones on the body and sleeves.
  const shirt = pick(k, '#e56b6f', '#b5533c');
  const check = pick(k, '#f7c6cf', '#8c3b2f');
  block(k, 0.38, 0.46, 0.22, [0, 1.1, 0], shirt);
  for (let i = 0; i < 3; i++) k.add(box(0.39, 0.03, 0.23), check, { at: [0, 0.94 + i * 0.12, 0] });
  for (const s of [1, -1]) {
    k.add(cyl(0.07, 0.08, 0.36, 6), shirt, { at: [s * 0.36, 1.28, -0.02], rot: [0, 0, Math.PI / 2] });
    for (let i = 0; i < 3; i++) k.add(cyl(0.008, 0.004, 0.12, 3), straw, { at: [s * 0.58, 1.28 + (i - 1) * 0.03, -0.02 + (i - 1) * 0.02], rot: [0, 0, s * (Math.PI / 2 - 0.2 + i * 0.2)] });
  }
  k.add(box(0.12, 0.1, 0.02), pick(k, '#9fd3c7', '#d8b56a'), { at: [0.08, 1.02, 0.12] });
  // Trousers, patched, with straw at the ankles.
  const trousers = pick(k, '#6f8fc9', '#5f6f52');
  for (const s of [1, -1]) {
    k.add(cyl(0.07, 0.08, 0.5, 6), trousers, { at: [s * 0.09, 0.65, 0] });
    for (let i = 0; i < 3; i++) k.add(cyl(0.008, 0.004, 0.12, 3), straw, { at: [s * 0.09 + (i - 1) * 0.03, 0.36, 0], rot: [(i - 1) * 0.3, 0, 0] });
  }
  k.add(box(0.1, 0.1, 0.02), pick(k, '#f5d48a', '#a8703f'), { at: [-0.09, 0.7, 0.08] });
  // Head: a sack with a stitched smile, button eyes.
  const sack = pick(k, '#f3dcc2', '#d9c39a');
  k.add(sphere(0.17, k.soft ? 12 : 8, k.soft ? 8 : 6), sack, { at: [0, 1.5, 0], scale: [1, 1.08, 0.95] });
  for (const s of [1, -1]) bud(k, 0.025, [s * 0.06, 1.54, 0.155], '#2d2a30');
  for (let i = 0; i < 5; i++) k.add(box(0.02, 0.008, 0.01), '#2d2a30', { at: [(i - 2) * 0.03, 1.44 + Math.abs(i - 2) * 0.008, 0.16] });
  k.add(cyl(0.015, 0.025, 0.05, 5), pick(k, '#f0a35e', '#d9732e'), { at: [0, 1.5, 0.18], rot: [Math.PI / 2, 0, 0] });
  // Straw hat with a band.
  k.add(cyl(0.3, 0.3, 0.025, k.soft ? 14 : 10), straw, { at: [0, 1.64, 0], rot: [0.12, 0, 0] });
  k.add(cyl(0.13, 0.16, h - 1.66, k.soft ? 12 : 8), straw, { at: [0, (h + 1.66) / 2, -0.02], rot: [0.12, 0, 0] });
  k.add(cyl(0.162, 0.165, 0.04, k.soft ? 12 : 8), pick(k, '#e56b6f', '#8c3b2f'), { at: [0, 1.69, -0.01], rot: [0.12, 0, 0] });
  // A crow on one arm.
  k.add(sphere(0.05, 6, 4), '#2d2a30', { at: [-0.44, 1.35, 0], scale: [1.4, 1, 1] });
  bud(k, 0.035, [-0.38, 1.41, 0], '#2d2a30');
  k.add(cyl(0.001, 0.012, 0.04, 4), '#e8a33d', { at: [-0.34, 1.41, 0], rot: [0, 0, -Math.PI / 2] });
};

/** A pumpkin, squat and ribbed, with a stalk. */
function pumpkin(k: Kit, x: number, y: number, z: number, r: number, colour: string): void {
  k.add(sphere(r, 8, 5), colour, { at: [x, y + r * 0.62, z], scale: [1, 0.62, 1] });
  if (!k.soft) k.add(sphere(r * 0.98, 8, 5), colour, { at: [x, y + r * 0.62, z], scale: [0.4, 0.6, 1.01], rot: [0, 0.4, 0] });
  k.add(cyl(r * 0.08, r * 0.12, r * 0.35, 5), pick(k, '#7fb8a4', '#6f6a3a'), { at: [x, y + r * 1.3, z], rot: [0.2, 0, 0.1] });
}

/** A farm cart of pumpkins and squashes with a lantern-faced one in front. */
const pumpkinCart: Piece = (k, h) => {
  const wood = pick(k, '#e3a988', '#8c5a3a');
  const dark = pick(k, '#c98f72', '#5e4330');
  k.panel(1.0, 0.06, 0.56, [0, 0.34, 0], wood);
  for (const s of [1, -1]) {
    k.panel(1.0, 0.14, 0.04, [0, 0.44, s * 0.28], wood, true);
    wheel(k, 0.22, [0.22, 0.22, s * 0.33], dark, wood);
  }
  k.panel(0.04, 0.14, 0.56, [0.5, 0.44, 0], wood);
  k.panel(0.04, 0.14, 0.56, [-0.5, 0.44, 0], wood);
  k.post(-0.42, 0, 0, 0.31, 0.025, dark);
  k.add(box(0.5, 0.04, 0.04), dark, { at: [-0.72, 0.42, 0.12], rot: [0, 0.15, 0.25] });
  k.add(box(0.5, 0.04, 0.04), dark, { at: [-0.72, 0.42, -0.12], rot: [0, -0.15, 0.25] });
  const oranges = k.soft ? ['#f0a35e', '#f5b880', '#e8875f'] : ['#e8822e', '#d9732e', '#f0a03a'];
  const spots: [number, number, number][] = [[-0.3, -0.1, 0.15], [0.05, 0.1, 0.16], [0.32, -0.08, 0.14], [-0.12, 0.14, 0.12], [0.18, -0.15, 0.11]];
  spots.forEach(([x, z, r], i) => pumpkin(k, x, 0.37, z, r, oranges[i % 3]));
  pumpkin(k, 0.02, 0.56, -0.02, Math.min(0.14, (h - 0.56) / 1.45), oranges[0]);
  // A few autumn leaves on the boards.
  const leaves = ['#c9463a', '#e8a63a', '#a3602e'];
  for (let i = 0; i < 4; i++) k.add(sphere(0.04, 5, 3), leaves[i % 3], { at: [-0.4 + i * 0.27, 0.52, 0.29], scale: [1.2, 0.3, 0.8] });
  void gable;
};

/** A ghost lantern: a little white ghost with a carved face, hung from a wall hook, an orange light inside its eyes. */
const ghostLantern: Piece = (k, h) => {
  const iron = pick(k, '#5b6b8c', '#3f3a36');
  k.add(box(0.03, 0.03, 0.2), iron, { at: [0, h - 0.02, -0.06] });
  k.add(box(0.05, 0.1, 0.02), iron, { at: [0, h - 0.05, -0.16] });
  k.add(torus(0.02, 0.005, 3, 8), iron, { at: [0, h - 0.05, 0.04] });
  const body = pick(k, '#fbfbff', '#f4f1ea');
  const gh = h - 0.1;
  // A round head flowing into a skirt with a wavy hem.
  k.add(lathe([[0.001, gh], [0.07, gh - 0.01], [0.11, gh - 0.06], [0.125, gh - 0.14], [0.13, gh - 0.24], [0.15, 0.05], [0.001, 0.05]], k.soft ? 14 : 10), body, { at: [0, 0, 0.04] });
  for (let i = 0; i < 6; i++) {
    const a = (i / 6) * Math.PI * 2;
    k.add(sphere(0.034, 6, 4), body, { at: [Math.sin(a) * 0.13, 0.05, 0.04 + Math.cos(a) * 0.13], scale: [1, 0.9, 1] });
  }
  const eye = '#2d2a30';
  for (const s of [1, -1]) k.add(sphere(0.02, 6, 4), eye, { at: [s * 0.04, gh - 0.1, 0.155], scale: [0.8, 1.3, 0.4] });
  k.add(sphere(0.025, 6, 4), eye, { at: [0, gh - 0.17, 0.16], scale: [1, 1.3, 0.4] });
  // Little arms and a pumpkin it holds.
  for (const s of [1, -1]) k.add(capsule(0.022, 0.06, 5, 2), body, { at: [s * 0.13, gh - 0.22, 0.1], rot: [0.9, 0, s * 0.6] });
  pumpkin(k, 0, 0.16, 0.19, 0.05, pick(k, '#f0a35e', '#e8822e'));
};

export const SEASON_PIECES: Record<string, Piece> = {
  'xmas-tree': xmasTree, snowman, wreath, 'sale-bin': saleBin, 'balloon-column': balloonColumn, 'party-star': partyStar,
  'rose-cart': roseCart, 'heart-topiary': heartTopiary, 'heart-wreath': heartWreath, 'flower-stand': flowerStand,
  'flower-barrow': flowerBarrow, 'hanging-basket': hangingBasket, globe, backpacks, 'school-bell': schoolBell, scarecrow,
  'pumpkin-cart': pumpkinCart, 'ghost-lantern': ghostLantern,
};
