import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Box3, type Mesh, type MeshStandardMaterial } from 'three';
import { FLOOR_THING_SPOTS, GOODS_COLOURS, PIECE_BUILDERS } from '../../../web/floor/piece-builders';
import { useNodeCanvas } from '../toolkit/support/node-canvas';


let restore: () => void;
beforeAll(() => {
  restore = useNodeCanvas();
  emptyMakerCaches();
});
afterAll(() => restore());

const scheme = { wood: '#e8c9a0', accent: '#3f8f8a' };

describe('built pieces', () => {
  it('builds every kind but the model-only ones, standing on the floor', () => {
    expect(Object.keys(PIECE_BUILDERS)).not.toContain('feature-table');
    expect(Object.keys(PIECE_BUILDERS)).toHaveLength(16);
    for (const [kind, build] of Object.entries(PIECE_BUILDERS)) {
      const piece = build(scheme);
      piece.updateMatrixWorld(true);
      const box = new Box3().setFromObject(piece);
      // the wishlist hangs on the wall
      if (kind === 'wishlist') expect(box.min.y, kind).toBeGreaterThan(1);
      else expect(Math.abs(box.min.y), kind).toBeLessThan(0.06);
      expect(box.max.y, kind).toBeLessThan(3);
    }
  });

  it('fills the shelves with the goods colours, the counter turned to face the room', () => {
    const shelves = PIECE_BUILDERS.shelves!(scheme);
    const colours = new Set<string>();
    shelves.traverse((o) => {
      const m = o as Mesh;
      if (m.isMesh) colours.add(`#${(m.material as MeshStandardMaterial).color.getHexString()}`);
    });
    for (const c of GOODS_COLOURS) expect(colours).toContain(c);
    const counter = PIECE_BUILDERS.counter!(scheme);
    counter.updateMatrixWorld(true);
    const size = new Box3().setFromObject(counter).getSize(new Box3().min);
    expect(size.x).toBeCloseTo(2, 1);
    expect(FLOOR_THING_SPOTS).toHaveLength(6);
  });
});
