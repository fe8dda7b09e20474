// What the shadow maps are drawn from, read before each shop pass: a change
// to any caster or casting light (where it stands, its bones, its instances,
// its shape, whether it shows) asks for the maps again; anything else does not.
import { describe, expect, it } from 'vitest';
import {
  Bone, BoxGeometry, DirectionalLight, InstancedMesh, Matrix4, Mesh, MeshBasicMaterial, OrthographicCamera, Scene,
  Skeleton, SkinnedMesh,
} from 'three';
import { ShadowCasters } from '../../../web/scene/shadow-casters';

function stage() {
  const scene = new Scene();
  const camera = new OrthographicCamera();
  const sun = new DirectionalLight();
  sun.castShadow = true;
  scene.add(sun, sun.target);
  const box = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
  box.castShadow = true;
  const bone = new Bone();
  const body = new SkinnedMesh(new BoxGeometry(), new MeshBasicMaterial());
  body.add(bone);
  body.bind(new Skeleton([bone]));
  body.castShadow = true;
  const row = new InstancedMesh(new BoxGeometry(), new MeshBasicMaterial(), 4);
  row.castShadow = true;
  const plain = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
  const folk = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
  folk.castShadow = true;
  folk.layers.set(4);
  camera.layers.enableAll();
  camera.layers.disable(4);
  scene.add(box, body, row, plain, folk);
  return { scene, camera, sun, box, bone, body, row, plain, folk };
}

type Stage = ReturnType<typeof stage>;

describe('shadow casters', () => {
  it.each<[string, (s: Stage) => void, boolean]>([
    ['nothing', () => {}, false],
    ['a caster moved', (s) => s.box.position.set(1, 0, 0), true],
    ['a caster turned', (s) => s.box.rotation.set(0, 1, 0), true],
    ['a bone of a skinned caster moved', (s) => s.bone.position.set(0, 0.2, 0), true],
    ['an instance placed anew', (s) => { s.row.setMatrixAt(1, new Matrix4().makeTranslation(2, 0, 0)); s.row.instanceMatrix.needsUpdate = true; }, true],
    ['fewer instances', (s) => { s.row.count = 2; }, true],
    ['a caster hidden', (s) => { s.box.visible = false; }, true],
    ['its material hidden', (s) => { (s.box.material as MeshBasicMaterial).visible = false; }, true],
    ['another shape', (s) => { s.box.geometry = new BoxGeometry(2, 1, 1); }, true],
    ['a caster stops casting', (s) => { s.box.castShadow = false; }, true],
    ['the sun moved', (s) => s.sun.position.set(3, 9, 2), true],
    ['its aim moved', (s) => s.sun.target.position.set(1, 0, 0), true],
    ['its shadow camera widened', (s) => { s.sun.shadow.camera.left = -20; s.sun.shadow.camera.updateProjectionMatrix(); }, true],
    ['a bigger map', (s) => s.sun.shadow.mapSize.set(1024, 1024), true],
    ['a mesh that casts nothing moved', (s) => s.plain.position.set(5, 0, 0), false],
    ['a caster on a layer the pass leaves out moved', (s) => s.folk.position.set(5, 0, 0), false],
  ])('%s: %s', (_name, change, asks) => {
    const s = stage();
    const casters = new ShadowCasters();
    s.scene.updateMatrixWorld();
    expect(casters.changed(s.scene, s.camera)).toBe(true);
    expect(casters.changed(s.scene, s.camera)).toBe(false);
    change(s);
    s.scene.updateMatrixWorld();
    expect(casters.changed(s.scene, s.camera)).toBe(asks);
    // the change is seen once
    expect(casters.changed(s.scene, s.camera)).toBe(false);
  });
});
