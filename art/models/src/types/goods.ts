// Little goods for the store types' shelves and stands, each a handful of
// triangles so a bay holds dozens within its budget. Every maker stands its
// goods on y at (x, z).
import type { Kit } from '../kit';
import { box, cyl, sphere, torus } from '../shapes';

/** A colour by look: the first for soft clay, the second for the village. */
export const tone = (k: Kit, soft: string, village: string): string => (k.soft ? soft : village);

export function jar(k: Kit, x: number, y: number, z: number, r: number, h: number, body: string, lid: string): void {
  k.add(cyl(r, r, h, 6), body, { at: [x, y + h / 2, z] });
  k.add(cyl(r * 1.05, r * 1.05, h * 0.22, 5, true), lid, { at: [x, y + h * 0.92, z] });
}

export function bottle(k: Kit, x: number, y: number, z: number, r: number, h: number, body: string, cap: string): void {
  k.add(cyl(r * 0.7, r, h * 0.8, 6), body, { at: [x, y + h * 0.4, z] });
  k.add(cyl(r * 0.38, r * 0.38, h * 0.2, 5), cap, { at: [x, y + h * 0.9, z] });
}

export function carton(k: Kit, x: number, y: number, z: number, w: number, h: number, d: number, colour: string, label?: string, turn = 0): void {
  k.add(box(w, h, d), colour, { at: [x, y + h / 2, z], rot: [0, turn, 0] });
  if (label) k.add(box(w * 0.7, h * 0.4, 0.004), label, { at: [x + Math.sin(turn) * d / 2, y + h * 0.55, z + Math.cos(turn) * (d / 2 + 0.002)], rot: [0, turn, 0] });
}

export function ball(k: Kit, x: number, y: number, z: number, r: number, colour: string, fine = false): void {
  k.add(sphere(r, fine ? 8 : 6, fine ? 5 : 4), colour, { at: [x, y + r, z] });
}

/** A tyre standing on its tread, axle along z. */
export function tyre(k: Kit, x: number, y: number, z: number, r: number, w: number, rim: string, seg = 10): void {
  k.add(cyl(r, r, w, seg), '#34302e', { at: [x, y + r, z], rot: [Math.PI / 2, 0, 0] });
  k.add(cyl(r * 0.55, r * 0.55, w + 0.006, seg), rim, { at: [x, y + r, z], rot: [Math.PI / 2, 0, 0] });
}

/** A tyre lying flat. */
export function tyreFlat(k: Kit, x: number, y: number, z: number, r: number, w: number, rim: string): void {
  k.add(cyl(r, r, w, 10), '#34302e', { at: [x, y + w / 2, z] });
  k.add(cyl(r * 0.55, r * 0.55, w + 0.006, 8), rim, { at: [x, y + w / 2, z] });
}

/** A can of oil with a spout. */
export function oilCan(k: Kit, x: number, y: number, z: number, h: number, colour: string, band: string): void {
  k.add(box(h * 0.62, h, h * 0.3), colour, { at: [x, y + h / 2, z] });
  k.add(box(h * 0.64, h * 0.3, h * 0.31), band, { at: [x, y + h * 0.5, z] });
  k.add(cyl(h * 0.07, h * 0.07, h * 0.2, 5), band, { at: [x + h * 0.2, y + h * 1.05, z] });
}

/** A record sleeve standing up, a disc peeping out of it. */
export function record(k: Kit, x: number, y: number, z: number, s: number, sleeve: string, tilt = 0): void {
  k.add(box(s, s, 0.012), sleeve, { at: [x, y + s / 2, z], rot: [tilt, 0, 0] });
  k.add(cyl(s * 0.45, s * 0.45, 0.006, 6), '#2d2a30', { at: [x + s * 0.18, y + s * 0.52, z - 0.004], rot: [Math.PI / 2 + tilt, 0, 0] });
}

export function yarn(k: Kit, x: number, y: number, z: number, r: number, colour: string, band: string): void {
  ball(k, x, y, z, r, colour);
  k.add(cyl(r * 1.02, r * 1.02, r * 0.3, 6, true), band, { at: [x, y + r, z], rot: [0.6, 0, 0.3] });
}

export function spool(k: Kit, x: number, y: number, z: number, r: number, colour: string, wood: string): void {
  k.add(cyl(r * 1.2, r * 1.2, 0.012, 6, true), wood, { at: [x, y + 0.006, z] });
  k.add(cyl(r, r, r * 1.4, 6), colour, { at: [x, y + 0.012 + r * 0.7, z] });
}

export function bowl(k: Kit, x: number, y: number, z: number, r: number, colour: string, food?: string): void {
  k.add(cyl(r, r * 0.7, r * 0.6, 8, true), colour, { at: [x, y + r * 0.3, z] });
  k.add(cyl(r * 0.7, r * 0.7, 0.01, 8), food ?? colour, { at: [x, y + (food ? r * 0.45 : 0.005), z] });
}

export function bone(k: Kit, x: number, y: number, z: number, l: number, colour: string): void {
  k.add(box(l, l * 0.22, l * 0.22), colour, { at: [x, y + l * 0.15, z] });
  for (const s of [1, -1]) k.add(box(l * 0.2, l * 0.36, l * 0.3), colour, { at: [x + s * l * 0.5, y + l * 0.18, z] });
}

export function headphones(k: Kit, x: number, y: number, z: number, r: number, band: string, cups: string): void {
  k.add(torus(r, r * 0.12, 3, 8, Math.PI), band, { at: [x, y + r * 0.35, z] });
  for (const s of [1, -1]) k.add(cyl(r * 0.35, r * 0.35, r * 0.3, 6), cups, { at: [x + s * r, y + r * 0.35, z], rot: [0, 0, Math.PI / 2] });
}

export function block(k: Kit, x: number, y: number, z: number, s: number, colour: string, turn = 0): void {
  k.add(box(s, s, s), colour, { at: [x, y + s / 2, z], rot: [0, turn, 0] });
}

export function plates(k: Kit, x: number, y: number, z: number, r: number, n: number, colour: string): void {
  k.add(cyl(r, r * 0.8, 0.018 * n, 8), colour, { at: [x, y + 0.009 * n, z] });
}

export function candle(k: Kit, x: number, y: number, z: number, r: number, h: number, wax: string): void {
  k.add(cyl(r, r, h, 6), wax, { at: [x, y + h / 2, z] });
  k.add(cyl(0.004, 0.004, 0.02, 3), '#3f3531', { at: [x, y + h + 0.01, z] });
}
