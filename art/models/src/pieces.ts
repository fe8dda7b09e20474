// The shop's pieces and fittings of each look, by model name.
import type { Look } from './looks';
import type { ModelMesh } from './mesh';
import { SOFT_CLAY_PIECES } from './soft-clay';
import { VILLAGE_PIECES } from './village';

export type Build = () => ModelMesh;

export function piecesOf(look: Look): Map<string, Build> {
  return new Map(Object.entries(look === 'soft-clay' ? SOFT_CLAY_PIECES : VILLAGE_PIECES));
}
