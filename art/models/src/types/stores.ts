// The twelve store types' own pieces: what their bays hold, their fixture in
// the rack's place and their hero on the display table, so a glance at the
// shop tells what it sells.
import { Matrix4, Quaternion, Vector3 } from 'three';
import type { Kit } from '../kit';
import { box, cyl, dome, lathe, rbox, sphere, torus } from '../shapes';
import { stick } from '../surfaces';
import type { Emblem, Stocker } from './bay';
import {
  ball, block, bone, bottle, bowl, candle, carton, headphones, jar, oilCan, plates, record, spool, tone, tyre, tyreFlat, yarn,
} from './goods';

type Piece = (k: Kit, h: number) => void;

export interface StoreTypePieces {
  header: readonly [string, string];
  emblem: Emblem;
  stock: Stocker;
  fixture: Piece;
  hero: Piece;
}

const pick = <T>(list: readonly T[], i: number): T => list[((i % list.length) + list.length) % list.length];

/** A plain stand of a few shelves, w wide and d deep, for fixtures; answers the shelf tops. */
function stand(k: Kit, w: number, d: number, tops: readonly number[], colour?: string): void {
  for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.03), sz * (d / 2 - 0.03), 0, tops[tops.length - 1], 0.025);
  for (const y of tops) k.add(box(w, 0.03, d), colour ?? k.wood, { at: [0, y - 0.015, 0] });
}

// ---- auto: tyres, oil and parts ----
const auto: StoreTypePieces = {
  header: ['#5b6b8c', '#3b4a5a'],
  emblem: (k, x, y, z) => tyre(k, x, y - 0.08, z, 0.08, 0.04, tone(k, '#d9e2ec', '#b08a3e')),
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (level === 0) {
      for (const s of [-1, 1]) tyre(k, x + s * w * 0.25, y, z, Math.min(0.16, room / 2 - 0.01), 0.1, tone(k, '#d9e2ec', '#b0b5b8'), 8);
    } else if (kind === 0) {
      for (let i = 0; i < 3; i++) oilCan(k, x - w * 0.33 + i * w * 0.33, y, z, 0.2, pick(tone(k, '#f29e8e,#f5d48a,#9fd3c7', '#8c3b2f,#d8b56a,#5f7a56').split(','), i), tone(k, '#fff6ea', '#2f2522'));
    } else if (kind === 1) {
      for (let i = 0; i < 2; i++) carton(k, x - w * 0.24 + i * w * 0.48, y, z, w * 0.42, 0.16 + i * 0.04, d * 0.7, pick(k.goods, slot + i), '#fff6ea');
    } else {
      for (let i = 0; i < 3; i++) bottle(k, x - w * 0.3 + i * w * 0.3, y, z, 0.04, 0.24, tone(k, '#a9c9ee', '#6f87a0'), '#34302e');
    }
  },
  fixture: (k, h) => {
    // A tyre tower: tyres standing in three tiers.
    const w = 1.1, d = 0.5;
    const tops = [0.06, h * 0.36, h * 0.68];
    stand(k, w, d, tops, k.soft ? k.woodDark : k.trim);
    const r = Math.min(0.2, (h * 0.32 - 0.04) / 2);
    for (const y of tops) for (const x of [-0.33, 0, 0.33]) tyre(k, x, y, 0, r, 0.16, tone(k, '#d9e2ec', '#b0b5b8'), 12);
    k.add(box(w, h - tops[2] - 0.04 - 2 * r, 0.04), tone(k, '#f29e8e', '#8c3b2f'), { at: [0, h - (h - tops[2] - 0.04 - 2 * r) / 2, -d / 2 + 0.02] });
    for (const sx of [1, -1]) k.post(sx * (w / 2 - 0.03), -d / 2 + 0.03, tops[2], h, 0.025);
  },
  hero: (k, h) => {
    // One big tyre on a stand, its alloy rim catching the light.
    const r = (h - 0.06) / 2;
    k.add(rbox(0.5, 0.06, 0.36, 0.02, 1), tone(k, '#5b6b8c', '#3b4a5a'), { at: [0, 0.03, 0] });
    k.add(cyl(r, r, 0.26, 18), '#34302e', { at: [0, 0.06 + r, 0], rot: [Math.PI / 2, 0, 0] });
    k.add(cyl(r * 0.62, r * 0.62, 0.27, 16), tone(k, '#d9e2ec', '#c0c4c6'), { at: [0, 0.06 + r, 0], rot: [Math.PI / 2, 0, 0] });
    for (let i = 0; i < 5; i++) {
      const a = (i / 5) * Math.PI * 2;
      k.add(box(0.04, r * 0.55, 0.02), tone(k, '#a9b6c4', '#8d9396'), { at: [Math.sin(a) * r * 0.3, 0.06 + r + Math.cos(a) * r * 0.3, 0.14], rot: [0, 0, -a] });
    }
    k.add(cyl(r * 0.14, r * 0.14, 0.3, 8), tone(k, '#f29e8e', '#8c3b2f'), { at: [0, 0.06 + r, 0], rot: [Math.PI / 2, 0, 0] });
    for (let i = 0; i < 8; i++) {
      const a = (i / 8) * Math.PI * 2;
      k.add(box(0.05, 0.03, 0.27), '#262220', { at: [Math.sin(a) * r, 0.06 + r + Math.cos(a) * r, 0], rot: [0, 0, -a] });
    }
  },
};

