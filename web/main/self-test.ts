// The self-test run: in the shell's self-test mode the page fills the shop
// with simulated visitors, lets it run, measures how smoothly it draws for
// 20 seconds and hands one line of figures to the shell's lifecycle log.
import { markMoment } from '../base/timeline';
import { DemoFeed } from '../data/demo-feed';
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import { inShell, invokeShell } from '../data/shell';
import { delay } from '../data/timers';
import type { ActivityEvent, LookId, StoreType } from '../data/types';
import { LOOK_IDS, STORE_TYPES } from '../data/vocabulary';
import { heldBytes, heldLine } from '../scene/held-bytes';
import type { ShopScene } from '../scene/shop-scene';
import { liveUploads } from '../toolkit/live-texture';
import { loadedModelSets } from '../toolkit/models';

export const SELFTEST_BUSY = 24;
const SETTLE_MS = 4000;
const FAST_STEPS = 3000;
const FAST_STEP_MS = 50;
const FEED_EVERY_MS = 500;
const FEED_ADVANCE_MS = 5000;
const AFTER_FEED_MS = 3000;
export const MEASURE_MS = 20_000;
/** With the automatic steps on, the level is reported again this long after the run began. */
export const WATCH_MS = 120_000;

export interface SelfTestHost {
  isMini: boolean;
  activeStore: { handle: string } | null;
  scene: ShopScene;
  ingestEvent(e: ActivityEvent): void;
}

/** The 99th-percentile and worst frame intervals, the first (set-up) interval left out. */
export function tickFigures(intervals: readonly number[]): { p99: number; worst: number } {
  const rest = intervals.slice(1).sort((a, b) => a - b);
  if (rest.length === 0) return { p99: 0, worst: 0 };
  return { p99: rest[Math.min(rest.length - 1, Math.floor(rest.length * 0.99))], worst: rest[rest.length - 1] };
}

export interface SelfTestFigures {
  rate: number;
  work: number;
  /** The least ms the loop leaves between drawn frames: 33, or more while it holds drawing back. */
  drawGap: number;
  p99: number;
  worst: number;
  quality: number;
  shoppers: number;
  width: number;
  height: number;
  dpr: number;
  visible: boolean;
  look: string;
  type: string;
  /** The last pass of the last frame (the folk's, when the town has any). */
  triangles: number;
  calls: number;
  /** The last frame over all its passes, shadow maps included. */
  frameTriangles: number;
  frameCalls: number;
  textures: number;
  geometries: number;
}

export function selfTestLine(f: SelfTestFigures): string {
  return (
    `draws_per_sec=${f.rate.toFixed(1)} (aim 30) work_per_frame_ms=${f.work.toFixed(1)} (budget 33) draw_gap_ms=${Math.round(f.drawGap)} ` +
    `latest_1pct_tick_ms=${Math.round(f.p99)} worst_tick_ms=${Math.round(f.worst)} quality=${f.quality} ` +
    `shoppers=${f.shoppers} window=${f.width}x${f.height} dpr=${f.dpr} visible=${f.visible} look=${f.look} ` +
    `type=${f.type} last_pass_triangles=${f.triangles} last_pass_calls=${f.calls} frame_triangles=${f.frameTriangles} frame_calls=${f.frameCalls} textures=${f.textures} geometries=${f.geometries}`
  );
}

function frames(ms: number): Promise<number[]> {
  return new Promise((done) => {
    const intervals: number[] = [];
    const start = seams().clock.perf();
    let last = start;
    const on = (): void => {
      const t = seams().clock.perf();
      intervals.push(t - last);
      last = t;
      if (t - start >= ms) done(intervals);
      else seams().schedule.frame(on);
    };
    seams().schedule.frame(on);
  });
}

/**
 * A second line for the bench: the draws a second over the `ms` up to now
 * (held at the highest quality, right after the first line, so the bench can
 * weigh the processes' CPU time against its frames), the level the watcher stands at, the shoppers, and
 * the uploads a second of the canvases redrawn while the shop runs.
 */
async function watchLine(scene: ShopScene, began: number, ms: number, uploadRate: number): Promise<string> {
  const frames0 = scene.frames;
  const t0 = seams().clock.perf();
  if (ms > 0) await delay(ms);
  const seconds = (seams().clock.perf() - t0) / 1000;
  const rate = ms > 0 && seconds > 0 ? ` draws_per_sec=${((scene.frames - frames0) / seconds).toFixed(1)}` : '';
  const after = Math.round((seams().clock.perf() - began) / 1000);
  return `watch after_s=${after}${rate} draw_gap_ms=${Math.round(scene.drawGap)} quality=${scene.quality} shoppers=${scene.people.size} live_uploads_per_sec=${uploadRate.toFixed(1)}`;
}

/**
 * A third line for the bench: the script ms per drawn frame of each part
 * over the measured stretch, and the calls/triangles of each pass of the
 * last frame (the shop's pass with its shadow maps).
 */
export function partsLine(parts: readonly [string, number][], passes: readonly { calls: number; triangles: number }[]): string {
  const script = parts.map(([part, ms]) => `${part.replace(/ /g, '_')}:${ms.toFixed(2)}`).join(',');
  const drawn = passes.map((p) => `${p.calls}/${p.triangles}`).join(',');
  return `parts script_ms_per_frame=${script || 'none'} passes_calls_triangles=${drawn || 'none'}`;
}

/** Every minute of a self-test run, what the page holds, on the timeline for the memory bench. */
export const HOLDS_EVERY_MS = 60_000;

