// Building blocks for models whose surfaces the page draws on: a slab whose
// front lies exactly on a sloping plane, a profile extruded sideways, and the
// evening out that keeps a model's box centred where its faces were measured
// from (the loader centres every model on its box).
import { Box3, ExtrudeGeometry, Matrix4, Quaternion, Shape, Vector3, type BufferGeometry } from 'three';
import type { Kit } from './kit';
import type { Vec3 } from './mesh';
import { box, cyl, rbox } from './shapes';

/** The outward normal of a face that moves `dzdy` in z per metre up. */
export function faceNormal(dzdy: number): Vector3 {
  return new Vector3(0, -dzdy, 1).normalize();
}

/**
 * A slab of w × h (along the face) and `thick` deep whose front surface
 * passes through `at` with the slope `dzdy`; `back` moves it behind that plane.
 */
export function faceSlab(k: Kit, at: Vec3, w: number, h: number, dzdy: number, thick: number, colour: string, back = 0, round = 0): void {
  const n = faceNormal(dzdy);
  const off = thick / 2 + back;
  const c: Vec3 = [at[0] - n.x * off, at[1] - n.y * off, at[2] - n.z * off];
  k.add(round > 0 ? rbox(w, h, thick, round, 1) : box(w, h, thick), colour, { at: c, rot: [Math.atan(dzdy), 0, 0] });
}

/** A point `along` metres up the sloping plane through `at` (negative: down it). */
export function alongFace(at: Vec3, dzdy: number, along: number): Vec3 {
  const up = new Vector3(0, 1, dzdy).normalize();
  return [at[0], at[1] + up.y * along, at[2] + up.z * along];
}

/** A side profile of (z, y) points, extruded across x from x0 to x1. */
export function sideProfile(points: readonly (readonly [number, number])[], x0: number, x1: number): BufferGeometry {
  const shape = new Shape();
  // The shape's x runs along −z once turned, so it is drawn mirrored.
  points.forEach(([z, y], i) => (i === 0 ? shape.moveTo(-z, y) : shape.lineTo(-z, y)));
  shape.closePath();
  const g = new ExtrudeGeometry(shape, { depth: x1 - x0, bevelEnabled: false, curveSegments: 1 });
  g.applyMatrix4(new Matrix4().makeRotationY(Math.PI / 2));
  g.applyMatrix4(new Matrix4().makeTranslation(x0, 0, 0));
  g.deleteAttribute('uv');
  return g;
}

/** The box of everything built so far. */
export function boxOf(k: Kit): Box3 {
  const g = k.m.merged();
  g.computeBoundingBox();
  return g.boundingBox!.clone();
}

/**
 * Centres the model's box on z = 0 without moving what is built: a plate
 * across the back (or the front) fills out the shorter side.
 */
export function evenDepth(k: Kit, colour: string): void {
  const b = boxOf(k);
  const front = b.max.z, back = -b.min.z;
  const gap = Math.abs(front - back);
  if (gap < 0.0005) return;
  const size = b.getSize(new Vector3());
  const thick = Math.max(gap, 0.004);
  const z = front > back ? -front + thick / 2 : front - thick / 2;
  k.add(box(size.x * 0.7, size.y * 0.6, thick), colour, { at: [(b.min.x + b.max.x) / 2, b.min.y + size.y * 0.45, z] });
}

/** Throws when the built model's box is not h high, standing on 0 and centred on x and z. */
export function expectFrame(name: string, k: Kit, h: number, tolerance = 0.002): void {
  const b = boxOf(k);
  const wrong: string[] = [];
  if (Math.abs(b.min.y) > tolerance) wrong.push(`bottom ${b.min.y.toFixed(4)}`);
  if (Math.abs(b.max.y - h) > tolerance) wrong.push(`top ${b.max.y.toFixed(4)} for ${h}`);
  if (Math.abs(b.min.z + b.max.z) / 2 > tolerance) wrong.push(`z ${b.min.z.toFixed(4)}..${b.max.z.toFixed(4)}`);
  if (Math.abs(b.min.x + b.max.x) / 2 > 0.006) wrong.push(`x ${b.min.x.toFixed(4)}..${b.max.x.toFixed(4)}`);
  if (wrong.length) throw new Error(`${name}: ${wrong.join(', ')}`);
}

/** A thin rod of radius r from one point to another. */
export function stick(k: Kit, from: Vec3, to: Vec3, r: number, colour: string, seg = 5): void {
  const a = new Vector3(...from), b = new Vector3(...to);
  const dir = b.clone().sub(a);
  const len = dir.length();
  const q = new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), dir.normalize());
  const m = new Matrix4().compose(a.clone().add(b).multiplyScalar(0.5), q, new Vector3(1, 1, 1));
  k.m.addMatrix(cyl(r, r, len, seg, true), colour, m);
}
