// The town's terraced houses: rows of them, each a model of the look when
// the set has house models, otherwise built from the kit's pieces with its
// roof, turret, dormers, windows, shop front, pavement, doorstep people and
// street furniture. Every chance and pick draws from the kit's generator in
// the order written here, so each build gives the same town.
import { ROAD_Y } from './levels';
import { buildStreetFurniture } from './town-frontage';
import { putTownsperson } from './town-furniture';
import {
  DARK_GLASS, GROUND_SHADOW, IRON, LEAF, STONE, TOWN_ACCENTS, TOWN_FLOWERS, TOWN_ROOFS, TOWN_WALLS, TRIM, WARM_LIT,
} from './town-colours';
import { chance, Facade, markShared, pick, placement, solid, type TownKit } from './town-kit';

const PIPE = '#6f625b';

/** A row of houses from `from` to `to` along x (or z), standing on the line `line` across it. */
export function buildRow(
  kit: TownKit, from: number, to: number, line: number, depth: number, minHeight: number, maxHeight: number, alongX: boolean,
): void {
  let c = from;
  while (c < to) {
    const width = 4.4 + kit.draw() * 3;
    const height = minHeight + kit.draw() * (maxHeight - minHeight);
    const mid = c + width / 2;
    if (alongX) buildHouse(kit, mid, line, width, depth, height, false);
    else buildHouse(kit, line, mid, width, depth, height, true);
    c += width + (chance(kit, 0.25) ? 1.4 : 0.12);
  }
}

/** How many rows of upper windows a house of this height has room for. */
export function upperRows(height: number): number {
  return Math.max(1, Math.round((height - 3.4) / 1.9));
}

/** One house centred at (x, z) on the road level; `width` runs along its row, `depth` across. */
export function buildHouse(kit: TownKit, x: number, z: number, width: number, depth: number, height: number, alongZ: boolean): void {
  if (kit.houseModels.length > 0) {
    const copy = markShared(pick(kit, kit.houseModels).clone());
    copy.scale.setScalar(Math.min(height, 1.25 * width));
    copy.position.set(x, ROAD_Y, z);
    if (alongZ) copy.rotation.y = Math.PI / 2;
    kit.copies.push(copy);
    return;
  }
  new BuiltHouse(kit, x, z, width, depth, height, alongZ).build();
}

class BuiltHouse {
  readonly m: number;
  readonly h: number;
  readonly faces: [Facade, Facade];
  readonly street: Facade;
  readonly side: Facade;
  /** The street face's length. */
  readonly f: number;
  wall = '';
  accent = '';
  roof = '';
  /** The roof's height. */
  g = 0;

  constructor(
    readonly kit: TownKit, readonly x: number, readonly z: number,
    readonly width: number, readonly depth: number, readonly height: number, readonly alongZ: boolean,
  ) {
    this.m = alongZ ? depth : width;
    this.h = alongZ ? width : depth;
    this.faces = [
      new Facade(kit, 0, x, z + this.h / 2, ROAD_Y),
      new Facade(kit, 1, x + this.m / 2, z, ROAD_Y),
    ];
    this.street = this.faces[alongZ ? 1 : 0];
    this.side = this.faces[alongZ ? 0 : 1];
    this.f = alongZ ? this.h : this.m;
  }

  build(): void {
    const kit = this.kit;
    this.wall = pick(kit, TOWN_WALLS);
    this.accent = pick(kit, TOWN_ACCENTS);
    this.shell();
    const turned = this.roofs();
    if (chance(kit, 0.3)) this.turret();
    if (!turned) this.dormers();
    const chimney = this.chimney();
    this.trims();
    if (chance(kit, 0.6)) this.smoke(chimney);
    this.bands();
    this.shadows();
    this.drainpipe();
    const arched = chance(kit, 0.5);
    for (const face of this.faces) this.upperWindows(face, arched);
    if (upperRows(this.height) >= 2 && chance(kit, 0.4)) this.bay();
    this.shopFront();
    if (chance(kit, 0.3)) this.ivy();
    this.pavement();
    this.doorstep();
    buildStreetFurniture(kit, this.street, this.f, this.accent);
  }

