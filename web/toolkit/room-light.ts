// The room environment's soft light as a light probe. Every surface of the
// shop is rough enough that the room's reflections do not show, so what is
// kept of it is the light it casts: nine spherical-harmonic terms summed per
// fragment, where a prefiltered environment map costs two filtered cube reads
// per fragment (most of a frame's shading on a software renderer). The terms
// are fixed, so nothing is rendered or read back at start.
import { LightProbe, type Object3D, SphericalHarmonics3, Vector3 } from 'three';

/**
 * three's room environment (RoomEnvironment) projected onto spherical
 * harmonics by three's light probe generator, in three's order (constant, y,
 * z, x, xy, yz, 3z²−1, xz, x²−y²). The room is grey: one value per term, the
 * same for red, green and blue.
 */
export const ROOM_LIGHT_TERMS: readonly number[] = [
  3.6976, 1.7063, 1.6458, 0.28085, 0.22591, 1.101, 1.2537, -0.32733, -0.62352,
];

/** The terms as three's spherical harmonics. */
export function roomLightHarmonics(): SphericalHarmonics3 {
  const sh = new SphericalHarmonics3();
  ROOM_LIGHT_TERMS.forEach((v, i) => sh.coefficients[i].copy(new Vector3(v, v, v)));
  return sh;
}

type WithEnvironment = Object3D & { environmentIntensity?: number };

/**
 * The room's light, as strong as the environment strength of the scene that
 * holds it (`environmentIntensity`, which the daylight, the street and the
 * quiet shutter already set), so it dims with the night as the room did.
 */
export function makeRoomLight(): LightProbe {
  const light = new LightProbe(roomLightHarmonics());
  light.name = 'room light';
  Object.defineProperty(light, 'intensity', {
    get: () => (light.parent as WithEnvironment | null)?.environmentIntensity ?? 0,
    set: () => {},
    configurable: true,
  });
  return light;
}
