// Development page: the running shop scene, either look, with shoppers fed
// from a seeded demo feed straight to their agents.
//   scene.html?look=village&type=beauty&keep=24&ff=60&seed=7&bench=20
// arrange=1 switches arrange mode on after the run-through and reports the
// calls of a frame with the marks shown and while a piece is dragged, and a
// picture's time; the arranging operations wait on `window.arrangeOps`.
// keep: hold that many shoppers in (nobody leaves); ff: seconds of the feed
// run through first; bench: seconds per measuring phase (0: none); live=0
// stops the feed after the run-through.
// hour: the store's hour for the daylight (22: night).
// burst=N hands five minutes of a feed busy with N visits to the shop's own
// intake at once, as a first check brings them, before the ff seconds run.
// street=N steps out onto a street of N made-up stores after the settle (a
// bench then measures the street), then back into the shop; the report says
// whether the camera came back to the exact saved view, and stay=1 steps out
// again for a picture.
// The page keeps the scene on `window.scene` and a fresh report on `sceneNow()`.
import { Vector3, type WebGLRenderer } from 'three';
import { DemoFeed } from '../data/demo-feed';
import { installSeams, seams } from '../data/seams';
import type { LookId, StoreType } from '../data/types';
import { installSceneFeatures } from '../main/feature-context';
import { ACCESSORIES } from '../boards/accessories';
import { makePlaceholderBoard } from '../boards/placeholder-board';
import * as ops from '../scene/scene-operations';
import { follow, ingestIntoScene, select, setDaylight } from '../scene/scene-operations';
import { piecePose } from '../floor/arrangement';
import { loadLayout } from '../floor/layout';
import { townFigures, type TownFigures } from './town-figures';
import { ShopScene } from '../scene/shop-scene';
import { seededRandom } from '../toolkit/random';
import { DevIntake } from './scene-intake';

export interface ScenePageOptions {
  look: LookId;
  type: StoreType;
  keep: number;
  busy: number;
  ff: number;
  seed: number;
  bench: number;
  settle: number;
  /** Whether the feed goes on after the run-through. */
  live: boolean;
  /** A shopper near the middle selected, or selected and followed, before the settle. */
  pick?: 'select' | 'follow' | null;
  /** Arrange mode on after the run-through. */
  arrange?: boolean;
  /** The store's hour for the daylight, or null to leave it at day. */
  hour?: number | null;
  /** Made-up stores to step out with (0: none). */
  street?: number;
  /** Visits of a first check handed to the shop's intake at once (0: none). */
  burst?: number;
  /** Out on the street again once the way back was checked. */
  stay?: boolean;
}

/** The street run: its frame's calls and passes, a bench of it, and the way back. */
export interface StreetReport {
  stores: number;
  calls: number;
  triangles: number;
  passes: [number, number][];
  bench?: BenchPhase;
  /** The shop view after stepping back equals the one saved when stepping out. */
  returned: boolean;
}

/** Calls of a frame in arrange mode with the marks shown and while a piece is held, and a picture's time. */
export interface ArrangeReport {
  marksCalls: number;
  dragCalls: number;
  thumbnailMs: number;
}

export interface BenchPhase {
  /** Frames drawn in the phase, and per second. */
  frames: number;
  drawsPerSec: number;
  meanGapMs: number;
  p99GapMs: number;
  /** Mean time of one frame's advance and draw. */
  drawMs: number;
  /** Draw calls of one frame over all passes, shadow maps included. */
  calls: number;
  /** Calls and triangles of each render call of the last frame (town, shop with its shadow maps, folk). */
  passes: [number, number][];
  /** Picture uploads (level-0 image copies, bone matrices left out) a second over the phase. */
  uploadsPerSec: number;
  quality: number;
}

