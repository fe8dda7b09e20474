// Where the canvas faces, hooks and cards lie on the decorations' models, in
// each model's own coordinates (metres), by look. Plain data: the boards lay
// their panels by these tables and the model generator builds the surfaces
// to match, so nothing here may import three.js or any page state.

export type PlaceLook = 'soft-clay' | 'village';
type XYZ = readonly [number, number, number];

/** A canvas panel on a board: centre, size, slope of the face (z per metre of height) and canvas size in pixels. */
export interface BoardPlace {
  readonly at: XYZ;
  readonly w: number;
  readonly h: number;
  readonly dzdy: number;
  readonly px: readonly [number, number];
}

export type BoardName = 'footfall' | 'asked' | 'record' | 'van';

export const BOARD_PLACES: Readonly<Record<PlaceLook, Readonly<Record<BoardName, BoardPlace>>>> = Object.freeze({
  village: {
    footfall: { at: [0, 0.215, 0.078], w: 0.35, h: 0.235, dzdy: 0, px: [256, 172] },
    asked: { at: [-0.011, 0.785, 0.034], w: 0.86, h: 0.67, dzdy: 0, px: [384, 300] },
    record: { at: [0, 0.335, 0.028], w: 0.99, h: 0.48, dzdy: 0, px: [512, 248] },
    van: { at: [0.445, 0.97, 0.565], w: 0.94, h: 0.52, dzdy: -0.06, px: [256, 142] },
  },
  'soft-clay': {
    footfall: { at: [0, 0.302, 0.131], w: 0.3, h: 0.28, dzdy: -0.01, px: [256, 238] },
    asked: { at: [-0.003, 0.725, 0.057], w: 0.81, h: 0.74, dzdy: -0.058, px: [384, 350] },
    record: { at: [0.003, 0.369, 0.018], w: 0.97, h: 0.49, dzdy: 0, px: [512, 258] },
    van: { at: [0.419, 0.95, 0.513], w: 0.92, h: 0.56, dzdy: -0.008, px: [256, 156] },
  },
});

/** The basket hooks on the cart-rack model. */
export const CART_RACK_SLOTS: Readonly<Record<PlaceLook, readonly XYZ[]>> = Object.freeze({
  village: [-0.536, -0.333, -0.108, 0.113, 0.341, 0.544].map((x) => [x, 0.945, 0.221] as const),
  'soft-clay': [-0.579, -0.287, 0, 0.289, 0.579].map((x) => [x, 0.6, 0.207] as const),
});

/** The header and the three picture cards on the new-arrivals model. */
export interface NewArrivalsLayout {
  readonly header: { readonly at: XYZ; readonly w: number; readonly h: number };
  readonly cards: { readonly x: readonly number[]; readonly y: number; readonly z: number; readonly w: number; readonly h: number; readonly dzdy: number };
}

export const NEW_ARRIVALS_LAYOUT: Readonly<Record<PlaceLook, NewArrivalsLayout>> = Object.freeze({
  village: {
    header: { at: [0, 0.988, -0.144], w: 0.8, h: 0.2 },
    cards: { x: [-0.335, 0, 0.33], y: 0.6, z: 0.155, w: 0.24, h: 0.34, dzdy: -0.65 },
  },
  'soft-clay': {
    header: { at: [-0.009, 1.006, -0.15], w: 0.8, h: 0.235 },
    cards: { x: [-0.327, -0.017, 0.318], y: 0.556, z: 0.174, w: 0.22, h: 0.25, dzdy: -0.567 },
  },
});

/** A face laid on a sloping surface of a model. */
export interface FaceLayout {
  readonly at: XYZ;
  readonly w: number;
  readonly h: number;
  readonly dzdy: number;
}

/** The face of the sold-out-stand model. */
export const SOLD_OUT_LAYOUT: Readonly<Record<PlaceLook, FaceLayout>> = Object.freeze({
  village: { at: [0, 0.59, 0.157], w: 0.48, h: 0.65, dzdy: -0.241 },
  'soft-clay': { at: [0, 0.59, 0.218], w: 0.47, h: 0.62, dzdy: -0.27 },
});

/** The plaque on the regulars-bench model. */
export const BENCH_PLAQUE_LAYOUT: Readonly<Record<PlaceLook, FaceLayout>> = Object.freeze({
  village: { at: [-0.005, 0.782, -0.183], w: 0.3, h: 0.072, dzdy: -0.2 },
  'soft-clay': { at: [0, 0.802, -0.169], w: 0.3, h: 0.07, dzdy: -0.25 },
});
