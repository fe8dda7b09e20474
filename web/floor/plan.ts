// The shop's fixed floor plan: the default floor size, the fixed points of the
// stairs and the door, the pieces at their home poses, the staff posts and the
// stations that activities send shoppers to. Positions are for the default
// 14 × 11 floor and never scale when the floor grows; a build's own size and
// arrangement are its `FloorPlan`'s.
import type { LookId } from '../data/types';
import { DEFAULT_STATIONS } from '../data/vocabulary';

/** A point on a floor plane, in metres. */
export interface Point {
  x: number;
  z: number;
}

export const DEFAULT_FLOOR_W = 14;
export const DEFAULT_FLOOR_D = 11;
export const UPSTAIRS_Y = 3.5;
/** z range of the stairs along the right edge: the foot at z 5, the top at z 1. */
export const STAIR_Z: readonly [number, number] = Object.freeze([1, 5]) as readonly [number, number];
/** Centre of the door in the left wall; the opening spans ± 0.85. */
export const DOOR_Z = 9.5;
/** Where leaving shoppers walk to, on the left side pavement. */
export const OUTSIDE_POINT: Readonly<Point> = Object.freeze({ x: -3.6, z: DOOR_Z });
export const YAW = Object.freeze({ front: 0, right: Math.PI / 2, back: Math.PI, left: -Math.PI / 2 });

/** The text key of tile (tx, tz), as every tile set uses it. */
export function tileKey(tx: number, tz: number): string {
  return `${tx},${tz}`;
}

export interface PieceRow {
  piece: string;
  x: number;
  z: number;
  yaw: number;
  tiles: readonly (readonly [number, number])[];
  look?: LookId;
  y?: number;
}

type RowPlan = [piece: string, x: number, z: number, yaw: number, tiles: [number, number][], look?: LookId];

const ROWS: RowPlan[] = [
  ['shelves', 0.62, 2.5, YAW.right, [[0, 1], [0, 2], [0, 3]]],
  ['mirror', 0.6, 4.45, YAW.right, [[0, 4]]],
  ['rack', 3.5, 4, YAW.right, [[3, 3], [3, 4]]],
  ['banner', 0.6, 8.05, YAW.right, [[0, 8]]],
  ['plant', 10.95, 0.65, 0.4, [[10, 0], [11, 0]]],
  ['video', 5.9, 0.6, YAW.front, [[5, 0], [6, 0]]],
  ['kiosk', 2.7, 0.62, YAW.front, [[2, 0]]],
  ['filters', 4.3, 0.55, YAW.front, [[3, 0], [4, 0]]],
  ['wishlist', 7.5, 0.6, YAW.front, [[7, 0]]],
  ['recommend', 9.1, 0.6, YAW.front, [[8, 0], [9, 0]]],
  ['bundle', 10.4, 2.7, YAW.front, [[10, 2]]],
  ['plant', 13.45, 0.65, 2.1, [[13, 0]]],
  ['counter', 12.2, 2.6, YAW.front, [[11, 2], [12, 2], [12, 1]]],
  ['table', 7.5, 5.2, YAW.front, [[6, 4], [7, 4], [8, 4], [6, 5], [7, 5], [8, 5], [7, 3]]],
  ['rack', 3.5, 6.9, YAW.right, [[3, 6], [3, 7]]],
  ['podium', 7.5, 9, YAW.front, [[7, 8]]],
  ['baskets', 13.55, 2.75, YAW.front, [[13, 2]]],
  ['cone', 13.35, 9.3, YAW.front, [[13, 9]]],
  ['plant', 5.8, 9.1, 1.2, [[5, 9]]],
  ['plant', 9.2, 9.1, 3, [[9, 9]]],
  ['feature-table', 3.5, 10.25, YAW.front, [[2, 10], [3, 10]], 'village'],
  ['sample-bench', 1, 6.2, YAW.right, [[0, 5], [0, 6]], 'village'],
  ['sold-out', 11.95, 9.3, YAW.front, [[11, 9], [12, 9]], 'village'],
];

/** The shop's pieces; a piece is known by its row index everywhere. */
export const PIECES: readonly Readonly<PieceRow>[] = Object.freeze(
  ROWS.map(([piece, x, z, yaw, tiles, look]) => {
    const row: PieceRow = { piece, x, z, yaw, tiles: Object.freeze(tiles.map((t) => Object.freeze(t))) };
    if (look) row.look = look;
    return Object.freeze(row);
  }),
);

export interface StaffPostRow {
  x: number;
  z: number;
  face: Readonly<Point>;
}

export const STAFF_POSTS: readonly Readonly<StaffPostRow>[] = Object.freeze([
  Object.freeze({ x: 12.2, z: 1.55, face: Object.freeze({ x: 12.2, z: 5 }) }), // behind the counter
  Object.freeze({ x: 7.5, z: 3.75, face: Object.freeze({ x: 7.5, z: 8 }) }), // behind the display table
  Object.freeze({ x: 3.5, z: 5.45, face: Object.freeze({ x: 8, z: 5.45 }) }), // between the racks
]);

