// The night-light tests of the town and the street as plain functions of one
// texel (display sRGB, 0–255) and the surface it paints, so a model's paint
// can be checked without a GPU. Each mirrors the shader rule it stands for.

const smoothstep = (e0: number, e1: number, x: number): number => {
  const t = Math.min(1, Math.max(0, (x - e0) / (e1 - e0)));
  return t * t * (3 - 2 * t);
};

/** A texel as the shaders sample it: decoded from sRGB to linear light. */
export const linear = (rgb: readonly number[]): number[] =>
  rgb.map((c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });

const upright = (ny: number): number => 1 - smoothstep(0.3, 0.5, Math.abs(ny));

/** The town's window glow: dark-to-middle grey paint, neither coloured nor bluish, on upright faces. */
export function windowLit(rgb: readonly number[], ny: number): number {
  const p = linear(rgb).map((c) => c ** 0.4545);
  const mx = Math.max(...p);
  const chroma = mx - Math.min(...p);
  const blue = smoothstep(0.02, 0.06, p[2] - p[0]);
  return (1 - blue) * (1 - smoothstep(0.07, 0.13, chroma)) * (1 - smoothstep(0.42, 0.5, mx)) * smoothstep(0.08, 0.16, mx) * upright(ny);
}

/** Lamp glass: light paint at or above the glass height (0.78 of the mesh's height). */
export function glassLit(rgb: readonly number[], y: number, glassHeight: number): number {
  return y >= glassHeight ? smoothstep(0.22, 0.4, Math.min(...linear(rgb))) : 0;
}

const gamma = (rgb: readonly number[]): number[] => linear(rgb).map((c) => c ** (1 / 2.2));

/** The village street's panes: dark, strongly coloured glass on upright faces. */
export function darkPaneLit(rgb: readonly number[], ny: number): number {
  const s = gamma(rgb);
  const hi = Math.max(...s);
  const sat = (hi - Math.min(...s)) / Math.max(hi, 0.001);
  return (1 - smoothstep(0.5, 0.6, hi)) * smoothstep(0.6, 0.68, sat) * (hi >= 0.04 ? 1 : 0) * upright(ny);
}

/** The soft-clay street's panes: pale warm yellow glass on upright faces. */
export function brightPaneLit(rgb: readonly number[], ny: number): number {
  const [r, g, b] = gamma(rgb);
  const rr = Math.max(r, 0.001);
  return smoothstep(0.9, 0.96, r) * smoothstep(0.765, 0.785, g / rr) * (1 - smoothstep(0.74, 0.8, b / rr)) * upright(ny);
}

/** The soft-clay lamp's glass: very pale paint in the upper 40 % of the mesh. */
export function clayGlassLit(rgb: readonly number[], y: number, height: number): number {
  return y >= height ? smoothstep(0.5, 0.66, Math.min(...linear(rgb))) : 0;
}
