// The live boards and the displays the page draws on: footfall counter,
// "most asked" board, records board, cart rack, new-arrivals stand, stock
// room shelves, sold-out stand and regulars' bench. Each face, hook and card
// surface lies where the page's tables put its canvas, so these models are
// built from those tables.
import {
  BENCH_PLAQUE_LAYOUT, BOARD_PLACES, CART_RACK_SLOTS, NEW_ARRIVALS_LAYOUT, SOLD_OUT_LAYOUT, type PlaceLook,
} from '../../../web/boards/places';
import type { Kit } from './kit';
import { box, cyl, dome, rbox, sphere, torus } from './shapes';
import { alongFace, boxOf, evenDepth, faceNormal, faceSlab, sideProfile } from './surfaces';

type Piece = (k: Kit, h: number) => void;

const look = (k: Kit): PlaceLook => (k.soft ? 'soft-clay' : 'village');
/** The paper the canvases are drawn on, so a face reads even before it is drawn. */
const paper = (k: Kit): string => (k.soft ? '#fffaf2' : '#fbf1dd');
const ink = (k: Kit): string => (k.soft ? '#4a3f3c' : '#3f3531');

/** A face of paper on the plane of a board place, with a rim behind it. */
function board(k: Kit, at: readonly [number, number, number], w: number, h: number, dzdy: number, rim: string, border = 0.05, depth = 0.03): void {
  faceSlab(k, at, w, h, dzdy, 0.008, paper(k));
  if (k.soft) faceSlab(k, at, w + border * 2, h + border * 2, dzdy, depth, rim, 0.004, 0.012);
  else {
    faceSlab(k, at, w + border * 2, h + border * 2, dzdy, depth, rim, 0.004);
    // Village boards are framed: four bars standing proud of the face's rim.
    const n = faceNormal(dzdy);
    const bar = (dx: number, dy: number, bw: number, bh: number): void => {
      const p = alongFace([at[0] + dx, at[1], at[2]], dzdy, dy);
      faceSlab(k, [p[0] + n.x * 0.012, p[1] + n.y * 0.012, p[2] + n.z * 0.012], bw, bh, dzdy, depth + 0.012, k.trim, 0.004);
    };
    const t = border * 0.9;
    bar(0, h / 2 + border - t / 2, w + border * 2, t);
    bar(0, -h / 2 - border + t / 2, w + border * 2, t);
    bar(w / 2 + border - t / 2, 0, t, h + border * 2 - t * 2);
    bar(-w / 2 - border + t / 2, 0, t, h + border * 2 - t * 2);
  }
}

/** A footfall counter for the wall by the door: flip tiles behind a window, a bell on top. */
const footfall: Piece = (k, h) => {
  const p = BOARD_PLACES[look(k)].footfall;
  if (k.soft) {
    k.add(rbox(0.42, 0.46, 0.2, 0.06, 2), '#f29e8e', { at: [0, 0.29, 0] });
    board(k, p.at, p.w, p.h, p.dzdy, '#4a3f3c', 0.025, 0.03);
    k.add(rbox(0.3, 0.06, 0.16, 0.025, 1), '#e58a73', { at: [0, 0.03, 0] });
    k.add(dome(0.08, 0.5, 10, 4), '#f5d48a', { at: [0, h - 0.08, 0] });
    k.ball(0.02, [0.12, 0.46, 0.1], '#fff6ea');
  } else {
    k.panel(0.46, 0.4, 0.14, [0, 0.2, 0], k.wood, true);
    board(k, p.at, p.w, p.h, p.dzdy, k.woodDark, 0.02, 0.02);
    k.add(box(0.5, 0.05, 0.18), k.trim, { at: [0, 0.425, 0] });
    k.add(cyl(0.012, 0.012, 0.04, 6), k.metal, { at: [0, 0.47, 0] });
    k.add(cyl(0.03, 0.075, 0.09, 10), k.metal, { at: [0, 0.535, 0] });
    k.ball(0.025, [0, h - 0.025, 0], k.metal);
  }
  evenDepth(k, k.soft ? '#e58a73' : k.woodDark);
};

