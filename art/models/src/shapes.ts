// Low-poly primitives, sized for software GL: few segments, shared by every
// model. Each answers a fresh geometry centred on the origin.
import { BoxGeometry, BufferGeometry, CapsuleGeometry, CylinderGeometry, LatheGeometry, SphereGeometry, TorusGeometry, Vector2 } from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';

export const box = (w: number, h: number, d: number): BufferGeometry => new BoxGeometry(w, h, d);

/** A box with rounded edges; `r` is clamped to half the smallest side. */
export const rbox = (w: number, h: number, d: number, r: number, seg = 2): BufferGeometry =>
  new RoundedBoxGeometry(w, h, d, seg, Math.min(r, w / 2, h / 2, d / 2) * 0.999);

export const sphere = (r: number, w = 10, h = 7): BufferGeometry => new SphereGeometry(r, w, h);

/** The upper part of a sphere, `share` of its height (a dome of hair, a lamp shade). */
export const dome = (r: number, share: number, w = 10, h = 5): BufferGeometry =>
  new SphereGeometry(r, w, h, 0, Math.PI * 2, 0, Math.PI * share);

export const cyl = (top: number, bottom: number, h: number, seg = 10, open = false): BufferGeometry =>
  new CylinderGeometry(top, bottom, h, seg, 1, open);

export const capsule = (r: number, length: number, radial = 8, cap = 3): BufferGeometry => new CapsuleGeometry(r, length, cap, radial, 1);

export const torus = (r: number, tube: number, radial = 6, tubular = 16, arc = Math.PI * 2): BufferGeometry =>
  new TorusGeometry(r, tube, radial, tubular, arc);

/** A turned profile of (radius, height) points about y. */
export const lathe = (points: readonly [number, number][], seg = 12): BufferGeometry =>
  new LatheGeometry(points.map(([x, y]) => new Vector2(x, y)), seg);

/** Triangles of a geometry as drawn. */
export function triangles(g: BufferGeometry): number {
  return (g.index ? g.index.count : g.attributes.position.count) / 3;
}