  private shell(): void {
    const { kit, x, z, m, h, height } = this;
    const g = ROAD_Y;
    solid(kit, this.wall, m, height, h, x, g + height / 2, z);
    solid(kit, STONE, m + 0.12, 0.45, h + 0.12, x, g + 0.225, z);
    solid(kit, TRIM, m + 0.2, 0.22, h + 0.2, x, g + height - 0.11, z);
  }

  /** The main roof; answers whether it is turned (its gable to the street). */
  private roofs(): boolean {
    const kit = this.kit;
    this.g = 1.5 + kit.draw() * 0.8;
    this.roof = pick(kit, TOWN_ROOFS);
    const turned = chance(kit, 0.34);
    const ridgeAlongX = this.alongZ === turned;
    const [along, high, across] = turned
      ? [this.depth + 0.5, 1.25 * this.g, this.width + 0.5]
      : [this.width + 0.5, this.g, this.depth + 0.5];
    kit.batches.roofs.place(this.roof,
      placement(this.x, ROAD_Y + this.height, this.z, along, high, across, 0, ridgeAlongX ? 0 : Math.PI / 2));
    return turned;
  }

  private turret(): void {
    const { kit, height } = this;
    const b = kit.batches;
    const g = ROAD_Y;
    const tx = this.x + this.m / 2 - 0.25;
    const tz = this.z + this.h / 2 - 0.25;
    b.cylinders.put(this.wall, 1.9, height + 1.3, 1.9, tx, g + (height + 1.3) / 2, tz);
    b.cylinders.put(TRIM, 2.06, 0.2, 2.06, tx, g + height + 1.2, tz);
    b.cylinders.put(STONE, 2, 0.45, 2, tx, g + 0.225, tz);
    b.cones.put(this.roof, 2.3, 2.3, 2.3, tx, g + height + 2.45, tz);
    solid(kit, IRON, 0.05, 0.5, 0.05, tx, g + height + 3.8, tz);
    for (let k = 0; 4.1 + 1.9 * k < height + 0.6; k++) {
      b.lit.put(WARM_LIT, 0.34, 0.9, 0.34, tx + 0.66, g + 4.1 + 1.9 * k, tz + 0.66);
      b.cylinders.put(TRIM, 0.5, 0.08, 0.5, tx + 0.66, g + 3.6 + 1.9 * k, tz + 0.66);
    }
  }

  private dormers(): void {
    const { kit, height, g, width } = this;
    const face = this.street.face;
    const toStreet = 0.27 * this.depth;
    const frame = face === 0
      ? new Facade(kit, 0, this.x, this.z + toStreet, ROAD_Y)
      : new Facade(kit, 1, this.x + toStreet, this.z, ROAD_Y);
    const at = width > 6 ? [-0.21 * width, 0.21 * width] : [0];
    for (const a of at) {
      frame.box(this.wall, 0.84, 0.7, 0.5, a, height + 0.42 * g, 0);
      frame.put(kit.batches.lit, WARM_LIT, 0.5, 0.42, 0.06, a, height + 0.44 * g, 0.26);
      frame.box(TRIM, 0.62, 0.06, 0.07, a, height + 0.42 * g - 0.26, 0.28);
      // the little roof's ridge points to the street
      kit.batches.roofs.place(this.roof, placement(
        frame.x(a, 0), ROAD_Y + height + 0.42 * g + 0.35, frame.z(a, 0), 1.04, 0.42, 0.7, 0, face === 0 ? Math.PI / 2 : 0,
      ));
    }
  }

  /** The chimney; answers its place in the ground plane. */
  private chimney(): [number, number] {
    const { kit, height, g, m, h } = this;
    const [cx, cz] = this.alongZ ? [this.x - 0.2 * m, this.z + 0.25 * h] : [this.x + 0.25 * m, this.z - 0.2 * h];
    const y = ROAD_Y + height + 0.55 * g;
    solid(kit, '#c9a48e', 0.5, 1.1, 0.5, cx, y, cz);
    solid(kit, '#8a6a58', 0.62, 0.1, 0.62, cx, y + 0.6, cz);
    kit.batches.cylinders.put('#b8644a', 0.22, 0.3, 0.22, cx, y + 0.8, cz);
    return [cx, cz];
  }

