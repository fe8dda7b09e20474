// Hiding one box of a model: fragments inside it are discarded, in colour and
// in the shadow pass, so whatever stood there on the model disappears.
import {
  Box3, Material, Matrix4, Mesh, MeshDepthMaterial, RGBADepthPacking, Vector3, type Object3D, type WebGLProgramParametersWithUniforms,
} from 'three';

const HIDE_VERTEX_DECL = 'varying vec3 vHidePos;\n';
const HIDE_FRAGMENT_DECL = 'varying vec3 vHidePos;\nuniform vec3 hideMin;\nuniform vec3 hideMax;\n';
const HIDE_TEST = `
  if (all(greaterThan(vHidePos, hideMin)) && all(lessThan(vHidePos, hideMax))) discard;
`;

/** Adds the discard of the object-space box [min, max] (bounds excluded) to a material's shaders. */
export function patchHidden(material: Material, min: Vector3, max: Vector3): void {
  material.onBeforeCompile = (shader: WebGLProgramParametersWithUniforms) => {
    shader.uniforms.hideMin = { value: min.clone() };
    shader.uniforms.hideMax = { value: max.clone() };
    shader.vertexShader = HIDE_VERTEX_DECL + shader.vertexShader.replace(
      '#include <begin_vertex>',
      '#include <begin_vertex>\n  vHidePos = position;',
    );
    shader.fragmentShader = HIDE_FRAGMENT_DECL + shader.fragmentShader.replace(
      '#include <clipping_planes_fragment>',
      '#include <clipping_planes_fragment>' + HIDE_TEST,
    );
  };
  material.customProgramCacheKey = () => 'hide-' + material.type;
  material.needsUpdate = true;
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
      return c;
    };
    o.material = Array.isArray(o.material) ? o.material.map(copy) : copy(o.material);
    const depth = new MeshDepthMaterial({ depthPacking: RGBADepthPacking });
    patchHidden(depth, local.min, local.max);
    o.customDepthMaterial = depth;
  });
}