export interface ScenePageReport {
  ok: boolean;
  error?: string;
  look: LookId;
  shoppers: number;
  /** Shoppers inside the window, by their middles in CSS pixels. */
  onScreen: [number, number][];
  visible: number;
  /** Where each shopper stands, metres: x, z. */
  places: [number, number][];
  calls: number;
  triangles: number;
  frames: number;
  quality: number;
  /** Figures that are skinned meshes, and the most triangles of one. */
  skinned: number;
  figureTriangles: number;
  /** Static draw calls of the shop and the ground (the colour pass, without figures). */
  staticCalls: number;
  arranging?: ArrangeReport;
  street?: StreetReport;
  held?: BenchPhase;
  watched?: BenchPhase;
  town?: TownFigures;
  catchUpMs?: number;
}

function options(): ScenePageOptions {
  const q = new URLSearchParams(location.search);
  const num = (k: string, v: number) => (q.get(k) !== null && Number.isFinite(Number(q.get(k))) ? Number(q.get(k)) : v);
  const keep = num('keep', 0);
  return {
    look: q.get('look') === 'village' ? 'village' : 'soft-clay',
    type: (q.get('type') ?? 'fashion') as StoreType,
    keep,
    busy: num('busy', keep > 0 ? keep : 9),
    ff: num('ff', keep > 0 ? 60 : 0),
    seed: num('seed', 7),
    bench: num('bench', 0),
    settle: num('settle', 2),
    live: q.get('live') !== '0',
    pick: q.get('pick') === 'select' || q.get('pick') === 'follow' ? q.get('pick') as 'select' | 'follow' : null,
    arrange: q.get('arrange') === '1',
    hour: q.get('hour') === null ? null : num('hour', 12),
    street: num('street', 0),
    stay: q.get('stay') === '1',
    burst: num('burst', 0),
  };
}

const pause = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

async function untilReady(scene: ShopScene): Promise<void> {
  while (!scene.ready || scene.warming) await pause(50);
}

interface Counter {
  gaps: number[];
  spent: number[];
  calls: number;
  triangles: number;
  passes: [number, number][];
  uploads: number;
  last: number;
}

/** GL's FLOAT: the skinned figures' bone matrices go up as float textures on every frame. */
const FLOAT = 0x1406;

/** Counts the level-0 picture uploads the renderer makes, whatever the texture, bone matrices left out. */
function countUploads(gl: WebGLRenderer, counter: Counter): void {
  const ctx = gl.getContext() as unknown as Record<'texImage2D' | 'texSubImage2D', (...a: unknown[]) => void>;
  for (const name of ['texImage2D', 'texSubImage2D'] as const) {
    const real = ctx[name].bind(ctx);
    ctx[name] = (...a: unknown[]) => {
      if (a[1] === 0 && !a.includes(FLOAT)) counter.uploads += 1;
      real(...a);
    };
  }
}

/** Wraps the scene's draw to count each drawn frame's calls and the gaps between frames. */
function countFrames(scene: ShopScene): Counter {
  const gl = scene.renderer as WebGLRenderer;
  gl.info.autoReset = false;
  const counter: Counter = { gaps: [], spent: [], calls: 0, triangles: 0, passes: [], uploads: 0, last: 0 };
  countUploads(gl, counter);
  let passes: [number, number][] = [];
  // a render inside another (the town inside the shop's) counts apart from it
  let inner: [number, number] = [0, 0];
  const render = gl.render.bind(gl);
  gl.render = (s, c) => {
    const [calls, triangles] = [gl.info.render.calls, gl.info.render.triangles];
    const outer = inner;
    inner = [0, 0];
    render(s, c);
    const all: [number, number] = [gl.info.render.calls - calls, gl.info.render.triangles - triangles];
    passes.push([all[0] - inner[0], all[1] - inner[1]]);
    inner = [outer[0] + all[0], outer[1] + all[1]];
  };
  const draw = scene.draw.bind(scene);
  scene.draw = () => {
    gl.info.reset();
    passes = [];
    inner = [0, 0];
    const t = performance.now();
    draw();
    if (gl.info.render.calls === 0) return;
    counter.spent.push(performance.now() - t);
    counter.calls = gl.info.render.calls;
    counter.triangles = gl.info.render.triangles;
    counter.passes = passes;
    if (counter.last) counter.gaps.push(t - counter.last);
    counter.last = t;
  };
  return counter;
}

