// What one build of the shop is made for, made afresh at each build and
// handed down to what the build makes: the look, the store type, the colour
// scheme, the store's identity (whether it is a connected store) and where
// each activity's station lies in this look. A leaf of the toolkit, so the
// makers, the boards and the floor below the scene can all take it.
import type { LookId, StoreType } from '../data/types';
import type { StoreIdentity } from './identity';
import type { Hsl } from './textures';

/** The shop's colours for one look and store type. */
export interface ColourScheme {
  floor: string;
  wallLeft: string;
  wallBack: string;
  base: string;
  wood: string;
  accent: string;
  boards?: string;
  dadoBack?: string;
  battenBack?: string;
  dadoLeft?: string;
  battenLeft?: string;
  plaster?: string;
  planks?: Hsl;
}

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
