// What one build of the shop is made for, made afresh at each build and
// handed down to what the build makes: the look, the store type, the colour
// scheme, the store's identity (whether it is a connected store) and where
// each activity's station lies in this look.
import type { LookId, StoreType } from '../data/types';
import type { StoreIdentity } from '../toolkit/identity';
import { stationPlan } from './plan';
import { colourScheme, type ColourScheme } from './schemes';

export interface BuildContext {
  readonly look: LookId;
  readonly storeType: StoreType;
  readonly scheme: Readonly<ColourScheme>;
  readonly identity: Readonly<StoreIdentity>;
  /** Whether the identity is a store the user connected (false: the stand-in shown without one, which keeps no records). */
  readonly stored: boolean;
  /** The station each activity goes to. */
  readonly stations: Readonly<Record<string, string>>;
}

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
