// Colours shared by everything built in code, and the village wall posts.

export const PALETTE = Object.freeze({
  plaster: '#f6ead4',
  cream: '#f8eeda',
  teal: '#6fa79d',
  tealDark: '#4c857d',
  tealPale: '#a9cfc6',
  wood: '#c68a52',
  woodDark: '#96603a',
  woodPale: '#dfb07a',
  brass: '#d9aa4a',
  stone: '#b8ad9e',
  terracotta: '#cc6a4b',
  mustard: '#e4ad44',
  sage: '#8fb07e',
  rose: '#dc8795',
  slate: '#5f7682',
  ink: '#4a3b34',
});

/** Cross-section of a village wall post, metres. */
export const TIMBER_POST = Object.freeze({ w: 0.16, d: 0.1 });

export interface TimberPostSpots {
  /** x positions along the back wall. */
  back: number[];
  /** z positions along the left wall. */
  left: number[];
}

// Steps are counted rather than summed so the spots come out as the round
// numbers the wall builder lines other things up with.
const tidy = (v: number) => Math.round(v * 1000) / 1000;

export function timberPostSpots(floorW: number, floorD: number): TimberPostSpots {
  const back = [4.84, 9.8];
  for (let k = 0; tidy(14.1 + 4.6 * k) < floorW - 1.2; k++) back.push(tidy(14.1 + 4.6 * k));
  const left = [2.42];
  for (let k = 0; tidy(12.3 + 4 * k) < floorD - 0.9; k++) left.push(tidy(12.3 + 4 * k));
  return { back: back.filter((x) => x < floorW - 0.6), left };
}
