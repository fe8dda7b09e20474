// The warm-up's breaths: a frame between each 50 ms of uploading, none for
// textures already on the card (on a busy page each breath costs a frame),
// and progress reported at each breath and at the end.
import { Mesh, MeshBasicMaterial, PlaneGeometry, Scene, Texture, type Camera } from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import { installSeams } from '../../../web/data/seams';
import { warmUp } from '../../../web/scene/warm-up';
import type { SceneRenderer } from '../../../web/scene/scene-renderer';
import { FakeScheduler } from '../support/fake-scheduler';

let restore: (() => void) | null = null;
afterEach(() => {
  restore?.();
  restore = null;
});

/** A scene of `n` textured planes, and a renderer whose upload of texture i takes costs[i] ms of the clock. */
function setUp(costs: number[]) {
  const schedule = new FakeScheduler();
  let now = 0;
  restore = installSeams({ schedule, clock: { now: () => now, perf: () => now }, isHidden: () => false });
  const scene = new Scene();
  const textures = costs.map(() => new Texture());
  for (const map of textures) scene.add(new Mesh(new PlaneGeometry(), new MeshBasicMaterial({ map })));
  const uploads: Texture[] = [];
  const renderer = {
    initTexture(t: Texture) {
      uploads.push(t);
      now += costs[textures.indexOf(t)];
    },
    compileAsync: () => Promise.resolve(),
  } as unknown as SceneRenderer;
  return { schedule, scene, renderer, uploads };
}

/** Runs the warm-up, giving a frame whenever it waits for one; answers the frames it waited for and the progress. */
async function run(costs: number[]) {
  const { schedule, scene, renderer, uploads } = setUp(costs);
  const progress: number[] = [];
  let finished = false;
  let frames = 0;
  const ask = schedule.frame.bind(schedule);
  schedule.frame = (fn) => {
    frames += 1;
    return ask(fn);
  };
  const done = warmUp(renderer, [scene], {} as Camera, (k) => progress.push(k)).then(() => void (finished = true));
  for (let i = 0; i < 100 && !finished; i++) {
    await Promise.resolve();
    schedule.runFrames();
  }
  await done;
  return { frames, progress, uploads: uploads.length };
}

describe('the warm-up', () => {
  it.each([
    ['fifty textures already on the card', Array(50).fill(0), 0],
    ['ten cheap uploads', Array(10).fill(4), 0],
    ['four slow uploads', [30, 30, 30, 30], 2],
    ['one very slow upload among quick ones', [0, 0, 400, 0, 0], 1],
  ])('%s: every texture is uploaded, with a frame between each 50 ms of uploading', async (_name, costs, breaths) => {
    const r = await run(costs);
    expect(r.uploads).toBe(costs.length);
    expect(r.frames).toBe(breaths);
    expect(r.progress).toHaveLength(breaths + 1);
    expect(r.progress.at(-1)).toBe(1);
    expect(r.progress.slice(0, -1).every((k, i, all) => k > 0 && k <= 0.8 && (i === 0 || k > all[i - 1]))).toBe(true);
  });
});
