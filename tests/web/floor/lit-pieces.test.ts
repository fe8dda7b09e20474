// Pieces whose light must be right at any hour: the village clock's face glows
// and dims with the night, the street lamp's glass is lit in its own colour at
// noon, and the recommend board's badge stands upright behind its sign.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Box3, CylinderGeometry, Mesh, MeshBasicMaterial, type MeshStandardMaterial } from 'three';
import { PIECE_BUILDERS } from '../../../web/floor/piece-builders';
import { SCHEME_VILLAGE } from '../../../web/floor/schemes';
import { LANTERN_GLASS, makeStreetLamp } from '../../../web/floor/street-furniture';
import { buildClock } from '../../../web/floor/wall-fittings';
import { namedMaterial } from '../../../web/toolkit/materials';
import { setNight } from '../../../web/toolkit/night';
import { ListedStore } from '../support/listed-store';
import { useNodeCanvas } from '../toolkit/support/node-canvas';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restore: () => void;
beforeAll(() => {
  restore = useNodeCanvas();
});
afterAll(() => {
  setNight(0);
  look = 'soft-clay';
  emptyMakerCaches();
  restore();
});

const meshes = (root: { traverse(f: (o: unknown) => void): void }) => {
  const out: Mesh[] = [];
  root.traverse((o) => {
    if (o instanceof Mesh) out.push(o);
  });
  return out;
};

describe('lit pieces', () => {
  it('the village clock face glows by its own wood by day and dims with the night, as the timber does', () => {
    look = 'village';
    emptyMakerCaches();
    setNight(0);
    const trash = new ListedStore();
    const clock = buildClock(look, SCHEME_VILLAGE, trash);
    const face = meshes(clock).find((m) => trash.items.includes(m.material as MeshStandardMaterial))!;
    const material = face.material as MeshStandardMaterial;
    const timber = namedMaterial('timber');
    expect(material.defines).toHaveProperty('GLOW_FROM_MAP');
    const day = material.emissiveIntensity;
    expect(day).toBe(timber.emissiveIntensity);
    setNight(1);
    expect(material.emissiveIntensity).toBeLessThan(day);
    expect(material.emissiveIntensity).toBe(timber.emissiveIntensity);
    setNight(0);
    expect(material.emissiveIntensity).toBe(day);
    trash.dispose();
  });

  it('the soft-clay street lamp\'s glass is drawn unlit in its colour, outside tone mapping, at noon', () => {
    look = 'soft-clay';
    emptyMakerCaches();
    setNight(0);
    const glass = meshes(makeStreetLamp()).find((m) => m.geometry instanceof CylinderGeometry && m.geometry.parameters.radiusTop === 0.15)!;
    expect(glass.material).toBeInstanceOf(MeshBasicMaterial);
    const m = glass.material as MeshBasicMaterial;
    expect(['#' + m.color.getHexString(), m.toneMapped]).toEqual([LANTERN_GLASS, false]);
    expect(LANTERN_GLASS).toBe('#fff1c9');
  });

  it('the recommend board\'s badge stands upright behind its sign', () => {
    look = 'soft-clay';
    emptyMakerCaches();
    const board = PIECE_BUILDERS.recommend!({ wood: '#e8c9a0', accent: '#3f8f8a' });
    board.updateMatrixWorld(true);
    const badge = meshes(board).find((m) => m.geometry instanceof CylinderGeometry)!;
    const box = new Box3().setFromObject(badge);
    // 0.48 across and up, 0.04 deep
    expect(box.max.y - box.min.y).toBeCloseTo(0.48, 2);
    expect(box.max.z - box.min.z).toBeCloseTo(0.04, 2);
  });
});
