// Camera poses and the flights between them: a pose is the target, the
// distance and angles about it, the zoom and the half sizes to show. A flight
// eases every part over 0.8 s, or jumps with reduced motion.
import { Spherical, Vector3, type OrthographicCamera } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

export interface CameraShot {
  target: Vector3;
  radius: number;
  phi: number;
  theta: number;
  zoom: number;
  view: number;
  wide: number;
}

export function defaultView(): CameraShot {
  return { target: new Vector3(), radius: 50, phi: 1, theta: 0.78, zoom: 1, view: 7.5, wide: 9.375 };
}

export function copyShot(to: CameraShot, from: CameraShot): CameraShot {
  to.target.copy(from.target);
  to.radius = from.radius;
  to.phi = from.phi;
  to.theta = from.theta;
  to.zoom = from.zoom;
  to.view = from.view;
  to.wide = from.wide;
  return to;
}

/** What a flight moves: the camera, its controls, and the scene's half sizes with its refit. */
export interface FlightRig {
  readonly camera: OrthographicCamera;
  readonly controls: OrbitControls;
  view: number;
  wide: number;
  fit(): void;
}

export type CameraMode = 'shop' | 'street' | 'flight';

/** Azimuth and polar limits per mode. */
export const CAMERA_LIMITS: Readonly<Record<CameraMode, { azimuth: [number, number]; polar: [number, number] }>> = Object.freeze({
  shop: { azimuth: [0, Math.PI / 2], polar: [0.001, 1.25] },
  street: { azimuth: [Math.PI / 2 - 0.75, Math.PI / 2 + 0.75], polar: [0.45, 1.3] },
  flight: { azimuth: [-Infinity, Infinity], polar: [0.001, 1.5] },
});

const FLIGHT_SECS = 0.8;

export function easeInOutCubic(t: number): number {
  return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

const spherical = new Spherical();
const offset = new Vector3();

/** The rig's present pose. */
export function capture(rig: FlightRig, into: CameraShot = defaultView()): CameraShot {
  into.target.copy(rig.controls.target);
  spherical.setFromVector3(offset.copy(rig.camera.position).sub(rig.controls.target));
  into.radius = spherical.radius;
  into.phi = spherical.phi;
  into.theta = spherical.theta;
  into.zoom = rig.camera.zoom;
  into.view = rig.view;
  into.wide = rig.wide;
  return into;
}

/** Puts the rig's camera at a pose. */
export function applyShot(rig: FlightRig, shot: CameraShot): void {
  rig.controls.target.copy(shot.target);
  spherical.set(shot.radius, shot.phi, shot.theta);
  rig.camera.position.copy(shot.target).add(offset.setFromSpherical(spherical));
  rig.camera.zoom = shot.zoom;
  rig.camera.lookAt(shot.target);
  rig.view = shot.view;
  rig.wide = shot.wide;
  rig.fit();
}

export function setLimits(controls: OrbitControls, mode: CameraMode): void {
  const l = CAMERA_LIMITS[mode];
  [controls.minAzimuthAngle, controls.maxAzimuthAngle] = l.azimuth;
  [controls.minPolarAngle, controls.maxPolarAngle] = l.polar;
}

export class CameraFlight {
  readonly start = defaultView();
  readonly end = defaultView();
  /** Progress 0..1; −1 when no flight runs. */
  t = -1;
  private readonly now = defaultView();

  constructor(private readonly rig: FlightRig, private readonly modeNow: () => CameraMode, private readonly arranging: () => boolean) {}

  get flying(): boolean {
    return this.t >= 0;
  }

  fly(shot: CameraShot, reducedMotion: boolean): void {
    const { controls } = this.rig;
    capture(this.rig, this.start);
    copyShot(this.end, shot);
    setLimits(controls, 'flight');
    const damping = controls.enableDamping;
    controls.enableDamping = false;
    controls.update();
    controls.enableDamping = damping;
    controls.enabled = false;
    this.t = reducedMotion ? 1 : 0;
  }

  /** One drawn frame of `d` seconds. */
  step(d: number): void {
    if (this.t < 0) return;
    this.t = Math.min(1, this.t + d / FLIGHT_SECS);
    const k = easeInOutCubic(this.t);
    const [a, b, n] = [this.start, this.end, this.now];
    n.target.lerpVectors(a.target, b.target, k);
    n.radius = a.radius + (b.radius - a.radius) * k;
    n.phi = a.phi + (b.phi - a.phi) * k;
    n.theta = a.theta + (b.theta - a.theta) * k;
    n.zoom = a.zoom + (b.zoom - a.zoom) * k;
    n.view = a.view + (b.view - a.view) * k;
    n.wide = a.wide + (b.wide - a.wide) * k;
    applyShot(this.rig, n);
    if (this.t < 1) return;
    this.t = -1;
    setLimits(this.rig.controls, this.modeNow());
    this.rig.controls.enabled = !this.arranging();
  }
}
