// The sliding glass door (built as two leaves) and the bell above it.
import { Group, type Mesh } from 'three';
import type { LookId } from '../data/types';
import { makeBox, makeCylinder, makeSphere } from '../toolkit/makers';
import { brassMaterial, makeTexturedBox, roundedBoxGeometry, worldUvPlane } from '../toolkit/materials';
import { adder } from './walls';

/** One door leaf, 0.84 wide along z, standing on the floor; its handles at z = handleZ. */
export function buildWindow(look: LookId, handleZ: number): Group {
  const leaf = new Group();
  leaf.name = 'door leaf';
  const add = adder(leaf);
  if (look !== 'village') {
    add(makeBox(0.05, 2.36, 0.78, '#e6f2f3', 0.01, 0.35), 0, 1.2, 0, false);
    for (const z of [-0.395, 0.395]) add(makeBox(0.07, 2.42, 0.05, '#a9adb3', 0.015), 0, 1.21, z);
    add(makeBox(0.07, 0.05, 0.84, '#a9adb3', 0.015), 0, 2.4, 0);
    add(makeBox(0.07, 0.07, 0.84, '#a9adb3', 0.015), 0, 0.045, 0);
    for (const x of [-0.06, 0.06]) add(makeBox(0.035, 0.6, 0.035, '#8d8f96', 0.01), x, 1.15, handleZ);
    return leaf;
  }
  add(makeBox(0.035, 1.36, 0.7, '#dcecee', 0.01, 0.38), 0, 1.66, 0, false);
  for (const z of [-0.375, 0.375]) add(makeTexturedBox(0.07, 2.42, 0.09, 'timber', 0.015), 0, 1.21, z);
  for (const [h, y] of [[0.1, 2.37], [0.14, 0.08], [0.1, 0.95]]) add(makeTexturedBox(0.07, h, 0.84, 'timber', 0.015), 0, y, 0);
  add(makeTexturedBox(0.05, 0.04, 0.68, 'timber', 0.01), 0, 1.72, 0);
  add(makeTexturedBox(0.04, 0.76, 0.68, 'timberDark', 0.01), 0, 0.52, 0);
  for (const s of [-1, 1]) {
    const face = worldUvPlane(0.68, 0.74);
    face.rotation.y = (s * Math.PI) / 2;
    add(face, 0.022 * s, 0.52, 0, false);
    add(roundedBoxGeometry(0.012, 0.3, 0.07, 0.004), 0.04 * s, 1.2, handleZ, false);
    add(roundedBoxGeometry(0.03, 0.34, 0.03), 0.075 * s, 1.2, handleZ);
    for (const y of [1.06, 1.34]) add(roundedBoxGeometry(0.04, 0.025, 0.025, 0.008), 0.056 * s, y, handleZ, false);
  }
  return leaf;
}

/** The bell over the door, its pivot at the group's origin so it can swing. */
export function buildDoorBell(look: LookId): Group {
  const bell = new Group();
  bell.name = 'door bell';
  const village = look === 'village';
  const brass = (m: Mesh) => {
    if (village) m.material = brassMaterial();
    return m;
  };
  const add = adder(bell);
  add(brass(makeCylinder(0.05, 0.16, 0.2, '#d9a441')), 0, -0.12, 0);
  add(brass(makeSphere(0.05, '#b8862c')), 0, -0.24, 0, false);
  add(brass(makeBox(0.3, 0.04, 0.04, '#b8862c', 0.01)), -0.12, 0, 0, false);
  return bell;
}
