// The town's street furniture and its drawn people: doorstep figures, trees,
// lamp posts, bunting, the soft-clay vans and manhole covers. A model of the
// look stands in where the set has one; otherwise the piece is built from the
// kit's unit pieces. Every chance and pick draws from the kit's generator.
import type { Object3D } from 'three';
import { addGlassGlow } from '../toolkit/glow';
import { lampGlowHeight, makeOutdoorGlow } from '../toolkit/lamps';
import { ROAD_Y } from './levels';
import {
  DARK_GLASS, GROUND_SHADOW, IRON, LEAF, STONE, TOWN_ACCENTS, TOWN_BUNTING, TOWN_FLOWERS, TRIM,
} from './town-colours';
import { chance, markShared, pick, placement, solid, type TownKit } from './town-kit';

const CLOTHES = [...TOWN_ACCENTS, '#f1d9c8', '#6f8a86', '#d9bfd6'];
const LEGS = ['#4a4f66', '#6b5a4a', '#3d4a5c', '#8a6a58'];
const SKINS = ['#f0c9a8', '#d9a57e', '#a8744f', '#7a5238', '#f3d5b8'];
const HAIR = ['#5a4038', '#2d2a30', '#a5583a', '#d8b06a', '#8d8f96'];
const SOFT_BUNTING = [...TOWN_ACCENTS, TRIM];
const LANTERN = '#fff0c4';

/** A flat soft shadow of w by d on the ground (y absolute). */
export function groundShadow(kit: TownKit, w: number, d: number, x: number, y: number, z: number): void {
  kit.batches.shadows.put(GROUND_SHADOW, w, 1, d, x, y, z);
}

/**
 * A person at (x, y, z), y absolute. With person models only a spot is
 * recorded for a posed figure; otherwise a little figure of pieces is drawn
 * (it does not turn, so yaw and pose are unused).
 */
export function putTownsperson(kit: TownKit, x: number, y: number, z: number, yaw = 0, pose = 'idle'): void {
  if (kit.shoppers.length > 0) {
    kit.spots.push({ x, y, z, yaw, pose });
    return;
  }
  const b = kit.batches;
  const clothes = pick(kit, CLOTHES);
  b.cylinders.put(pick(kit, LEGS), 0.24, 0.44, 0.24, x, y + 0.22, z);
  b.cylinders.put(clothes, 0.36, 0.5, 0.36, x, y + 0.66, z);
  b.spheres.put(clothes, 0.19, 0.12, 0.19, x, y + 0.92, z);
  b.spheres.put(pick(kit, SKINS), 0.2, 0.2, 0.2, x, y + 1.12, z);
  b.spheres.put(pick(kit, HAIR), 0.21, 0.16, 0.21, x - 0.02, y + 1.2, z - 0.03);
  groundShadow(kit, 0.8, 0.6, x - 0.15, y + 0.012, z - 0.04);
}

function modelCopy(kit: TownKit, model: Object3D): Object3D {
  const copy = markShared(model.clone());
  kit.copies.push(copy);
  return copy;
}

