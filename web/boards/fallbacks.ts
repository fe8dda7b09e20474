// Built stand-ins for the pieces whose model a look may lack: the record
// balloons, the shop cat on its cushion and the floor lamp (the hero
// display's mannequin has its own file). Each is made of the toolkit's
// cached primitives.
import { CylinderGeometry, DoubleSide, Group, Mesh, MeshStandardMaterial } from 'three';
import { cachedGeometry, cachedMaterial, cacheKey } from '../toolkit/caches';
import { makeBox, makeCylinder, makeSphere, placeAt } from '../toolkit/makers';

/** Shared tones of the built pieces. */
export const LIGHT_WOOD = '#c79a6b';
export const DARK_TRIM = '#4a3f3c';
export const CREAM_PAPER = '#f7ead8';


const BALLOON_COLOURS = ['#e08a9a', '#f0c26a', '#7fa39a', '#d9715f', '#9fc3bb'] as const;

export function makeFallbackBalloons(): Group {
  const g = new Group();
  g.add(placeAt(makeCylinder(0.12, 0.14, 0.1, '#8d8f96'), 0, 0.05, 0));
  BALLOON_COLOURS.forEach((colour, k) => {
    const a = (k / 5) * 2 * Math.PI;
    const x = 0.22 * Math.sin(a);
    const z = 0.22 * Math.cos(a);
    const L = 1.5 + 0.26 * (k % 2);
    const string = placeAt(makeCylinder(0.006, 0.006, L - 0.1, CREAM_PAPER), x / 2, L / 2 + 0.05, z / 2);
    string.rotation.set(-0.14 * z, 0, 0.14 * x);
    g.add(string, placeAt(makeSphere(0.2, colour, 1, 1.18, 1), x, L + 0.2, z), placeAt(makeSphere(0.03, colour), x, L - 0.04, z));
  });
  return g;
}

export function makeFallbackCat(): Group {
  const g = new Group();
  const cat = '#e8a85e';
  g.add(
    placeAt(makeCylinder(0.4, 0.42, 0.12, '#d07a8f'), 0, 0.06, 0),
    placeAt(makeCylinder(0.34, 0.36, 0.06, '#f3e7cf'), 0, 0.13, 0),
    placeAt(makeSphere(0.24, cat, 1.25, 0.72, 1), 0, 0.3, 0),
    placeAt(makeSphere(0.15, cat), 0.24, 0.36, 0.1),
    placeAt(makeSphere(0.05, cat, 1, 1.3, 0.6), 0.2, 0.5, 0.05),
    placeAt(makeSphere(0.05, cat, 1, 1.3, 0.6), 0.31, 0.5, 0.14),
    placeAt(makeSphere(0.06, CREAM_PAPER), 0.33, 0.33, 0.17),
  );
  return g;
}

function lampShade(): Mesh {
  const geometry = cachedGeometry(cacheKey('lamp shade', 0.16, 0.26, 0.32), () => new CylinderGeometry(0.16, 0.26, 0.32, 20, 1, true));
  const material = cachedMaterial(cacheKey('lamp shade'), () =>
    new MeshStandardMaterial({ color: '#f6e3bf', roughness: 0.8, metalness: 0, emissive: '#ffcf8a', emissiveIntensity: 0.7, side: DoubleSide }));
  return new Mesh(geometry, material);
}

export function makeFallbackFloorLamp(): Group {
  const g = new Group();
  g.add(
    placeAt(makeCylinder(0.2, 0.24, 0.05, DARK_TRIM), 0, 0.025, 0),
    placeAt(makeCylinder(0.022, 0.022, 1.45, DARK_TRIM), 0, 0.77, 0),
    placeAt(lampShade(), 0, 1.6, 0),
  );
  return g;
}
