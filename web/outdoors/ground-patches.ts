// Pieces of one flat square, each keeping the whole square's picture
// coordinates, so a square cut into pieces shows the same pictures as drawn
// whole. Coordinates are the square's own (x across, y up, centred), as a
// plane geometry of that size has them.
import { BufferGeometry, Float32BufferAttribute } from 'three';

/** A piece: x from, x to, y from, y to. */
export type Patch = readonly [x0: number, x1: number, y0: number, y1: number];

/** The pieces of a `size` square as one geometry facing +z, wound as a plane geometry is. */
export function squarePatches(size: number, patches: readonly Patch[]): BufferGeometry {
  const position: number[] = [];
  const normal: number[] = [];
  const uv: number[] = [];
  const index: number[] = [];
  for (const [x0, x1, y0, y1] of patches) {
    const first = position.length / 3;
    // top left, bottom left, bottom right, top right
    for (const [x, y] of [[x0, y1], [x0, y0], [x1, y0], [x1, y1]]) {
      position.push(x, y, 0);
      normal.push(0, 0, 1);
      uv.push(x / size + 0.5, y / size + 0.5);
    }
    index.push(first, first + 1, first + 3, first + 1, first + 2, first + 3);
  }
  const g = new BufferGeometry();
  g.setIndex(index);
  g.setAttribute('position', new Float32BufferAttribute(position, 3));
  g.setAttribute('normal', new Float32BufferAttribute(normal, 3));
  g.setAttribute('uv', new Float32BufferAttribute(uv, 2));
  return g;
}
