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
