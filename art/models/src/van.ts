// The delivery van, cab towards −x (the way it drives off), with a blank
// panel on each side of its cargo box where the page paints the store's logo.
// Both sides carry one, so the box stays centred on the panels' depth.
import { BOARD_PLACES } from '../../../web/boards/places';
import type { Kit } from './kit';
import { box, cyl, rbox, sphere } from './shapes';
import { faceSlab } from './surfaces';

type Piece = (k: Kit, h: number) => void;

function sidePanels(k: Kit, frame: string): void {
  const p = BOARD_PLACES[k.soft ? 'soft-clay' : 'village'].van;
  const paper = k.soft ? '#fffaf2' : '#fbf1dd';
  for (const s of [1, -1] as const) {
    const at = [p.at[0], p.at[1], s * p.at[2]] as const;
    const thick = k.soft ? 0.016 : 0.05;
    faceSlab(k, at, p.w, p.h, s * p.dzdy, thick, paper, s === 1 ? 0 : -thick);
    faceSlab(k, at, p.w + 0.07, p.h + 0.07, s * p.dzdy, thick, frame, s === 1 ? 0.004 : -thick - 0.004, k.soft ? 0.008 : 0);
  }
}

function wheels(k: Kit, xs: readonly number[], r: number, z: number, tyre: string, hub: string): void {
  for (const x of xs) for (const s of [1, -1]) {
    k.add(cyl(r, r, 0.14, 12), tyre, { at: [x, r, s * z], rot: [Math.PI / 2, 0, 0] });
    k.add(cyl(r * 0.48, r * 0.48, 0.15, 10), hub, { at: [x, r, s * z], rot: [Math.PI / 2, 0, 0] });
  }
}

const softVan: Piece = (k, h) => {
  const body = '#9fc3bb', dark = '#6fa39a', glass = '#cfe8ff';
  k.add(rbox(1.44, 1.06, 1.0, 0.08, 1), body, { at: [0.48, 0.8, 0] });
  k.add(rbox(0.96, 0.86, 0.98, 0.12, 1), body, { at: [-0.72, 0.7, 0] });
  k.add(box(2.3, 0.12, 0.9), dark, { at: [0, 0.3, 0] });
  k.add(box(1.46, 0.08, 1.02), '#f29e8e', { at: [0.48, 0.4, 0] });
  sidePanels(k, '#f29e8e');
  k.add(box(0.03, 0.32, 0.8), glass, { at: [-1.2, 0.92, 0] });
  for (const s of [1, -1]) {
    k.add(box(0.48, 0.28, 0.03), glass, { at: [-0.74, 0.93, s * 0.49] });
    k.add(box(0.06, 0.1, 0.06), dark, { at: [-0.98, 0.92, s * 0.53] });
    k.add(sphere(0.06, 8, 5), '#f5d48a', { at: [-1.19, 0.52, s * 0.33], scale: [0.5, 1, 1] });
    k.add(box(0.08, 0.05, 0.03), '#f6efe4', { at: [-0.45, 0.7, s * 0.5] });
  }
  for (const x of [-1.2, 1.2]) k.add(box(0.08, 0.12, 0.96), '#f6efe4', { at: [x, 0.32, 0] });
  k.add(box(1.0, 0.07, 0.7), dark, { at: [0.48, h - 0.035, 0] });
  wheels(k, [-0.72, 0.72], 0.2, 0.41, '#4a3f3c', '#f6efe4');
};

const villageVan: Piece = (k, h) => {
  const body = '#5f7a56', trim = '#4a2f1e', brass = '#b08a3e', glass = '#b9cbd0';
  k.add(box(1.5, 1.0, 1.08), body, { at: [0.45, 0.82, 0] });
  k.add(box(1.56, 0.06, 1.12), trim, { at: [0.45, 1.35, 0] });
  for (const s of [1, -1]) k.add(box(1.5, 0.02, 0.03), brass, { at: [0.45, h - 0.01, s * 0.5] });
  sidePanels(k, trim);
  // Cab and bonnet.
  k.add(box(0.5, 0.96, 1.0), body, { at: [-0.55, 0.84, 0] });
  k.add(box(0.56, 0.05, 1.04), trim, { at: [-0.55, 1.345, 0] });
  k.add(box(0.4, 0.42, 0.84), body, { at: [-1.0, 0.57, 0] });
  k.add(box(0.02, 0.3, 0.5), '#3b3f3a', { at: [-1.205, 0.56, 0] });
  for (let i = 0; i < 4; i++) k.add(box(0.025, 0.28, 0.02), brass, { at: [-1.21, 0.56, -0.18 + i * 0.12] });
  k.add(box(0.01, 0.32, 0.86), glass, { at: [-0.805, 1.08, 0] });
  for (const s of [1, -1]) {
    k.add(box(0.36, 0.3, 0.01), glass, { at: [-0.55, 1.1, s * 0.505] });
    k.add(cyl(0.07, 0.07, 0.06, 10), brass, { at: [-1.21, 0.84, s * 0.3], rot: [0, 0, Math.PI / 2] });
    k.add(cyl(0.055, 0.055, 0.065, 10), '#fff3c4', { at: [-1.215, 0.84, s * 0.3], rot: [0, 0, Math.PI / 2] });
    k.add(box(0.04, 0.08, 0.06), trim, { at: [-0.78, 1.0, s * 0.53] });
    // Mudguards over the wheels.
    for (const x of [-0.85, 0.75]) k.add(box(0.56, 0.05, 0.18), trim, { at: [x, 0.47, s * 0.44] });
  }
  k.add(box(1.9, 0.08, 0.9), trim, { at: [-0.05, 0.34, 0] });
  for (const x of [-1.2, 1.2]) k.add(box(0.08, 0.1, 1.0), brass, { at: [x, 0.36, 0] });
  wheels(k, [-0.85, 0.75], 0.22, 0.44, '#2f2522', brass);
};

export const VAN = (k: Kit, h: number): void => (k.soft ? softVan(k, h) : villageVan(k, h));
