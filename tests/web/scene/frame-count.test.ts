// A frame's calls and triangles over all its passes: the renderer's counts
// are reset once a frame, not at each render call, and the last pass is
// still told apart.
import { describe, expect, it } from 'vitest';
import { FrameCount } from '../../../web/scene/frame-count';
import { FrameParts } from '../../../web/scene/frame-parts';
import { partsLine, selfTestLine, type SelfTestFigures } from '../../../web/main/self-test';
import { installSeams } from '../../../web/data/seams';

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
      expect(count.passes.map((p) => [p.calls, p.triangles])).toEqual(passes);
    }
  });

  it('a pass drawn inside another counts apart: the town and the folk inside the shop\'s pass', () => {
    const info = fakeInfo();
    const count = new FrameCount(info);
    count.begin();
    count.pass(() => {
      info.draw(100, 50000);
      count.pass(() => info.draw(13, 300000));
      count.pass(() => info.draw(10, 4096));
      info.draw(20, 1000);
    });
    count.end();
    expect(count.passes.map((p) => [p.calls, p.triangles])).toEqual([[13, 300000], [10, 4096], [120, 51000]]);
    expect(count.lastPass).toEqual({ calls: 120, triangles: 51000 });
    expect(count.frame).toEqual({ calls: 143, triangles: 355096 });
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
    expect(count.passes).toEqual([{ calls: 5, triangles: 100 }]);
  });

  it('the self-test line names the frame figures beside the last pass', () => {
    const f: SelfTestFigures = {
      rate: 2, work: 300, drawGap: 750, p99: 500, worst: 900, quality: 0, shoppers: 24, width: 1440, height: 900, dpr: 1, visible: true,
      look: 'soft-clay', type: 'fashion', triangles: 4096, calls: 10, frameTriangles: 879272, frameCalls: 203, textures: 40, geometries: 300,
    };
    expect(selfTestLine(f)).toContain('(budget 33) draw_gap_ms=750 ');
    expect(selfTestLine(f)).toContain('last_pass_triangles=4096 last_pass_calls=10 frame_triangles=879272 frame_calls=203 textures=40');
  });

  it('the parts line gives each part\'s ms per drawn frame since the reset, and each pass', () => {
    const clock = { t: 0 };
    const restore = installSeams({ clock: { now: () => 0, perf: () => clock.t } });
    const parts = new FrameParts();
    const spend = (part: string, ms: number) => parts.time(part, () => void (clock.t += ms));
    spend('crowd', 50);
    parts.drawn();
    parts.reset();
    for (let f = 0; f < 4; f++) {
      spend('crowd', 2);
      spend('shop pass', 30);
      if (f === 0) spend('boards', 8);
      parts.drawn();
    }
    expect(parts.perFrame()).toEqual([['crowd', 2], ['shop pass', 30], ['boards', 2]]);
    expect(partsLine(parts.perFrame(), [{ calls: 13, triangles: 383942 }, { calls: 167, triangles: 107292 }])).toBe(
      'parts script_ms_per_frame=crowd:2.00,shop_pass:30.00,boards:2.00 passes_calls_triangles=13/383942,167/107292',
    );
    // a part timed inside another is taken out of it
    parts.reset();
    parts.time('shop pass', () => {
      clock.t += 10;
      spend('town pass', 25);
    });
    parts.drawn();
    expect(parts.perFrame()).toEqual([['town pass', 25], ['shop pass', 10]]);
    restore();
  });
});