async function measure(scene: ShopScene, counter: Counter, secs: number): Promise<BenchPhase> {
  counter.gaps = [];
  counter.spent = [];
  counter.last = 0;
  const uploads0 = counter.uploads;
  const frames0 = scene.frames;
  const t0 = performance.now();
  await pause(secs * 1000);
  const took = (performance.now() - t0) / 1000;
  const gaps = [...counter.gaps].sort((a, b) => a - b);
  const mean = (xs: number[]) => (xs.length ? xs.reduce((s, x) => s + x, 0) / xs.length : 0);
  const frames = scene.frames - frames0;
  return {
    frames,
    drawsPerSec: frames / took,
    meanGapMs: mean(gaps),
    p99GapMs: gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(gaps.length * 0.99))] : 0,
    drawMs: scene.drawMs,
    calls: counter.calls,
    passes: counter.passes,
    uploadsPerSec: (counter.uploads - uploads0) / took,
    quality: scene.quality,
  };
}

function shoppersOnScreen(scene: ShopScene): [number, number][] {
  const rect = scene.host.getBoundingClientRect();
  const out: [number, number][] = [];
  const p = new Vector3();
  for (const a of scene.people.values()) {
    if (!a.root.visible) continue;
    p.copy(a.root.position).setY(a.root.position.y + 0.7).project(scene.camera);
    const x = rect.left + ((p.x + 1) / 2) * rect.width;
    const y = rect.top + ((1 - p.y) / 2) * rect.height;
    if (x >= 0 && y >= 0 && x <= innerWidth && y <= innerHeight) out.push([Math.round(x), Math.round(y)]);
  }
  return out;
}

function figureStats(scene: ShopScene): { skinned: number; most: number } {
  let skinned = 0;
  let most = 0;
  for (const a of scene.people.values()) {
    let tris = 0;
    let any = false;
    a.root.traverse((o) => {
      const m = o as { isSkinnedMesh?: boolean; geometry?: { index: { count: number } | null; attributes: { position: { count: number } } } };
      if (!m.isSkinnedMesh || !m.geometry) return;
      any = true;
      tris += (m.geometry.index ? m.geometry.index.count : m.geometry.attributes.position.count) / 3;
    });
    if (any) skinned += 1;
    most = Math.max(most, tris);
  }
  return { skinned, most };
}

/** The shop and the ground alone in the colour pass: figures hidden and shadow maps off for one draw. */
function staticCalls(scene: ShopScene, counter: Counter): number {
  const roots = [...scene.people.values()].map((a) => a.root);
  const gl = scene.renderer as WebGLRenderer;
  const shadows = gl.shadowMap.enabled;
  gl.shadowMap.enabled = false;
  const alone = scene.alone;
  scene.alone = true; // with nobody selected, every shopper is hidden
  scene.draw();
  scene.alone = alone;
  gl.shadowMap.enabled = shadows;
  for (const r of roots) r.visible = true;
  return counter.calls;
}

