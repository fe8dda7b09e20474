// Makes the context of one build (its type is the toolkit's, so every layer may take it).
import type { LookId, StoreType } from '../data/types';
import type { BuildContext } from '../toolkit/build-context';
import type { StoreIdentity } from '../toolkit/identity';
import { stationPlan } from './plan';
import { colourScheme } from './schemes';

export function makeBuildContext(look: LookId, storeType: StoreType, identity: StoreIdentity, stored = true): BuildContext {
  return Object.freeze({
    look,
    storeType,
    scheme: colourScheme(look, storeType),
    identity: Object.freeze({ ...identity }),
    stored,
    stations: stationPlan(look, storeType),
  });
}
