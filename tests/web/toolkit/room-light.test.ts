// The room light: nine grey terms, and a strength that is always the
// environment strength of the scene holding it, wherever it is moved.
import { LightProbe, Scene, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { makeRoomLight, ROOM_LIGHT_TERMS, roomLightHarmonics } from '../../../web/toolkit/room-light';

describe('room light', () => {
  it('carries the nine terms in red, green and blue alike', () => {
    const sh = roomLightHarmonics();
    expect(sh.coefficients.map((c) => [c.x, c.y, c.z])).toEqual(ROOM_LIGHT_TERMS.map((t) => [t, t, t]));
    expect(makeRoomLight().sh.coefficients).toEqual(sh.coefficients);
  });

  it('lights more from above than from below, as the room does', () => {
    const sh = roomLightHarmonics();
    const up = sh.getIrradianceAt(new Vector3(0, 1, 0), new Vector3()).x;
    const down = sh.getIrradianceAt(new Vector3(0, -1, 0), new Vector3()).x;
    expect(up).toBeGreaterThan(down);
    expect(down).toBeGreaterThan(0);
  });

  it('is as strong as its scene’s environment, follows it when moved, and is dark outside any scene', () => {
    const light = makeRoomLight();
    expect(light).toBeInstanceOf(LightProbe);
    expect(light.intensity).toBe(0);
    const shop = new Scene();
    shop.environmentIntensity = 0.3;
    shop.add(light);
    expect(light.intensity).toBe(0.3);
    shop.environmentIntensity = 0.075;
    expect(light.intensity).toBe(0.075);
    // set from outside (a copy, a loader): the scene's strength still holds
    light.intensity = 5;
    expect(light.intensity).toBe(0.075);
    const street = new Scene();
    street.environmentIntensity = 0.21;
    street.add(light);
    expect(light.intensity).toBe(0.21);
  });
});
