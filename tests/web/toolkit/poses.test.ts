import { describe, expect, it } from 'vitest';
import { POSES, easeShare, easeTowards, poseTargets } from '../../../web/toolkit/poses';

describe('poseTargets', () => {
  it('names twenty poses', () => {
    expect(POSES).toHaveLength(20);
    expect(POSES[0]).toBe('walk');
    expect(POSES[19]).toBe('idle');
  });

  it('walks from a standing start and swings the legs at a quarter beat', () => {
    const a = poseTargets('walk', 0, false);
    expect([a.legMinus, a.legPlus, a.armMinusX, a.armPlusX].map(Math.abs)).toEqual([0, 0, 0, 0]);
    expect(a.y).toBeCloseTo(0.035, 12);
    const b = poseTargets('walk', Math.PI / 18, false);
    expect(b.legMinus).toBeCloseTo(0.6, 12);
    expect(b.legPlus).toBeCloseTo(-0.6, 12);
    expect(b.y).toBeCloseTo(0, 12);
  });

  it('poses an unknown name as idle', () => {
    for (const t of [0, 0.7, 3.1]) expect(poseTargets('dance', t, false)).toEqual(poseTargets('idle', t, false));
    const idle = poseTargets('idle', 1, false);
    expect(idle.armPlusX).toBeCloseTo(-0.04 * Math.sin(1.5), 12);
    expect(idle.y).toBeCloseTo(0.004 * Math.sin(2), 12);
  });

  it.each<[string, number, Record<string, number>]>([
    ['hold', 0, { armPlusX: -0.47, elbowPlus: 0.25, armPlusZ: 0.12, armMinusX: -0.9, elbowMinus: 0.7 }],
    ['pay', 0, { armPlusX: -1.1, elbowPlus: 0.3, armPlusZ: 0 }],
    ['whistle', 0, { armPlusX: -0.2, elbowPlus: 0.25, armPlusZ: 0.12 }],
    ['wave', 0, { armPlusZ: 2.3 }],
    ['celebrate', 0, { armPlusX: -2.9, armPlusZ: 0.25 }],
    ['confused', 0, { armPlusX: -2.3, elbowPlus: 1.3 }],
    ['reach', 0, { armPlusX: -1.5, elbowPlus: 0.3 }],
    ['sit', 0, { legPlus: -1.38, legMinus: -1.38, armPlusX: -0.62 * 0.3 - 0.2, elbowPlus: 0.25 }],
  ])('carrying while %s', (pose, t, want) => {
    const got = poseTargets(pose, t, true) as unknown as Record<string, number>;
    for (const [k, v] of Object.entries(want)) expect(got[k], k).toBeCloseTo(v, 12);
  });

  it('leaves the pose alone when not carrying', () => {
    expect(poseTargets('hold', 0, false).armPlusX).toBeCloseTo(-0.9, 12);
    expect(poseTargets('whistle', 0, false).armPlusX).toBeCloseTo(0.12, 12);
  });

  it('keeps every pose finite and within a turn', () => {
    for (const pose of POSES) {
      for (const t of [0, 0.37, 12.5]) {
        for (const v of Object.values(poseTargets(pose, t, t > 1))) {
          expect(Number.isFinite(v)).toBe(true);
          expect(Math.abs(v)).toBeLessThan(Math.PI);
        }
      }
    }
  });
});

describe('easing', () => {
  it.each([
    [0.5, 1],
    [1 / 12, 1],
    [1 / 60, 0.2],
    [1 / 30, 0.4],
    [0, 0],
  ])('dt %f moves a share of %f', (dt, share) => {
    expect(easeShare(dt)).toBeCloseTo(share, 12);
    expect(easeTowards(1, 2, easeShare(dt))).toBeCloseTo(1 + share, 12);
  });
});