// ---- beauty: jars, bottles and lipsticks ----
const BEAUTY_SOFT = ['#f1a9bd', '#c6b8e6', '#fff1e2', '#f29e8e', '#9fd3c7'];
const BEAUTY_VILLAGE = ['#a3577a', '#e7d8b8', '#d9948a', '#6f87a0', '#c9a06b'];
const beauty: StoreTypePieces = {
  header: ['#f1a9bd', '#a3577a'],
  emblem: (k, x, y, z) => bottle(k, x, y - 0.09, z, 0.035, 0.18, tone(k, '#fff1e2', '#e7d8b8'), tone(k, '#e2ae3a', '#b08a3e')),
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const cols = tone(k, BEAUTY_SOFT.join(), BEAUTY_VILLAGE.join()).split(',');
    const gold = tone(k, '#e2ae3a', '#b08a3e');
    if ((level + slot) % 2 === 0) {
      for (let i = 0; i < 3; i++) jar(k, x - w * 0.32 + i * w * 0.32, y, z, 0.05, 0.09 + (i % 2) * 0.03, pick(cols, i + slot), gold);
    } else {
      for (let i = 0; i < 3; i++) bottle(k, x - w * 0.3 + i * w * 0.3, y, z, 0.032, Math.min(room - 0.05, 0.2 + (i % 2) * 0.06), pick(cols, i + level), gold);
    }
  },
  fixture: (k, h) => {
    // A tiered round stand of bottles and jars, a mirror on top.
    const cols = tone(k, BEAUTY_SOFT.join(), BEAUTY_VILLAGE.join()).split(',');
    const gold = tone(k, '#e2ae3a', '#b08a3e');
    const tiers: [number, number][] = [[0.55, 0.28], [0.4, 0.52], [0.25, 0.72]];
    let y0 = 0;
    tiers.forEach(([r, top], i) => {
      k.add(cyl(r, r, top - y0, k.soft ? 16 : 10), i % 2 ? k.wood : tone(k, '#fff1e2', k.woodDark), { at: [0, (top + y0) / 2, 0] });
      y0 = top;
    });
    for (let i = 0; i < 7; i++) {
      const a = (i / 7) * Math.PI * 2;
      bottle(k, Math.sin(a) * 0.47, 0.28, Math.cos(a) * 0.47, 0.035, 0.18, pick(cols, i), gold);
    }
    for (let i = 0; i < 5; i++) {
      const a = (i / 5) * Math.PI * 2 + 0.3;
      jar(k, Math.sin(a) * 0.32, 0.52, Math.cos(a) * 0.32, 0.045, 0.08, pick(cols, i + 2), gold);
    }
    k.add(cyl(0.02, 0.02, h - 0.72 - 0.2, 6), gold, { at: [0, 0.72 + (h - 0.92) / 2, 0] });
    k.add(cyl(0.1, 0.1, 0.025, 14), gold, { at: [0, h - 0.1, 0], rot: [Math.PI / 2, 0, 0] });
    k.add(cyl(0.085, 0.085, 0.028, 14), '#dfeef0', { at: [0, h - 0.1, 0], rot: [Math.PI / 2, 0, 0] });
  },
  hero: (k, h) => {
    // A big perfume bottle with a gold collar and a bulb.
    const pink = tone(k, '#f1a9bd', '#a3577a');
    const gold = tone(k, '#e2ae3a', '#b08a3e');
    const bh = h * 0.62;
    k.add(cyl(0.2, 0.22, bh, 6), pink, { at: [0, bh / 2, 0] });
    k.add(cyl(0.16, 0.16, bh * 0.5, 6), tone(k, '#fff1e2', '#e7d8b8'), { at: [0, bh * 0.5, 0.001], scale: [1, 1, 0.4] });
    k.add(cyl(0.08, 0.1, 0.06, 10), gold, { at: [0, bh + 0.03, 0] });
    k.add(cyl(0.06, 0.06, 0.1, 10), gold, { at: [0, bh + 0.11, 0] });
    const br = h - (bh + 0.16) - 0.02;
    k.add(sphere(Math.min(0.08, br / 2 + 0.03), 10, 7), pink, { at: [0.12, h - Math.min(0.08, br / 2 + 0.03), 0] });
    stick(k, [0, bh + 0.14, 0], [0.1, h - 0.06, 0], 0.012, gold, 5);
  },
};

// ---- crafts: yarn, ribbons and paints ----
const crafts: StoreTypePieces = {
  header: ['#f5d48a', '#d8b56a'],
  emblem: (k, x, y, z) => yarn(k, x, y - 0.08, z, 0.08, tone(k, '#f29e8e', '#8c3b2f'), tone(k, '#fff6ea', '#e7d8b8')),
  stock: (k, x, y, z, w, _d, _room, level, slot) => {
    const kind = (level * 2 + slot) % 3;
    if (kind === 0) for (let i = 0; i < 3; i++) yarn(k, x - w * 0.32 + i * w * 0.32, y, z, 0.06, pick(k.goods, i + slot), tone(k, '#fff6ea', '#e7d8b8'));
    else if (kind === 1) for (let i = 0; i < 3; i++) spool(k, x - w * 0.3 + i * w * 0.3, y, z, 0.04, pick(k.goods, i + level), k.wood);
    else for (let i = 0; i < 3; i++) jar(k, x - w * 0.3 + i * w * 0.3, y, z, 0.045, 0.09, '#fff6ea', pick(k.goods, i + 3));
  },
  fixture: (k, h) => {
    // A wooden bin of cubbies, a ball of yarn in each, on legs.
    const w = 1.1, d = 0.45, legs = 0.25;
    const cell = (h - legs) / 3;
    for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.04), sz * (d / 2 - 0.04), 0, legs, 0.03);
    k.add(box(w, h - legs, 0.03), k.woodDark, { at: [0, legs + (h - legs) / 2, -d / 2 + 0.015] });
    for (let i = 0; i <= 3; i++) k.add(box(w, 0.025, d), k.wood, { at: [0, legs + i * cell - (i === 3 ? 0.0125 : i === 0 ? -0.0125 : 0), 0] });
    for (let i = 0; i <= 3; i++) k.add(box(0.025, h - legs, d), k.wood, { at: [-w / 2 + 0.0125 + i * ((w - 0.025) / 3), legs + (h - legs) / 2, 0] });
    for (let r = 0; r < 3; r++) for (let c = 0; c < 3; c++) {
      const x = -w / 3 + (c * w) / 3;
      yarn(k, x - 0.06, legs + r * cell + 0.012, 0.05, Math.min(0.09, cell * 0.32), pick(k.goods, r * 3 + c), tone(k, '#fff6ea', '#e7d8b8'));
      yarn(k, x + 0.08, legs + r * cell + 0.012, -0.02, Math.min(0.07, cell * 0.26), pick(k.goods, r * 3 + c + 4), tone(k, '#fff6ea', '#e7d8b8'));
    }
  },
  hero: (k, h) => {
    // A giant ball of yarn run through by two knitting needles.
    const r = h * 0.4;
    const wool = tone(k, '#f29e8e', '#8c3b2f');
    k.add(sphere(r, 14, 10), wool, { at: [0, r, 0] });
    for (let i = 0; i < 4; i++) k.add(torus(r * 1.0, r * 0.05, 3, 16), tone(k, '#f7b9a8', '#a64a38'), { at: [0, r, 0], rot: [0.5 + i * 0.7, i * 0.9, 0.3] });
    const wood = tone(k, '#e3c1a0', '#c79a6b');
    for (const s of [1, -1]) {
      stick(k, [s * r * 0.7, r * 0.4, 0.1], [-s * r * 0.25, h - 0.025, -0.05], 0.015, wood, 6);
      k.ball(0.025, [-s * r * 0.25, h - 0.025, -0.05], tone(k, '#f5d48a', '#d8b56a'));
    }
    k.add(cyl(0.03, 0.03, r * 1.2, 6), wool, { at: [r * 0.9, 0.03, r * 0.2], rot: [0, 0.4, Math.PI / 2] });
  },
};

