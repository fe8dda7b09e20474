// Night glow for modelled houses and lamps: window panes and lamp glass
// light up as the night amount rises. All window materials share one shader
// program and all glass materials another; only uniforms differ between them.
import { Color, type Material, type Mesh, MeshStandardMaterial, type Object3D } from 'three';
import { nightUniform } from './night';
import { addShaderEdit, after, type ShaderEdit } from './patch';

type GlowKind = 'windows' | 'glass';

const patched = new WeakSet<Material>();

function glsl(colour: string, strength: number): string {
  const c = new Color(colour).multiplyScalar(strength);
  return `vec3(${c.r.toFixed(5)}, ${c.g.toFixed(5)}, ${c.b.toFixed(5)})`;
}

// Windows: dark-to-middle grey paint, neither coloured nor bluish, on upright faces.
const WINDOWS_LIT = `
  #ifdef USE_MAP
    vec3 nightPaint = pow(max(sampledDiffuseColor.rgb, vec3(0.0)), vec3(0.4545));
  #else
    vec3 nightPaint = pow(max(diffuseColor.rgb, vec3(0.0)), vec3(0.4545));
  #endif
  float nightMx = max(nightPaint.r, max(nightPaint.g, nightPaint.b));
  float nightChroma = nightMx - min(nightPaint.r, min(nightPaint.g, nightPaint.b));
  float nightUpright = 1.0 - smoothstep(0.3, 0.5, abs(normalize(vNightNormal).y));
  float nightBlue = smoothstep(0.02, 0.06, nightPaint.b - nightPaint.r);
  float nightLit = (1.0 - nightBlue) * (1.0 - smoothstep(0.07, 0.13, nightChroma))
    * (1.0 - smoothstep(0.42, 0.5, nightMx)) * smoothstep(0.08, 0.16, nightMx) * nightUpright;
  totalEmissiveRadiance += ${glsl('#ffb45c', 2.6)} * nightLit * nightAmount;`;

// Glass: light paint in the top part of the mesh (a lamp head).
const GLASS_LIT = `
  float nightLo = min(diffuseColor.r, min(diffuseColor.g, diffuseColor.b));
  float nightLit = vNightPos.y >= glassHeight ? smoothstep(0.22, 0.4, nightLo) : 0.0;
  totalEmissiveRadiance += ${glsl('#ffe2a8', 2.2)} * nightLit * nightAmount;`;

function nightEdit(kind: GlowKind, extraUniforms: string, bind: ShaderEdit): ShaderEdit {
  return (shader) => {
    shader.uniforms.nightAmount = nightUniform;
    bind(shader);
    shader.vertexShader = after(
      after(shader.vertexShader, 'common', 'varying vec3 vNightNormal;\nvarying vec3 vNightPos;'),
      'begin_vertex',
      'vNightNormal = normal;\nvNightPos = position;',
    );
    const frag = after(shader.fragmentShader, 'common',
      `uniform float nightAmount;\n${extraUniforms}\nvarying vec3 vNightNormal;\nvarying vec3 vNightPos;`);
    shader.fragmentShader = after(frag, 'emissivemap_fragment',
      `if (nightAmount > 0.0) {${kind === 'windows' ? WINDOWS_LIT : GLASS_LIT}\n}`);
  };
}

function standardMaterials(mesh: Mesh): MeshStandardMaterial[] {
  const list = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
  return list.filter((m): m is MeshStandardMaterial => m instanceof MeshStandardMaterial);
}

function eachStandardMesh(object: Object3D, fn: (mesh: Mesh, material: MeshStandardMaterial) => void): void {
  object.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    for (const m of standardMaterials(mesh)) fn(mesh, m);
  });
}

export function addWindowGlow(object: Object3D): void {
  eachStandardMesh(object, (_mesh, material) => {
    if (patched.has(material)) return;
    patched.add(material);
    addShaderEdit(material, 'village-night-', nightEdit('windows', '', () => {}));
  });
}

export function addGlassGlow(object: Object3D): void {
  const decl = 'uniform float glassHeight;';
  eachStandardMesh(object, (mesh, material) => {
    // a material shared by several meshes keeps the height of the first one met
    if (patched.has(material)) return;
    patched.add(material);
    const geometry = mesh.geometry;
    if (!geometry.boundingBox) geometry.computeBoundingBox();
    const box = geometry.boundingBox;
    const glassHeight = { value: box ? box.min.y + 0.78 * (box.max.y - box.min.y) : 0 };
    addShaderEdit(material, `village-night-${decl}`, nightEdit('glass', decl, (shader) => {
      shader.uniforms.glassHeight = glassHeight;
    }));
  });
}
