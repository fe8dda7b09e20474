// A store type's bay: wall shelving of the look's furniture in the shelves'
// place and size, stocked with the type's goods, under a header in the
// type's colour with a sign of its trade.
import type { Kit } from '../kit';
import { box, rbox } from '../shapes';

/** Fills one stretch of shelf: centred at (x, z), `w` wide, `d` deep, `room` high, on a shelf at y. */
export type Stocker = (k: Kit, x: number, y: number, z: number, w: number, d: number, room: number, level: number, slot: number) => void;
/** A small sign of the trade centred at (x, y) on the header's face at z. */
export type Emblem = (k: Kit, x: number, y: number, z: number) => void;

export const BAY_WIDTH = 1.3;
export const BAY_DEPTH = 0.45;

export function buildBay(k: Kit, h: number, stock: Stocker, header: string, emblem: Emblem): void {
  const w = BAY_WIDTH, d = BAY_DEPTH;
  const headerH = 0.22;
  k.add(box(w - 0.04, h - headerH, 0.03), k.woodDark, { at: [0, (h - headerH) / 2, -d / 2 + 0.015] });
  for (const s of [1, -1]) {
    if (k.soft) k.add(rbox(0.06, h - headerH, d, 0.025, 1), k.wood, { at: [s * (w / 2 - 0.03), (h - headerH) / 2, 0] });
    else k.panel(0.06, h - headerH, d, [s * (w / 2 - 0.03), (h - headerH) / 2, 0], k.wood, true);
  }
  const step = (h - headerH - 0.18) / 3;
  const inner = w - 0.12;
  for (let level = 0; level < 4; level++) {
    const y = 0.1 + level * step;
    k.add(box(inner, 0.03, d - 0.03), k.wood, { at: [0, y - 0.015, 0.01] });
    if (!k.soft) k.add(box(inner, 0.035, 0.012), k.trim, { at: [0, y - 0.02, d / 2 - 0.004] });
    if (level === 3) continue;
    for (let slot = 0; slot < 3; slot++) stock(k, -inner / 3 + (slot * inner) / 3, y, 0.01, inner / 3 - 0.02, d - 0.08, step - 0.05, level, slot);
  }
  // The header, in the type's colour, with its sign.
  if (k.soft) k.add(box(w, headerH, d * 0.6), header, { at: [0, h - headerH / 2, d * 0.2] });
  else {
    k.add(box(w, headerH, d * 0.6), header, { at: [0, h - headerH / 2, d * 0.2] });
    k.add(box(w + 0.02, 0.03, d * 0.6 + 0.02), k.trim, { at: [0, h - 0.015, d * 0.2] });
    k.add(box(w + 0.02, 0.03, d * 0.6 + 0.02), k.trim, { at: [0, h - headerH + 0.015, d * 0.2] });
  }
  emblem(k, 0, h - headerH / 2, d * 0.5 + 0.005);
}