export function buildTree(kit: TownKit, x: number, z: number): void {
  const g = ROAD_Y;
  const model = kit.models?.get('tree');
  if (model) {
    const copy = modelCopy(kit, model);
    copy.scale.setScalar(0.9 + kit.draw() * 0.3);
    copy.rotation.y = kit.draw() * 2 * Math.PI;
    copy.position.set(x, g, z);
    groundShadow(kit, 3.2, 2.5, x - 0.6, g + 0.2, z - 0.12);
    return;
  }
  const b = kit.batches;
  solid(kit, STONE, 1.3, 0.16, 1.3, x, g + 0.08, z);
  solid(kit, '#7a5a44', 1.06, 0.18, 1.06, x, g + 0.1, z);
  b.cylinders.put('#84593f', 0.36, 1.3, 0.36, x, g + 0.75, z);
  b.cylinders.put('#8d6048', 0.28, 1, 0.28, x, g + 1.8, z);
  const s = 1.05 + kit.draw() * 0.3;
  const centre = 2.2 + 0.72 * s;
  const shades = chance(kit, 0.5) ? ['#789f6c', '#7fa672', '#89ae7c'] : ['#6e9368', '#74996e', '#7ea477'];
  const t = kit.draw() * Math.PI;
  b.foliage.put(shades[0], 0.9 * s, 0.86 * s, 0.9 * s, x, g + centre, z);
  // clumps spread evenly over the crown by the golden angle
  for (let k = 0; k < 70; k++) {
    const v = 1 - (2 * (k + 0.5)) / 70;
    const r = Math.sqrt(1 - v * v);
    const a = 2.39996 * k + t;
    const q = s * (0.27 + ((7 * k) % 5) * 0.012);
    b.foliage.put(shades[(5 * k) % 3], q, 0.9 * q, q,
      x + Math.cos(a) * r * 0.74 * s, g + centre + v * 0.7 * s, z + Math.sin(a) * r * 0.74 * s);
  }
  groundShadow(kit, 3 * s, 2.3 * s, x - 0.55 * s, g + 0.2, z - 0.12 * s);
  for (const h of [0.5, 0.95, 1.45, 1.95]) {
    const d = 0.39 - 0.04 * h;
    b.cylinders.put('#76503a', d, 0.05, d, x, g + h, z);
  }
  for (const side of [-0.68, 0.68]) {
    solid(kit, IRON, 1.42, 0.2, 0.06, x, g + 0.1, z + side);
    solid(kit, IRON, 0.06, 0.2, 1.42, x + side, g + 0.1, z);
  }
}

const glowHeights = new WeakMap<Object3D, number>();

function glowHeightOf(model: Object3D): number {
  let h = glowHeights.get(model);
  if (h === undefined) glowHeights.set(model, (h = lampGlowHeight(model)));
  return h;
}

export function buildLampPost(kit: TownKit, x: number, z: number): void {
  const g = ROAD_Y;
  const model = kit.models?.get('lamp');
  if (model) {
    addGlassGlow(model);
    const copy = modelCopy(kit, model);
    copy.position.set(x, g, z);
    const glow = makeOutdoorGlow(1.7);
    glow.position.y = glowHeightOf(model);
    copy.add(glow);
    return;
  }
  const b = kit.batches;
  for (const [d, h, y] of [[0.48, 0.1, 0.05], [0.34, 0.14, 0.17], [0.24, 0.3, 0.39], [0.13, 2.3, 1.69]]) {
    b.cylinders.put(IRON, d, h, d, x, g + y, z);
  }
  for (const y of [0.62, 1.5, 2.72]) b.cylinders.put('#5a4d49', 0.2, 0.06, 0.2, x, g + y, z);
  solid(kit, IRON, 0.7, 0.06, 0.08, x, g + 2.5, z);
  for (const side of [-0.33, 0.33]) solid(kit, IRON, 0.06, 0.14, 0.06, x + side, g + 2.42, z);
  solid(kit, IRON, 0.3, 0.06, 0.3, x, g + 2.87, z);
  b.lit.put(LANTERN, 0.3, 0.44, 0.3, x, g + 3.12, z);
  for (const dx of [-0.16, 0.16]) for (const dz of [-0.16, 0.16]) solid(kit, IRON, 0.035, 0.46, 0.035, x + dx, g + 3.12, z + dz);
  b.cones.put(IRON, 0.52, 0.26, 0.52, x, g + 3.48, z);
  solid(kit, IRON, 0.05, 0.14, 0.05, x, g + 3.64, z);
  for (const side of [-0.33, 0.33]) {
    const bx = x + side;
    solid(kit, '#8d6048', 0.2, 0.12, 0.2, bx, g + 2.2, z);
    b.foliage.put(LEAF, 0.17, 0.13, 0.17, bx, g + 2.3, z);
    b.foliage.put(pick(kit, TOWN_FLOWERS), 0.08, 0.08, 0.08, bx + 0.07, g + 2.37, z + 0.06);
    b.foliage.put(pick(kit, TOWN_FLOWERS), 0.07, 0.07, 0.07, bx - 0.08, g + 2.35, z - 0.05);
  }
}

