// Wooden parts built in code: grained timber in the village look, a plain
// rounded box otherwise.
import type { Mesh } from 'three';
import type { LookId } from '../data/types';
import { makeBox } from '../toolkit/makers';
import { makeTexturedBox } from '../toolkit/materials';
import { colourHsl } from './schemes';

/** The village timber that matches a colour's lightness. */
export function timberFor(colour: string): 'timberPale' | 'timber' | 'timberDark' {
  const l = colourHsl(colour).l;
  return l > 0.74 ? 'timberPale' : l > 0.5 ? 'timber' : 'timberDark';
}

export function makeWoodBox(look: LookId, w: number, h: number, d: number, colour: string, radius = 0.03): Mesh {
  return look === 'village' ? makeTexturedBox(w, h, d, timberFor(colour), radius) : makeBox(w, h, d, colour, radius);
}