  /** Ridge beam, eave and the quoins at the corner the viewer sees. */
  private trims(): void {
    const { kit, height, x, z } = this;
    const beam = this.width + 0.56;
    const y = ROAD_Y + height + this.g + 0.02;
    if (this.alongZ) solid(kit, '#8a5a48', 0.16, 0.1, beam, x, y, z);
    else solid(kit, '#8a5a48', beam, 0.1, 0.16, x, y, z);
    this.street.box(PIPE, this.f + 0.52, 0.1, 0.12, 0, height + 0.02, 0.24);
    const cx = x + this.m / 2;
    const cz = z + this.h / 2;
    for (let k = 0; 0.5 * k < height - 1.1; k++) {
      const y = ROAD_Y + 0.72 + 0.5 * k;
      if (k % 2 === 0) solid(kit, '#f1e4d0', 0.5, 0.36, 0.34, cx - 0.22, y, cz - 0.14);
      else solid(kit, '#f1e4d0', 0.34, 0.36, 0.5, cx - 0.14, y, cz - 0.22);
    }
  }

  private smoke([cx, cz]: [number, number]): void {
    const y = ROAD_Y + this.height + 0.55 * this.g + 1.15;
    const s = this.kit.batches.spheres;
    s.put('#f6f1ea', 0.16, 0.14, 0.16, cx + 0.05, y, cz);
    s.put('#f6f1ea', 0.24, 0.2, 0.24, cx - 0.14, y + 0.34, cz + 0.05);
    s.put('#f8f4ee', 0.33, 0.27, 0.33, cx - 0.42, y + 0.78, cz + 0.02);
  }

  private bands(): void {
    for (let k = 0; 3.28 + 1.9 * k < this.height - 0.6; k++) {
      solid(this.kit, TRIM, this.m + 0.1, 0.1, this.h + 0.1, this.x, ROAD_Y + 3.28 + 1.9 * k, this.z);
    }
  }

  private shadows(): void {
    const { kit, x, z, m, h } = this;
    kit.batches.shadows.put(GROUND_SHADOW, m + 1, 1, 1.3, x, ROAD_Y + 0.16, z + h / 2 + 0.2);
    kit.batches.shadows.put(GROUND_SHADOW, 1.3, 1, h + 1, x + m / 2 + 0.2, ROAD_Y + 0.16, z);
  }

  private drainpipe(): void {
    const { height } = this;
    const a = -(this.f / 2 - 0.22);
    this.street.box(PIPE, 0.09, height - 0.3, 0.09, a, height / 2, 0.08);
    for (const share of [0.3, 0.7]) this.street.box(IRON, 0.16, 0.06, 0.12, a, share * height, 0.07);
  }