export async function runScene(o: ScenePageOptions): Promise<ScenePageReport> {
  let n = 0;
  installSeams({ random: seededRandom(o.seed), uuid: () => `dev-${(n += 1)}` });
  const stage = document.getElementById('stage') as HTMLElement;
  // arranging keeps its changes in the dev page's own stored layout
  const arrangement = o.arrange ? loadLayout('dev-scene') : undefined;
  const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, {}, { arrangement });
  installSceneFeatures(scene);
  (window as unknown as { scene: ShopScene }).scene = scene;
  if (o.type !== 'fashion') void scene.setStoreType(o.type);
  if (o.look !== 'soft-clay') void scene.build(o.look);
  await untilReady(scene);
  if (o.hour !== null && o.hour !== undefined) setDaylight(scene, o.hour);
  const counter = countFrames(scene);

  const feed = new DemoFeed();
  feed.busy = o.busy;
  const intake = new DevIntake(scene, o.keep);
  const t0 = seams().clock.now();
  if (o.burst) {
    const first = new DemoFeed();
    first.busy = o.burst;
    first.poll(t0 - 300_000);
    for (const e of first.poll(t0)) ingestIntoScene(scene, e);
  }
  for (let i = 0; i < o.ff * 10; i++) {
    const t = t0 + i * 100;
    // a burst is the only feed while its seconds run
    if (!o.burst) for (const e of feed.poll(t)) intake.take(e);
    if (i % 10 === 0) intake.refill(t);
    scene.step(0.1);
  }
  const liveFrom = performance.now();
  let ticks = 0;
  if (o.live) setInterval(() => {
    const t = t0 + o.ff * 1000 + (performance.now() - liveFrom);
    for (const e of feed.poll(t)) intake.take(e);
    if ((ticks += 1) % 10 === 0) intake.refill(t);
  }, 100);

  const report = (): ScenePageReport => {
    const figures = figureStats(scene);
    return {
      ok: true,
      look: o.look,
      shoppers: scene.people.size,
      onScreen: shoppersOnScreen(scene),
      visible: [...scene.people.values()].filter((a) => a.root.visible).length,
      places: [...scene.people.values()].map((a) => [a.root.position.x, a.root.position.z]),
      calls: counter.calls,
      triangles: counter.triangles,
      frames: scene.frames,
      quality: scene.quality,
      skinned: figures.skinned,
      figureTriangles: figures.most,
      staticCalls: 0,
    };
  };

  (window as unknown as { sceneNow: () => ScenePageReport }).sceneNow = report;
  if (o.pick) {
    // the shopper standing nearest the middle of the floor, selected (and followed)
    const chosen = [...scene.people.values()]
      .filter((a) => a.root.visible)
      .sort((a, b) => a.root.position.lengthSq() - b.root.position.lengthSq())[0];
    if (chosen) {
      select(scene, chosen);
      if (o.pick === 'follow') follow(scene, chosen);
    }
  }
  await pause(o.settle * 1000);
  if (o.arrange) {
    ops.arrange(scene, true);
    const arranging = await measureArranging(scene, counter);
    if (o.bench <= 0) return { ...report(), arranging };
  }
  if (o.street) {
    const street = await walkTheStreet(scene, counter, o.street, o.bench, o.stay === true);
    return { ...report(), street };
  }
  if (o.bench <= 0) return report();

  scene.holdQuality = true;
  scene.setQuality(0, false);
  const held = await measure(scene, counter, o.bench);
  scene.holdQuality = false;
  // judge from now on: the build's wait is long over in a bench
  scene.qualityControl.settled = 0;
  await pause(o.bench * 1500);
  const watched = await measure(scene, counter, o.bench);
  // the crowd as measured, before the catch-up runs 300 s on without the feed
  const out = report();
  out.staticCalls = staticCalls(scene, counter);
  const t = performance.now();
  scene.loop.last -= 300_000;
  scene.loop.advance();
  const catchUpMs = performance.now() - t;
  return { ...out, held, watched, catchUpMs, town: townFigures(scene) };
}

const STREET_NAMES = ['Juniper & Rye', 'Moss Hollow Ceramics', 'The Little Sock Shop', 'Brightwater', 'Fernleaf Botanicals Supply Company', 'Otto', 'Quill', 'Marigold Kids', 'North Pier Coffee', 'Wren', 'Pebble & Pine', 'Tidy'];
const STREET_COLOURS = ['#2a7de1', null, '#c0392b', null, '#27ae60', '#8e44ad', null, '#f39c12', null, '#16a085', null, '#d35400'];

/** Made-up stores for the street: the first is the page's own, the counts vary, some are not known. */
function madeUpStores(n: number): ops.StreetStoreRecord[] {
  return Array.from({ length: n }, (_, i) => ({
    id: `store-${i + 1}.example`,
    name: STREET_NAMES[i % STREET_NAMES.length],
    color: STREET_COLOURS[i % STREET_COLOURS.length],
    visitors: i % 4 === 3 ? null : i % 4 === 2 ? 0 : 1 + ((i * 7) % 23),
    note: i === 0 ? 'live' : i % 4 === 3 ? 'not checked yet' : `${2 + i} min ago`,
    active: i === 0,
  }));
}

