// A frame's calls and triangles over all its passes: the renderer's counts
// are reset once a frame, not at each render call, and the last pass is
// still told apart.
import { describe, expect, it } from 'vitest';
import { FrameCount } from '../../../web/scene/frame-count';
import { selfTestLine, type SelfTestFigures } from '../../../web/main/self-test';

/** Counts as a WebGL renderer does: each render adds, a reset clears unless the renderer resets itself. */
function fakeInfo() {
  const info = {
    autoReset: true,
    render: { calls: 0, triangles: 0 },
    reset() {
      info.render.calls = 0;
      info.render.triangles = 0;
    },
    draw(calls: number, triangles: number) {
      if (info.autoReset) info.reset();
      info.render.calls += calls;
      info.render.triangles += triangles;
    },
  };
  return info;
}

describe('frame count', () => {
  // passes of one frame as [calls, triangles]: the town, the shop with its shadow maps, the town's depth, the folk
  it.each([
    ['town, shop, depth and folk', [[13, 383942], [167, 107292], [13, 383942], [10, 4096]], { calls: 203, triangles: 879272 }, { calls: 10, triangles: 4096 }],
    ['the shop alone', [[120, 60000]], { calls: 120, triangles: 60000 }, { calls: 120, triangles: 60000 }],
  ] as const)('%s: the frame holds every pass', (_, passes, frame, last) => {
    const info = fakeInfo();
    const count = new FrameCount(info);
    expect(info.autoReset).toBe(false);
    for (let f = 0; f < 3; f++) {
      count.begin();
      for (const [c, t] of passes) count.pass(() => info.draw(c, t));
      count.end();
      expect(count.frame).toEqual(frame);
      expect(count.lastPass).toEqual(last);
    }
  });

  it('a frame that drew nothing (still loading) keeps the last drawn figures', () => {
    const info = fakeInfo();
    const count = new FrameCount(info);
    count.begin();
    count.pass(() => info.draw(5, 100));
    count.end();
    count.begin();
    count.end();
    expect(count.frame).toEqual({ calls: 5, triangles: 100 });
  });

  it('the self-test line names the frame figures beside the last pass', () => {
    const f: SelfTestFigures = {
      rate: 2, work: 300, drawGap: 750, p99: 500, worst: 900, quality: 0, shoppers: 24, width: 1440, height: 900, dpr: 1, visible: true,
      look: 'soft-clay', type: 'fashion', triangles: 4096, calls: 10, frameTriangles: 879272, frameCalls: 203, textures: 40, geometries: 300,
    };
    expect(selfTestLine(f)).toContain('(budget 33) draw_gap_ms=750 ');
    expect(selfTestLine(f)).toContain('last_pass_triangles=4096 last_pass_calls=10 frame_triangles=879272 frame_calls=203 textures=40');
  });
});