function noteHolds(scene: ShopScene): void {
  const info = scene.renderer.info as { memory?: { textures: number; geometries: number }; programs?: unknown[] | null };
  markMoment(
    `holds geometries=${info.memory?.geometries ?? 0} textures=${info.memory?.textures ?? 0} programs=${info.programs?.length ?? 0}` +
      ` models=${loadedModelSets().join('+') || 'none'} shoppers=${scene.people.size}` +
      ` ${heldLine(heldBytes([scene.scene, ...(scene.backdrop?.roots ?? [])]))}`,
  );
}

const BUILT_POLL_MS = 250;
const BUILT_WAIT_MS = 300_000;

/**
 * Waits for the start's shop to stand: before it, the fast-forward's steps
 * move nobody and every event it feeds waits for the build, to come in at
 * once as one heap of arrivals at the door.
 */
async function shopBuilt(scene: Pick<ShopScene, 'ready'>): Promise<void> {
  const since = seams().clock.perf();
  while (!scene.ready && seams().clock.perf() - since < BUILT_WAIT_MS) await delay(BUILT_POLL_MS);
}

/** The look and store type the self-test asks for (each null when it names none, or outside self-test mode). */
export async function selfTestShop(): Promise<SelfTestShop> {
  // only the self-test's own page address asks the shell: a user's start makes no round trip
  if (seams().query().get('selftest') !== '1' || !inShell()) return { look: null, type: null };
  try {
    return (await invokeShell('selftest_wanted')) === true ? await askedShop() : { look: null, type: null };
  } catch {
    return { look: null, type: null };
  }
}

interface SelfTestShop {
  look: LookId | null;
  type: StoreType | null;
}

async function askedShop(): Promise<SelfTestShop> {
  try {
    const pair = (await invokeShell('selftest_shop')) as unknown;
    const [lookRaw, typeRaw] = Array.isArray(pair) ? pair : [null, null];
    const look = typeof lookRaw === 'string' && (LOOK_IDS as readonly string[]).includes(lookRaw) ? (lookRaw as LookId) : null;
    const type = typeof typeRaw === 'string' && (STORE_TYPES as readonly string[]).includes(typeRaw) ? (typeRaw as StoreType) : null;
    return { look, type };
  } catch {
    return { look: null, type: null };
  }
}

/** Runs once near the end of the main window's start-up; does nothing outside self-test mode. */
export async function runSelfTest(c: SelfTestHost): Promise<void> {
  if (c.isMini || !c.activeStore || !inShell()) return;
  try {
    if ((await invokeShell('selftest_wanted')) !== true) return;
    const scene = c.scene;
    // for the page's life, as the self-test's page is the bench's
    seams().schedule.every(HOLDS_EVERY_MS, () => noteHolds(scene));
    const { look, type } = await askedShop();
    if (type) void scene.setStoreType(type);
    // the start already built the look and type asked for (see the controller); this is for a page started otherwise
    if (look && look !== scene.look) await scene.build(look);
    const began = seams().clock.perf();
    const full = (await invokeShell('selftest_full')) === true;
    if (full) {
      scene.holdQuality = true;
      scene.setQuality(0, false);
    }
    await shopBuilt(scene);
    await delay(SETTLE_MS);

    // fast-forward 150 s of shop time with a busy demo feed
    const feed = new DemoFeed(c.activeStore.handle);
    feed.busy = SELFTEST_BUSY;
    let clock = seams().clock.now();
    for (let i = 0; i < FAST_STEPS; i++) {
      clock += FAST_STEP_MS;
      if (i % 10 === 0) for (const e of feed.poll(clock)) c.ingestEvent(e);
      scene.step(FAST_STEP_MS / 1000);
    }
    // then keep feeding, shop time ten times faster than real time
    const feeding = seams().schedule.every(FEED_EVERY_MS, () => {
      clock += FEED_ADVANCE_MS;
      for (const e of feed.poll(clock)) c.ingestEvent(e);
    });
    await delay(AFTER_FEED_MS);

    const before = scene.frames;
    const start = seams().clock.perf();
    const uploads = liveUploads();
    scene.spent.reset();
    const intervals = await frames(MEASURE_MS);
    const seconds = (seams().clock.perf() - start) / 1000;
    const uploadRate = seconds > 0 ? (liveUploads() - uploads) / seconds : 0;
    const { p99, worst } = tickFigures(intervals);
    const info = scene.renderer.info as { memory?: { textures: number; geometries: number } };
    const s = settingsStore.get();
    const line = selfTestLine({
      rate: seconds > 0 ? (scene.frames - before) / seconds : 0,
      work: scene.drawMs,
      drawGap: scene.drawGap,
      p99,
      worst,
      quality: scene.quality,
      shoppers: scene.people.size,
      width: globalThis.innerWidth ?? 0,
      height: globalThis.innerHeight ?? 0,
      dpr: globalThis.devicePixelRatio ?? 1,
      visible: !seams().isHidden(),
      look: look ?? s.look,
      type: type ?? s.storeType,
      triangles: scene.counts.lastPass.triangles,
      calls: scene.counts.lastPass.calls,
      frameTriangles: scene.counts.frame.triangles,
      frameCalls: scene.counts.frame.calls,
      textures: info.memory?.textures ?? 0,
      geometries: info.memory?.geometries ?? 0,
    });
    await invokeShell('selftest_note', { text: line });
    await invokeShell('selftest_note', { text: partsLine(scene.spent.perFrame(), scene.counts.passes) });
    if (!full) await delay(Math.max(0, WATCH_MS - MEASURE_MS - (seams().clock.perf() - began)));
    // the feed goes on, so the watch line sees the same crowd
    await invokeShell('selftest_note', { text: await watchLine(scene, began, MEASURE_MS, uploadRate) });
    feeding.dispose();
  } catch {
    // a failing shell command ends the run silently
  }
}