/** Until the camera's flight has ended (the controls come back with its end), 20 s at most. */
async function landed(scene: ShopScene): Promise<void> {
  await pause(100);
  for (let i = 0; i < 200 && !scene.controls.enabled; i++) await pause(100);
  await pause(300);
}

async function walkTheStreet(scene: ShopScene, counter: Counter, n: number, bench: number, stay: boolean): Promise<StreetReport> {
  const saved = { target: scene.controls.target.clone(), position: scene.camera.position.clone(), zoom: scene.camera.zoom };
  const stores = madeUpStores(n);
  ops.showStreet(scene, stores);
  await landed(scene);
  scene.draw();
  const out: StreetReport = { stores: n, calls: counter.calls, triangles: counter.triangles, passes: counter.passes.slice(), returned: false };
  if (bench > 0) out.bench = await measure(scene, counter, bench);
  ops.showStreet(scene, null);
  await landed(scene);
  out.returned = scene.controls.target.distanceTo(saved.target) < 1e-6
    && scene.camera.position.distanceTo(saved.position) < 1e-6 && Math.abs(scene.camera.zoom - saved.zoom) < 1e-9;
  // a picture of the street is taken after the report
  if (stay) {
    ops.showStreet(scene, stores);
    await landed(scene);
  }
  return out;
}

/** The pointer on a ground point of the floor, as client pixels of the canvas. */
function pointerAt(scene: ShopScene, x: number, z: number): { clientX: number; clientY: number } {
  const rect = scene.renderer.domElement.getBoundingClientRect();
  const v = new Vector3(x, 0, z).project(scene.camera);
  return { clientX: rect.left + ((v.x + 1) / 2) * rect.width, clientY: rect.top + ((1 - v.y) / 2) * rect.height };
}

async function measureArranging(scene: ShopScene, counter: Counter): Promise<ArrangeReport> {
  scene.draw();
  const marksCalls = counter.calls;
  // the first rack, pressed beside its turn mark and moved one step
  const canvas = scene.renderer.domElement;
  const home = piecePose(scene.plan, 2);
  const press = (type: string, x: number, z: number) =>
    canvas.dispatchEvent(new PointerEvent(type, { ...pointerAt(scene, x, z), pointerId: 1, buttons: 1, bubbles: true }));
  press('pointerdown', home.x, home.z + 0.6);
  press('pointermove', home.x + 0.5, home.z + 0.6);
  scene.draw();
  const dragCalls = counter.calls;
  press('pointermove', home.x, home.z + 0.6);
  press('pointerup', home.x, home.z + 0.6);
  const t = performance.now();
  await ops.thumbnail(scene, 'upstairs');
  return { marksCalls, dragCalls, thumbnailMs: performance.now() - t };
}

// a scripted run adds stand-in accessories of its own
(window as unknown as { arrangeOps: unknown }).arrangeOps = {
  ...ops,
  addStandIn(id: string, kind: 'floor' | 'back' | 'street', colour: string) {
    if (ACCESSORIES.some((r) => r.id === id)) return;
    ACCESSORIES.push({ id, name: id, group: 'Character and comfort', kind, build: () => makePlaceholderBoard(0.8, 1, colour) });
  },
};

type ProbeWindow = Window & { sceneReport?: ScenePageReport; __PENNYFOLD__?: { invoke(cmd: string, args?: object): Promise<unknown> } };
const w = window as ProbeWindow;

// In a browser the report waits on the window; in the shell's window probe it goes to the shell too.
function done(report: ScenePageReport): void {
  w.sceneReport = report;
  requestAnimationFrame(() => void w.__PENNYFOLD__?.invoke('report', { ok: report.ok, results: report }).catch(() => {}));
}

const o = options();
runScene(o).then(done, (e: unknown) => {
  done({
    ok: false, error: String(e), look: o.look, shoppers: 0, onScreen: [], visible: 0, places: [], calls: 0, triangles: 0,
    frames: 0, quality: 0, skinned: 0, figureTriangles: 0, staticCalls: 0,
  });
});
