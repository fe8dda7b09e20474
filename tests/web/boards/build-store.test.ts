// The decorations that wear the store's colour or keep its records take the
// store of the build they are made for, whatever store the world last named:
// the rug's rings, the thermometer's liquid, the calendar's header, and the
// tree's connection date, which a stand-in store neither reads nor writes.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { type Mesh, type MeshStandardMaterial, type Object3D } from 'three';
import { makeCalendarWall } from '../../../web/boards/calendar-wall';
import { makeGoalThermometer } from '../../../web/boards/goal-thermometer';
import { makeAnniversaryTree, makeBrandRug } from '../../../web/boards/keepsakes';
import { Displays } from '../../../web/boards/displays';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { SINCE_KEY_PREFIX } from '../../../web/data/summary';
import { brandPalette } from '../../../web/toolkit/brand';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { aBuild } from './support/decorations';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

const FERN = { name: 'Fern & Moss', handle: 'fern-moss', color: '#3a7a4a' };
const OTHER = { name: 'Other', handle: 'other', color: '#c8405a' };
const fernBase = brandPalette(FERN.color, look)!.base.toLowerCase();

let storage: MemoryStorage;
let restoreSeams: () => void;
let restoreCanvas: () => void;
beforeEach(() => {
  restoreCanvas = useNodeCanvas();
  storage = new MemoryStorage();
  restoreSeams = installSeams({ storage, clock: { now: () => Date.parse('2026-05-04T12:00:00Z'), perf: () => 0 } });
  look = 'soft-clay';
  emptyMakerCaches();
  // the pieces are made inside a build whose world still names the store shown before it
  displays = new Displays();
  displays.record.set({ store: OTHER });
  displays.begin();
});
afterEach(() => {
  displays.end();
  displays.dispose();
  restoreSeams();
  restoreCanvas();
});

const hex = (data: Uint8ClampedArray, i: number) => `#${[0, 1, 2].map((k) => data[4 * i + k]!.toString(16).padStart(2, '0')).join('')}`;
const canvasOf = (mesh: Mesh) => ((mesh.material as MeshStandardMaterial).map!.image as HTMLCanvasElement);
const meshes = (root: Object3D) => {
  const out: Mesh[] = [];
  root.traverse((o) => void ((o as Mesh).isMesh && out.push(o as Mesh)));
  return out;
};

describe('a decoration of a build', () => {
  it('wears the build\'s brand colour: the rug\'s outer ring, the liquid, the calendar\'s header', () => {
    const build = aBuild('soft-clay', FERN, true);
    const rug = canvasOf(meshes(makeBrandRug(look, null, build))[0]!);
    // a point inside the outer ring, on the middle row
    expect(hex(pixels(rug), 128 * rug.width + 8)).toBe(fernBase);
    const liquid = meshes(makeGoalThermometer(look, null, build)).map((m) => (m.material as MeshStandardMaterial).color.getHexString());
    expect(liquid).toContain(fernBase.slice(1));
    const calendar = meshes(makeCalendarWall(look, null, build)).find((m) => (m.material as MeshStandardMaterial).map);
    expect(hex(pixels(canvasOf(calendar!)), 0)).toBe(fernBase);
  });

  it.each([
    ['its own store', true, [`${SINCE_KEY_PREFIX}fern-moss`]],
    ['a stand-in store', false, []],
  ])('keeps the tree\'s connection date under %s only', (_name, stored, keys) => {
    makeAnniversaryTree(look, null, aBuild('soft-clay', FERN, stored));
    expect(storage.keys().filter((k) => k.startsWith(SINCE_KEY_PREFIX))).toEqual(keys);
  });
});