/** Flags on a sagging string between two lamp posts, along the axis of the larger span. */
export function buildBunting(kit: TownKit, x1: number, z1: number, x2: number, z2: number): void {
  const alongX = Math.abs(x2 - x1) >= Math.abs(z2 - z1);
  const span = alongX ? x2 - x1 : z2 - z1;
  const n = Math.floor(Math.abs(span) / 0.42);
  const piece = Math.abs(span) / n + 0.02;
  const colours = kit.village ? TOWN_BUNTING : SOFT_BUNTING;
  for (let k = 0; k < n; k++) {
    const p = (k + 0.5) / n;
    const d = 0.34 * Math.sin(p * Math.PI);
    const x = alongX ? x1 + span * p : x1;
    const z = alongX ? z1 : z1 + span * p;
    if (alongX) solid(kit, '#5a4640', piece, 0.025, 0.025, x, ROAD_Y + 2.62 - d, z);
    else solid(kit, '#5a4640', 0.025, 0.025, piece, x, ROAD_Y + 2.62 - d, z);
    const flag = placement(x, ROAD_Y + 2.6 - d, z, 0.3, 0.52, 0.03, Math.PI, alongX ? 0 : Math.PI / 2, 0, 'YXZ');
    kit.batches.arches.place(pick(kit, colours), flag);
  }
}

export function buildVan(kit: TownKit, x: number, z: number, colour: string): void {
  const g = ROAD_Y;
  const b = kit.batches;
  b.rounded.put(colour, 2.3, 0.86, 1.06, x - 0.2, g + 0.72, z);
  b.rounded.put(colour, 0.9, 0.62, 1.02, x + 1.3, g + 0.58, z);
  solid(kit, '#f6efe2', 2.2, 0.1, 1, x - 0.2, g + 1.18, z);
  b.glass.put(DARK_GLASS, 0.5, 0.36, 1.04, x + 1.12, g + 0.92, z);
  solid(kit, TRIM, 1.5, 0.3, 0.02, x - 0.3, g + 0.76, z + 0.535);
  for (const side of [-0.34, 0.34]) b.lit.put(LANTERN, 0.05, 0.14, 0.2, x + 1.76, g + 0.5, z + side);
  b.rounded.put(IRON, 3.1, 0.12, 1.1, x + 0.2, g + 0.3, z);
  for (const wx of [x - 0.85, x + 1.2]) {
    for (const side of [-1, 1]) {
      b.cylinders.place('#3a3338', placement(wx, g + 0.27, z + 0.5 * side, 0.54, 0.16, 0.54, Math.PI / 2));
      b.cylinders.place('#cfc6bb', placement(wx, g + 0.27, z + 0.53 * side, 0.26, 0.16, 0.26, Math.PI / 2));
    }
  }
  groundShadow(kit, 3.9, 1.9, x, g + 0.012, z);
}

export function buildManhole(kit: TownKit, x: number, z: number): void {
  const g = ROAD_Y;
  const [outer, inner] = kit.village ? ['#7c6a4c', '#5f523c'] : ['#6f665f', '#5a524c'];
  const b = kit.batches;
  b.cylinders.put(outer, 0.74, 0.03, 0.74, x, g + 0.012, z);
  b.cylinders.put(inner, 0.6, 0.035, 0.6, x, g + 0.014, z);
  solid(kit, outer, 0.5, 0.04, 0.05, x, g + 0.016, z);
  solid(kit, outer, 0.05, 0.04, 0.5, x, g + 0.016, z);
}
