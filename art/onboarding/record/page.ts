// The recording page: the demo shop in the soft-clay look by day, fed by a
// seeded demo feed through the app's own event intake, with the page clock
// and the random source fixed. Nothing moves by itself: the recorder calls
// `recording.frame()` for each video frame, which moves the clock and the
// scene on by one frame time and draws.
import { DemoFeed } from '../../../web/data/demo-feed';
import { installSeams, seams } from '../../../web/data/seams';
import { FRAME_TIME } from '../../../web/scene/frame-loop';
import { ingestIntoScene } from '../../../web/scene/shop-features';
import { ShopScene } from '../../../web/scene/shop-scene';
import { seededRandom } from '../../../web/toolkit/random';

export interface RecordingOptions {
  seed: number;
  /** Shoppers the feed aims to keep in the shop. */
  busy: number;
  /** Seconds of the feed run through before the first frame, so the shop is already lively. */
  lead: number;
}

export interface FrameNote {
  shoppers: number;
  /** Activities that came in since the last frame. */
  activities: string[];
}

export interface Recording {
  frame(): FrameNote;
}

// A spring day at noon: daylight, no seasonal dressing beyond spring's.
const DAY = Date.UTC(2026, 4, 12, 11, 0, 0);

const pause = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

async function start(o: RecordingOptions): Promise<Recording> {
  let ms = 0;
  let manual = false;
  let n = 0;
  const realFrame = seams().requestFrame.bind(seams());
  installSeams({
    random: seededRandom(o.seed),
    uuid: () => `rec-${(n += 1)}`,
    clock: { now: () => DAY + ms, perf: () => ms },
    // the scene's own frames only until recording starts; then the recorder draws
    requestFrame: (cb) => (manual ? 1 : realFrame(cb)),
  });
  const stage = document.getElementById('stage') as HTMLElement;
  const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} });
  // the build itself waits on real time (model loads, warm-up); the clock moves meanwhile so its timers run
  while (!scene.ready || scene.warming) {
    await pause(50);
    ms += 50;
  }
  manual = true;
  scene.loop.stop();
  scene.holdQuality = true;
  scene.setQuality(0, false);

  const feed = new DemoFeed();
  feed.busy = o.busy;
  let heard: string[] = [];
  const take = () => {
    for (const e of feed.poll(DAY + ms)) {
      heard.push(e.activity);
      ingestIntoScene(scene, e);
    }
  };
  const tick = (dt: number) => {
    ms += dt * 1000;
    take();
    scene.step(dt);
    scene.loop.last = ms;
  };
  for (let t = 0; t < o.lead; t += 0.1) tick(0.1);
  heard = [];
  return {
    frame() {
      tick(FRAME_TIME);
      scene.draw();
      const note = { shoppers: scene.people.size, activities: heard };
      heard = [];
      return note;
    },
  };
}

type RecordingWindow = Window & { recording?: Recording; recordingError?: string };
const w = window as RecordingWindow;
const q = new URLSearchParams(location.search);
const num = (k: string, v: number) => (Number.isFinite(Number(q.get(k))) && q.get(k) !== null ? Number(q.get(k)) : v);
start({ seed: num('seed', 7), busy: num('busy', 9), lead: num('lead', 40) }).then(
  (r) => (w.recording = r),
  (e: unknown) => (w.recordingError = String(e)),
);
