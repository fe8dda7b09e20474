// What stands on a built house's pavement: one of a café table, a bench with
// planters, a post box with bollards, or a pavement board with flower pots.
import { IRON, LEAF, TOWN_FLOWERS } from './town-colours';
import { pick, type Facade, type TownKit } from './town-kit';

const CREAM_TOP = '#f3e7d3';
const POT = '#b8644a';

/** The house's accent colours the café's chairs and parasol. */
export function buildStreetFurniture(kit: TownKit, s: Facade, f: number, accent: string): void {
  const v = kit.draw();
  if (v < 0.34) cafeTable(kit, s, f, accent);
  else if (v < 0.62) bench(kit, s, f);
  else if (v < 0.8) postBox(kit, s, f);
  else pavementBoard(kit, s, f);
}

function cafeTable(kit: TownKit, s: Facade, f: number, accent: string): void {
  const b = kit.batches;
  const a = -0.16 * f;
  const o = 1.25;
  s.put(b.cylinders, IRON, 0.09, 0.72, 0.09, a, 0.5, o);
  s.put(b.cylinders, CREAM_TOP, 0.76, 0.05, 0.76, a, 0.88, o);
  for (const side of [-1, 1]) {
    s.box(accent, 0.34, 0.05, 0.34, a + 0.6 * side, 0.42, o);
    s.box(accent, 0.05, 0.5, 0.34, a + 0.744 * side, 0.66, o);
    s.box(IRON, 0.05, 0.28, 0.05, a + 0.6 * side, 0.28, o);
  }
  s.put(b.cylinders, IRON, 0.06, 1.3, 0.06, a, 1.5, o);
  s.put(b.awnings, accent, 1.7, 0.08, 1.7, a, 2.2, o);
  s.put(b.awnings, accent, 0.9, 0.08, 0.9, a, 2.27, o);
}

function bench(kit: TownKit, s: Facade, f: number): void {
  const b = kit.batches;
  const a = -0.16 * f;
  const o = 1.2;
  s.box('#c98f63', 1.5, 0.07, 0.42, a, 0.46, o);
  s.box('#c98f63', 1.5, 0.3, 0.06, a, 0.74, 1.02);
  for (const side of [-0.62, 0.62]) s.box(IRON, 0.08, 0.34, 0.4, a + side, 0.29, o);
  for (const side of [-1.2, 1.2]) {
    const x = s.x(a + side, o);
    const z = s.z(a + side, o);
    const g = s.ground;
    b.cylinders.put(POT, 0.56, 0.44, 0.56, x, g + 0.36, z);
    b.foliage.put(LEAF, 0.34, 0.3, 0.34, x, g + 0.74, z);
    b.foliage.put('#8db381', 0.2, 0.2, 0.2, x + 0.1, g + 0.98, z - 0.06);
  }
}

function postBox(kit: TownKit, s: Facade, f: number): void {
  const b = kit.batches;
  const a = -0.3 * f;
  const o = 1.3;
  s.put(b.cylinders, '#c9573f', 0.44, 0.96, 0.44, a, 0.62, o);
  s.put(b.cylinders, '#a8452f', 0.5, 0.08, 0.5, a, 1.12, o);
  s.put(b.cones, '#c9573f', 0.44, 0.24, 0.44, a, 1.27, o);
  s.box('#3a2f2c', 0.28, 0.05, 0.02, a, 0.86, 1.49);
  for (const along of [-1.2, 0, 1.2]) {
    s.put(b.cylinders, IRON, 0.16, 0.56, 0.16, along, 0.42, 1.78);
    s.put(b.cylinders, CREAM_TOP, 0.2, 0.06, 0.2, along, 0.72, 1.78);
  }
}

function pavementBoard(kit: TownKit, s: Facade, f: number): void {
  const b = kit.batches;
  const a = -0.05 * f;
  s.box(IRON, 0.5, 0.86, 0.08, a, 0.52, 1.45);
  s.box(CREAM_TOP, 0.4, 0.66, 0.02, a, 0.56, 1.5);
  for (const along of [-0.45 * f, 1.05 * f]) {
    const x = s.x(along, 0.5);
    const z = s.z(along, 0.5);
    const g = s.ground;
    b.cylinders.put(POT, 0.46, 0.38, 0.46, x, g + 0.33, z);
    b.foliage.put(pick(kit, TOWN_FLOWERS), 0.17, 0.15, 0.17, x - 0.12, g + 0.68, z);
    b.foliage.put(LEAF, 0.17, 0.15, 0.17, x, g + 0.62, z);
    b.foliage.put(LEAF, 0.17, 0.15, 0.17, x + 0.12, g + 0.62, z);
  }
}
