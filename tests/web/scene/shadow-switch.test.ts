// Shadow maps switched off give their render targets back, and the lights
// that cast before cast again when the maps come back.
import { DirectionalLight, Group, WebGLRenderTarget, type WebGLShadowMap } from 'three';
import { describe, expect, it, vi } from 'vitest';
import { setShadowMaps } from '../../../web/scene/shadow-switch';

describe('shadow maps off and on', () => {
  it('frees each map when off and lets the casting lights cast again when on', () => {
    const root = new Group();
    const sun = new DirectionalLight();
    sun.castShadow = true;
    const still = new DirectionalLight();
    root.add(sun, still);
    const map = new WebGLRenderTarget(4, 4);
    const freed = vi.spyOn(map, 'dispose');
    sun.shadow.map = map;
    const renderer = { shadowMap: { enabled: true, needsUpdate: false } as WebGLShadowMap };

    setShadowMaps(renderer, [root], false);
    expect([renderer.shadowMap.enabled, sun.castShadow, sun.shadow.map, freed.mock.calls.length]).toEqual([false, false, null, 1]);
    // off again: nothing left to free, nothing thrown
    setShadowMaps(renderer, [root], false);
    expect(freed.mock.calls.length).toBe(1);

    setShadowMaps(renderer, [root], true);
    expect([renderer.shadowMap.enabled, renderer.shadowMap.needsUpdate, sun.castShadow, still.castShadow]).toEqual([true, true, true, false]);
  });
});
