// One build's floor plan: the store's arrangement (with the floor's size),
// which look's pieces and stations exist, and the occupancy taken from them.
// The scene makes one for each build and hands it to what reads the floor; the
// arrangement itself is the store's and carries over from build to build.
import type { LookId } from '../data/types';
import {
  DEFAULT_FLOOR_D,
  DEFAULT_FLOOR_W,
  PIECES,
  STATIONS,
  VILLAGE_STATIONS,
  type StationSpec,
} from './plan';

/** Metres from the home position and quarter turns 0 … 3. */
export interface Offset {
  dx: number;
  dz: number;
  turns: number;
}

/** A placed decoration: its thing id is "acc-" followed by n. */
export interface AddedThing {
  n: number;
  id: string;
}

/** A store's arrangement as offsets from the home poses; only the layout operations change it. */
export interface Arrangement {
  pieces: Map<number, Offset>;
  staff: Map<number, Offset>;
  things: Map<string, Offset>;
  added: AddedThing[];
  owned: Set<string>;
  removed: Set<string>;
  upstairs: boolean;
  bay: boolean;
  up: Set<string>;
  upPieces: Set<number>;
  /** Floor width in tiles of 1 m, the stair bay column included. */
  w: number;
  /** Floor depth in tiles of 1 m. */
  d: number;
  /** The storage key of the loaded store; null until a layout is loaded. */
  key: string | null;
}

/** Every piece at home on a floor of w × d (the default size unless told), kept nowhere. */
export function homeArrangement(w = DEFAULT_FLOOR_W, d = DEFAULT_FLOOR_D): Arrangement {
  return {
    pieces: new Map(),
    staff: new Map(),
    things: new Map(),
    added: [],
    owned: new Set(),
    removed: new Set(),
    upstairs: false,
    bay: false,
    up: new Set(),
    upPieces: new Set(),
    w,
    d,
    key: null,
  };
}

export interface ThingTiles {
  floor: 0 | 1;
  tiles: string[];
}

/** What of a build the plan depends on: the build context gives both. */
export interface PlanBuild {
  readonly look: LookId;
  /** The station each activity goes to. */
  readonly stations: Readonly<Record<string, string>>;
}

const has = (table: object, key: string): boolean => Object.prototype.hasOwnProperty.call(table, key);

export class FloorPlan {
  readonly look: LookId;
  readonly stations: Readonly<Record<string, string>>;
  /** Taken tile keys: index 0 the ground floor, 1 the upper floor; rebuilt whole by `rebuildOccupancy`. */
  readonly occupancy: readonly [Set<string>, Set<string>] = [new Set(), new Set()];
  /** Bumped by every rebuild; results that depend on the occupancy cache against it. */
  occupancyVersion = 0;
  /** The tiles of each solid thing of this build; an entry without tiles is a solid thing outdoors. */
  readonly thingTiles = new Map<string, ThingTiles>();
  /** Footprints [minX, minZ, maxX, maxZ] of this build's things that stand outside the floor. */
  readonly outdoorBoxes = new Map<string, readonly [number, number, number, number]>();

  constructor(build: PlanBuild, readonly arrangement: Arrangement = homeArrangement()) {
    this.look = build.look;
    this.stations = build.stations;
  }

  get w(): number {
    return this.arrangement.w;
  }

  get d(): number {
    return this.arrangement.d;
  }

  /** The floor's size, as the lights and the camera take it. */
  size(): { w: number; d: number } {
    return { w: this.arrangement.w, d: this.arrangement.d };
  }

  /** Whether piece i exists in this plan's look. */
  pieceInLook(i: number): boolean {
    const row = PIECES[i];
    return row !== undefined && (row.look === undefined || row.look === this.look);
  }

  /** Whether the station is one of this look's own (the village adds a few). */
  hasStation(station: string): boolean {
    return has(STATIONS, station) || (this.look === 'village' && has(VILLAGE_STATIONS, station));
  }

  /** A station's table row: the village's own stations first in the village look. */
  stationRow(station: string): Readonly<StationSpec> | undefined {
    if (this.look === 'village' && has(VILLAGE_STATIONS, station)) return VILLAGE_STATIONS[station];
    return has(STATIONS, station) ? STATIONS[station] : undefined;
  }
}
