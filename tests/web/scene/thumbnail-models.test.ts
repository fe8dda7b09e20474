// The shop sheet's picture of the new arrivals rail is drawn from the rail's
// own model, also when the sheet asks for it before the look's models are in.
import { afterEach, beforeEach, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial, type Object3D, Scene } from 'three';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { makeBuildContext } from '../../../web/floor/build-context';
import { homeFloor } from '../floor/support';
import { Thumbnails, type ThumbScene } from '../../../web/scene/thumbnails';
import { World } from '../../../web/scene/world';
import type { ModelSet } from '../../../web/toolkit/models';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { stillPageSeams } from './scene-fakes';

let restore: () => void = () => {};
let restoreCanvas: () => void = () => {};
const frames: ((t: number) => void)[] = [];
beforeEach(() => {
  frames.length = 0;
  restore = installSeams({
    ...stillPageSeams(), storage: new MemoryStorage(), requestFrame: (cb) => (frames.push(cb), frames.length),
    clock: { now: () => 1_800_000_000_000, perf: () => 0 },
  });
  restoreCanvas = useNodeCanvas();
});
afterEach(() => {
  restoreCanvas();
  restore();
});

it("the rail's picture shows the rail's model, not the stand-in board, though asked before the models came", async () => {
  const rail = new Group();
  rail.add(new Mesh(new BoxGeometry(1.4, 1.15, 0.5), new MeshStandardMaterial()));
  const drawn: Object3D[][] = [];
  const renderer = {
    toneMapping: 0,
    getRenderTarget: () => null, setRenderTarget: () => {}, getClearColor: (c: unknown) => c, getClearAlpha: () => 1,
    setClearColor: () => {}, clear: () => {},
    render: (scene: Object3D) => {
      const meshes: Object3D[] = [];
      scene.traverse((o) => void ((o as Mesh).isMesh && meshes.push(o)));
      drawn.push(meshes);
    },
    readRenderTargetPixels: () => {},
  };
  const scene = {
    renderer, scene: new Scene(), assets: null as ModelSet | null, built: makeBuildContext('soft-clay', 'fashion', { name: 'Bramble and Button' }, false),
    draw: () => {}, ready: false, world: new World(() => homeFloor()),
  } as unknown as ThumbScene & { assets: ModelSet | null; ready: boolean };
  const thumbs = new Thumbnails(scene);
  const asked = thumbs.thumbnail('new-arrivals');
  const run = async () => {
    for (let i = 0; i < 5; i++) {
      for (const cb of frames.splice(0)) cb(0);
      for (let k = 0; k < 30; k++) await Promise.resolve();
    }
  };
  await run();
  expect(drawn).toHaveLength(0);
  scene.assets = { props: new Map([['new-arrivals', rail]]) } as unknown as ModelSet;
  scene.ready = true;
  await run();
  expect(await asked).toMatch(/^data:image\/png/);
  expect(drawn).toHaveLength(1);
  const railGeometry = (rail.children[0] as Mesh).geometry;
  expect(drawn[0].some((m) => (m as Mesh).geometry === railGeometry)).toBe(true);
  thumbs.dispose();
});
