// Writes one model as binary glTF 2.0: one mesh, one metallic-roughness
// material with one embedded JPEG, and for figures a skin. No animation and
// no compression, so any glTF reader takes it as it is.
import { Accessor, Document, NodeIO, TextureInfo, type Node } from '@gltf-transform/core';
import type { BufferGeometry } from 'three';
import type { ColourAtlas } from './atlas';

export interface Joint {
  name: string;
  parent: number;
  /** Position in the model's frame; joints are not turned at rest. */
  at: readonly [number, number, number];
}

type Array32 = Float32Array<ArrayBuffer> | Uint16Array<ArrayBuffer> | Uint32Array<ArrayBuffer>;

function typed<T extends Array32>(array: ArrayLike<number>, Kind: { new (n: number): T }): T {
  const out = new Kind(array.length);
  for (let i = 0; i < array.length; i++) out[i] = array[i];
  return out;
}

// Names inside the file are the same for every model, so two models drawn
// alike are the same bytes whatever their file names.
export async function writeGlb(geometry: BufferGeometry, atlas: ColourAtlas, joints?: readonly Joint[]): Promise<Uint8Array> {
  const doc = new Document();
  doc.getRoot().getAsset().generator = 'pennyfold art/models';
  const buffer = doc.createBuffer();
  const accessor = (type: 'SCALAR' | 'VEC2' | 'VEC3' | 'VEC4' | 'MAT4', array: Array32): Accessor =>
    doc.createAccessor().setType(type).setArray(array).setBuffer(buffer);

  const pos = geometry.getAttribute('position');
  const primitive = doc.createPrimitive()
    .setAttribute('POSITION', accessor('VEC3', typed(pos.array, Float32Array)))
    .setAttribute('NORMAL', accessor('VEC3', typed(geometry.getAttribute('normal').array, Float32Array)))
    .setAttribute('TEXCOORD_0', accessor('VEC2', typed(geometry.getAttribute('uv').array, Float32Array)));
  const index = geometry.index!.array;
  primitive.setIndices(accessor('SCALAR', pos.count > 65535 ? typed(index, Uint32Array) : typed(index, Uint16Array)));
  if (joints) {
    primitive.setAttribute('JOINTS_0', accessor('VEC4', typed(geometry.getAttribute('skinIndex').array, Uint16Array)));
    primitive.setAttribute('WEIGHTS_0', accessor('VEC4', typed(geometry.getAttribute('skinWeight').array, Float32Array)));
  }

  const texture = doc.createTexture('colours').setImage(atlas.jpeg()).setMimeType('image/jpeg');
  const material = doc.createMaterial('model').setBaseColorTexture(texture).setMetallicFactor(0).setRoughnessFactor(0.9);
  material.getBaseColorTextureInfo()!
    .setMinFilter(TextureInfo.MinFilter.LINEAR)
    .setMagFilter(TextureInfo.MagFilter.LINEAR)
    .setWrapS(TextureInfo.WrapMode.CLAMP_TO_EDGE)
    .setWrapT(TextureInfo.WrapMode.CLAMP_TO_EDGE);
  primitive.setMaterial(material);

  const mesh = doc.createMesh('model').addPrimitive(primitive);
  const body = doc.createNode('model').setMesh(mesh);
  const scene = doc.createScene('model').addChild(body);
  doc.getRoot().setDefaultScene(scene);

  if (joints) {
    const nodes: Node[] = [];
    joints.forEach((j, i) => {
      const p = j.parent < 0 ? [0, 0, 0] : joints[j.parent].at;
      const node = doc.createNode(j.name).setTranslation([j.at[0] - p[0], j.at[1] - p[1], j.at[2] - p[2]]);
      nodes.push(node);
      if (j.parent < 0) scene.addChild(node);
      else nodes[j.parent].addChild(node);
      void i;
    });
    // Joints are only moved at rest, so each inverse bind matrix is a translation back.
    const ibm = new Float32Array(joints.length * 16);
    joints.forEach((j, i) => {
      ibm.set([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -j.at[0], -j.at[1], -j.at[2], 1], i * 16);
    });
    const skin = doc.createSkin('rig').setInverseBindMatrices(accessor('MAT4', ibm)).setSkeleton(nodes[0]);
    for (const n of nodes) skin.addJoint(n);
    body.setSkin(skin);
  }
  return new NodeIO().writeBinary(doc);
}
