// A small built bird for the front pavement, facing +x.
import { Group } from 'three';
import { makeBox, makeCylinder, makeSphere, placeAt } from '../toolkit/makers';

export function makeBird(body: string, belly = '#f3ead9', wing = '#8d8f96'): Group {
  const bird = new Group();
  bird.add(placeAt(makeSphere(0.075, body, 1.25, 0.9, 0.9), 0, 0.085, 0));
  bird.add(placeAt(makeSphere(0.05, body), 0.085, 0.14, 0));
  const beak = placeAt(makeCylinder(0, 0.012, 0.04, '#e8a33d'), 0.14, 0.135, 0);
  beak.rotation.z = -Math.PI / 2;
  bird.add(beak);
  for (const side of [-1, 1]) bird.add(placeAt(makeSphere(0.008, '#2d2a30'), 0.11, 0.155, 0.035 * side));
  bird.add(placeAt(makeBox(0.1, 0.02, 0.07, wing, 0.005), -0.1, 0.1, 0));
  bird.add(placeAt(makeSphere(0.045, belly, 1.1, 0.8, 0.8), 0.03, 0.06, 0));
  bird.scale.setScalar(1.7);
  return bird;
}
