// Shadow maps on or off for a render level, with the shaders following.
// A light that casts is what puts shadow code into the lit programs; turning
// the renderer's maps off alone leaves every program sampling a stale map
// (and last frame's figure shadows frozen on the floor). So the casting
// lights stop casting while the maps are off, which changes the lights' state
// and makes the renderer rebuild the programs without shadow code, and cast
// again when the maps come back. A map switched off gives its render target
// back (on software GL it is process memory); the renderer makes a new one
// when the light casts again.
import type { Light, LightShadow, Object3D, WebGLShadowMap } from 'three';

const casters = new WeakSet<Light>();

type ShadowLight = Light & { shadow: LightShadow };

function eachShadowLight(roots: readonly Object3D[], fn: (light: ShadowLight) => void): void {
  for (const root of roots) {
    root.traverse((o) => {
      const light = o as Light & { shadow?: LightShadow };
      if (light.isLight && light.shadow) fn(light as ShadowLight);
    });
  }
}

/** Switches shadow maps and the casting of every light under the roots that cast when they were on. */
export function setShadowMaps(renderer: { shadowMap: WebGLShadowMap }, roots: readonly Object3D[], on: boolean): void {
  renderer.shadowMap.enabled = on;
  renderer.shadowMap.needsUpdate = true;
  eachShadowLight(roots, (light) => {
    if (on) {
      if (casters.has(light)) light.castShadow = true;
    } else {
      if (light.castShadow) {
        casters.add(light);
        light.castShadow = false;
      }
      light.shadow.map?.dispose();
      light.shadow.map = null;
    }
  });
}
