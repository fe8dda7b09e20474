// What one build of the shop is made for, made afresh at each build and
// handed down to what the build makes: the look, the store type, the colour
// scheme, the floor's size, the store's identity and where each activity's
// station lies in this look.
import type { LookId, StoreType } from '../data/types';
import type { StoreIdentity } from '../toolkit/identity';
import type { PlanSize } from '../toolkit/lighting';
import { planSize, stationPlan } from './plan';
import { colourScheme, type ColourScheme } from './schemes';

export interface BuildContext {
  readonly look: LookId;
  readonly storeType: StoreType;
  readonly scheme: Readonly<ColourScheme>;
  readonly plan: Readonly<PlanSize>;
  readonly identity: Readonly<StoreIdentity>;
  /** The station each activity goes to. */
  readonly stations: Readonly<Record<string, string>>;
}

export function makeBuildContext(look: LookId, storeType: StoreType, identity: StoreIdentity): BuildContext {
  return Object.freeze({
    look,
    storeType,
    scheme: colourScheme(look, storeType),
    plan: Object.freeze(planSize()),
    identity: Object.freeze({ ...identity }),
    stations: stationPlan(look, storeType),
  });
}