  private upperWindows(face: Facade, arched: boolean): void {
    const { kit, height } = this;
    const b = kit.batches;
    const L = face.face === 0 ? this.m : this.h;
    const onStreet = face === this.street;
    const n = Math.max(2, Math.floor(L / 1.5));
    const rows = upperRows(height);
    for (let r = 0; r < rows; r++) {
      const u = 4.1 + 1.9 * r;
      if (u + 0.9 > height - 0.3) continue;
      for (let k = 0; k < n; k++) {
        const a = ((k + 0.5) / n - 0.5) * 0.86 * L;
        face.box(TRIM, 0.78, 1.16, 0.06, a, u, 0.03);
        const lit = chance(kit, 0.55);
        if (lit) {
          face.put(b.lit, chance(kit, 0.5) ? WARM_LIT : '#ffd98a', 0.6, 0.98, 0.05, a, u, 0.05);
          for (const side of [-0.23, 0.23]) face.box('#f6ead6', 0.12, 0.86, 0.02, a + side, u + 0.05, 0.075);
        } else {
          face.put(b.glass, DARK_GLASS, 0.6, 0.98, 0.05, a, u, 0.05);
        }
        if (onStreet && r > 0 && k === Math.floor(n / 2) && chance(kit, 0.5)) this.balcony(face, a, u);
        face.box(TRIM, 0.05, 0.98, 0.03, a, u, 0.08);
        face.box(TRIM, 0.9, 0.08, 0.16, a, u - 0.62, 0.09);
        if (arched) {
          face.arch(TRIM, 0.82, 0.07, a, u + 0.56, 0.03);
          face.arch(lit ? WARM_LIT : DARK_GLASS, 0.6, 0.06, a, u + 0.56, 0.05);
        } else {
          face.box(TRIM, 0.92, 0.12, 0.1, a, u + 0.66, 0.07);
          face.box('#e9dcc6', 0.16, 0.2, 0.08, a, u + 0.7, 0.1);
        }
        for (const side of [-0.52, 0.52]) face.box(this.accent, 0.2, 1.1, 0.05, a + side, u, 0.05);
        if (chance(kit, 0.3)) {
          face.box('#a8674c', 0.78, 0.18, 0.2, a, u - 0.74, 0.2);
          face.put(b.foliage, LEAF, 0.16, 0.14, 0.14, a - 0.24, u - 0.6, 0.2);
          face.put(b.foliage, pick(kit, TOWN_FLOWERS), 0.16, 0.14, 0.14, a, u - 0.6, 0.2);
          face.put(b.foliage, LEAF, 0.16, 0.14, 0.14, a + 0.24, u - 0.6, 0.2);
        }
      }
    }
  }

  private balcony(face: Facade, a: number, u: number): void {
    face.box('#d9cbb8', 1.5, 0.1, 0.62, a, u - 0.74, 0.34);
    for (const side of [-0.55, 0.55]) face.box(STONE, 0.1, 0.22, 0.3, a + side, u - 0.9, 0.2);
    face.box(IRON, 1.5, 0.05, 0.05, a, u - 0.12, 0.62);
    for (let i = 0; i < 7; i++) face.box(IRON, 0.035, 0.6, 0.035, a - 0.69 + 0.23 * i, u - 0.42, 0.62);
  }

  private bay(): void {
    const s = this.street;
    const a = 0.22 * this.f;
    s.box(this.wall, 1.7, 2, 0.62, a, 4.2, 0.3);
    s.box(TRIM, 1.9, 0.16, 0.74, a, 5.28, 0.32);
    s.box(pick(this.kit, TOWN_ROOFS), 1.76, 0.14, 0.66, a, 5.42, 0.3);
    s.box(TRIM, 1.5, 0.16, 0.5, a, 3.14, 0.3);
    for (const side of [-0.42, 0.42]) s.put(this.kit.batches.lit, WARM_LIT, 0.56, 1.3, 0.04, a + side, 4.25, 0.62);
    s.box(TRIM, 0.1, 1.4, 0.04, a, 4.25, 0.63);
  }

