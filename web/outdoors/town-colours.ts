// The town's colour tables and the few colours its pieces share. The street
// of stores reuses them, so they live apart from the builders.

/** Walls of built houses. */
export const TOWN_WALLS: readonly string[] = Object.freeze([
  '#f3e2c9', '#efc4a4', '#e6a488', '#c9d3b4', '#9fc3bb', '#ecd08f', '#d9bfd6', '#f1d9c8', '#d98f76', '#b9cbd6',
]);
/** Roof tiles, dormer roofs, turret cones, bay roofs. */
export const TOWN_ROOFS: readonly string[] = Object.freeze(['#b8644a', '#9a5f4a', '#6f8a86', '#a8704e', '#7d6a70']);
/** A house's accent, goods in shop windows, clothes of drawn people, soft-clay bunting. */
export const TOWN_ACCENTS: readonly string[] = Object.freeze(['#c9573f', '#3f8f8a', '#e0a63a', '#7a9a6a', '#d07a8f', '#5b7fa6']);
/** Window boxes, pots and lamp baskets. */
export const TOWN_FLOWERS: readonly string[] = Object.freeze(['#e08a9a', '#f0c26a', '#e8866a']);
/** Bunting flags in the village look. */
export const TOWN_BUNTING: readonly string[] = Object.freeze(['#cc6a4b', '#6fa79d', '#e4ad44', '#f8eeda', '#8fb07e', '#dc8795']);

export const TRIM = '#fbf1e1';
export const STONE = '#b9a898';
export const IRON = '#4a3f3c';
export const WARM_LIT = '#ffe9b0';
export const DARK_GLASS = '#8fa3b0';
export const GROUND_SHADOW = '#3a2a20';
export const LEAF = '#7fa672';
