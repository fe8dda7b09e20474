// How a model house looks in each state, and the soft-clay lamp's glass at
// night. The variants of every house share one program per pane kind, so
// what differs between states (grey, shade, glow) lives in uniforms.
import { Color, type Material, type Mesh, MeshStandardMaterial, type Object3D } from 'three';
import { baseEmissiveOf, nightUniform } from '../toolkit/night';
import { HOUSE_STATE_LOOKS } from './street-palette';

/** Which glass a look's house models have: dark, strongly coloured, or pale warm yellow. */
export type Panes = 'dark' | 'bright';

/** GLSL deciding, from the display-gamma colour `s`, how much of a surface is a window pane. */
export const PANE_RULES: Readonly<Record<Panes, string>> = Object.freeze({
  dark: `
    float paneHi = max(s.r, max(s.g, s.b));
    float paneSat = (paneHi - min(s.r, min(s.g, s.b))) / max(paneHi, 0.001);
    float lit = (1.0 - smoothstep(0.5, 0.6, paneHi)) * smoothstep(0.6, 0.68, paneSat) * step(0.04, paneHi);`,
  bright: `
    float lit = smoothstep(0.9, 0.96, s.r) * smoothstep(0.765, 0.785, s.g / max(s.r, 0.001))
      * (1.0 - smoothstep(0.74, 0.8, s.b / max(s.r, 0.001)));`,
});

const WINDOW = [1, 0xb4 / 255, 0x5c / 255] as const;
const STRENGTH: Record<Panes, number> = { dark: 2.6, bright: 1.9 };

/** A copy of a house model's material for a state level (0 not known, 1 no visitors, 2 visitors now). */
export function houseVariant(material: Material, level: number, panes: Panes): Material {
  if (!(material instanceof MeshStandardMaterial)) return material.clone();
  const copy = material.clone();
  const base = baseEmissiveOf(material);
  if (base !== undefined) copy.emissiveIntensity = base;
  const look = HOUSE_STATE_LOOKS[level] ?? HOUSE_STATE_LOOKS[0];
  const k = STRENGTH[panes] * look.glow;
  const uniforms = {
    streetNight: nightUniform,
    streetWindow: { value: new Color(WINDOW[0] * k, WINDOW[1] * k, WINDOW[2] * k) },
    streetGrey: { value: look.grey },
    streetShade: { value: look.shade },
    streetKeep: { value: base !== undefined ? 1 : 0 },
  };
  copy.onBeforeCompile = (shader) => {
    Object.assign(shader.uniforms, uniforms);
    shader.vertexShader = shader.vertexShader
      .replace('#include <common>', '#include <common>\nvarying float vStreetUpright;')
      .replace('#include <begin_vertex>', '#include <begin_vertex>\nvStreetUpright = 1.0 - smoothstep(0.3, 0.5, abs(normal.y));');
    shader.fragmentShader = shader.fragmentShader
      .replace('#include <common>', `#include <common>
        uniform float streetNight; uniform vec3 streetWindow; uniform float streetGrey; uniform float streetShade; uniform float streetKeep;
        varying float vStreetUpright;`)
      .replace('#include <color_fragment>', `#include <color_fragment>
        float streetPane;
        {
          vec3 s = pow(max(diffuseColor.rgb, vec3(0.0)), vec3(1.0 / 2.2));
          ${PANE_RULES[panes]}
          streetPane = lit * vStreetUpright;
          float y = dot(diffuseColor.rgb, vec3(0.299, 0.587, 0.114));
          diffuseColor.rgb = mix(diffuseColor.rgb, vec3(y), streetGrey) * streetShade;
        }`)
      .replace('#include <emissivemap_fragment>', `#include <emissivemap_fragment>
        {
          float e = dot(totalEmissiveRadiance, vec3(0.299, 0.587, 0.114));
          totalEmissiveRadiance = mix(totalEmissiveRadiance, vec3(e), streetGrey) * streetShade
            * (streetKeep > 0.5 ? 1.0 - 0.78 * streetNight : 1.0);
          totalEmissiveRadiance += streetWindow * streetPane * streetNight;
        }`);
  };
  copy.customProgramCacheKey = () => `street-house-${panes}`;
  copy.needsUpdate = true;
  return copy;
}

const glassDone = new WeakSet<Material>();

/** Night glow for the pale glass in the upper 40 % of each mesh of a soft-clay lamp model. */
export function addStreetGlassGlow(object: Object3D): void {
  object.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    const materials = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
    for (const m of materials) {
      if (!(m instanceof MeshStandardMaterial) || glassDone.has(m)) continue;
      glassDone.add(m);
      if (!mesh.geometry.boundingBox) mesh.geometry.computeBoundingBox();
      const box = mesh.geometry.boundingBox!;
      const from = { value: box.min.y + 0.6 * (box.max.y - box.min.y) };
      const before = m.onBeforeCompile.bind(m);
      m.onBeforeCompile = (shader, renderer) => {
        before(shader, renderer);
        shader.uniforms.streetNight = nightUniform;
        shader.uniforms.streetGlassFrom = from;
        shader.vertexShader = shader.vertexShader
          .replace('#include <common>', '#include <common>\nvarying float vStreetGlassY;')
          .replace('#include <begin_vertex>', '#include <begin_vertex>\nvStreetGlassY = position.y;');
        shader.fragmentShader = shader.fragmentShader
          .replace('#include <common>', '#include <common>\nuniform float streetNight; uniform float streetGlassFrom; varying float vStreetGlassY;')
          .replace('#include <emissivemap_fragment>', `#include <emissivemap_fragment>
            {
              float lo = min(diffuseColor.r, min(diffuseColor.g, diffuseColor.b));
              totalEmissiveRadiance += vec3(1.0, 0.886, 0.659) * 2.0 * smoothstep(0.5, 0.66, lo)
                * step(streetGlassFrom, vStreetGlassY) * streetNight;
            }`);
      };
      m.customProgramCacheKey = () => 'street-clay-glass';
      m.needsUpdate = true;
    }
  });
}
