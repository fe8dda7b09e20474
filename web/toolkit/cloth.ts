// The store's brand colour on the cloth of village models: light, greyish
// paint inside a given box takes the tint; dark or colourful paint keeps its own.
import { Color, type Material, type Vector3 } from 'three';
import { addShaderEdit, after } from './patch';

/** The tint uniform the cloth of one set of models reads; white while none is set. */
export interface ClothTint {
  value: Color;
}

/** A new tint, white (no tint). */
export function makeClothTint(): ClothTint {
  return { value: new Color(1, 1, 1) };
}

/** Tints cloth towards a colour (none: no tint). The strongest channel goes to 1.1, at most 1.75 times the colour. */
export function tintCloth(tint: ClothTint, colour: string | null | undefined): void {
  if (!colour) {
    tint.value.setRGB(1, 1, 1);
    return;
  }
  const c = new Color(colour);
  const m = Math.max(c.r, c.g, c.b, 0.001);
  tint.value.copy(c).multiplyScalar(Math.min(1.75, 1.1 / m));
}

interface Region {
  min: { value: Vector3 };
  max: { value: Vector3 };
}

const regions = new WeakMap<Material, Region>();

/**
 * Lets the cloth inside the object-space box [min, max] of this material take the tint
 * (a material patched before keeps the tint it was first given).
 */
export function addClothRegion(material: Material, min: Vector3, max: Vector3, tint: ClothTint): void {
  const known = regions.get(material);
  if (known) {
    known.min.value.copy(min);
    known.max.value.copy(max);
    return;
  }
  const region: Region = { min: { value: min.clone() }, max: { value: max.clone() } };
  regions.set(material, region);
  addShaderEdit(material, `village-cloth-${material.id}`, (shader) => {
    shader.uniforms.clothTint = tint;
    shader.uniforms.clothMin = region.min;
    shader.uniforms.clothMax = region.max;
    shader.vertexShader = after(
      after(shader.vertexShader, 'common', 'varying vec3 vClothPos;'),
      'begin_vertex',
      'vClothPos = position;',
    );
    let frag = after(shader.fragmentShader, 'common',
      'uniform vec3 clothTint;\nuniform vec3 clothMin;\nuniform vec3 clothMax;\nvarying vec3 vClothPos;');
    frag = after(frag, 'map_fragment', `
      float clothHi = max(diffuseColor.r, max(diffuseColor.g, diffuseColor.b));
      float clothLo = min(diffuseColor.r, min(diffuseColor.g, diffuseColor.b));
      vec3 clothIn = step(clothMin, vClothPos) * step(vClothPos, clothMax);
      float cloth = clothIn.x * clothIn.y * clothIn.z * smoothstep(0.16, 0.3, clothLo)
        * (1.0 - smoothstep(0.1, 0.17, clothHi - clothLo));
      diffuseColor.rgb = mix(diffuseColor.rgb, diffuseColor.rgb * clothTint, cloth);`);
    frag = after(frag, 'emissivemap_fragment',
      'totalEmissiveRadiance = mix(totalEmissiveRadiance, totalEmissiveRadiance * clothTint, cloth);');
    shader.fragmentShader = frag;
  });
}
