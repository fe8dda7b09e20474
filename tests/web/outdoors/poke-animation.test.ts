import { describe, expect, it } from 'vitest';
import { Object3D } from 'three';
import { PokeAnimation } from '../../../web/outdoors/poke-animation';

function bird() {
  const o = new Object3D();
  o.position.set(7.3, -0.36, 12);
  o.rotation.set(0, 0.9, 0);
  o.scale.setScalar(1.7);
  return { o, anim: new PokeAnimation(o) };
}
const run = (anim: PokeAnimation, secs: number, dt = 1 / 30): void => {
  for (let t = 0; t < secs - 1e-9; t += dt) anim.step(dt);
};

describe('bird poke', () => {
  it('hops and ends exactly at rest', () => {
    const { o, anim } = bird();
    anim.poke(false);
    run(anim, 0.45);
    expect(o.position.y).toBeGreaterThan(-0.36 + 0.3);
    expect(o.rotation.y).toBeGreaterThan(0.9);
    run(anim, 1.4);
    expect(anim.t).toBe(-1);
    expect(o.position.toArray()).toEqual([7.3, -0.36, 12]);
    expect(o.rotation.toArray().slice(0, 3)).toEqual([0, 0.9, 0]);
    expect(o.scale.toArray()).toEqual([1.7, 1.7, 1.7]);
  });

  it.each([
    [0.5, false],
    [1.2, true],
  ])('a second poke %s s into the hop restarts it: %s', (at, restarts) => {
    const { anim } = bird();
    anim.poke(false);
    run(anim, at);
    const before = anim.t;
    anim.poke(false);
    expect(anim.t).toBe(restarts ? 0 : before);
    if (restarts) {
      anim.step(0.06);
      expect(anim.obj.scale.y).toBeLessThan(1.7); // back in the crouch
    }
  });

  it('a calm poke only squashes and tilts for 0.3 s', () => {
    const { o, anim } = bird();
    anim.poke(true);
    let lifted = 0;
    let turned = 0;
    let rolled = 0;
    for (let i = 0; i < 9; i++) {
      anim.step(1 / 30);
      lifted = Math.max(lifted, Math.abs(o.position.y + 0.36));
      turned = Math.max(turned, Math.abs(o.rotation.y - 0.9));
      rolled = Math.max(rolled, Math.abs(o.rotation.z));
    }
    expect(lifted).toBe(0);
    expect(turned).toBe(0);
    expect(rolled).toBeGreaterThan(0.1);
    anim.step(0.05);
    expect(anim.t).toBe(-1);
  });

  it('does nothing at rest', () => {
    const { o, anim } = bird();
    anim.step(0.1);
    expect(anim.t).toBe(-1);
    expect(o.position.toArray()).toEqual([7.3, -0.36, 12]);
  });
});
