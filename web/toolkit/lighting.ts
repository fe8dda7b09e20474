// The shop's light: a neutral tone curve, a sky hemisphere and one warm sun
// (the room's soft light is in room-light.ts); the hour turns into a night
// amount and a tint.
import {
  type Color,
  DirectionalLight,
  HemisphereLight,
  NeutralToneMapping,
  Object3D,
  type WebGLRenderer,
} from 'three';

export function setToneMapping(renderer: WebGLRenderer): void {
  renderer.toneMapping = NeutralToneMapping;
  renderer.toneMappingExposure = 0.98;
}

/** The floor's size in metres, along x and z. */
export interface PlanSize {
  w: number;
  d: number;
}

/** [sky, sun, sun target], the sun aimed at the middle of a floor of that size. */
export function makeLights(floor: PlanSize): [HemisphereLight, DirectionalLight, Object3D] {
  const floorW = floor.w;
  const floorD = floor.d;
  const sky = new HemisphereLight('#dfe8ff', '#f0c49e', 0.55);
  const sun = new DirectionalLight('#ffd9a8', 2.25);
  sun.position.set(floorW / 2 + 15, 17, floorD / 2 + 1.5);
  const target = new Object3D();
  target.position.set(floorW / 2, 0, floorD / 2);
  sun.target = target;
  sun.castShadow = true;
  const shadow = sun.shadow;
  shadow.mapSize.set(2048, 2048);
  shadow.radius = 6;
  shadow.bias = -0.0004;
  shadow.normalBias = 0.03;
  const cam = shadow.camera;
  cam.left = -15;
  cam.right = 15;
  cam.top = 13;
  cam.bottom = -13;
  cam.near = 1;
  cam.far = 60;
  cam.updateProjectionMatrix();
  return [sky, sun, target];
}

/** Night amount 0 to 1 for an hour of the day: dark from 20 to 6, easing over two hours at dusk and dawn. */
export function nightFactor(hour?: number | null): number {
  if (typeof hour !== 'number' || !Number.isFinite(hour)) return 0;
  const t = ((hour % 24) + 24) % 24;
  let n: number;
  if (t >= 20 || t < 6) n = 1;
  else if (t >= 18) n = (t - 18) / 2;
  else if (t < 8) n = 1 - (t - 6) / 2;
  else n = 0;
  return Math.round(n * n * (3 - 2 * n) * 100) / 100;
}

/** The lights' tint for a night amount: white by day, warm at dusk, blue at night. */
export function nightTint(night: number, out: Color): Color {
  const dusk = 4 * night * (1 - night) * 0.85;
  return out.setRGB(1 - 0.42 * night, (1 - 0.38 * night) * (1 - 0.15 * dusk), (1 - 0.1 * night) * (1 - 0.33 * dusk));
}
