// Collects many small parts into one geometry, so a whole kind of street
// furniture or a whole shop front is one draw call. A merger holds either
// fixed-colour parts (vertex colours) or palette parts (a texture coordinate
// into an 8-cell strip): the two kinds carry different attributes and could
// not be merged together.
import { BufferAttribute, type BufferGeometry, Color, Matrix4 } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

/** How many cells a palette strip has. */
export const PALETTE_CELLS = 8;

/** A colour text, a palette cell, or a palette cell chosen by a triangle's mean x. */
export type Paint = string | number | ((meanX: number) => number);

export class GeometryMerger {
  private parts: BufferGeometry[] = [];
  private readonly matrix = new Matrix4();

  get empty(): boolean {
    return this.parts.length === 0;
  }

  add(geometry: BufferGeometry, paint: Paint, x = 0, y = 0, z = 0, yaw = 0): this {
    const part = geometry.index ? geometry.toNonIndexed() : geometry;
    if (part !== geometry) geometry.dispose();
    const pos = part.getAttribute('position');
    const count = pos.count;
    if (typeof paint === 'string') {
      part.deleteAttribute('uv');
      const c = new Color(paint);
      const colours = new Float32Array(count * 3);
      for (let i = 0; i < count; i++) colours.set([c.r, c.g, c.b], i * 3);
      part.setAttribute('color', new BufferAttribute(colours, 3));
    } else {
      const uv = new Float32Array(count * 2);
      for (let tri = 0; tri + 2 < count; tri += 3) {
        const slot = typeof paint === 'number'
          ? paint
          : paint((pos.getX(tri) + pos.getX(tri + 1) + pos.getX(tri + 2)) / 3);
        const u = (slot + 0.5) / PALETTE_CELLS;
        for (let k = 0; k < 3; k++) uv.set([u, 0.5], (tri + k) * 2);
      }
      part.setAttribute('uv', new BufferAttribute(uv, 2));
    }
    // only what both kinds share survives a merge
    for (const name of Object.keys(part.attributes)) {
      if (!['position', 'normal', 'uv', 'color'].includes(name)) part.deleteAttribute(name);
    }
    part.applyMatrix4(this.matrix.makeRotationY(yaw).setPosition(x, y, z));
    this.parts.push(part);
    return this;
  }

  done(): BufferGeometry {
    const merged = mergeGeometries(this.parts, false);
    for (const p of this.parts) p.dispose();
    this.parts = [];
    if (!merged) throw new Error('street parts of different kinds cannot merge');
    return merged;
  }
}
