// The walking cat's rig and the sitting cat's cut, on small cats built of boxes.
import { describe, expect, it } from 'vitest';
import { BoxGeometry, type BufferGeometry, Group, Mesh, MeshStandardMaterial, type SkinnedMesh, Vector3 } from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { splitCushion } from '../../../web/boards/cat-cut';
import { rigWalkingCat } from '../../../web/boards/cat-rig';

const box = (w: number, h: number, d: number, x: number, y: number, z: number, seg = 4): BufferGeometry =>
  new BoxGeometry(w, h, d, seg, 8, seg).translate(x, y, z);

/** A cat of boxes: a body on four legs (or on two slabs, one a side, when `slabs`), a tail behind. */
function boxCat(slabs = false): Group {
  const legs = slabs
    ? [box(0.06, 0.25, 0.5, -0.08, 0.125, 0, 32), box(0.06, 0.25, 0.5, 0.08, 0.125, 0, 32)]
    : [-0.08, 0.08].flatMap((x) => [-0.22, 0.22].map((z) => box(0.06, 0.25, 0.06, x, 0.125, z)));
  const geometry = mergeGeometries([box(0.25, 0.2, 0.6, 0, 0.35, 0), ...legs, box(0.04, 0.04, 0.2, 0, 0.4, -0.4)])!;
  return new Group().add(new Mesh(geometry, new MeshStandardMaterial()));
}

const skinned = (g: Group): SkinnedMesh[] => {
  const out: SkinnedMesh[] = [];
  g.traverse((o) => { if ((o as SkinnedMesh).isSkinnedMesh) out.push(o as SkinnedMesh); });
  return out;
};

describe('the walking cat\'s rig', () => {
  it('finds four legs, a tail and a head, and puts each foot wholly on its leg', () => {
    const cat = boxCat();
    const rig = rigWalkingCat(cat);
    expect(rig).not.toBeNull();
    const [mesh] = skinned(cat);
    expect(mesh!.skeleton.bones).toHaveLength(8);
    const legs = mesh!.skeleton.bones.slice(1, 5).map((b) => [Math.sign(b.position.x), Math.sign(b.position.z)]);
    expect(legs).toEqual([[-1, -1], [-1, 1], [1, -1], [1, 1]]);
    // a vertex on the floor under the front left leg
    const pos = mesh!.geometry.getAttribute('position');
    const index = mesh!.geometry.getAttribute('skinIndex');
    const weight = mesh!.geometry.getAttribute('skinWeight');
    const v = new Vector3();
    for (let i = 0; i < pos.count; i++) {
      v.fromBufferAttribute(pos, i);
      if (v.y < 0.01 && v.x < 0 && v.z > 0) {
        expect([index.getX(i), weight.getX(i)]).toEqual([2, 1]);
        break;
      }
    }
    // the body stays on the root
    for (let i = 0; i < pos.count; i++) {
      v.fromBufferAttribute(pos, i);
      if (v.y > 0.44 && Math.abs(v.z) < 0.1) {
        expect(index.getX(i)).toBe(0);
        break;
      }
    }
  });

  it('swings diagonal legs together', () => {
    const cat = boxCat();
    const rig = rigWalkingCat(cat)!;
    rig.pose(Math.PI / 2);
    const bones = skinned(cat)[0]!.skeleton.bones;
    const swing = bones.slice(1, 5).map((b) => Math.round(b.rotation.x * 100) / 100);
    expect(swing).toEqual([-0.36, 0.36, 0.36, -0.36]);
  });

  it('gives nothing for legs without a gap between rear and front', () => {
    const cat = boxCat(true);
    expect(rigWalkingCat(cat)).toBeNull();
    expect(skinned(cat)).toEqual([]);
  });
});

describe('the sitting cat\'s cut', () => {
  it('cuts at the waist above a wide cushion, and closes the cushion with a lid', () => {
    const geometry = mergeGeometries([
      new BoxGeometry(0.8, 0.12, 0.8, 4, 4, 4).translate(0, 0.06, 0),
      new BoxGeometry(0.3, 0.4, 0.3, 2, 8, 2).translate(0, 0.32, 0),
    ])!;
    const model = new Group().add(new Mesh(geometry, new MeshStandardMaterial({ color: '#d07a8f' })));
    const cut = splitCushion(model);
    expect(cut.top).toBeGreaterThan(0.11);
    expect(cut.top).toBeLessThan(0.2);
    const lid = cut.cushion.children[1] as Mesh;
    expect(`#${(lid.material as MeshStandardMaterial).color.getHexString()}`).toBe('#d07a8f');
  });

  it('leaves a model without a waist whole', () => {
    const model = new Group().add(new Mesh(new BoxGeometry(0.5, 0.5, 0.5, 2, 8, 2), new MeshStandardMaterial()));
    const cut = splitCushion(model);
    expect([cut.body, cut.top, cut.cushion.children.length]).toEqual([model, 0, 0]);
  });
});