/** The "most asked" board: a big board on two posts with a magnifier on top. */
const asked: Piece = (k, h) => {
  const p = BOARD_PLACES[look(k)].asked;
  const postX = p.w / 2 + 0.1;
  for (const s of [1, -1]) {
    k.panel(0.12, 0.05, 0.5, [s * postX, 0.025, 0], k.soft ? k.woodDark : k.trim);
    k.post(s * postX, 0, 0.05, k.soft ? 1.2 : 1.3, k.soft ? 0.03 : 0.028, k.soft ? k.woodDark : k.trim);
  }
  board(k, p.at, p.w, p.h, p.dzdy, k.soft ? '#7fa39a' : k.wood, 0.06, 0.035);
  if (k.soft) {
    // A magnifier sign on top.
    k.add(torus(0.075, 0.022, 6, 16), '#3f8f8a', { at: [0, h - 0.097, 0] });
    k.add(cyl(0.06, 0.06, 0.015, 14), '#d9eef0', { at: [0, h - 0.097, 0], rot: [Math.PI / 2, 0, 0] });
    k.add(rbox(0.035, 0.11, 0.035, 0.012, 1), '#3f8f8a', { at: [0.1, h - 0.19, 0], rot: [0, 0, 0.75] });
    k.add(cyl(0.02, 0.02, 0.12, 6), k.woodDark, { at: [0, 1.2, 0] });
  } else {
    k.add(box(0.72, 0.16, 0.05), k.trim, { at: [0, h - 0.08, 0] });
    k.add(torus(0.045, 0.012, 4, 12), '#efe6d4', { at: [-0.02, h - 0.075, 0.03] });
    k.add(box(0.012, 0.06, 0.01), '#efe6d4', { at: [0.025, h - 0.12, 0.03], rot: [0, 0, 0.7] });
    for (const s of [1, -1]) k.add(box(0.24, 0.02, 0.005), '#efe6d4', { at: [s * 0.2, h - 0.08, 0.028] });
    k.add(box(p.w + 0.3, 0.04, 0.06), k.trim, { at: [0, 1.27, 0] });
  }
};

