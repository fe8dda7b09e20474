// A glow painted by the colour map itself (the village's baked colours, its
// wood and plaster): the emissive map is the colour map, so the shader reuses
// the colour it already read instead of reading the same texel again. Same
// texture, same coordinates, same decoding: the same picture for one read less.
import { type MeshStandardMaterial, ShaderChunk, type Texture } from 'three';

const DEFINE = 'GLOW_FROM_MAP';

const original = ShaderChunk.emissivemap_fragment;
if (!original.includes(DEFINE)) {
  ShaderChunk.emissivemap_fragment = `
#if defined( ${DEFINE} ) && defined( USE_MAP ) && defined( USE_EMISSIVEMAP )
	totalEmissiveRadiance *= sampledDiffuseColor.rgb;
#else
${original}
#endif
`;
}

/** Lets the material glow by its own colour map (the map also becomes its emissive map). */
export function glowFromMap(material: MeshStandardMaterial, map: Texture | null = material.map): void {
  material.map = map;
  material.emissiveMap = map;
  material.defines = { ...material.defines, [DEFINE]: '' };
  material.needsUpdate = true;
}
