import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  BoxGeometry, Color, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, ShaderLib, Vector3,
  type WebGLProgramParametersWithUniforms, type WebGLRenderer,
} from 'three';
import {
  addClothRegion, addGlassGlow, addWindowGlow, baseEmissiveOf, dimWithNight, makeClothTint, nightUniform,
  registerEmissive, setNight, tintCloth,
} from '../../../web/toolkit';
import { useNodeCanvas } from './support/node-canvas';

let restore: () => void;
beforeAll(() => { restore = useNodeCanvas(); });
afterAll(() => restore());
afterEach(() => { setNight(0); });

// Runs a material's pre-compile hook on the standard shader, as the renderer would.
function compiled(material: MeshStandardMaterial): WebGLProgramParametersWithUniforms {
  const shader = {
    uniforms: {},
    vertexShader: ShaderLib.standard.vertexShader,
    fragmentShader: ShaderLib.standard.fragmentShader,
  } as unknown as WebGLProgramParametersWithUniforms;
  material.onBeforeCompile(shader, {} as WebGLRenderer);
  return shader;
}

describe('night registry', () => {
  it.each([
    { night: 0.5, emissive: 0.61, colour: 0.86 },
    { night: 1, emissive: 0.22, colour: 0.72 },
    { night: 0, emissive: 1, colour: 1 },
  ])('at night $night glows at $emissive and colours at $colour of the bases', ({ night, emissive, colour }) => {
    const m = new MeshStandardMaterial({ color: '#c08040' });
    const base = m.color.clone();
    registerEmissive(m, 0.3);
    dimWithNight(m);
    setNight(night);
    expect(m.emissiveIntensity).toBeCloseTo(0.3 * emissive, 12);
    expect(m.color.r).toBeCloseTo(base.r * colour, 12);
    expect(m.color.b).toBeCloseTo(base.b * colour, 12);
    expect(nightUniform.value).toBe(night);
    setNight(0);
    expect(m.emissiveIntensity).toBe(0.3);
    expect(m.color.equals(base)).toBe(true);
  });

  it('sets a material registered at full night at once, and a new base replaces the old', () => {
    setNight(1);
    const m = new MeshStandardMaterial();
    registerEmissive(m, 0.38);
    expect(m.emissiveIntensity).toBeCloseTo(0.38 * 0.22, 12);
    expect(baseEmissiveOf(m)).toBe(0.38);
    registerEmissive(m, 0.5);
    expect(baseEmissiveOf(m)).toBe(0.5);
    expect(baseEmissiveOf(new MeshStandardMaterial())).toBeUndefined();
  });

  it('forgets a disposed material, so a rebuilt shop leaves nothing of the old one behind', () => {
    const kept = new MeshStandardMaterial({ color: '#c08040' });
    const gone = new MeshStandardMaterial({ color: '#c08040' });
    for (const m of [kept, gone]) {
      registerEmissive(m, 0.3);
      dimWithNight(m);
    }
    gone.dispose();
    setNight(1);
    expect(baseEmissiveOf(gone)).toBeUndefined();
    expect(gone.emissiveIntensity).toBe(0.3);
    expect(gone.color.getHexString()).toBe('c08040');
    expect(kept.emissiveIntensity).toBeCloseTo(0.3 * 0.22, 12);
    expect(kept.color.getHexString()).not.toBe('c08040');
  });

  it('leaves materials alone when the night does not change', () => {
    const m = new MeshStandardMaterial();
    registerEmissive(m, 0.4);
    setNight(0.5);
    m.emissiveIntensity = 7;
    setNight(0.5);
    expect(m.emissiveIntensity).toBe(7);
  });
});

describe('cloth tint', () => {
  it.each([
    { colour: '#ff0000', tint: [1.1, 0, 0] },
    // linear 0.2 strongest channel: capped at 1.75 times, not 5.5
    { colour: `#${new Color().setRGB(0.2, 0.1, 0.05).getHexString()}`, tint: [0.35, 0.175, 0.0875] },
    { colour: null, tint: [1, 1, 1] },
  ])('tints $colour as $tint', ({ colour, tint }) => {
    const made = makeClothTint();
    tintCloth(made, '#123456');
    tintCloth(made, colour);
    const got = made.value.toArray();
    tint.forEach((v, i) => expect(got[i]).toBeCloseTo(v, 2));
  });

  it('patches one program per material and reads the tint it is given', () => {
    const m = new MeshStandardMaterial({ color: '#ffffff' });
    const tint = makeClothTint();
    addClothRegion(m, new Vector3(-1, 0, -1), new Vector3(1, 1, 1), tint);
    expect(m.customProgramCacheKey()).toBe(`village-cloth-${m.id}`);
    const shader = compiled(m);
    expect(shader.uniforms.clothTint).toBe(tint);
    expect(shader.uniforms.clothMax.value.toArray()).toEqual([1, 1, 1]);
    expect(shader.fragmentShader).toMatch(/#include <map_fragment>\s+float clothHi/);
    expect(shader.vertexShader).toContain('vClothPos = position;');
  });
});

describe('night glow', () => {
  it('shares one program for all windows and one for all glass', () => {
    const a = new MeshStandardMaterial();
    const b = new MeshStandardMaterial();
    const lamp = new MeshStandardMaterial();
    addWindowGlow(new Group().add(new Mesh(new BoxGeometry(), a), new Mesh(new BoxGeometry(), b)));
    addGlassGlow(new Mesh(new BoxGeometry(), lamp));
    expect(a.customProgramCacheKey()).toBe('village-night-');
    expect(b.customProgramCacheKey()).toBe(a.customProgramCacheKey());
    expect(lamp.customProgramCacheKey()).toBe('village-night-uniform float glassHeight;');
    const shader = compiled(a);
    expect(shader.uniforms.nightAmount).toBe(nightUniform);
    expect(shader.fragmentShader).toContain('sampledDiffuseColor');
    expect(shader.fragmentShader.indexOf('nightLit')).toBeGreaterThan(shader.fragmentShader.indexOf('#include <emissivemap_fragment>'));
  });

  it('keeps the glass height of the first mesh met on a shared material', () => {
    const glass = new MeshStandardMaterial();
    const low = new Mesh(new BoxGeometry(1, 1, 1), glass); // y from -0.5 to 0.5
    const tall = new Mesh(new BoxGeometry(1, 4, 1).translate(0, 2, 0), glass);
    addGlassGlow(new Group().add(low, tall));
    expect(compiled(glass).uniforms.glassHeight.value).toBeCloseTo(0.28, 12);
    addGlassGlow(tall);
    addWindowGlow(tall);
    expect(glass.customProgramCacheKey()).toBe('village-night-uniform float glassHeight;');
    expect(compiled(glass).uniforms.glassHeight.value).toBeCloseTo(0.28, 12);
  });

  it('patches only standard materials and keeps an earlier patch working', () => {
    const plain = new MeshBasicMaterial();
    addWindowGlow(new Mesh(new BoxGeometry(), plain));
    expect(plain.customProgramCacheKey()).not.toContain('village');
    const cloth = new MeshStandardMaterial();
    addClothRegion(cloth, new Vector3(-1, -1, -1), new Vector3(1, 1, 1), makeClothTint());
    addWindowGlow(new Mesh(new BoxGeometry(), cloth));
    expect(cloth.customProgramCacheKey()).toBe(`village-cloth-${cloth.id} village-night-`);
    const shader = compiled(cloth);
    expect(shader.fragmentShader).toContain('clothTint');
    expect(shader.fragmentShader).toContain('nightLit');
  });
});
