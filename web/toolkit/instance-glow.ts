// Instances that glow one by one: each instance's colour also lights it by its
// own share (0 for none), so lit and unlit instances of one mesh draw in one
// call instead of one mesh per element swapping materials.
import {
  type BufferGeometry, Color, InstancedBufferAttribute, InstancedMesh, MeshStandardMaterial, ShaderChunk,
} from 'three';

const DEFINE = 'GLOW_BY_INSTANCE';

function patch(name: 'color_pars_vertex' | 'color_vertex' | 'color_pars_fragment' | 'emissivemap_fragment', add: string): void {
  const chunk = ShaderChunk[name];
  if (chunk.includes(DEFINE)) return;
  ShaderChunk[name] = `${chunk}\n#ifdef ${DEFINE}\n${add}\n#endif\n`;
}
patch('color_pars_vertex', 'attribute float instanceGlow;\nvarying float vGlow;');
patch('color_vertex', 'vGlow = instanceGlow;');
patch('color_pars_fragment', 'varying float vGlow;');
patch('emissivemap_fragment', 'totalEmissiveRadiance += vColor.rgb * vGlow;');

export interface GlowingInstances {
  mesh: InstancedMesh;
  /** Sets the instance's colour and how strongly it glows in that colour; uploads on the next draw. */
  set(i: number, colour: Color | string, glow: number): void;
}

export function glowingInstances(geometry: BufferGeometry, count: number, roughness: number): GlowingInstances {
  const glow = new InstancedBufferAttribute(new Float32Array(count), 1);
  geometry.setAttribute('instanceGlow', glow);
  const material = new MeshStandardMaterial({ color: '#ffffff', roughness });
  material.defines = { ...material.defines, [DEFINE]: '' };
  const mesh = new InstancedMesh(geometry, material, count);
  const colour = new Color();
  return {
    mesh,
    set(i, c, share) {
      mesh.setColorAt(i, typeof c === 'string' ? colour.set(c) : c);
      glow.setX(i, share);
      glow.needsUpdate = true;
      mesh.instanceColor!.needsUpdate = true;
    },
  };
}
