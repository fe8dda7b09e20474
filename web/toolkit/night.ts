// One night amount for the whole page. Materials registered here dim their
// own glow and colour with it; patched shaders read the shared uniform, so a
// change of the hour rewrites numbers and never recompiles a shader.
import type { Color, MeshStandardMaterial } from 'three';

/** Night amount, 0 (day) to 1 (full night), shared by every night-aware shader. */
export const nightUniform: { value: number } = { value: 0 };

type Glowing = Pick<MeshStandardMaterial, 'emissiveIntensity'>;
type Coloured = { color: Color };

const emissiveBases = new Map<Glowing, number>();
const colourBases = new Map<Coloured, Color>();

const emissiveFactor = () => 1 - 0.78 * nightUniform.value;
const colourFactor = () => 1 - 0.28 * nightUniform.value;

/** Records the material's own glow strength and sets it for the current night. */
export function registerEmissive(material: Glowing, base: number): void {
  emissiveBases.set(material, base);
  material.emissiveIntensity = base * emissiveFactor();
}

export function baseEmissiveOf(material: Glowing): number | undefined {
  return emissiveBases.get(material);
}

/** Keeps the material at its present colour times the night's colour factor, from now on. */
export function dimWithNight(material: Coloured): void {
  let base = colourBases.get(material);
  if (!base) colourBases.set(material, (base = material.color.clone()));
  material.color.copy(base).multiplyScalar(colourFactor());
}

export function setNight(night: number): void {
  if (night === nightUniform.value) return;
  nightUniform.value = night;
  const e = emissiveFactor();
  const c = colourFactor();
  for (const [m, base] of emissiveBases) m.emissiveIntensity = base * e;
  for (const [m, base] of colourBases) m.color.copy(base).multiplyScalar(c);
}