/** Standing spots in order of preference and the point a shopper there faces. */
export interface StationSpec {
  spots: Point[];
  look: Point;
  /** Set by `stationSpec`: 0 ground floor, 1 upper floor. */
  floor?: 0 | 1;
}

type StationTable = Readonly<Record<string, Readonly<StationSpec>>>;

function stations(rows: [name: string, spots: [number, number][], look: [number, number]][]): StationTable {
  const out: Record<string, StationSpec> = {};
  for (const [name, spots, [lx, lz]] of rows) {
    out[name] = Object.freeze({
      spots: Object.freeze(spots.map(([x, z]) => Object.freeze({ x, z }))) as Point[],
      look: Object.freeze({ x: lx, z: lz }),
    });
  }
  return Object.freeze(out);
}

export const STATIONS: StationTable = stations([
  ['doormat', [[1.5, 9.5], [2.5, 9.3], [2.3, 8.5]], [7.5, 5.2]],
  ['rack', [[4.5, 3.45], [4.5, 4.55]], [3.5, 4]],
  ['rack2', [[4.5, 6.35], [4.5, 7.45]], [3.5, 6.9]],
  ['shelves', [[1.7, 1.6], [1.7, 2.5], [1.7, 3.4]], [0, 2.5]],
  ['mirror', [[1.8, 4.45]], [0, 4.45]],
  ['table', [[5.95, 5.2], [6.6, 6.6], [8.4, 6.6], [9.05, 5.2]], [7.5, 5.2]],
  ['kiosk', [[2.7, 1.85], [3.5, 2.6]], [2.7, 0]],
  ['filters', [[4.3, 1.85]], [4.3, 0]],
  ['video', [[5.9, 1.85]], [5.9, 0]],
  ['wishlist', [[7.5, 1.85], [6.8, 2.6]], [7.5, 0]],
  ['recommend', [[9.1, 1.85]], [9.1, 0]],
  ['bundle', [[10.4, 3.85], [9.35, 3.2]], [10.4, 2.7]],
  ['counter', [[11.75, 3.8], [12.65, 3.8]], [12.2, 2.6]],
  ['cart', [[13.55, 3.8], [13.5, 4.6]], [13.55, 2.75]],
  ['podium', [[7, 10.15], [8, 10.15], [7.5, 7.95]], [7.5, 9]],
  ['cone', [[12.95, 10.45], [13.6, 10.1]], [13.35, 9.3]],
  ['banner', [[1.8, 8.05]], [0, 8.05]],
  ['outside', [[OUTSIDE_POINT.x, OUTSIDE_POINT.z]], [-6, 9.5]],
]);

/** Stations that exist only in the village look. */
export const VILLAGE_STATIONS: StationTable = stations([
  ['feature', [[2.3, 10.35], [4.7, 10.35], [4.1, 9.2]], [3.5, 10.25]],
  ['sample', [[1.85, 5.75], [1.85, 6.65]], [1, 6.2]],
  ['soldout', [[11.35, 10.45], [12.15, 10.45]], [11.95, 9.3]],
]);

/** Station → piece index. Its key order is the order stations are enumerated in. */
export const STATION_PIECE: Readonly<Record<string, number>> = Object.freeze({
  shelves: 0,
  mirror: 1,
  rack: 2,
  banner: 3,
  video: 5,
  kiosk: 6,
  filters: 7,
  wishlist: 8,
  recommend: 9,
  bundle: 10,
  counter: 12,
  table: 13,
  rack2: 14,
  podium: 15,
  cart: 16,
  cone: 17,
  feature: 20,
  sample: 21,
  soldout: 22,
});

const has = (table: object, key: string): boolean => Object.prototype.hasOwnProperty.call(table, key);

/** The piece index of a station, or undefined for doormat, outside and unknown names. */
export function stationPiece(station: string): number | undefined {
  return has(STATION_PIECE, station) ? STATION_PIECE[station] : undefined;
}

const VILLAGE_MOVES: readonly [activity: string, station: string][] = [
  ['homepage', 'feature'],
  ['sold_out', 'soldout'],
  ['back_in_stock', 'soldout'],
  ['variant_preview', 'sample'],
  ['product_click', 'shelves'],
];

/** The station each activity goes to in a look and store type: the village moves a few. */
export function stationPlan(look: LookId, storeType: string = 'fashion'): Readonly<Record<string, string>> {
  if (look !== 'village') return DEFAULT_STATIONS;
  const moved: Record<string, string> = { ...DEFAULT_STATIONS };
  for (const [activity, station] of VILLAGE_MOVES) moved[activity] = station;
  if (storeType !== 'fashion') moved.option = 'sample';
  return Object.freeze(moved);
}
