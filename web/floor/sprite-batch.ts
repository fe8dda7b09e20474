// The shop's lamp glows and arrange mode's turn marks are sprites that share
// a picture; drawn one by one each costs a call. Each set of sprites with the
// same picture and blending is drawn instead as one instanced mesh of
// camera-facing squares. The sprites stay in place, for picking, moving with
// their holders and fading, but draw nothing themselves: each wears a hidden
// stand-in material. The batch reads a sprite's colour and whether it shows
// from its own material (the glows' shared one changes with the hour) and its
// opacity from the stand-in, which is where a turn mark's fade is written.
import {
  type Blending, InstancedBufferAttribute, InstancedMesh, Matrix4, type Object3D, PlaneGeometry, ShaderMaterial,
  type Sprite, SpriteMaterial, type Texture, UniformsLib, UniformsUtils,
} from 'three';
import { readBeforeDrawing, shown } from './mark-batch';

const VERTEX = /* glsl */ `
attribute vec4 instanceTint;
varying vec2 vUv;
varying vec4 vTint;
#include <fog_pars_vertex>
void main() {
  vUv = uv;
  vTint = instanceTint;
  mat4 world = modelMatrix * instanceMatrix;
  vec4 mvPosition = viewMatrix * world * vec4(0.0, 0.0, 0.0, 1.0);
  mvPosition.xy += position.xy * vec2(length(world[0].xyz), length(world[1].xyz));
  gl_Position = projectionMatrix * mvPosition;
  #include <fog_vertex>
}`;

const FRAGMENT = /* glsl */ `
uniform sampler2D map;
varying vec2 vUv;
varying vec4 vTint;
#include <fog_pars_fragment>
void main() {
  gl_FragColor = texture2D(map, vUv) * vTint;
  #include <tonemapping_fragment>
  #include <colorspace_fragment>
  #include <fog_fragment>
}`;

// A sprite the batch can draw as it draws itself: upright, centred, scaled with distance.
function drawable(s: Sprite): boolean {
  const m = s.material;
  return !!m.map && m.rotation === 0 && m.sizeAttenuation && s.center.x === 0.5 && s.center.y === 0.5 && m.alphaTest === 0;
}

const kindOf = (s: Sprite) => {
  const m = s.material;
  return `${m.map!.uuid}/${m.blending}/${m.depthTest}/${m.depthWrite}/${m.toneMapped}/${m.fog}/${s.renderOrder}`;
};

export interface SpriteBatch {
  /** The instanced meshes, one per kind of sprite (under the shop's root). */
  readonly meshes: readonly InstancedMesh[];
  dispose(): void;
}

function billboards(root: Object3D, sprites: readonly Sprite[]): { mesh: InstancedMesh; dispose(): void } {
  const first = sprites[0].material;
  const own = sprites.map((s) => s.material);
  const material = new ShaderMaterial({
    uniforms: UniformsUtils.merge([UniformsLib.fog, { map: { value: null } }]),
    vertexShader: VERTEX,
    fragmentShader: FRAGMENT,
    transparent: true,
    blending: first.blending as Blending,
    depthTest: first.depthTest,
    depthWrite: first.depthWrite,
    toneMapped: first.toneMapped,
    fog: first.fog,
  });
  material.uniforms.map!.value = first.map as Texture;
  // a sprite's square: one metre across, centred, its picture the right way up
  const square = new PlaneGeometry(1, 1);
  const tint = new InstancedBufferAttribute(new Float32Array(sprites.length * 4), 4);
  square.setAttribute('instanceTint', tint);
  const mesh = new InstancedMesh(square, material, sprites.length);
  mesh.name = 'sprites';
  mesh.renderOrder = sprites[0].renderOrder;
  mesh.matrixAutoUpdate = false;
  mesh.frustumCulled = false;
  // picking goes to the sprites themselves
  mesh.raycast = () => {};
  const stands = sprites.map((s) => {
    const stand = new SpriteMaterial({ visible: false, opacity: s.material.opacity });
    s.material = stand;
    return stand;
  });

  const toRoot = new Matrix4();
  const at = new Matrix4();
  // the renderer asks whether the mesh is visible after the world matrices are set: the sprites are read then
  const sync = (): boolean => {
    let n = 0;
    toRoot.copy(root.matrixWorld).invert();
    sprites.forEach((s, i) => {
      const { color, visible: lit } = own[i];
      const opacity = stands[i].opacity;
      if (!lit || opacity <= 0 || !shown(s, root)) return;
      mesh.setMatrixAt(n, at.multiplyMatrices(toRoot, s.matrixWorld));
      tint.setXYZW(n++, color.r, color.g, color.b, opacity);
    });
    mesh.count = n;
    mesh.instanceMatrix.needsUpdate = true;
    tint.needsUpdate = true;
    return n > 0;
  };
  readBeforeDrawing(mesh, sync);
  root.add(mesh);
  return {
    mesh,
    dispose() {
      mesh.removeFromParent();
      sprites.forEach((s, i) => {
        s.material = own[i];
        stands[i].dispose();
      });
      mesh.geometry.dispose();
      material.dispose();
    },
  };
}

/** Draws the sprites under `root` that share a picture and blending as one call per such set. */
export function batchSprites(root: Object3D, sprites: readonly Sprite[]): SpriteBatch {
  const kinds = new Map<string, Sprite[]>();
  for (const s of sprites) {
    if (!drawable(s)) continue;
    const key = kindOf(s);
    kinds.set(key, [...(kinds.get(key) ?? []), s]);
  }
  const made = [...kinds.values()].filter((set) => set.length > 1).map((set) => billboards(root, set));
  return {
    meshes: made.map((b) => b.mesh),
    dispose() {
      for (const b of made) b.dispose();
    },
  };
}
