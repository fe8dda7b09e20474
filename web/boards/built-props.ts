// The comfort pieces built in code: greenery, rugs, the round mirror, the
// table lantern, the stool and the sale bunting's pennants. Where a look has
// a model of the piece's name, that model is used first.
import { ConeGeometry, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, CircleGeometry } from 'three';
import { cachedGeometry, cachedMaterial, cacheKey } from '../toolkit/caches';
import { makeGlow } from '../toolkit/lamps';
import type { LookId } from '../data/types';
import { makeBox, makeCylinder, makeSphere, placeAt } from '../toolkit/makers';
import { PALETTE } from '../toolkit/palette';
import type { AccessoryKind, AccessoryModels } from './accessory-row';
import { DARK_TRIM, LIGHT_WOOD } from './fallbacks';
import { makeFlatRug } from './flat-rug';

/** The rows that show the look's model of their own name when it has one. */
export const VILLAGE_MODEL_ACCESSORIES: readonly string[] = Object.freeze(['cactus', 'flowers', 'mirror-round', 'lantern', 'stool']);

/** The look's model of that name, hung at 1.35 m for a wall piece; null without it. */
export function modelFirst(id: string, kind: AccessoryKind, models: AccessoryModels | null): Group | null {
  const model = models?.props.get(id);
  if (!model) return null;
  const copy = model.clone(true);
  if (kind !== 'floor') copy.position.set(0, 1.35, 0.08);
  return new Group().add(copy);
}

export function makePlant(): Group {
  return new Group().add(
    placeAt(makeCylinder(0.2, 0.15, 0.3, '#c9705a'), 0, 0.15, 0),
    placeAt(makeSphere(0.3, '#7fa672', 1, 1.2, 1), 0, 0.6, 0),
  );
}

export function makeCactus(): Group {
  const green = '#6f9a72';
  const g = new Group().add(
    placeAt(makeCylinder(0.24, 0.18, 0.3, '#c9705a'), 0, 0.15, 0),
    placeAt(makeCylinder(0.26, 0.26, 0.05, '#b8644a'), 0, 0.31, 0),
    placeAt(makeCylinder(0.13, 0.13, 0.9, green), 0, 0.78, 0),
    placeAt(makeSphere(0.13, green), 0, 1.23, 0),
    placeAt(makeSphere(0.05, '#e08a9a'), 0, 1.37, 0),
  );
  for (const [side, y] of [[1, 0.7], [-1, 0.9]] as const) {
    const arm = placeAt(makeCylinder(0.07, 0.07, 0.22, green), 0.2 * side, y, 0);
    arm.rotation.z = Math.PI / 2;
    g.add(arm, placeAt(makeCylinder(0.07, 0.07, 0.3, green), 0.31 * side, y + 0.15, 0), placeAt(makeSphere(0.07, green), 0.31 * side, y + 0.3, 0));
  }
  return g;
}

const BLOOMS = ['#e08a9a', '#f0c26a', '#e8866a', '#f6dfd2', '#d07a8f'] as const;

export function makeFlowers(): Group {
  const g = new Group().add(
    placeAt(makeCylinder(0.3, 0.3, 0.05, LIGHT_WOOD), 0, 0.72, 0),
    placeAt(makeCylinder(0.045, 0.06, 0.7, LIGHT_WOOD), 0, 0.36, 0),
    placeAt(makeCylinder(0.2, 0.24, 0.05, LIGHT_WOOD), 0, 0.025, 0),
    placeAt(makeCylinder(0.1, 0.08, 0.26, '#9fc3bb'), 0, 0.88, 0),
  );
  for (let k = 0; k < 7; k++) {
    const a = (k / 7) * 2 * Math.PI;
    const [s, c] = [Math.sin(a), Math.cos(a)];
    g.add(
      placeAt(makeCylinder(0.008, 0.008, 0.3, '#7fa672'), 0.05 * s, 1.12, 0.05 * c),
      placeAt(makeSphere(0.07, BLOOMS[k % 5]), 0.13 * s, 1.26 + 0.05 * (k % 3), 0.13 * c),
    );
  }
  return g;
}

const PENNANTS_VILLAGE = [PALETTE.terracotta, PALETTE.teal, PALETTE.mustard, PALETTE.sage, PALETTE.rose, PALETTE.cream] as const;
const PENNANTS_CLAY = ['#c9573f', '#3f8f8a', '#e0a63a', '#7a9a6a', '#d07a8f', '#f7ead8'] as const;

