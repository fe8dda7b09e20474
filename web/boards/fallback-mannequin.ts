// The hero display's figure where the look has no mannequin model: a dress
// form on a wooden pole, built from the toolkit's shapes.
import { Group } from 'three';
import { makeBox, makeCylinder, makeSphere } from '../toolkit/makers';
import { put } from './deco-face';

const LIGHT_WOOD = '#c79a6b';
const CREAM_PAPER = '#f7ead8';
const BODY = '#d9715f';

export function makeFallbackMannequin(): Group {
  const g = new Group();
  g.add(
    put(makeCylinder(0.24, 0.28, 0.05, LIGHT_WOOD), 0, 0.025, 0),
    put(makeCylinder(0.025, 0.025, 0.8, LIGHT_WOOD), 0, 0.43, 0),
    put(makeCylinder(0.2, 0.34, 0.62, BODY), 0, 0.92, 0),
    put(makeCylinder(0.16, 0.2, 0.36, BODY), 0, 1.38, 0),
    put(makeSphere(0.2, BODY, 1, 0.5, 0.7), 0, 1.54, 0),
    put(makeCylinder(0.05, 0.06, 0.12, CREAM_PAPER), 0, 1.66, 0),
    put(makeSphere(0.035, LIGHT_WOOD), 0, 1.74, 0),
    put(makeBox(0.36, 0.05, 0.3, '#f3e7cf', 0.02), 0, 1.2, 0),
  );
  return g;
}
