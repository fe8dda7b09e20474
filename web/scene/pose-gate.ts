// Figures skip posing during a catch-up's early slices. A slice of 0.1 s
// eases a figure all the way to its pose (a share of 12 × 0.1, capped at 1),
// so only the last full slice of an advance and the short one after it decide
// how a figure stands; posing in the slices before them is thrown away.
import type { Figure } from '../toolkit/figure';

export const posing = { on: true };

/** Makes the figure's pose calls wait on `posing`. */
export function gatePose(figure: Figure): Figure {
  const pose = figure.pose.bind(figure);
  figure.pose = (name, t, dt) => {
    if (posing.on) pose(name, t, dt);
  };
  return figure;
}
