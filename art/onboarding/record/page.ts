// The recording page: the demo shop in the soft-clay look by day, fed by a
// seeded demo feed through the app's own event intake, with the page clock,
// storage and random source fixed. Nothing moves by itself: the clock stands
// still while the shop loads (however long that takes in real time), and the
// recorder calls `recording.frame()` for each video frame, which moves the
// clock and the scene on by one frame time and draws.
import type { StorageLike } from '../../../web/data/seams';
import { DemoFeed } from '../../../web/data/demo-feed';
import { installSeams, seams } from '../../../web/data/seams';
import { FRAME_TIME } from '../../../web/scene/frame-loop';
import { installSceneFeatures } from '../../../web/main/feature-context';
import { ingestIntoScene } from '../../../web/scene/scene-operations';
import { ShopScene } from '../../../web/scene/shop-scene';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';
import { seededRandom } from '../../../web/toolkit/random';

export interface RecordingOptions {
  seed: number;
  /** Shoppers the feed aims to keep in the shop. */
  busy: number;
  /** Seconds of the feed run through before the first frame, so the shop is already lively. */
  lead: number;
}

/** What a shopper did, as the scene acted it out (not as the feed sent it). */
export interface SceneActivity {
  activity: string;
  who: string;
  /** Where the shopper stands on the floor plan. */
  x: number;
  z: number;
}

/** A shopper that went out of the shop this frame. */
export interface Departure {
  who: string;
  bought: boolean;
}

export interface FrameNote {
  /** Scene seconds since the first frame. */
  t: number;
  shoppers: number;
  /** Activities that took effect in the scene since the last frame. */
  activities: SceneActivity[];
  departures: Departure[];
  /** The order's coins are in the air. */
  coins: boolean;
}

export interface Recording {
  /** One video frame on; `draw` false only steps the scene (for a quick look at the timeline). */
  frame(draw?: boolean): FrameNote;
  /**
   * Waits for every picture on the page to have loaded (or failed), then puts
   * every CSS animation and transition at the page clock, so what a
   * screenshot shows does not depend on real time.
   */
  settle(): Promise<void>;
}

// A spring day at noon: daylight, no seasonal dressing beyond spring's.
const DAY = Date.UTC(2026, 4, 12, 11, 0, 0);

const pause = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

function memoryStorage(): StorageLike {
  const kept = new Map<string, string>();
  return {
    getItem: (k) => kept.get(k) ?? null,
    setItem: (k, v) => void kept.set(k, v),
    removeItem: (k) => void kept.delete(k),
  };
}

async function start(o: RecordingOptions): Promise<Recording> {
  let ms = 0;
  let manual = false;
  let n = 0;
  let acted: SceneActivity[] = [];
  const realFrame = seams().requestFrame.bind(seams());
  installSeams({
    random: seededRandom(o.seed),
    uuid: () => `rec-${(n += 1)}`,
    clock: { now: () => DAY + ms, perf: () => ms },
    storage: memoryStorage(),
    // the scene's own frames only until recording starts; then the recorder draws
    requestFrame: (cb) => (manual ? 1 : realFrame(cb)),
  });
  const stage = document.getElementById('stage') as HTMLElement;
  const onActivity = (e: { activity: string }, a: ShopperAgent) => {
    acted.push({ activity: e.activity, who: a.visitor.id, x: round(a.pos.x), z: round(a.pos.z) });
  };
  const scene = new ShopScene(stage, { onActivity, onSelect: () => {} });
  installSceneFeatures(scene);
  // The build waits on real time (model loads, texture uploads, the veil's
  // fade) but not on the page clock, which stays at 0 until the first frame.
  const veil = stage.querySelector<HTMLElement>('.loading-veil');
  while (!scene.ready || scene.warming || (veil !== null && !veil.hidden)) await pause(50);
  await document.fonts.ready;
  manual = true;
  scene.loop.stop();
  scene.holdQuality = true;
  scene.setQuality(0, false);

  const feed = new DemoFeed();
  feed.busy = o.busy;
  const take = () => {
    for (const e of feed.poll(DAY + ms)) ingestIntoScene(scene, e);
  };
  const tick = (dt: number) => {
    ms += dt * 1000;
    take();
    scene.step(dt);
    scene.loop.last = ms;
  };
  // the lead in frame-sized steps too, so a take with lead L is the same story
  // as a take from 0 watched from L on (and a long probe can place a take)
  for (let i = Math.round(o.lead / FRAME_TIME); i > 0; i--) tick(FRAME_TIME);
  acted = [];
  const firstMs = ms;
  let inShop = new Map([...scene.people].map(([id, a]) => [id, a]));
  // each animation's start on the page clock, the first time it is seen
  const begun = new WeakMap<Animation, number>();
  let made = 0;
  return {
    frame(draw = true) {
      made += 1;
      tick(FRAME_TIME);
      if (draw) scene.draw();
      else for (const a of scene.people.values()) a.root.visible = scene.level === 1 || a.floor === 0 || a.onStairs;
      const departures: Departure[] = [];
      for (const [id, a] of inShop) if (!scene.people.has(id)) departures.push({ who: id, bought: a.bought });
      inShop = new Map(scene.people);
      const note: FrameNote = {
        t: round((ms - firstMs) / 1000),
        shoppers: scene.people.size,
        activities: acted,
        departures,
        coins: scene.coins.visible,
      };
      acted = [];
      return note;
    },
    async settle() {
      await picturesIn();
      for (const a of document.getAnimations()) {
        // what was already showing when the take starts (the lead's bubbles) has long finished popping in
        if (!begun.has(a)) begun.set(a, made === 1 ? -1e9 : ms);
        a.pause();
        a.currentTime = ms - (begun.get(a) as number);
      }
    },
  };
}

/** Every picture loaded or failed; a bubble's own load handler runs before ours, as it listened first. */
async function picturesIn(): Promise<void> {
  const loaded = (i: HTMLImageElement) =>
    i.complete
      ? Promise.resolve()
      : new Promise<void>((done) => {
          i.addEventListener('load', () => done(), { once: true });
          i.addEventListener('error', () => done(), { once: true });
        });
  await Promise.all([...document.images].map(loaded));
}

function round(v: number): number {
  return Math.round(v * 100) / 100;
}

type RecordingWindow = Window & { recording?: Recording; recordingError?: string };
const w = window as RecordingWindow;
const q = new URLSearchParams(location.search);
// the recorder names the story (seed, busy, lead) in the address
const need = (k: string): number => {
  const v = Number(q.get(k));
  if (q.get(k) === null || !Number.isFinite(v)) throw new Error(`the recording page needs ?${k}=<number>`);
  return v;
};
Promise.resolve()
  .then(() => start({ seed: need('seed'), busy: need('busy'), lead: need('lead') }))
  .then(
    (r) => (w.recording = r),
    (e: unknown) => (w.recordingError = String(e)),
  );
