// The two looks' ways of making the same pieces: soft-clay panels are
// pillowy rounded slabs in sugared pastels, village panels are planked and
// framed timber with iron and brass.
import { ModelMesh, type Place, type Vec3 } from './mesh';
import { box, cyl, rbox, sphere } from './shapes';
import type { Look } from './looks';

export interface Kit {
  look: Look;
  soft: boolean;
  /** Main body colour of furniture. */
  wood: string;
  woodDark: string;
  trim: string;
  cloth: string;
  metal: string;
  /** Goods colours, cycled for stock on shelves and rails. */
  goods: readonly string[];
  m: ModelMesh;
  /** A slab of w × h × d centred at `at`: rounded (soft-clay) or framed in trim (village, when `framed`). */
  panel(w: number, h: number, d: number, at: Vec3, colour?: string, framed?: boolean): void;
  /** A vertical post or leg from y0 to y1 at (x, z). */
  post(x: number, z: number, y0: number, y1: number, r?: number, colour?: string): void;
  /** A round knob or ball. */
  ball(r: number, at: Vec3, colour: string): void;
  add(...args: Parameters<ModelMesh['add']>): void;
}

const GOODS_SOFT = ['#f29e8e', '#9fd3c7', '#f5d48a', '#c6b8e6', '#a9c9ee', '#f1a9bd', '#7fb8a4', '#f0a35e'];
const GOODS_VILLAGE = ['#b5533c', '#7a8f6a', '#d8b56a', '#6f87a0', '#a3577a', '#e7d8b8', '#5f7a56', '#8c3b2f'];

export function kitFor(look: Look): Kit {
  const m = new ModelMesh();
  const soft = look === 'soft-clay';
  const kit: Kit = {
    look,
    soft,
    wood: soft ? '#f3dcc2' : '#a8703f',
    woodDark: soft ? '#e3a988' : '#6e4526',
    trim: soft ? '#c98f72' : '#4a2f1e',
    cloth: soft ? '#fff6ea' : '#efe6d4',
    metal: soft ? '#b9a7a0' : '#b08a3e',
    goods: soft ? GOODS_SOFT : GOODS_VILLAGE,
    m,
    panel(w, h, d, at, colour, framed) {
      const c = colour ?? kit.wood;
      if (soft) {
        m.add(rbox(w, h, d, Math.min(0.06, Math.min(w, h, d) * 0.45), 1), c, { at });
        return;
      }
      m.add(box(w, h, d), c, { at });
      if (framed) {
        const t = Math.min(0.04, w * 0.15, h * 0.15);
        const fd = d + 0.012;
        // Each bar stands a few millimetres proud of or short of the panel's faces, never flush, so no face fights another.
        for (const s of [1, -1]) {
          m.add(box(w + 0.01, t, fd), kit.trim, { at: [at[0], at[1] + s * (h / 2 - t / 2 - 0.002), at[2]] });
          m.add(box(t, h - 0.006, fd), kit.trim, { at: [at[0] + s * (w / 2 - t / 2 + 0.003), at[1], at[2]] });
        }
      }
    },
    post(x, z, y0, y1, r = 0.03, colour) {
      const c = colour ?? (soft ? kit.woodDark : kit.trim);
      if (soft) m.add(cyl(r, r * 1.1, y1 - y0, 8), c, { at: [x, (y0 + y1) / 2, z] });
      else m.add(box(r * 2, y1 - y0, r * 2), c, { at: [x, (y0 + y1) / 2, z] });
    },
    ball(r, at, colour) {
      m.add(sphere(r, soft ? 8 : 6, soft ? 6 : 4), colour, { at });
    },
    add(...args) {
      m.add(...args);
    },
  };
  return kit;
}

/** A unit slab with eight soft sides, cheap enough to stack by the dozen. */
export const pillow = (): ReturnType<typeof cyl> => cyl(0.5, 0.5, 1, 8);

/** A garment on a hanger, hanging from a rail at height y. */
export function garment(k: Kit, x: number, y: number, z: number, colour: string, long: boolean, place: Place = {}): void {
  void place;
  const h = long ? 0.62 : 0.44;
  k.add(cyl(0.006, 0.006, 0.05, 4, true), k.metal, { at: [x, y - 0.02, z] });
  k.add(box(0.03, 0.02, 0.32), k.soft ? k.woodDark : '#5a3a22', { at: [x, y - 0.05, z] });
  if (k.soft) k.add(pillow(), colour, { at: [x, y - 0.06 - h / 2, z], scale: [0.07, h, 0.34] });
  else {
    k.add(box(0.05, h, 0.34), colour, { at: [x, y - 0.06 - h / 2, z] });
    k.add(box(0.056, 0.03, 0.3), '#f6efe4', { at: [x, y - 0.08, z] });
  }
}

/** A stack of folded goods (jumpers, towels) on a shelf at height y. */
export function folded(k: Kit, x: number, y: number, z: number, w: number, d: number, n: number, colour: number): void {
  for (let i = 0; i < n; i++) {
    const c = k.goods[(colour + i) % k.goods.length];
    const at: Vec3 = [x + (i % 2 ? 0.008 : -0.008), y + 0.035 + i * 0.065, z];
    if (k.soft) k.add(pillow(), c, { at, scale: [w, 0.06, d] });
    else k.add(box(w, 0.06, d), c, { at });
  }
}
