// Bringing a loaded model to its catalogue size: turned by its yaw, scaled to
// its height, centred on x and z and standing on y = 0, with the look's finish.
import { Box3, Group, Matrix4, Mesh, MeshStandardMaterial, SkinnedMesh, Vector3, type Material, type Object3D } from 'three';
import type { LookId } from '../data/types';
import { CLOTH_REGIONS } from './catalogue';
import { addClothRegion, makeClothTint, type ClothTint } from './cloth';
import { glowFromMap } from './map-glow';
import { registerEmissive } from './night';

/** The materials of a mesh, whether it holds one or a list. */
export function materialsOf(mesh: Mesh): Material[] {
  return Array.isArray(mesh.material) ? mesh.material : [mesh.material];
}

/**
 * Wraps the scene in a new group of the given height; throws when the scene
 * has no measurable height, which the loaders treat as a missing model.
 * `tint`: what its village cloth reads (a model set's); a model normalised alone gets its own.
 */
export function normaliseModel(scene: Object3D, height: number, yaw: number, look: LookId, name?: string, tint?: ClothTint): Group {
  scene.rotateY(yaw);
  scene.updateMatrixWorld(true);
  const box = new Box3().setFromObject(scene);
  const size = box.getSize(new Vector3());
  if (!(size.y > 0) || !Number.isFinite(size.y)) throw new Error('model has no height');
  const f = height / size.y;
  scene.scale.multiplyScalar(f);
  scene.position.set(-(box.min.x + size.x / 2) * f, -box.min.y * f, -(box.min.z + size.z / 2) * f);
  scene.updateMatrixWorld(true);

  const region = look === 'village' && yaw === 0 && name !== undefined && Object.prototype.hasOwnProperty.call(CLOTH_REGIONS, name)
    ? CLOTH_REGIONS[name]
    : undefined;
  const cloth = region ? tint ?? makeClothTint() : undefined;
  scene.traverse((o) => {
    if (!(o instanceof Mesh)) return;
    o.castShadow = true;
    o.receiveShadow = true;
    // Skinned bounds do not follow the bones, so culling would drop posed limbs.
    o.frustumCulled = !(o instanceof SkinnedMesh);
    let localRegion: Box3 | undefined;
    if (region) {
      const inverse = new Matrix4().copy(o.matrixWorld).invert();
      localRegion = new Box3(new Vector3(...region.min), new Vector3(...region.max)).applyMatrix4(inverse);
    }
    for (const m of materialsOf(o)) {
      if (!(m instanceof MeshStandardMaterial)) continue;
      if (look === 'village') finishVillageMaterial(m, localRegion, cloth);
      else finishSoftClayMaterial(m);
    }
  });
  return new Group().add(scene);
}

/** The village look's painted glow: the baked colours shine faintly by themselves and dim at night. */
export const VILLAGE_MODEL_GLOW = 0.38;

/** Village: matte, lit by its own baked colours; the cloth region takes the brand tint. */
function finishVillageMaterial(m: MeshStandardMaterial, region: Box3 | undefined, tint: ClothTint | undefined): void {
  if (m.map) {
    m.emissive.set(0xffffff);
    glowFromMap(m);
    registerEmissive(m, VILLAGE_MODEL_GLOW);
  }
  m.metalness = 0;
  m.roughness = 0.9;
  m.metalnessMap = null;
  m.roughnessMap = null;
  m.needsUpdate = true;
  if (region && tint) addClothRegion(m, region.min, region.max, tint);
}

/** Soft clay: matte and never metallic; the model's own glow is kept. */
function finishSoftClayMaterial(m: MeshStandardMaterial): void {
  m.metalness = 0;
  m.roughness = 0.82;
  m.metalnessMap = null;
  m.roughnessMap = null;
  m.needsUpdate = true;
}
