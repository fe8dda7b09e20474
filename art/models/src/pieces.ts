// The shop's pieces and fittings of each look, by model name, each built at
// its catalogue height.
import { modelSpec } from '../../../web/toolkit/catalogue';
import { BOTH_FITTINGS, VILLAGE_FITTINGS } from './fittings';
import type { Look } from './looks';
import type { ModelMesh } from './mesh';
import { buildPiece, SHOP_PIECES, VILLAGE_ONLY } from './shop';

export type Build = () => ModelMesh;

export function piecesOf(look: Look): Map<string, Build> {
  const table = { ...SHOP_PIECES, ...BOTH_FITTINGS, ...(look === 'village' ? { ...VILLAGE_ONLY, ...VILLAGE_FITTINGS } : {}) };
  const out = new Map<string, Build>();
  for (const [name, piece] of Object.entries(table)) {
    const entry = modelSpec(look, name);
    if (!entry) throw new Error(`${name} is not in the ${look} catalogue`);
    out.set(name, () => buildPiece(look, piece, entry.h));
  }
  return out;
}

// The seasons' pieces and the street and town outside, by look.
import { SEASON_PIECES } from './seasons';
import { SOFT_CLAY_STREET } from './street';
import { VILLAGE_TOWN } from './town';

export function outdoorPiecesOf(look: Look): Map<string, Build> {
  const out = new Map<string, Build>();
  const table = { ...SEASON_PIECES, ...(look === 'village' ? VILLAGE_TOWN : SOFT_CLAY_STREET) };
  for (const [name, piece] of Object.entries(table)) {
    const entry = modelSpec(look, name);
    if (!entry) throw new Error(`${name} is not in the ${look} catalogue`);
    out.set(name, () => buildPiece(look, piece, entry.h));
  }
  return out;
}
