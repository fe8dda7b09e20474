// A model's embedded picture is decoded to a bitmap from the file's own
// bytes, with the options three's bitmap loader uses, and no trip out of the
// page (no blob address, no fetch); without bitmaps (Node) nothing changes.
import { Document, NodeIO } from '@gltf-transform/core';
import type { Mesh, MeshStandardMaterial } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseGlb } from '../../../web/toolkit/gltf';
import { useNodeGltf } from '../models/support/read';

const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4]);
const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 5, 6]);

async function texturedGlb(picture: Uint8Array, type: string): Promise<ArrayBuffer> {
  const doc = new Document();
  const buffer = doc.createBuffer();
  const position = doc.createAccessor().setType('VEC3').setArray(new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0])).setBuffer(buffer);
  const uv = doc.createAccessor().setType('VEC2').setArray(new Float32Array([0, 0, 1, 0, 0, 1])).setBuffer(buffer);
  const texture = doc.createTexture('baked').setImage(picture).setMimeType(type);
  const material = doc.createMaterial('m').setBaseColorTexture(texture);
  const prim = doc.createPrimitive().setAttribute('POSITION', position).setAttribute('TEXCOORD_0', uv).setMaterial(material);
  const mesh = doc.createMesh('m').addPrimitive(prim);
  doc.createScene().addChild(doc.createNode('n').setMesh(mesh));
  const bytes = await new NodeIO().writeBinary(doc);
  return bytes.slice().buffer;
}

function firstMap(scene: import('three').Group): MeshStandardMaterial['map'] {
  let map: MeshStandardMaterial['map'] = null;
  scene.traverse((o) => {
    const m = (o as Mesh).material as MeshStandardMaterial | undefined;
    if (m?.map && !map) map = m.map;
  });
  return map;
}

let restore = () => {};
beforeEach(() => {
  restore = useNodeGltf();
});
afterEach(() => {
  vi.unstubAllGlobals();
  restore();
});

describe('embedded pictures', () => {
  it.each([
    ['JPEG', JPEG, 'image/jpeg'],
    ['PNG', PNG, 'image/png'],
  ])('a %s is decoded from the bytes themselves, never through an address', async (_, picture, type) => {
    const decoded: { bytes: number[]; type: string; options: unknown }[] = [];
    const bitmap = { width: 2, height: 2, close: () => {} };
    vi.stubGlobal('createImageBitmap', async (blob: Blob, options: unknown) => {
      decoded.push({ bytes: [...new Uint8Array(await blob.arrayBuffer())], type: blob.type, options });
      return bitmap;
    });
    const fetched = vi.fn(() => Promise.reject(new Error('no fetch')));
    vi.stubGlobal('fetch', fetched);
    const addressed = vi.spyOn(URL, 'createObjectURL');
    const scene = await parseGlb(await texturedGlb(picture, type));
    expect(scene).toBeDefined();
    const map = firstMap(scene!);
    expect(map?.image).toBe(bitmap);
    expect(map?.flipY).toBe(false);
    expect(decoded).toEqual([{ bytes: [...picture], type, options: { premultiplyAlpha: 'none', colorSpaceConversion: 'none' } }]);
    expect(fetched).not.toHaveBeenCalled();
    expect(addressed).not.toHaveBeenCalled();
    addressed.mockRestore();
  });

  it('a picture that does not decode leaves the model without it, the model still read', async () => {
    vi.stubGlobal('createImageBitmap', () => Promise.reject(new Error('not a picture')));
    const scene = await parseGlb(await texturedGlb(JPEG, 'image/jpeg'));
    expect(scene).toBeDefined();
    expect(firstMap(scene!)).toBeNull();
  });
});
