// The models beyond the shop's own pieces: the decorations of both looks,
// the van, the cat and every store type's bay, fixture and hero, each by its
// key under the look's folder and the height it is built at.
import { fixtureHeight, HERO_LOAD_HEIGHT, modelSpec } from '../../../web/toolkit/catalogue';
import { BOARD_PIECES } from './boards';
import { CAT_PIECES } from './cat';
import { BOTH_COMFORTS, SOFT_CLAY_COMFORTS, SPARE_PIECES, VILLAGE_COMFORTS } from './comforts';
import { kitFor, type Kit } from './kit';
import type { Look } from './looks';
import type { ModelMesh } from './mesh';
import { expectFrame } from './surfaces';
import { buildBay } from './types/bay';
import { STORE_TYPE_PIECES } from './types/stores';
import { VAN } from './van';

type Piece = (k: Kit, h: number) => void;

export interface MoreModel {
  build: () => ModelMesh;
  /** The loader's turn, undone before the file is written. */
  yaw: number;
}

/** Models whose faces, hooks and cards the page finds by position: built exactly to their box. */
const MEASURED = new Set([...Object.keys(BOARD_PIECES), 'van', 'cat']);

function made(look: Look, name: string, piece: Piece, h: number): () => ModelMesh {
  return () => {
    const k = kitFor(look);
    piece(k, h);
    if (MEASURED.has(name)) expectFrame(`${look}/${name}`, k, h);
    return k.m;
  };
}

export function moreModelsOf(look: Look): Map<string, MoreModel> {
  const out = new Map<string, MoreModel>();
  const decorations: Record<string, Piece> = {
    ...BOARD_PIECES, ...BOTH_COMFORTS, ...CAT_PIECES, van: VAN,
    ...(look === 'village' ? VILLAGE_COMFORTS : SOFT_CLAY_COMFORTS),
  };
  for (const [name, piece] of Object.entries(decorations)) {
    const entry = modelSpec(look, name);
    if (!entry) throw new Error(`${name} is not in the ${look} catalogue`);
    out.set(name, { build: made(look, name, piece, entry.h), yaw: entry.yaw ?? 0 });
  }
  if (look === 'soft-clay') for (const [name, { h, piece }] of Object.entries(SPARE_PIECES)) out.set(name, { build: made(look, name, piece, h), yaw: 0 });
  const shelves = modelSpec(look, 'shelves')!.h;
  for (const [type, t] of Object.entries(STORE_TYPE_PIECES)) {
    const header = look === 'village' ? t.header[1] : t.header[0];
    out.set(`types/${type}/bay`, { build: made(look, 'bay', (k, h) => buildBay(k, h, t.stock, header, t.emblem), shelves), yaw: 0 });
    out.set(`types/${type}/fixture`, { build: made(look, 'fixture', t.fixture, fixtureHeight(look, type)), yaw: 0 });
    out.set(`types/${type}/hero`, { build: made(look, 'hero', t.hero, HERO_LOAD_HEIGHT), yaw: 0 });
  }
  return out;
}
