// Where a thing set on a piece comes to rest: a ray cast straight down.
import { type Box3, type Object3D, Raycaster, Vector3 } from 'three';

const DOWN = new Vector3(0, -1, 0);

/** The height at which a ray down from above the box first meets the object, or the box top. */
export function surfaceHeight(object: Object3D, x: number, z: number, box: Box3): number {
  object.updateWorldMatrix(true, true);
  const ray = new Raycaster(new Vector3(x, box.max.y + 1, z), DOWN);
  const hit = ray.intersectObject(object, true)[0];
  return hit ? hit.point.y : box.max.y;
}

/**
 * Runs `measure` with the object taken out of its parent's frame and standing
 * unmoved at the origin, so boxes and heights come out in its own frame; then
 * puts it back as it was.
 */
export function inOwnFrame<T>(object: Object3D, measure: () => T): T {
  const parent = object.parent;
  const matrix = object.matrix.clone();
  const position = object.position.clone();
  const rotation = object.rotation.clone();
  const scale = object.scale.clone();
  object.parent = null;
  object.position.set(0, 0, 0);
  object.quaternion.identity();
  object.scale.set(1, 1, 1);
  object.matrix.identity();
  object.updateMatrixWorld(true);
  try {
    return measure();
  } finally {
    object.parent = parent;
    object.position.copy(position);
    object.rotation.copy(rotation);
    object.scale.copy(scale);
    object.matrix.copy(matrix);
    object.updateWorldMatrix(true, true);
  }
}
