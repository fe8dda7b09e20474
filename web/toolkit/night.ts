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

// A rebuilt shop disposes its own materials: they leave the lists then, so
// the lists hold only what is still drawn and nothing of an old build lives on.
const watched = new WeakSet<object>();
function forgetOnDispose(material: object): void {
  const m = material as { addEventListener?: (type: 'dispose', listener: () => void) => void };
  if (typeof m.addEventListener !== 'function' || watched.has(material)) return;
  watched.add(material);
  m.addEventListener('dispose', () => {
    emissiveBases.delete(material as Glowing);
    colourBases.delete(material as Coloured);
    watched.delete(material);
  });
}

const emissiveFactor = () => 1 - 0.78 * nightUniform.value;
const colourFactor = () => 1 - 0.28 * nightUniform.value;

/** Records the material's own glow strength and sets it for the current night. */
export function registerEmissive(material: Glowing, base: number): void {
  emissiveBases.set(material, base);
  forgetOnDispose(material);
  material.emissiveIntensity = base * emissiveFactor();
}

export function baseEmissiveOf(material: Glowing): number | undefined {
  return emissiveBases.get(material);
}

/** Keeps the material at its present colour times the night's colour factor, from now on. */
export function dimWithNight(material: Coloured): void {
  let base = colourBases.get(material);
  if (!base) colourBases.set(material, (base = material.color.clone()));
  forgetOnDispose(material);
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
