// Chains shader additions onto a material's pre-compile hook, so a material
// can carry more than one (a tinted cloth that also glows at night).
import type { Material, WebGLProgramParametersWithUniforms } from 'three';

export type ShaderEdit = (shader: WebGLProgramParametersWithUniforms) => void;

const edited = new WeakSet<Material>();

export function addShaderEdit(material: Material, key: string, edit: ShaderEdit): void {
  const before = material.onBeforeCompile.bind(material);
  const keyBefore = material.customProgramCacheKey.bind(material);
  const hadEdit = edited.has(material);
  material.onBeforeCompile = (shader, renderer) => {
    before(shader, renderer);
    edit(shader);
  };
  material.customProgramCacheKey = () => (hadEdit ? `${keyBefore()} ${key}` : key);
  edited.add(material);
  material.needsUpdate = true;
}

/** Puts `code` after a chunk include; a missing chunk is a programming error. */
export function after(source: string, chunk: string, code: string): string {
  const include = `#include <${chunk}>`;
  if (!source.includes(include)) throw new Error(`shader has no ${chunk}`);
  return source.replace(include, `${include}\n${code}`);
}
