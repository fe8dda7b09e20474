// Hiding one box of a model: fragments inside it are discarded, in colour and
// in the shadow pass, so whatever stood there on the model disappears.
import { Box3, Material, Matrix4, Mesh, MeshDepthMaterial, MeshStandardMaterial, RGBADepthPacking, Vector3, type Object3D } from 'three';
import { baseEmissiveOf, registerEmissive } from './night';
import { addShaderEdit, after } from './patch';

const HIDE_TEST = '  if (all(greaterThan(vHidePos, hideMin)) && all(lessThan(vHidePos, hideMax))) discard;';

/** Adds the discard of the object-space box [min, max] (bounds excluded) to a material's shaders. */
export function patchHidden(material: Material, min: Vector3, max: Vector3): void {
  const hideMin = { value: min.clone() };
  const hideMax = { value: max.clone() };
  addShaderEdit(material, 'hide-' + material.type, (shader) => {
    shader.uniforms.hideMin = hideMin;
    shader.uniforms.hideMax = hideMax;
    shader.vertexShader = 'varying vec3 vHidePos;\n' + after(shader.vertexShader, 'begin_vertex', '  vHidePos = position;');
    shader.fragmentShader = 'varying vec3 vHidePos;\nuniform vec3 hideMin;\nuniform vec3 hideMax;\n'
      + after(shader.fragmentShader, 'clipping_planes_fragment', HIDE_TEST);
  });
}

/** Hides the world-space box on every mesh under the object; each mesh gets its own patched copies. */
export function hideRegion(object: Object3D, box: Box3): void {
  object.updateMatrixWorld(true);
  object.traverse((o) => {
    if (!(o instanceof Mesh)) return;
    const local = box.clone().applyMatrix4(new Matrix4().copy(o.matrixWorld).invert());
    const copy = (m: Material): Material => {
      const c = m.clone();
      patchHidden(c, local.min, local.max);
      // The copy keeps following the night as the original did.
      const base = m instanceof MeshStandardMaterial ? baseEmissiveOf(m) : undefined;
      if (base !== undefined) registerEmissive(c as MeshStandardMaterial, base);
      return c;
    };
    o.material = Array.isArray(o.material) ? o.material.map(copy) : copy(o.material);
    const depth = new MeshDepthMaterial({ depthPacking: RGBADepthPacking });
    patchHidden(depth, local.min, local.max);
    o.customDepthMaterial = depth;
  });
}
