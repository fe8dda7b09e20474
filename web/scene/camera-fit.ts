// Fitting the orthographic camera to the stage, and squaring the view after
// a drag: nearly straight down becomes straight down, nearly square to a wall
// becomes square.
import { Spherical, Vector3, type OrthographicCamera } from 'three';

/** Half-height of the visible area, and its least half-width, in metres. */
export const VIEW_HALF_HEIGHT = 7.5;
export const VIEW_HALF_WIDTH = 9.375;
/** Where the camera starts, from the floor's middle, and the point it looks at, from the same middle. */
export const CAMERA_OFFSET = Object.freeze({ x: 30, y: 26, z: 30 });
export const CAMERA_AIM = Object.freeze({ x: -1.9, y: 0.9, z: -1.2 });

export function fitCamera(camera: OrthographicCamera, width: number, height: number, view = VIEW_HALF_HEIGHT, wide = VIEW_HALF_WIDTH): void {
  const a = width / height;
  const t = Math.max(view, wide / a);
  camera.left = -t * a;
  camera.right = t * a;
  camera.top = t;
  camera.bottom = -t;
  camera.updateProjectionMatrix();
}

const POLE_SNAP = 0.16;
const SIDE_SNAP = 0.12;

/** The snapped polar and azimuth angles, or null when nothing needs snapping. */
export function squaredAngles(polar: number, azimuth: number): { polar: number; azimuth: number } | null {
  let p = polar;
  let a = azimuth;
  if (p < POLE_SNAP) p = 0.001;
  if (a < SIDE_SNAP) a = 0;
  else if (a > Math.PI / 2 - SIDE_SNAP) a = Math.PI / 2;
  return p === polar && a === azimuth ? null : { polar: p, azimuth: a };
}

export interface SquaringControls {
  target: Vector3;
  enableDamping: boolean;
  update(): boolean;
}

/** Moves the camera to the snapped angles about the target; answers whether it moved. */
export function squareView(camera: OrthographicCamera, controls: SquaringControls): boolean {
  const offset = camera.position.clone().sub(controls.target);
  const s = new Spherical().setFromVector3(offset);
  const snapped = squaredAngles(s.phi, s.theta);
  if (!snapped) return false;
  const damping = controls.enableDamping;
  controls.enableDamping = false;
  controls.update();
  s.phi = snapped.polar;
  s.theta = snapped.azimuth;
  camera.position.copy(controls.target).add(new Vector3().setFromSpherical(s));
  camera.lookAt(controls.target);
  controls.update();
  controls.enableDamping = damping;
  return true;
}