// ---- electronics: gadgets, headphones and screens ----
const electronics: StoreTypePieces = {
  header: ['#5b6b8c', '#3b3f3a'],
  emblem: (k, x, y, z) => {
    k.add(box(0.2, 0.13, 0.02), '#2d2a30', { at: [x, y + 0.01, z] });
    k.add(box(0.17, 0.1, 0.005), '#7fd0f0', { at: [x, y + 0.01, z + 0.011] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const screen = tone(k, '#a9c9ee', '#7fa8c8');
    if ((level + slot) % 3 === 0) {
      for (let i = 0; i < 2; i++) headphones(k, x - w * 0.25 + i * w * 0.5, y, z, 0.07, pick(k.goods, i + slot), '#2d2a30');
    } else if ((level + slot) % 3 === 1) {
      for (let i = 0; i < 2; i++) {
        const bx = x - w * 0.25 + i * w * 0.5;
        carton(k, bx, y, z, w * 0.4, Math.min(room - 0.04, 0.22), d * 0.6, tone(k, '#fff6ea', '#efe6d4'));
        k.add(box(w * 0.26, 0.1, 0.004), screen, { at: [bx, y + 0.12, z + d * 0.3 + 0.002] });
      }
    } else {
      // A little speaker and a phone on a stand.
      k.add(box(w * 0.4, 0.2, d * 0.5), '#3f3531', { at: [x - w * 0.22, y + 0.1, z] });
      k.add(cyl(0.05, 0.05, 0.01, 8), '#8d8f96', { at: [x - w * 0.22, y + 0.1, z + d * 0.25 + 0.005], rot: [Math.PI / 2, 0, 0] });
      k.add(box(0.08, 0.15, 0.012), '#2d2a30', { at: [x + w * 0.22, y + 0.085, z], rot: [-0.2, 0, 0] });
      k.add(box(0.068, 0.13, 0.004), screen, { at: [x + w * 0.22, y + 0.085, z + 0.008], rot: [-0.2, 0, 0] });
    }
  },
  fixture: (k, h) => {
    // A display counter with a laptop, a tablet and a big screen.
    const w = 1.2, d = 0.5, top = 0.72;
    if (k.soft) k.add(rbox(w, top, d, 0.05, 1), '#fff6ea', { at: [0, top / 2, 0] });
    else k.panel(w, top, d, [0, top / 2, 0], k.wood, true);
    k.add(box(w - 0.1, 0.06, 0.01), tone(k, '#a9c9ee', '#7fa8c8'), { at: [0, top - 0.12, d / 2 + 0.005] });
    const screenH = h - top - 0.1;
    k.add(box(0.04, 0.1, 0.04), '#3f3531', { at: [-0.25, top + 0.05, -0.1] });
    k.add(box(0.6, screenH, 0.04), '#2d2a30', { at: [-0.25, top + 0.1 + screenH / 2, -0.1] });
    k.add(box(0.55, screenH - 0.05, 0.005), tone(k, '#7fd0f0', '#6fa8c0'), { at: [-0.25, top + 0.1 + screenH / 2, -0.078] });
    k.add(box(0.34, 0.015, 0.24), '#b9bcc2', { at: [0.3, top + 0.0075, 0.08] });
    k.add(box(0.34, 0.22, 0.012), '#b9bcc2', { at: [0.3, top + 0.11, -0.04], rot: [-0.25, 0, 0] });
    k.add(box(0.3, 0.18, 0.004), tone(k, '#f5d48a', '#d8b56a'), { at: [0.3, top + 0.11, -0.032], rot: [-0.25, 0, 0] });
    headphones(k, 0.15, top, 0.18, 0.06, tone(k, '#f29e8e', '#8c3b2f'), '#2d2a30');
  },
  hero: (k, h) => {
    // A monitor on its stand, its screen aglow.
    const sw = 0.86, sh = h - 0.22;
    k.add(rbox(0.36, 0.03, 0.24, 0.012, 1), '#3f3531', { at: [0, 0.015, 0] });
    k.add(box(0.06, 0.2, 0.05), '#3f3531', { at: [0, 0.12, -0.02] });
    k.add(k.soft ? rbox(sw, sh, 0.06, 0.025, 1) : box(sw, sh, 0.06), '#2d2a30', { at: [0, 0.2 + sh / 2, 0] });
    k.add(box(sw - 0.06, sh - 0.06, 0.005), tone(k, '#7fd0f0', '#6fa8c0'), { at: [0, 0.2 + sh / 2, 0.031] });
    k.add(box(0.28, 0.16, 0.006), '#ffffff', { at: [-0.12, 0.2 + sh * 0.58, 0.035] });
    k.add(box(0.2, 0.05, 0.006), tone(k, '#f29e8e', '#d8b56a'), { at: [0.18, 0.2 + sh * 0.35, 0.035] });
    k.ball(0.012, [0.38, 0.2 + 0.02, 0.03], '#9fd38a');
  },
};

// ---- food: jars, tins, loaves and fruit ----
const FRUIT = ['#e5534b', '#f0a35e', '#f5d48a', '#8fc06a'];
const food: StoreTypePieces = {
  header: ['#8fc06a', '#5f7a56'],
  emblem: (k, x, y, z) => {
    k.ball(0.07, [x, y - 0.01, z], '#e5534b');
    k.add(sphere(0.03, 5, 3), '#5f9e50', { at: [x + 0.03, y + 0.07, z], scale: [1.4, 0.5, 0.8] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot * 2) % 4;
    if (kind === 0) for (let i = 0; i < 3; i++) jar(k, x - w * 0.32 + i * w * 0.32, y, z, 0.05, 0.11, pick(['#c8553d', '#e0a63a', '#8c3b6a'], i + slot), tone(k, '#f6efe4', '#d8b56a'));
    else if (kind === 1) for (let i = 0; i < 4; i++) k.add(cyl(0.04, 0.04, 0.11, 6), pick(k.goods, i), { at: [x - w * 0.36 + i * w * 0.24, y + 0.055, z] });
    else if (kind === 2) {
      for (let i = 0; i < 2; i++) k.add(sphere(0.1, 6, 4), '#d9a35e', { at: [x - w * 0.24 + i * w * 0.48, y + 0.05, z], scale: [w * 2.1, 0.5, d * 3.5] });
    } else {
      k.add(box(w * 0.9, 0.1, d * 0.8), tone(k, '#e3c1a0', '#a8703f'), { at: [x, y + 0.05, z] });
      for (let i = 0; i < 4; i++) ball(k, x - w * 0.3 + (i % 3) * w * 0.3, y + 0.08 + Math.floor(i / 3) * 0.03, z + (i < 3 ? -0.05 : 0.06), 0.045, pick(FRUIT, slot + i));
    }
    void room;
  },
  fixture: (k, h) => {
    // A market stall: crates of fruit on a sloping stand under a striped awning.
    const w = 1.2, d = 0.6;
    for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.03), sz * (d / 2 - 0.03), 0, sz > 0 ? 0.62 : h - 0.12, 0.025);
    for (let r = 0; r < 2; r++) {
      const y = 0.5 + r * 0.22, z = 0.12 - r * 0.25;
      for (let c = 0; c < 3; c++) {
        const x = -0.38 + c * 0.38;
        k.add(box(0.36, 0.1, 0.24), tone(k, '#e3c1a0', '#a8703f'), { at: [x, y, z], rot: [0.25, 0, 0] });
        for (let i = 0; i < 4; i++) ball(k, x - 0.1 + (i % 3) * 0.1, y + 0.03, z + (i === 3 ? 0.04 : -0.03), 0.05, pick(FRUIT, r * 3 + c));
      }
    }
    k.add(box(w, 0.04, d), k.wood, { at: [0, 0.42, 0] });
    const stripes = tone(k, '#f29e8e,#fff6ea', '#8c3b2f,#efe6d4').split(',');
    for (let i = 0; i < 6; i++) k.add(box(w / 6, 0.03, d + 0.1), stripes[i % 2], { at: [-w / 2 + w / 12 + (i * w) / 6, h - 0.07, 0.02], rot: [-0.25, 0, 0] });
    for (let i = 0; i < 6; i++) k.add(box(w / 6, 0.08, 0.02), stripes[i % 2], { at: [-w / 2 + w / 12 + (i * w) / 6, h - 0.15, d / 2 + 0.05] });
  },
  hero: (k, h) => {
    // A layered cake on a stand, a cherry on top.
    const cream = tone(k, '#fff6ea', '#f6efe4');
    k.add(cyl(0.08, 0.12, 0.1, 10), tone(k, '#c6b8e6', '#e7d8b8'), { at: [0, 0.05, 0] });
    k.add(cyl(0.36, 0.36, 0.025, 18), tone(k, '#c6b8e6', '#e7d8b8'), { at: [0, 0.11, 0] });
    const ch = h - 0.12 - 0.1;
    const layers = [tone(k, '#f1a9bd', '#c98a6a'), cream, tone(k, '#f1a9bd', '#c98a6a'), cream];
    layers.forEach((c, i) => k.add(cyl(0.3, 0.3, ch / 4, 18), c, { at: [0, 0.12 + ch / 8 + (i * ch) / 4, 0] }));
    for (let i = 0; i < 10; i++) {
      const a = (i / 10) * Math.PI * 2;
      k.add(sphere(0.035, 6, 4), cream, { at: [Math.sin(a) * 0.26, 0.12 + ch + 0.01, Math.cos(a) * 0.26] });
    }
    k.add(sphere(0.045, 8, 5), '#d9383a', { at: [0, h - 0.045 - 0.03, 0] });
    k.add(cyl(0.004, 0.004, 0.06, 3), '#5f7a56', { at: [0.01, h - 0.03, 0], rot: [0, 0, -0.3] });
  },
};

// ---- general: a bit of everything ----
const general: StoreTypePieces = {
  header: ['#f0a35e', '#a8703f'],
  emblem: (k, x, y, z) => {
    k.add(box(0.16, 0.1, 0.04), tone(k, '#fff6ea', '#e7d8b8'), { at: [x, y - 0.02, z] });
    k.add(torus(0.06, 0.01, 3, 8, Math.PI), tone(k, '#fff6ea', '#e7d8b8'), { at: [x, y + 0.03, z] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (kind === 0) for (let i = 0; i < 2; i++) carton(k, x - w * 0.24 + i * w * 0.48, y, z, w * 0.4, 0.14 + i * 0.06, d * 0.6, pick(k.goods, slot + i * 3), '#fff6ea', 0.1 - i * 0.2);
    else if (kind === 1) for (let i = 0; i < 3; i++) jar(k, x - w * 0.3 + i * w * 0.3, y, z, 0.045, 0.12, '#fff6ea', pick(k.goods, i + level));
    else {
      k.add(box(w * 0.8, 0.12, d * 0.7), tone(k, '#e3c1a0', '#a8703f'), { at: [x, y + 0.06, z] });
      for (let i = 0; i < 3; i++) ball(k, x - w * 0.25 + i * w * 0.25, y + 0.1, z, 0.04, pick(k.goods, i + slot));
    }
    void room;
  },
  fixture: (k, h) => {
    // A bargain table: bins of assorted goods on a low stand with a price card.
    const w = 1.2, d = 0.5;
    stand(k, w, d, [0.12, h * 0.6], k.soft ? k.woodDark : k.wood);
    for (let c = 0; c < 3; c++) {
      const x = -0.4 + c * 0.4;
      k.add(box(0.36, 0.14, 0.42), tone(k, '#fff6ea', '#c9a06b'), { at: [x, h * 0.6 + 0.07, 0] });
      for (let i = 0; i < 3; i++) carton(k, x - 0.1 + i * 0.1, h * 0.6 + 0.1, (i - 1) * 0.08, 0.08, 0.1, 0.08, pick(k.goods, c * 3 + i), undefined, i * 0.4);
      ball(k, x - 0.05, 0.12, 0, 0.06, pick(k.goods, c + 4));
      carton(k, x + 0.08, 0.12, 0.05, 0.14, 0.12, 0.14, pick(k.goods, c + 1));
    }
    const card = h - (h * 0.6 + 0.14);
    k.add(box(0.03, card - 0.12, 0.03), k.trim, { at: [0.5, h * 0.6 + 0.14 + (card - 0.12) / 2, 0] });
    k.add(box(0.24, 0.12, 0.02), tone(k, '#f29e8e', '#8c3b2f'), { at: [0.5, h - 0.06, 0] });
  },
  hero: (k, h) => {
    // A wicker hamper, lid up, goods peeping out.
    const w = 0.7, d = 0.46, bh = h * 0.5;
    const wicker = tone(k, '#e3c1a0', '#b8894f');
    k.add(box(w, bh, d), wicker, { at: [0, bh / 2, 0] });
    for (let i = 0; i < 3; i++) k.add(box(w + 0.01, 0.025, d + 0.01), tone(k, '#c99a72', '#8a6436'), { at: [0, bh * (0.2 + i * 0.3), 0] });
    k.add(box(w, 0.04, d), wicker, { at: [0, bh + d / 2 * 0.95, -d / 2 - 0.01], rot: [-1.35, 0, 0] });
    k.add(torus(0.14, 0.015, 4, 10, Math.PI), tone(k, '#c99a72', '#8a6436'), { at: [0, bh, 0.05] });
    bottle(k, -0.18, bh - 0.1, 0.05, 0.05, h - bh + 0.1 - 0.02, tone(k, '#9fd3c7', '#5f7a56'), '#e2ae3a');
    jar(k, 0.05, bh - 0.05, 0.08, 0.07, 0.15, tone(k, '#fff6ea', '#efe6d4'), tone(k, '#f29e8e', '#8c3b2f'));
    ball(k, 0.22, bh - 0.04, -0.02, 0.08, '#e5534b');
    k.add(box(0.2, 0.03, 0.04), tone(k, '#f29e8e', '#8c3b2f'), { at: [0, bh * 0.5, d / 2 + 0.01] });
  },
};

// ---- home: vases, plates, candles and cushions ----
const home: StoreTypePieces = {
  header: ['#9fd3c7', '#6f87a0'],
  emblem: (k, x, y, z) => {
    k.add(cyl(0.05, 0.09, 0.08, 8, true), tone(k, '#fff6ea', '#efe6d4'), { at: [x, y + 0.03, z] });
    k.add(box(0.015, 0.08, 0.015), '#3f3531', { at: [x, y - 0.05, z] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (kind === 0) {
      for (let i = 0; i < 2; i++) k.add(lathe([[0.001, 0], [0.05, 0], [0.07, 0.08], [0.03, 0.18], [0.045, 0.21], [0.001, 0.21]], 7), pick(k.goods, i + slot), { at: [x - w * 0.22 + i * w * 0.44, y, z] });
    } else if (kind === 1) {
      for (let i = 0; i < 2; i++) plates(k, x - w * 0.24 + i * w * 0.48, y, z, 0.09, 5, pick(['#fff6ea', k.goods[1], k.goods[3]], i + level));
    } else {
      for (let i = 0; i < 3; i++) candle(k, x - w * 0.3 + i * w * 0.3, y, z, 0.035, 0.08 + (i % 2) * 0.05, tone(k, '#fff1e2', '#efe6d4'));
      k.add(box(w * 0.9, 0.05, d * 0.5), pick(k.goods, slot), { at: [x, y + 0.025, z - d * 0.2] });
    }
    void room;
  },
  fixture: (k, h) => {
    // A sideboard with drawers, a lamp, a vase and cushions on top.
    const w = 1.2, d = 0.45, top = h * 0.62;
    if (k.soft) k.add(rbox(w, top - 0.1, d, 0.04, 1), k.wood, { at: [0, 0.1 + (top - 0.1) / 2, 0] });
    else k.panel(w, top - 0.1, d, [0, 0.1 + (top - 0.1) / 2, 0], k.wood, true);
    for (const sx of [1, -1]) for (const sz of [1, -1]) k.post(sx * (w / 2 - 0.06), sz * (d / 2 - 0.06), 0, 0.1, 0.03);
    for (let i = 0; i < 3; i++) {
      k.add(box(w / 3 - 0.04, top * 0.5, 0.01), k.woodDark, { at: [-w / 3 + (i * w) / 3, 0.1 + (top - 0.1) / 2, d / 2 + 0.005] });
      k.ball(0.018, [-w / 3 + (i * w) / 3, 0.1 + (top - 0.1) / 2, d / 2 + 0.02], k.metal);
    }
    const lamp = h - top;
    k.add(cyl(0.06, 0.08, lamp * 0.45, 8), tone(k, '#9fd3c7', '#6f87a0'), { at: [-0.38, top + lamp * 0.225, 0] });
    k.add(cyl(0.1, 0.16, lamp * 0.4, 10, true), tone(k, '#fff1e2', '#efe6d4'), { at: [-0.38, h - lamp * 0.2, 0] });
    k.add(rbox(0.3, 0.26, 0.1, 0.05, 1), tone(k, '#f1a9bd', '#b5533c'), { at: [0.05, top + 0.13, 0.02], rot: [-0.15, 0.1, 0] });
    k.add(rbox(0.26, 0.22, 0.1, 0.045, 1), tone(k, '#f5d48a', '#d8b56a'), { at: [0.28, top + 0.11, 0.06], rot: [-0.1, -0.25, 0.05] });
  },
  hero: (k, h) => {
    // A table lamp with a pleated shade.
    const shadeH = h * 0.38;
    k.add(cyl(0.16, 0.18, 0.04, 14), tone(k, '#e3a988', '#6e4526'), { at: [0, 0.02, 0] });
    k.add(lathe([[0.001, 0.04], [0.14, 0.04], [0.17, 0.15], [0.12, 0.3], [0.05, 0.4], [0.001, 0.4]], 12), tone(k, '#9fd3c7', '#6f87a0'));
    k.add(cyl(0.015, 0.015, h - shadeH - 0.4, 6), '#b9a7a0', { at: [0, 0.4 + (h - shadeH - 0.4) / 2, 0] });
    k.add(cyl(0.17, 0.3, shadeH, 12, true), tone(k, '#fff1e2', '#f2dfb0'), { at: [0, h - shadeH / 2, 0] });
    k.add(cyl(0.17, 0.17, 0.012, 12, true), tone(k, '#f29e8e', '#8c3b2f'), { at: [0, h - 0.006, 0] });
    k.add(sphere(0.06, 8, 5), '#fff3c4', { at: [0, h - shadeH * 0.6, 0] });
  },
};

// ---- jewellery: rings, necklaces and boxes ----
const jewellery: StoreTypePieces = {
  header: ['#c6b8e6', '#3b2c3a'],
  emblem: (k, x, y, z) => {
    k.add(torus(0.05, 0.012, 4, 12), tone(k, '#e2ae3a', '#d8a93e'), { at: [x, y - 0.02, z] });
    k.add(sphere(0.03, 5, 2), '#dff4ff', { at: [x, y + 0.05, z] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const gold = tone(k, '#e2ae3a', '#d8a93e');
    const velvet = tone(k, '#c6b8e6', '#5a2a3a');
    if ((level + slot) % 2 === 0) {
      for (let i = 0; i < 3; i++) {
        const bx = x - w * 0.3 + i * w * 0.3;
        k.add(box(0.09, 0.06, 0.09), velvet, { at: [bx, y + 0.03, z] });
        k.add(box(0.09, 0.08, 0.015), velvet, { at: [bx, y + 0.09, z - 0.045], rot: [-0.4, 0, 0] });
        k.add(cyl(0.02, 0.02, 0.01, 6, true), gold, { at: [bx, y + 0.07, z], rot: [Math.PI / 2, 0, 0] });
      }
    } else {
      for (let i = 0; i < 2; i++) {
        const bx = x - w * 0.24 + i * w * 0.48;
        const bh = Math.min(room - 0.04, 0.26);
        k.add(cyl(0.05, 0.06, 0.03, 6), velvet, { at: [bx, y + 0.015, z] });
        k.add(cyl(0.02, 0.02, bh * 0.5, 4, true), velvet, { at: [bx, y + bh * 0.25, z] });
        k.add(cyl(0.03, 0.08, bh * 0.45, 6), velvet, { at: [bx, y + bh * 0.72, z], scale: [1, 1, 0.5] });
        k.add(cyl(0.05, 0.05, 0.012, 6, true), gold, { at: [bx, y + bh * 0.7, z + 0.012], rot: [0.3, 0, 0], scale: [1, 1, 0.6] });
      }
    }
    void d;
  },
  fixture: (k, h) => {
    // A display counter topped in velvet: rings on little cushions, a necklace on a bust.
    const w = 1.15, d = 0.5, base = 0.72;
    const gold = tone(k, '#e2ae3a', '#d8a93e');
    const velvet = tone(k, '#c6b8e6', '#5a2a3a');
    if (k.soft) k.add(rbox(w, base, d, 0.04, 1), tone(k, '#fff1e2', k.wood), { at: [0, base / 2, 0] });
    else k.panel(w, base, d, [0, base / 2, 0], k.wood, true);
    k.add(box(w + 0.02, 0.025, d + 0.02), gold, { at: [0, base + 0.0125, 0] });
    k.add(box(w - 0.08, 0.02, d - 0.08), velvet, { at: [0, base + 0.035, 0] });
    for (let i = 0; i < 3; i++) {
      const x = -0.42 + i * 0.26;
      k.add(rbox(0.14, 0.06, 0.12, 0.025, 1), velvet, { at: [x, base + 0.075, 0.1] });
      k.add(torus(0.035, 0.01, 3, 10), gold, { at: [x, base + 0.13, 0.1] });
      k.add(sphere(0.02, 5, 2), pick(['#dff4ff', '#e5534b', '#5fb0a0'], i), { at: [x, base + 0.17, 0.1] });
    }
    const bh = h - base - 0.045;
    k.add(cyl(0.07, 0.08, 0.03, 8), velvet, { at: [0.38, base + 0.06, -0.05] });
    k.add(cyl(0.025, 0.025, bh * 0.45, 6), velvet, { at: [0.38, base + 0.045 + bh * 0.225, -0.05] });
    k.add(cyl(0.05, 0.13, bh * 0.55, 8), velvet, { at: [0.38, h - bh * 0.275, -0.05], scale: [1, 1, 0.5] });
    k.add(torus(0.08, 0.008, 3, 12), gold, { at: [0.38, h - bh * 0.35, -0.015], rot: [0.35, 0, 0] });
    k.add(sphere(0.02, 5, 3), '#e5534b', { at: [0.38, h - bh * 0.35 - 0.08, 0.01] });
  },
  hero: (k, h) => {
    // A giant ring with a sparkling stone, standing in a velvet cushion.
    const gold = tone(k, '#e2ae3a', '#d8a93e');
    const r = (h - 0.12 - 0.16) / 2;
    k.add(rbox(0.5, 0.14, 0.36, 0.06, 2), tone(k, '#c6b8e6', '#5a2a3a'), { at: [0, 0.07, 0] });
    k.add(torus(r, 0.045, 8, 24), gold, { at: [0, 0.12 + r, 0] });
    k.add(cyl(0.07, 0.05, 0.04, 8), gold, { at: [0, 0.12 + 2 * r + 0.02, 0] });
    k.add(cyl(0.1, 0.001, 0.1, 8), tone(k, '#dff4ff', '#cfeef5'), { at: [0, h - 0.09, 0] });
    k.add(cyl(0.06, 0.1, 0.04, 8), tone(k, '#dff4ff', '#cfeef5'), { at: [0, h - 0.02, 0] });
  },
};

// ---- music: records, a drum and guitars ----
function guitar(k: Kit, x: number, y: number, z: number, h: number, body: string, tilt = 0): void {
  const bodyR = h * 0.2;
  const wood = '#4a2f1e';
  const at = (dy: number): [number, number, number] => [x + Math.sin(-tilt) * dy, y + Math.cos(tilt) * dy, z];
  k.add(cyl(bodyR, bodyR, 0.09, 12), body, { at: at(bodyR), rot: [Math.PI / 2, 0, tilt] });
  k.add(cyl(bodyR * 0.75, bodyR * 0.75, 0.09, 12), body, { at: at(bodyR * 2.3), rot: [Math.PI / 2, 0, tilt] });
  k.add(cyl(bodyR * 0.28, bodyR * 0.28, 0.095, 10), '#2d2a30', { at: at(bodyR * 1.5), rot: [Math.PI / 2, 0, tilt] });
  const neckL = h - bodyR * 2.9 - h * 0.08;
  k.add(box(bodyR * 0.3, neckL, 0.03), wood, { at: at(bodyR * 2.9 + neckL / 2), rot: [0, 0, tilt] });
  k.add(box(bodyR * 0.45, h * 0.08, 0.035), wood, { at: at(h - h * 0.04), rot: [0, 0, tilt] });
}

const music: StoreTypePieces = {
  header: ['#c6b8e6', '#3b2c24'],
  emblem: (k, x, y, z) => {
    k.add(sphere(0.035, 6, 4), tone(k, '#4a3f3c', '#efe6d4'), { at: [x - 0.02, y - 0.05, z], scale: [1.3, 1, 0.6] });
    k.add(box(0.012, 0.13, 0.012), tone(k, '#4a3f3c', '#efe6d4'), { at: [x + 0.02, y + 0.01, z] });
    k.add(box(0.05, 0.012, 0.012), tone(k, '#4a3f3c', '#efe6d4'), { at: [x + 0.04, y + 0.07, z], rot: [0, 0, -0.4] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    if (level === 0 && slot === 1) {
      k.add(cyl(0.15, 0.15, 0.16, 12), tone(k, '#f29e8e', '#8c3b2f'), { at: [x, y + 0.08, z] });
      k.add(cyl(0.152, 0.152, 0.02, 12), '#fff6ea', { at: [x, y + 0.165, z] });
      return;
    }
    const s = Math.min(room - 0.03, 0.3);
    for (let i = 0; i < 3; i++) record(k, x - w * 0.15 + i * w * 0.15, y, z + d * 0.1 - i * 0.03, s, pick(k.goods, i + level * 2 + slot), -0.12 - i * 0.06);
  },
  fixture: (k, h) => {
    // A guitar stand of three guitars in a row.
    const w = 1.1, d = 0.45;
    k.add(box(w, 0.06, d), k.soft ? k.woodDark : k.trim, { at: [0, 0.03, 0] });
    k.add(box(w, 0.05, 0.05), k.soft ? k.woodDark : k.trim, { at: [0, h * 0.55, -0.12] });
    for (const s of [1, -1]) k.post(s * (w / 2 - 0.03), -0.12, 0.06, h * 0.55, 0.025);
    const bodies = tone(k, '#f29e8e,#9fd3c7,#f5d48a', '#b5533c,#d8b56a,#3b2c24').split(',');
    for (let i = 0; i < 3; i++) guitar(k, -0.34 + i * 0.34, 0.06, 0.02 - i * 0.02, h - 0.06, bodies[i], (i - 1) * 0.05);
  },
  hero: (k, h) => guitar(k, 0, 0, 0, h, tone(k, '#f0a35e', '#b86a35')),
};

// ---- pets: food, bowls, bones and toys ----
const pets: StoreTypePieces = {
  header: ['#f0a35e', '#7a8f6a'],
  emblem: (k, x, y, z) => bone(k, x, y - 0.03, z, 0.14, tone(k, '#fff6ea', '#efe6d4')),
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (kind === 0) for (let i = 0; i < 2; i++) carton(k, x - w * 0.24 + i * w * 0.48, y, z, w * 0.38, Math.min(room - 0.04, 0.26), d * 0.45, pick(k.goods, i + slot), '#fff6ea');
    else if (kind === 1) {
      for (let i = 0; i < 2; i++) bowl(k, x - w * 0.24 + i * w * 0.48, y, z, 0.07, pick(k.goods, i + level), '#a0623a');
      bone(k, x, y, z + 0.08, 0.1, tone(k, '#fff6ea', '#efe6d4'));
    } else for (let i = 0; i < 3; i++) ball(k, x - w * 0.3 + i * w * 0.3, y, z, 0.045, pick(['#e5534b', '#f5d48a', '#6fa8c0'], i + slot));
  },
  fixture: (k, h) => {
    // A cat tree: posts wound with rope, platforms, a bed on top and a dangling toy.
    const rope = tone(k, '#e3c1a0', '#c9a06b');
    const pad = tone(k, '#c6b8e6', '#7a8f6a');
    k.add(box(1.0, 0.06, 0.5), pad, { at: [0, 0.03, 0] });
    k.add(cyl(0.06, 0.06, h * 0.55, 8), rope, { at: [-0.3, 0.06 + h * 0.275, 0] });
    k.add(cyl(0.06, 0.06, h * 0.85, 8), rope, { at: [0.25, 0.06 + h * 0.425, 0] });
    k.add(box(0.46, 0.05, 0.42), pad, { at: [-0.28, 0.06 + h * 0.55, 0] });
    k.add(box(0.4, 0.05, 0.4), pad, { at: [0.15, h * 0.32, 0] });
    k.add(cyl(0.24, 0.2, 0.1, 12), pad, { at: [0.22, h - 0.11, 0] });
    k.add(torus(0.22, 0.05, 5, 12), pad, { at: [0.22, h - 0.05, 0], rot: [Math.PI / 2, 0, 0] });
    k.add(cyl(0.004, 0.004, 0.2, 3), '#3f3531', { at: [-0.45, h * 0.55 - 0.05, 0.1] });
    ball(k, -0.45, h * 0.55 - 0.2, 0.1, 0.035, '#e5534b');
    bowl(k, 0.3, 0.06, 0.15, 0.07, tone(k, '#9fd3c7', '#6f87a0'), '#a0623a');
  },
  hero: (k, h) => {
    // A dog kennel with a bone over the door and a bowl in front.
    const w = 0.62, d = 0.56, wall = h * 0.55;
    const wood = tone(k, '#f0a35e', '#a8703f');
    const roof = tone(k, '#e5534b', '#8c3b2f');
    k.add(box(w, wall, d), wood, { at: [0, wall / 2, 0] });
    k.add(box(0.26, wall * 0.7, 0.01), '#3f3531', { at: [0, wall * 0.35, d / 2 + 0.004] });
    k.add(dome(0.13, 0.5, 10, 3), '#3f3531', { at: [0, wall * 0.7, d / 2 + 0.004], scale: [1, 1, 0.05] });
    const rise = h - wall;
    const slope = Math.hypot(w / 2 + 0.05, rise);
    const a = Math.atan2(rise, w / 2 + 0.05);
    for (const s of [1, -1]) k.add(box(slope, 0.04, d + 0.08), roof, { at: [s * (w / 4 + 0.025), wall + rise / 2 - 0.02, 0], rot: [0, 0, -s * a] });
    // The gables: a three-sided prism whose apex is under the ridge.
    k.add(cyl(1, 1, d, 3), wood, { at: [0, wall + (rise - 0.03) / 3, 0], rot: [-Math.PI / 2, 0, 0], scale: [w / 2 / Math.sin(Math.PI / 3), 1, (rise - 0.03) / 1.5] });
    bone(k, 0, wall * 0.85, d / 2 + 0.01, 0.16, tone(k, '#fff6ea', '#efe6d4'));
  },
};

// ---- sports: balls, shoes, bottles and jerseys ----
const sports: StoreTypePieces = {
  header: ['#7fb8a4', '#4c6a44'],
  emblem: (k, x, y, z) => {
    k.add(sphere(0.08, 8, 5), '#f6efe4', { at: [x, y, z] });
    k.add(sphere(0.03, 5, 3), '#2d2a30', { at: [x, y + 0.01, z + 0.07], scale: [1, 1, 0.4] });
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (kind === 0) {
      ball(k, x - w * 0.25, y, z, 0.09, '#f6efe4');
      ball(k, x + w * 0.22, y, z, 0.09, '#e07a3a');
    } else if (kind === 1) {
      for (let i = 0; i < 2; i++) carton(k, x, y + i * 0.1, z, w * 0.8, 0.1, d * 0.7, pick(k.goods, i + slot), '#fff6ea');
    } else {
      for (let i = 0; i < 3; i++) bottle(k, x - w * 0.3 + i * w * 0.3, y, z, 0.035, 0.2, pick(k.goods, i + level), '#2d2a30');
    }
    void room;
  },
  fixture: (k, h) => {
    // Jerseys on a rail over a wire bin of balls.
    const w = 1.2, d = 0.5;
    for (const s of [1, -1]) {
      k.post(s * (w / 2 - 0.03), 0, 0, h - 0.02, 0.022, k.metal);
      k.add(box(0.08, 0.04, d), k.soft ? k.woodDark : k.trim, { at: [s * (w / 2 - 0.03), 0.02, 0] });
    }
    k.add(cyl(0.018, 0.018, w, 8), k.metal, { at: [0, h - 0.05, 0], rot: [0, 0, Math.PI / 2] });
    const shirts = tone(k, '#7fb8a4,#f29e8e,#a9c9ee,#f5d48a', '#4c6a44,#8c3b2f,#3b4a5a,#d8b56a').split(',');
    for (let i = 0; i < 4; i++) {
      const x = -0.39 + i * 0.26;
      k.add(box(0.22, 0.4, 0.05), shirts[i], { at: [x, h - 0.3, 0] });
      k.add(box(0.34, 0.1, 0.05), shirts[i], { at: [x, h - 0.14, 0] });
      k.add(box(0.06, 0.1, 0.052), '#fff6ea', { at: [x, h - 0.3, 0] });
    }
    k.add(box(w - 0.1, 0.35, d - 0.1), tone(k, '#b9c4cc', '#6e6a62'), { at: [0, 0.2, 0], scale: [1, 1, 1] });
    for (let i = 0; i < 5; i++) ball(k, -0.4 + i * 0.2, 0.3, (i % 2) * 0.1 - 0.05, 0.1, pick(['#f6efe4', '#e07a3a', '#f5d48a'], i));
  },
  hero: (k, h) => {
    // A football on a little stand.
    const r = (h - 0.12) / 2;
    k.add(cyl(0.14, 0.18, 0.08, 10), tone(k, '#7fb8a4', '#4c6a44'), { at: [0, 0.04, 0] });
    k.add(cyl(0.08, 0.12, 0.06, 10), tone(k, '#e2ae3a', '#b08a3e'), { at: [0, 0.11, 0] });
    k.add(sphere(r, 14, 10), '#f6efe4', { at: [0, h - r, 0] });
    const spots: [number, number, number][] = [[0, 0, 1], [0.9, 0.3, 0.3], [-0.9, 0.3, 0.3], [0.5, 0.85, -0.2], [-0.5, 0.85, -0.2], [0.4, -0.7, 0.6], [-0.4, -0.7, 0.6], [0, 0.2, -1], [0.85, -0.3, -0.45], [-0.85, -0.3, -0.45]];
    for (const [x, y, z] of spots) {
      // A dark patch lying on the ball's skin, facing out from its centre.
      const n = new Vector3(x, y, z).normalize();
      const m = new Matrix4().compose(n.clone().multiplyScalar(r * 0.975).add(new Vector3(0, h - r, 0)), new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), n), new Vector3(1, 1, 1));
      k.m.addMatrix(cyl(r * 0.26, r * 0.26, r * 0.08, 5), '#2d2a30', m);
    }
  },
};

// ---- toys: blocks, balls, teddies and a rocket ----
const TOYS = ['#e5534b', '#f5d48a', '#6fa8c0', '#8fc06a', '#f1a9bd'];
function teddy(k: Kit, x: number, y: number, z: number, h: number, fur: string, muzzle: string): void {
  const s = h / 0.72;
  k.add(sphere(0.17 * s, 10, 7), fur, { at: [x, y + 0.2 * s, z], scale: [1, 1.1, 0.9] });
  k.add(sphere(0.1 * s, 8, 5), muzzle, { at: [x, y + 0.2 * s, z + 0.09 * s], scale: [1, 1.1, 0.6] });
  k.add(sphere(0.14 * s, 10, 7), fur, { at: [x, y + 0.5 * s, z] });
  k.add(sphere(0.06 * s, 7, 5), muzzle, { at: [x, y + 0.47 * s, z + 0.12 * s] });
  k.add(sphere(0.02 * s, 4, 3), '#2d2a30', { at: [x, y + 0.49 * s, z + 0.18 * s] });
  for (const side of [1, -1]) {
    k.add(sphere(0.055 * s, 7, 5), fur, { at: [x + side * 0.11 * s, y + 0.64 * s, z], scale: [1, 1, 0.6] });
    k.add(sphere(0.018 * s, 4, 3), '#2d2a30', { at: [x + side * 0.05 * s, y + 0.54 * s, z + 0.125 * s] });
    k.add(sphere(0.065 * s, 7, 5), fur, { at: [x + side * 0.17 * s, y + 0.28 * s, z + 0.05 * s], scale: [1, 1.4, 1] });
    k.add(sphere(0.075 * s, 7, 5), fur, { at: [x + side * 0.1 * s, y + 0.06 * s, z + 0.13 * s], scale: [1, 0.8, 1.4] });
  }
  k.add(box(0.16 * s, 0.04 * s, 0.04 * s), '#e5534b', { at: [x, y + 0.37 * s, z + 0.1 * s] });
}

/** A shelf-sized teddy: body, head, ears and muzzle. */
function miniTeddy(k: Kit, x: number, y: number, z: number, h: number, fur: string, muzzle: string): void {
  const s = h / 0.72;
  k.add(sphere(0.17 * s, 6, 4), fur, { at: [x, y + 0.2 * s, z], scale: [1, 1.1, 0.9] });
  k.add(sphere(0.14 * s, 6, 4), fur, { at: [x, y + 0.5 * s, z] });
  k.add(sphere(0.06 * s, 5, 3), muzzle, { at: [x, y + 0.47 * s, z + 0.12 * s] });
  for (const side of [1, -1]) k.add(sphere(0.055 * s, 5, 3), fur, { at: [x + side * 0.11 * s, y + 0.64 * s, z] });
}

const toys: StoreTypePieces = {
  header: ['#f29e8e', '#b5533c'],
  emblem: (k, x, y, z) => {
    for (let i = 0; i < 3; i++) block(k, x - 0.06 + (i % 2) * 0.12 - (i === 2 ? 0.06 : 0), y - 0.09 + (i === 2 ? 0.1 : 0), z, 0.09, pick(TOYS, i));
  },
  stock: (k, x, y, z, w, d, room, level, slot) => {
    const kind = (level + slot) % 3;
    if (kind === 0) {
      for (let i = 0; i < 3; i++) block(k, x - w * 0.3 + i * w * 0.3, y, z, 0.08, pick(TOYS, i + slot), i * 0.3);
      block(k, x - w * 0.15, y + 0.08, z, 0.08, pick(TOYS, slot + 3), 0.5);
    } else if (kind === 1) {
      miniTeddy(k, x, y, z, Math.min(room - 0.03, 0.26), tone(k, '#d9a35e', '#a0703f'), '#f6e3c6');
    } else {
      for (let i = 0; i < 2; i++) {
        const cx = x - w * 0.22 + i * w * 0.44;
        k.add(box(0.14, 0.05, 0.07), pick(TOYS, i + level), { at: [cx, y + 0.045, z] });
        k.add(box(0.07, 0.04, 0.065), '#dff4ff', { at: [cx, y + 0.085, z] });
        for (const s of [1, -1]) k.add(cyl(0.022, 0.022, 0.08, 6), '#2d2a30', { at: [cx + s * 0.045, y + 0.022, z], rot: [Math.PI / 2, 0, 0] });
      }
    }
    void d;
  },
  fixture: (k, h) => {
    // A toy chest, lid open, beside a tower of blocks and a rocket.
    const cw = 0.62, cd = 0.42, ch = h * 0.45;
    k.add(k.soft ? rbox(cw, ch, cd, 0.04, 1) : box(cw, ch, cd), tone(k, '#6fa8c0', '#a8703f'), { at: [-0.25, ch / 2, 0] });
    k.add(box(cw + 0.02, 0.04, cd), tone(k, '#e5534b', '#8c3b2f'), { at: [-0.25, ch + cd / 2 * 0.9, -cd / 2 - 0.01], rot: [-1.3, 0, 0] });
    ball(k, -0.38, ch - 0.08, 0.04, 0.1, '#f5d48a');
    block(k, -0.15, ch - 0.06, 0.05, 0.1, '#8fc06a', 0.4);
    for (let i = 0; i < 4; i++) block(k, 0.22 + (i % 2) * 0.02, i * 0.1, 0.1, 0.1, pick(TOYS, i), i * 0.25);
    const rh = h - 0.02;
    k.add(cyl(0.07, 0.07, rh * 0.6, 10), '#f6efe4', { at: [0.42, rh * 0.35, -0.08] });
    k.add(cyl(0.001, 0.07, rh * 0.3, 10), '#e5534b', { at: [0.42, rh * 0.8, -0.08] });
    for (let i = 0; i < 3; i++) k.add(box(0.015, 0.15, 0.09), '#e5534b', { at: [0.42 + Math.sin(i * 2.1) * 0.07, 0.1, -0.08 + Math.cos(i * 2.1) * 0.07], rot: [0, i * 2.1, 0] });
    k.add(cyl(0.03, 0.03, 0.01, 8), '#6fa8c0', { at: [0.42, rh * 0.45, -0.01], rot: [Math.PI / 2, 0, 0] });
  },
  hero: (k, h) => teddy(k, 0, 0, 0, h, tone(k, '#d9a35e', '#a0703f'), '#f6e3c6'),
};

export const STORE_TYPE_PIECES: Readonly<Record<string, StoreTypePieces>> = {
  auto, beauty, crafts, electronics, food, general, home, jewellery, music, pets, sports, toys,
};
void sphere;
