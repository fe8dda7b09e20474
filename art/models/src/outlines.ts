// Flat outlines pushed out into solids: stars, hearts, gables and ghosts.
// Each answers a geometry centred on the origin in x and z; outlines lie in
// the xy plane and are extruded along z, centred on z = 0.
import { BufferGeometry, ExtrudeGeometry, Shape, Vector2 } from 'three';

export function extrude(points: readonly [number, number][], depth: number, curve = 6): BufferGeometry {
  const shape = new Shape(points.map(([x, y]) => new Vector2(x, y)));
  const g = new ExtrudeGeometry(shape, { depth, bevelEnabled: false, curveSegments: curve });
  g.translate(0, 0, -depth / 2);
  return g;
}

/** A star of `n` points, outer radius r, inner radius share `inner`, first point straight up. */
export function star(r: number, depth: number, n = 5, inner = 0.45): BufferGeometry {
  const pts: [number, number][] = [];
  for (let i = 0; i < n * 2; i++) {
    const a = (i / (n * 2)) * Math.PI * 2;
    const rr = i % 2 ? r * inner : r;
    pts.push([-Math.sin(a) * rr, Math.cos(a) * rr]);
  }
  return extrude(pts, depth);
}

/** A heart about `size` across, its point down, centred on its middle. */
export function heart(size: number, depth: number): BufferGeometry {
  const s = new Shape();
  const k = size / 2;
  s.moveTo(0, -0.9 * k);
  s.bezierCurveTo(-1.1 * k, -0.1 * k, -0.9 * k, 0.95 * k, 0, 0.45 * k);
  s.bezierCurveTo(0.9 * k, 0.95 * k, 1.1 * k, -0.1 * k, 0, -0.9 * k);
  const g = new ExtrudeGeometry(s, { depth, bevelEnabled: false, curveSegments: 7 });
  g.translate(0, 0, -depth / 2);
  return g;
}

/** A gable end: a triangle w wide and h high standing on y = 0, d deep. */
export const gable = (w: number, h: number, d: number): BufferGeometry => extrude([[-w / 2, 0], [w / 2, 0], [0, h]], d);

/** Points of a heart curve at share t of the way round, for strings of beads; size across. */
export function heartPoint(t: number, size: number): [number, number] {
  const a = t * Math.PI * 2;
  const x = 16 * Math.sin(a) ** 3;
  const y = 13 * Math.cos(a) - 5 * Math.cos(2 * a) - 2 * Math.cos(3 * a) - Math.cos(4 * a);
  return [(x / 34) * size, (y / 34) * size + size * 0.08];
}