/** The records board for the back wall: a framed board with a gold rosette on top. */
const record: Piece = (k, h) => {
  const p = BOARD_PLACES[look(k)].record;
  const gold = k.soft ? '#e2ae3a' : '#d9aa4a';
  board(k, p.at, p.w, p.h, p.dzdy, k.soft ? '#5b7f8f' : k.wood, k.soft ? 0.06 : 0.05, 0.026);
  const ledge = p.at[1] - p.h / 2 - (k.soft ? 0.06 : 0.05) + 0.005;
  k.add(k.soft ? rbox(p.w * 0.9, ledge, 0.036, 0.012, 1) : box(p.w * 0.9, ledge, 0.036), k.soft ? '#4f6f7d' : k.trim, { at: [0, ledge / 2, -0.001] });
  const r = (h - (p.at[1] + p.h / 2 + 0.05)) / 2 + 0.005;
  const cy = h - r;
  for (const s of [1, -1]) k.add(box(0.05, 0.12, 0.01), k.soft ? '#d2604a' : '#8c3b2f', { at: [s * 0.04, cy - r * 0.9, 0.022], rot: [0, 0, s * 0.3] });
  k.add(cyl(r, r, 0.03, 14), gold, { at: [0, cy, 0], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(r * 0.6, r * 0.6, 0.034, 5), k.soft ? '#fff6ea' : '#f0c94a', { at: [0, cy, 0], rot: [-Math.PI / 2, 0, 0] });
  evenDepth(k, k.soft ? '#4f6f7d' : k.woodDark);
};

/** The cart rack: a rail on two posts with a hook for each abandoned cart's basket. */
const cartRack: Piece = (k, h) => {
  const slots = CART_RACK_SLOTS[look(k)];
  const [, hy, hz] = slots[0];
  const span = slots[slots.length - 1][0] - slots[0][0];
  const postX = span / 2 + 0.14;
  const railY = hy + 0.045, railZ = hz - 0.06;
  const metal = k.soft ? '#8fb0c9' : k.metal;
  for (const s of [1, -1]) {
    k.panel(0.1, 0.05, 0.48, [s * postX, 0.025, 0], k.soft ? k.woodDark : k.trim);
    k.post(s * postX, 0, 0.05, h - (k.soft ? 0.04 : 0.05), k.soft ? 0.025 : 0.03, k.soft ? k.woodDark : k.wood);
    k.ball(k.soft ? 0.04 : 0.05, [s * postX, h - (k.soft ? 0.04 : 0.05), 0], k.soft ? '#f29e8e' : k.woodDark);
  }
  k.add(cyl(0.018, 0.018, postX * 2, 8), metal, { at: [0, railY, railZ], rot: [0, 0, Math.PI / 2] });
  for (const [x] of slots) {
    k.add(box(0.014, 0.014, 0.075), metal, { at: [x, railY, railZ + 0.03] });
    k.add(box(0.014, 0.05, 0.014), metal, { at: [x, hy + 0.018, hz] });
    k.ball(0.012, [x, hy - 0.005, hz], metal);
  }
  // A low shelf under the baskets, with a sign along its front.
  k.panel(postX * 2 - 0.06, 0.03, 0.3, [0, 0.14, 0], k.wood);
  const sign = k.soft ? '#f5d48a' : '#efe6d4';
  k.add(k.soft ? rbox(0.4, 0.1, 0.02, 0.01, 1) : box(0.4, 0.1, 0.02), sign, { at: [0, 0.21, 0.16] });
  k.add(box(0.24, 0.02, 0.022), k.soft ? '#d2604a' : k.trim, { at: [0, 0.21, 0.16] });
  for (const s of [1, -1]) k.add(torus(0.035, 0.008, 4, 10), k.soft ? '#5b6b8c' : k.trim, { at: [s * 0.15, 0.2, 0.172] });
};

/** The new-arrivals stand: a sloping deck for three product cards under an upright header. */
const newArrivals: Piece = (k, h) => {
  const lay = NEW_ARRIVALS_LAYOUT[look(k)];
  const c = lay.cards;
  const mid: [number, number, number] = [0, c.y, c.z];
  const half = c.h / 2 + (k.soft ? 0.08 : 0.06);
  const low = alongFace(mid, c.dzdy, -half);
  const high = alongFace(mid, c.dzdy, half);
  const w = 1.04;
  const back = -(low[2] + 0.02);
  const body = k.soft ? '#f3dcc2' : k.wood;
  k.add(sideProfile([[low[2], 0.04], [low[2], low[1]], [high[2], high[1]], [back, high[1]], [back, 0.04]], -w / 2, w / 2), body);
  k.add(k.soft ? rbox(w + 0.02, 0.04, -back + low[2] + 0.02, 0.02, 1) : box(w + 0.02, 0.04, -back + low[2] + 0.02), k.soft ? k.woodDark : k.trim, { at: [0, 0.02, 0] });
  // A lip along the deck's lower edge.
  const lip = alongFace(mid, c.dzdy, -half + 0.012);
  const n = faceNormal(c.dzdy);
  k.add(box(w, 0.024, 0.03), k.soft ? k.woodDark : k.trim, { at: [0, lip[1] + n.y * 0.012, lip[2] + n.z * 0.012], rot: [Math.atan(c.dzdy), 0, 0] });
  // The header on two posts.
  const hd = lay.header;
  const rim = 0.03;
  const top = h - (hd.at[1] + hd.h / 2 + rim);
  for (const s of [1, -1]) k.post(s * (hd.w / 2 - 0.05), hd.at[2] - 0.03, high[1], hd.at[1], 0.02, k.soft ? k.woodDark : k.trim);
  faceSlab(k, hd.at, hd.w, hd.h, 0, 0.008, paper(k));
  faceSlab(k, [0, hd.at[1] + top / 2, hd.at[2]], hd.w + rim * 2, hd.h + rim * 2 + top, 0, 0.04, k.soft ? '#f29e8e' : k.woodDark, 0.004, k.soft ? 0.015 : 0);
  evenDepth(k, body);
};

/** Stock room shelves: four bare shelves the page stacks boxes on, clear down the middle. */
const stockShelves: Piece = (k, h) => {
  const w = 1.1, d = 0.44;
  const levels = [0.1, 0.48, 0.86, 1.24];
  const frame = k.soft ? '#a9c9ee' : k.woodDark;
  for (const sx of [1, -1]) for (const sz of [1, -1]) {
    if (k.soft) k.add(rbox(0.05, h, 0.05, 0.02, 1), frame, { at: [sx * (w / 2 - 0.025), h / 2, sz * (d / 2 - 0.025)] });
    else k.add(box(0.05, h, 0.05), frame, { at: [sx * (w / 2 - 0.025), h / 2, sz * (d / 2 - 0.025)] });
  }
  for (const y of levels) {
    const board = k.soft ? '#fff3e6' : k.wood;
    k.add(k.soft ? rbox(w - 0.06, 0.03, d - 0.02, 0.012, 1) : box(w - 0.06, 0.03, d - 0.02), board, { at: [0, y - 0.015, 0] });
    if (!k.soft) k.add(box(w - 0.06, 0.04, 0.015), k.trim, { at: [0, y - 0.02, d / 2 - 0.01] });
  }
  // The top: a cap with a label plate, flush with the frame.
  k.add(k.soft ? rbox(w, 0.04, d, 0.015, 1) : box(w, 0.04, d), frame, { at: [0, h - 0.02, 0] });
  k.add(box(0.3, 0.09, 0.01), k.soft ? '#f5d48a' : '#efe6d4', { at: [0, h - 0.1, d / 2 - 0.005] });
  k.add(box(0.18, 0.018, 0.012), ink(k), { at: [0, h - 0.1, d / 2 - 0.004] });
  // Cross braces at the back, kept to the sides so a ray down the middle meets only shelves.
  for (const s of [1, -1]) k.add(box(0.02, 0.9, 0.015), frame, { at: [s * (w / 2 - 0.18), 0.7, -d / 2 + 0.012], rot: [0, 0, s * 0.5] });
};

/** The sold-out stand: an A-board whose front leaf carries the list. */
const soldOutStand: Piece = (k, h) => {
  const p = SOLD_OUT_LAYOUT[look(k)];
  const capH = 0.1;
  const leafTop = h - capH;
  const zAt = (y: number): number => p.at[2] + p.dzdy * (y - p.at[1]);
  const foot = 0.02;
  const leafLen = Math.hypot(leafTop - foot, zAt(foot) - zAt(leafTop));
  const mid = (foot + leafTop) / 2;
  const leafColour = k.soft ? '#d2604a' : k.wood;
  // The back leaf mirrors the front one, lying inside its own plane.
  const leaf = (s: 1 | -1, y: number, len: number, thick: number, colour: string, inset = 0.003): void =>
    faceSlab(k, [0, y, s * zAt(y)], 0.62, len, s * p.dzdy, thick, colour, s === 1 ? inset : -thick - inset, k.soft ? 0.012 : 0);
  for (const s of [1, -1] as const) {
    leaf(s, mid, leafLen, 0.03, leafColour);
    if (!k.soft) for (const y of [0.1, leafTop - 0.05]) leaf(s, y, 0.05, 0.036, k.trim, -0.004);
    k.add(box(0.66, 0.03, 0.06), k.soft ? '#b8503d' : k.trim, { at: [0, 0.015, s * (zAt(0.015) - 0.01)] });
  }
  faceSlab(k, p.at, p.w, p.h, p.dzdy, 0.006, paper(k));
  // The hinged cap with its red band.
  k.add(k.soft ? rbox(0.66, capH, zAt(leafTop) * 2 + 0.06, 0.03, 1) : box(0.66, capH, zAt(leafTop) * 2 + 0.06), k.soft ? '#fff6ea' : k.trim, { at: [0, h - capH / 2, 0] });
  k.add(box(0.5, 0.035, zAt(leafTop) * 2 + 0.064), k.soft ? '#d2604a' : '#c8553d', { at: [0, h - capH / 2, 0] });
};

/** The regulars' bench: a seat for two with a brass plaque on the backrest. */
const regularsBench: Piece = (k, h) => {
  const p = BENCH_PLAQUE_LAYOUT[look(k)];
  const w = 1.3;
  const seatY = 0.44;
  const zAt = (y: number): number => p.at[2] + p.dzdy * (y - p.at[1]);
  const on = (y: number): [number, number, number] => [0, y, zAt(y)];
  const brass = k.soft ? '#e2ae3a' : '#c99a3c';
  const backLow = seatY + 0.02;
  // The backrest first: where it reaches behind sets how far the seat reaches in front.
  if (k.soft) {
    const r = 0.045;
    const topY = h - r;
    const len = Math.hypot(topY - backLow, zAt(backLow) - zAt(topY));
    faceSlab(k, on((backLow + topY) / 2), w - 0.06, len, p.dzdy, 0.07, '#7fa39a', 0.004, 0.03);
    k.add(cyl(r, r, w - 0.04, 12), '#6c9189', { at: [0, topY, zAt(topY) - 0.035], rot: [0, 0, Math.PI / 2] });
  } else {
    for (let i = 0; i < 3; i++) faceSlab(k, on(backLow + 0.06 + i * 0.085), w - 0.1, 0.055, p.dzdy, 0.03, k.wood, 0.004);
    faceSlab(k, on(p.at[1]), w - 0.02, 0.2, p.dzdy, 0.06, k.woodDark, 0.004);
    k.add(box(w, 0.03, 0.09), k.trim, { at: [0, h - 0.015, zAt(h) - 0.03] });
    for (const s of [1, -1]) {
      const mid = (backLow + h - 0.03) / 2;
      const len = Math.hypot(h - 0.03 - backLow, zAt(backLow) - zAt(h - 0.03));
      faceSlab(k, [s * (w / 2 - 0.03), mid, zAt(mid)], 0.05, len, p.dzdy, 0.05, k.trim, 0.008);
    }
  }
  faceSlab(k, p.at, p.w + 0.02, p.h + 0.02, p.dzdy, 0.004, brass);
  const front = -boxOf(k).min.z;
  const rear = zAt(seatY) - 0.04;
  const seatD = front - rear;
  const sz = (front + rear) / 2;
  if (k.soft) {
    k.add(rbox(w, 0.12, seatD, 0.05, 1), '#7fa39a', { at: [0, seatY - 0.06, sz] });
    k.add(rbox(w - 0.24, 0.06, seatD - 0.08, 0.03, 1), '#f3e7cf', { at: [0, seatY + 0.02, sz + 0.01] });
    for (const s of [1, -1]) {
      k.add(rbox(0.14, 0.28, seatD, 0.06, 1), '#6c9189', { at: [s * (w / 2 - 0.07), seatY + 0.1, sz] });
      for (const z of [front - 0.07, rear + 0.07]) k.add(cyl(0.03, 0.025, seatY - 0.12, 8), k.woodDark, { at: [s * (w / 2 - 0.12), (seatY - 0.12) / 2, z] });
    }
    k.add(rbox(0.3, 0.22, 0.09, 0.045, 1), '#f1a9bd', { at: [-0.34, seatY + 0.15, rear + 0.1], rot: [-0.3, 0.15, 0.1] });
  } else {
    for (let i = 0; i < 4; i++) k.add(box(w - 0.1, 0.03, seatD / 4 - 0.012), k.wood, { at: [0, seatY - 0.015, front - seatD / 8 - (i * seatD) / 4] });
    for (const s of [1, -1]) {
      for (const z of [front - 0.04, rear + 0.04]) k.add(box(0.06, seatY - 0.03, 0.06), k.trim, { at: [s * (w / 2 - 0.03), (seatY - 0.03) / 2, z] });
      k.add(box(0.06, 0.04, seatD), k.trim, { at: [s * (w / 2 - 0.03), seatY + 0.21, sz] });
      k.add(box(0.04, 0.2, 0.04), k.trim, { at: [s * (w / 2 - 0.03), seatY + 0.09, front - 0.04] });
      k.add(box(0.05, 0.04, seatD - 0.04), k.trim, { at: [s * (w / 2 - 0.03), 0.12, sz] });
    }
  }
};

export const BOARD_PIECES: Record<string, Piece> = {
  footfall, 'asked-board': asked, 'record-board': record, 'cart-rack': cartRack, 'new-arrivals': newArrivals,
  'stock-shelves': stockShelves, 'sold-out-stand': soldOutStand, 'regulars-bench': regularsBench,
};
