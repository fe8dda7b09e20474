// The page's own count of what its objects hold: each array and picture once,
// however many meshes share it, and mipmapped textures with their chain.
import { BoxGeometry, Group, InstancedMesh, Mesh, MeshBasicMaterial, Texture } from 'three';
import { describe, expect, it } from 'vitest';
import { heldBytes, heldLine } from '../../../web/scene/held-bytes';

function picture(width: number, height: number, mipmaps: boolean): Texture {
  const t = new Texture({ width, height } as unknown as HTMLImageElement);
  t.generateMipmaps = mipmaps;
  return t;
}

describe('what the scene holds', () => {
  it('counts shared geometries, textures and pictures once', () => {
    const box = new BoxGeometry();
    const boxBytes = Object.values(box.attributes).reduce((n, a) => n + (a.array as Float32Array).byteLength, 0) + (box.index?.array as Uint16Array).byteLength;
    const mipped = picture(64, 64, true);
    const flat = picture(32, 16, false);
    const same = new Texture(mipped.image);
    same.generateMipmaps = false;
    const root = new Group();
    root.add(new Mesh(box, new MeshBasicMaterial({ map: mipped })));
    root.add(new Mesh(box, new MeshBasicMaterial({ map: flat, alphaMap: same })));
    const crowd = new InstancedMesh(new BoxGeometry(), new MeshBasicMaterial(), 10);
    const other = new Group();
    other.add(crowd);
    const held = heldBytes([root, other]);
    expect(held.geometries).toBe(2);
    // the crowd's own box and its ten matrices of sixteen floats
    expect(held.geometryBytes).toBe(2 * boxBytes + 10 * 16 * 4);
    expect(held.textures).toBe(3);
    expect(held.textureBytes).toBe(Math.round((64 * 64 * 4 * 4) / 3) + 32 * 16 * 4 + 64 * 64 * 4);
    expect(held.images).toBe(2);
    expect(held.imageBytes).toBe(64 * 64 * 4 + 32 * 16 * 4);
    expect(heldLine(held)).toMatch(/^geometry_mib=0\.0 texture_mib=0\.0 images=2 image_mib=0\.0$/);
  });

  it('counts a texture with no picture yet as nothing', () => {
    const root = new Mesh(new BoxGeometry(), new MeshBasicMaterial({ map: new Texture() }));
    const held = heldBytes([root]);
    expect([held.textures, held.textureBytes, held.images]).toEqual([1, 0, 0]);
  });
});
