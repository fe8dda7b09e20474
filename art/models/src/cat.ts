// The shop cat: sitting on its cushion, curled up asleep on it, and walking.
// The page cuts the sitting model where it first narrows above the cushion,
// so the cushion is wide and flat-topped in one colour and the cat sits well
// inside its rim; it rigs the walking model by its legs, so the four legs are
// apart, rear from front, and nothing else reaches down near the floor.
import { CapsuleGeometry, CylinderGeometry } from 'three';
import type { Kit } from './kit';
import { cyl, lathe, sphere, torus } from './shapes';
import { stick } from './surfaces';

type Piece = (k: Kit, h: number) => void;

export const CUSHION_TOP = 0.14;

interface Coat { fur: string; belly: string; dark: string; cushion: string; nose: string }
const coat = (k: Kit): Coat => (k.soft
  ? { fur: '#f0a35e', belly: '#fff1e2', dark: '#4a3f3c', cushion: '#c6b8e6', nose: '#f1a9bd' }
  : { fur: '#8a7565', belly: '#efe6d4', dark: '#2d2a30', cushion: '#8c3b2f', nose: '#d9948a' });

function cushion(k: Kit, c: Coat): void {
  const t = CUSHION_TOP;
  k.add(lathe([[0.001, 0], [0.28, 0], [0.31, 0.015], [0.32, 0.04], [0.32, 0.1], [0.31, t - 0.005], [0.29, t], [0.2, t], [0.12, t], [0.001, t]], 20), c.cushion);
  // A band of piping round the side, below the top.
  k.add(torus(0.322, 0.008, 4, 20), k.soft ? '#fff6ea' : '#d8b56a', { at: [0, 0.07, 0], rot: [Math.PI / 2, 0, 0] });
}

function face(k: Kit, c: Coat, x: number, y: number, z: number, r: number, asleep: boolean): void {
  k.add(sphere(r, 10, 7), c.fur, { at: [x, y, z] });
  k.add(sphere(r * 0.4, 6, 4), c.belly, { at: [x, y - r * 0.3, z + r * 0.8], scale: [1.3, 0.8, 0.8] });
  k.add(sphere(r * 0.12, 4, 3), c.nose, { at: [x, y - r * 0.12, z + r * 1.0] });
  for (const s of [1, -1]) {
    const ex = x + s * r * 0.38;
    if (asleep) k.add(cyl(r * 0.03, r * 0.03, r * 0.28, 4), c.dark, { at: [ex, y + r * 0.1, z + r * 0.9], rot: [0, 0, Math.PI / 2] });
    else k.add(sphere(r * 0.11, 5, 3), c.dark, { at: [ex, y + r * 0.12, z + r * 0.9] });
  }
}

function ears(k: Kit, c: Coat, x: number, top: number, z: number, r: number, tilt = 0): void {
  const eh = r * 0.75;
  for (const s of [1, -1]) k.add(cyl(0.002, r * 0.38, eh, 4), c.fur, { at: [x + s * r * 0.55, top - eh / 2, z], rot: [tilt, 0, s * -0.25] });
}

/** Sitting upright on the cushion, tail curled round its front paws. */
const sitting: Piece = (k, h) => {
  const c = coat(k);
  cushion(k, c);
  const base = CUSHION_TOP;
  k.add(sphere(0.13, 12, 8), c.fur, { at: [0, base + 0.15, -0.02], scale: [1, 1.15, 0.95] });
  k.add(sphere(0.085, 10, 6), c.belly, { at: [0, base + 0.17, 0.07], scale: [0.9, 1.2, 0.8] });
  const r = 0.095;
  const headY = h - r * 0.75 - r + 0.01;
  face(k, c, 0, headY, 0.06, r, false);
  ears(k, c, 0, h, 0.05, r);
  for (const s of [1, -1]) k.add(sphere(0.032, 6, 4), c.belly, { at: [s * 0.045, base + 0.022, 0.11], scale: [1, 0.7, 1.3] });
  k.add(torus(0.15, 0.026, 6, 14, Math.PI * 1.2), c.fur, { at: [0, base + 0.028, -0.01], rot: [Math.PI / 2, 0, -0.4] });
  k.add(sphere(0.03, 6, 4), c.dark, { at: [0.14, base + 0.028, 0.07] });
  if (!k.soft) for (let i = 0; i < 3; i++) k.add(torus(0.124, 0.008, 3, 10, Math.PI), c.dark, { at: [0, base + 0.2 - i * 0.05, -0.02], rot: [-Math.PI / 2, 0, 0], scale: [1, 0.95, 1] });
};

/** Curled up asleep on the same cushion. */
const asleep: Piece = (k, h) => {
  const c = coat(k);
  cushion(k, c);
  const base = CUSHION_TOP;
  k.add(sphere(0.13, 12, 8), c.fur, { at: [-0.02, base + 0.07, -0.01], scale: [1.3, 0.55, 1.1] });
  const r = 0.072;
  face(k, c, 0.08, base + 0.08, 0.08, r, true);
  ears(k, c, 0.08, h, 0.07, r, 0.2);
  k.add(torus(0.15, 0.026, 6, 14, Math.PI), c.fur, { at: [-0.02, base + 0.03, 0], rot: [Math.PI / 2, 0, 0.6] });
  k.add(sphere(0.028, 6, 4), c.dark, { at: [-0.14, base + 0.03, 0.1] });
};

/** Mid-stride, facing +z, tail up. */
const walking: Piece = (k, h) => {
  const c = coat(k);
  for (const s of [1, -1]) {
    for (const z of [-0.13, 0.11]) {
      k.add(new CylinderGeometry(0.024, 0.02, 0.16, 6, 3), c.fur, { at: [s * 0.055, 0.1, z] });
      k.add(sphere(0.028, 6, 3), c.belly, { at: [s * 0.055, 0.02, z + 0.01], scale: [1, 0.7, 1.3] });
    }
  }
  k.add(new CapsuleGeometry(0.085, 0.22, 3, 10), c.fur, { at: [0, 0.22, -0.01], rot: [Math.PI / 2, 0, 0] });
  k.add(sphere(0.06, 8, 5), c.belly, { at: [0, 0.2, 0.13], scale: [1, 1.1, 0.8] });
  const r = 0.085;
  face(k, c, 0, h - r * 0.75 - r + 0.01, 0.22, r, false);
  ears(k, c, 0, h, 0.21, r);
  const tail: [number, number, number][] = [[0, 0.25, -0.2], [0, 0.3, -0.28], [0, 0.36, -0.31], [0, 0.39, -0.28]];
  for (let i = 0; i + 1 < tail.length; i++) stick(k, tail[i], tail[i + 1], 0.02, i === tail.length - 2 ? c.dark : c.fur, 6);
  if (!k.soft) for (let i = 0; i < 3; i++) k.add(torus(0.087, 0.008, 3, 10, Math.PI), c.dark, { at: [0, 0.22, -0.12 + i * 0.08] });
};

export const CAT_PIECES: Record<string, Piece> = { cat: sitting, 'cat-asleep': asleep, 'cat-walk': walking };