  private shopFront(): void {
    const { kit, f, accent } = this;
    const s = this.street;
    const b = kit.batches;
    // the window
    const w = -0.14 * f;
    s.box(TRIM, 0.5 * f, 2, 0.06, w, 1.75, 0.03);
    if (chance(kit, 0.7)) s.put(b.lit, '#ffe6a8', 0.44 * f, 1.76, 0.05, w, 1.75, 0.05);
    else s.put(b.glass, DARK_GLASS, 0.44 * f, 1.76, 0.05, w, 1.75, 0.05);
    for (const d of [-0.146 * f, 0, 0.146 * f]) s.box(TRIM, 0.05, 1.76, 0.03, w + d, 1.75, 0.08);
    s.box(TRIM, 0.44 * f, 0.05, 0.03, w, 2.2, 0.08);
    s.box('#d9cbb8', 0.52 * f, 0.1, 0.28, w, 0.78, 0.14);
    for (let k = 0; k < 4; k++) {
      const tall = k % 2 === 1;
      s.box(pick(kit, TOWN_ACCENTS), 0.26, tall ? 0.46 : 0.3, 0.06, w + (k - 1.5) * 0.1 * f, tall ? 1.16 : 1.08, 0.1);
    }
    // the door
    const d = 0.3 * f;
    s.box(accent, 0.9, 2.2, 0.08, d, 1.45, 0.04);
    s.arch(TRIM, 1.06, 0.1, d, 2.56, 0.04);
    s.arch('#fff1c9', 0.8, 0.08, d, 2.58, 0.07);
    s.box('#f2d58a', 0.07, 0.07, 0.07, d + 0.28, 1.4, 0.1);
    s.box(TRIM, 0.56, 0.7, 0.02, d, 1.95, 0.085);
    s.box(TRIM, 0.56, 0.8, 0.02, d, 0.95, 0.085);
    s.box(accent, 0.44, 0.58, 0.02, d, 1.95, 0.1);
    s.box(accent, 0.44, 0.68, 0.02, d, 0.95, 0.1);
    s.box('#cdbfae', 1.2, 0.28, 0.5, d, 0.14, 0.28);
    s.box(IRON, 0.07, 0.07, 0.18, d + 0.72, 2.3, 0.1);
    s.put(b.lit, '#fff0c4', 0.16, 0.22, 0.16, d + 0.72, 2.18, 0.2);
    // fascia, hanging sign, awning
    s.box(accent, 0.8 * f, 0.46, 0.08, -0.02 * f, 3.62, 0.07);
    s.box(TRIM, 0.5 * f, 0.14, 0.02, -0.02 * f, 3.62, 0.12);
    const sign = -0.46 * f;
    s.box(IRON, 0.06, 0.06, 0.7, sign, 4.3, 0.36);
    s.box(accent, 0.08, 0.5, 0.5, sign, 3.98, 0.5);
    s.box(TRIM, 0.1, 0.26, 0.26, sign, 3.98, 0.5);
    s.tilted(b.awnings, accent, 0.84 * f, 0.08, 1.25, -0.02 * f, 3.05, 0.55, 0.42);
  }

  private ivy(): void {
    const { kit, height } = this;
    const face = this.side;
    const L = face.face === 0 ? this.m : this.h;
    for (let i = 0; i < 26; i++) {
      const v = kit.draw();
      const a = -L / 2 + 0.5 + kit.draw() * 1.5 * (1.1 - v);
      const s = 0.2 + kit.draw() * 0.14;
      const colour = chance(kit, 0.5) ? '#6f9468' : '#82a77a';
      face.put(kit.batches.foliage, colour, 2 * s, 2 * s, s, a, 0.6 + v * (height - 1.6), 0.08);
    }
  }

  private pavement(): void {
    const { f } = this;
    const s = this.street;
    s.box('#d8ccc0', f + 0.14, 0.14, 1.9, 0, 0.07, 0.95);
    s.box('#c2b5a8', f + 0.14, 0.16, 0.16, 0, 0.08, 1.94);
    for (let k = Math.ceil(-f / 2 / 1.1); 1.1 * k < f / 2; k++) s.box('#bdb0a4', 0.03, 0.006, 1.86, 1.1 * k, 0.142, 0.95);
  }

  /** Two chances of someone on the pavement; a miss still leaves a spot for a figure when there are person models. */
  private doorstep(): void {
    const { kit, f } = this;
    const s = this.street;
    const face0 = s.face === 0;
    const y = ROAD_Y + 0.14;
    for (let k = 0; k < 2; k++) {
      if (chance(kit, 0.55)) {
        const a = (kit.draw() - 0.5) * 0.7 * f;
        const o = 0.75 + kit.draw() * 0.9;
        const pose = pick(kit, ['look', 'phone', 'idle']);
        const yaw = pose === 'look'
          ? (face0 ? Math.PI : -Math.PI / 2)
          : pick(kit, face0 ? [Math.PI / 2, -Math.PI / 2] : [0, Math.PI]) + 0.3;
        putTownsperson(kit, s.x(a, o), y, s.z(a, o), yaw, pose);
      } else if (kit.shoppers.length > 0) {
        const a = (k - 0.5) * 0.45 * f;
        const yaw = face0 ? (k === 1 ? Math.PI / 2 : -Math.PI / 2) : (k === 1 ? 0 : Math.PI);
        kit.spots.push({ x: s.x(a, 1.05), y, z: s.z(a, 1.05), yaw, pose: k === 1 ? 'idle' : 'phone' });
      }
    }
  }
}