/** Nine pennants sagging along a 2.4 m cord on the wall. */
export function makePennants(look: LookId): Group {
  const g = new Group();
  const village = look === 'village';
  const cone = cachedGeometry(cacheKey('pennant'), () => new ConeGeometry(0.13, 0.26, 3));
  for (let i = 0; i < 9; i++) {
    const f = (i + 0.5) / 9;
    const sag = 0.22 * Math.sin(Math.PI * f);
    const colour = (village ? PENNANTS_VILLAGE : PENNANTS_CLAY)[i % 6];
    const flag = new Mesh(cone, cachedMaterial(cacheKey('pennant', colour), () => new MeshStandardMaterial({ color: colour, roughness: 1, metalness: 0 })));
    flag.rotation.set(Math.PI, Math.PI / 6, 0);
    flag.scale.z = 0.15;
    flag.position.set(-1.2 + 2.4 * f, 2.96 - sag, 0.15);
    g.add(flag, placeAt(makeBox(0.28, 0.02, 0.02, village ? PALETTE.woodDark : '#5a4640', 0.008), -1.2 + 2.4 * f, 2.96 - sag + 0.13, 0.15));
  }
  return g;
}

export function makeCheckedRug(look: LookId): Group {
  const village = look === 'village';
  const cream = village ? PALETTE.cream : '#f3e7cf';
  const teal = village ? PALETTE.teal : '#7fa39a';
  return new Group().add(makeFlatRug(look, 2.6, 2.6, (c, S) => {
    const cell = S / 6;
    for (let row = 0; row < 6; row++) {
      for (let col = 0; col < 6; col++) {
        c.fillStyle = (row + col) % 2 === 1 ? cream : teal;
        c.fillRect(col * cell, row * cell, cell + 1, cell + 1);
      }
    }
    c.strokeStyle = cream;
    c.lineWidth = 10;
    c.strokeRect(5, 5, S - 10, S - 10);
  }));
}

export function makeHeartRug(look: LookId): Group {
  const village = look === 'village';
  return new Group().add(makeFlatRug(look, 2.4, 2.4, (c, S) => {
    c.fillStyle = village ? PALETTE.cream : '#f6dfd2';
    c.fillRect(0, 0, S, S);
    c.fillStyle = village ? PALETTE.terracotta : '#d9715f';
    c.beginPath();
    c.moveTo(0.5 * S, 0.8 * S);
    c.bezierCurveTo(0.05 * S, 0.5 * S, 0.2 * S, 0.12 * S, 0.5 * S, 0.34 * S);
    c.bezierCurveTo(0.8 * S, 0.12 * S, 0.95 * S, 0.5 * S, 0.5 * S, 0.8 * S);
    c.fill();
  }, true));
}

export function makeRoundMirror(): Group {
  const glass = new Mesh(
    cachedGeometry(cacheKey('mirror glass'), () => new CircleGeometry(0.36, 32)),
    cachedMaterial(cacheKey('mirror glass'), () => new MeshStandardMaterial({ color: '#dfeef0', roughness: 0.08, metalness: 0.6 })),
  );
  glass.position.z = 0.035;
  const frame = makeCylinder(0.44, 0.44, 0.06, '#d9b25a');
  frame.rotation.x = Math.PI / 2;
  const pair = new Group().add(frame, glass);
  pair.position.set(0, 1.8, 0.05);
  return new Group().add(pair);
}

export function makeLantern(): Group {
  const light = new Mesh(
    makeBox(0.16, 0.24, 0.16, '#fff1c9', 0).geometry,
    cachedMaterial(cacheKey('lantern light'), () => new MeshBasicMaterial({ color: '#fff1c9', toneMapped: false })),
  );
  light.position.y = 0.66;
  return new Group().add(
    placeAt(makeBox(0.5, 0.5, 0.5, LIGHT_WOOD, 0.05), 0, 0.25, 0),
    placeAt(makeBox(0.24, 0.04, 0.24, DARK_TRIM, 0.01), 0, 0.52, 0),
    light,
    placeAt(makeBox(0.26, 0.05, 0.26, DARK_TRIM, 0.02), 0, 0.8, 0),
    placeAt(makeSphere(0.03, DARK_TRIM), 0, 0.85, 0),
    placeAt(makeGlow(0.9), 0, 0.66, 0),
  );
}

export function makeStool(): Group {
  const g = new Group().add(
    placeAt(makeCylinder(0.24, 0.24, 0.1, '#c9705a'), 0, 0.5, 0),
    placeAt(makeCylinder(0.22, 0.22, 0.04, LIGHT_WOOD), 0, 0.43, 0),
  );
  for (let k = 0; k < 4; k++) {
    const a = 0.8 + (k * Math.PI) / 2;
    g.add(placeAt(makeCylinder(0.025, 0.03, 0.42, LIGHT_WOOD), 0.15 * Math.sin(a), 0.21, 0.15 * Math.cos(a)));
  }
  return g;
}

