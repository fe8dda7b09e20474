// One 1 × 1 plane shared by every picture, logo and card; meshes scale it to size.
import { PlaneGeometry } from 'three';

let plane: PlaneGeometry | null = null;

export function unitPlane(): PlaneGeometry {
  plane ??= new PlaneGeometry(1, 1);
  return plane;
}
