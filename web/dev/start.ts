// Development page: the app's own page started on the demo store on a chosen
// day, with a season's pieces already earned, for the benchmark of a start.
//   start.html?day=2026-10-29&owned=5&sheet=1
// day: the store day the page's clock stands on (noon, then running);
// owned: how many of that day's season pieces the store earned on earlier
// days (last year's season), so the start sets them out; sheet=1 opens the
// shop sheet once the shop has settled and times its pictures.
// The skeleton and style sheet are the built page's own (/index.html). The
// report tells every shop build of the start (when it began and ended), the
// time until the shop settled (no build for SETTLE_MS after the last), the
// season pieces on the floor, and with sheet=1 the time until every picture
// is in and the longest gap between frames while they filled.
import { MemoryAccount } from '../data/memory-account';
import { DEMO_STORE_HANDLE } from '../data/handles';
import { seasonOnDay } from '../data/season-calendar';
import { installSeams, MemoryStorage } from '../data/seams';
import { addedThings } from '../floor/layout';
import { startController } from '../main/controller';
import { ShopScene } from '../scene/shop-scene';

const SETTLE_MS = 3000;

type Bridge = { invoke(name: string, args: unknown): Promise<unknown> };
const w = window as unknown as { startReport?: unknown; __PENNYFOLD__?: Bridge };
// the probe's bridge takes the report; the page itself runs as in a plain browser
const bridge = w.__PENNYFOLD__ ?? null;

interface Build {
  at: number;
  took: number | null;
  /** The functions that asked for it, nearest first. */
  by: string[];
  /** A newer build began before this one built its shop (it ended with the models' load). */
  superseded: boolean;
}

/** The names of the calling functions, past this page's own. */
function callers(): string[] {
  const lines = (new Error().stack ?? '').split('\n').slice(2, 8);
  return lines.map((l) => l.trim().replace(/^at /, '').split(/[@ (]/)[0]).filter((n) => n !== '' && !/^(build|run)$/.test(n));
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

async function skeleton(): Promise<void> {
  const html = await (await fetch('/index.html')).text();
  const doc = new DOMParser().parseFromString(html, 'text/html');
  for (const link of doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')) {
    const el = document.createElement('link');
    el.rel = 'stylesheet';
    el.href = link.getAttribute('href') ?? '';
    const loaded = new Promise((done) => el.addEventListener('load', done, { once: true }));
    document.head.append(el);
    await Promise.race([loaded, sleep(5000)]);
  }
  for (const s of doc.body.querySelectorAll('script')) s.remove();
  // the page's own skeleton, moved over as nodes (a parsed document runs no script)
  document.body.replaceChildren(...Array.from(doc.body.childNodes, (n) => document.importNode(n, true)));
}

interface Frames {
  ms: number;
  longest: number;
  frames: number;
  /** What `seen` answered new during the longest gap (the pictures that came in). */
  during: string[];
}

/** Frame gaps from now until `done` answers true (checked every frame). */
function framesUntil(done: () => boolean, limitMs: number, seen: () => string[] = () => []): Promise<Frames> {
  return new Promise((finish) => {
    const t0 = performance.now();
    let last = t0;
    let before = new Set(seen());
    const out: Frames = { ms: 0, longest: 0, frames: 0, during: [] };
    const on = (): void => {
      const t = performance.now();
      const now = seen();
      if (t - last > out.longest) {
        out.longest = Math.round(t - last);
        out.during = now.filter((id) => !before.has(id));
      }
      before = new Set(now);
      last = t;
      out.frames += 1;
      if (done() || t - t0 > limitMs) finish({ ...out, ms: Math.round(t - t0) });
      else requestAnimationFrame(on);
    };
    requestAnimationFrame(on);
  });
}

async function run(): Promise<unknown> {
  const q = new URLSearchParams(location.search);
  const day = q.get('day') ?? '2026-10-29';
  const owned = Number(q.get('owned') ?? '5');
  const [y, m, d] = day.split('-').map(Number);
  const base = new Date(y, m - 1, d, 12).getTime();
  const t0 = Date.now();
  const storage = new MemoryStorage();
  const season = seasonOnDay(day);
  const pieces = season ? season.pieces.slice(0, owned) : [];
  if (season) {
    const last = Array.from({ length: pieces.length }, (_, i) => `${y - 1}-${day.slice(5, 7)}-${String(i + 1).padStart(2, '0')}`);
    storage.setItem(`pevex.seasons.v1.${DEMO_STORE_HANDLE}`, JSON.stringify({ days: { [season.id]: last }, orders: {} }));
    storage.setItem(`pevex.bought.v1.${DEMO_STORE_HANDLE}`, JSON.stringify(pieces));
  }
  installSeams({
    storage,
    onStorage: () => () => {},
    clock: { now: () => base + (Date.now() - t0), perf: () => performance.now() },
    bridge: () => null,
  });
  await skeleton();

  const builds: Build[] = [];
  const build = ShopScene.prototype.build;
  ShopScene.prototype.build = function (this: ShopScene, ...args: Parameters<ShopScene['build']>) {
    const b: Build = { at: Math.round(performance.now() - started), took: null, by: callers(), superseded: false };
    builds.push(b);
    const done = build.apply(this, args);
    const n = this.building;
    void done.then(() => {
      b.took = Math.round(performance.now() - started - b.at);
      b.superseded = this.building !== n;
    });
    return done;
  };
  const started = performance.now();
  const { scene } = await startController({ account: new MemoryAccount(true) });
  // settled: every build finished and none begun for SETTLE_MS
  const end = (b: Build) => b.at + (b.took ?? Infinity);
  for (;;) {
    const lastEnd = Math.max(0, ...builds.map(end));
    const now = performance.now() - started;
    if (lastEnd !== Infinity && now - lastEnd >= SETTLE_MS) break;
    if (now > 180000) break;
    await sleep(100);
  }
  const settledMs = Math.max(0, ...builds.map(end));
  const onFloor = addedThings(scene.plan).map((a) => a.id).filter((id) => season?.pieces.includes(id));
  const report: Record<string, unknown> = {
    ok: builds.every((b) => b.took !== null), day, season: season?.id ?? null, owned: pieces, onFloor, builds, settledMs,
  };

  if (q.get('sheet') === '1') {
    const sheet = document.getElementById('accessories');
    const pictures = () => [...(sheet?.querySelectorAll<HTMLImageElement>('.acc-art img') ?? [])];
    document.getElementById('open-shop')?.click();
    const shown = () => [...(sheet?.querySelectorAll<HTMLElement>('li.acc') ?? [])]
      .filter((li) => li.querySelector('img')?.hidden === false).map((li) => li.dataset.id ?? '');
    const filled = await framesUntil(
      () => pictures().length > 0 && pictures().every((img) => !img.hidden && img.complete && img.naturalWidth > 0), 240000, shown);
    report.sheet = { pictures: pictures().length, in: pictures().filter((img) => !img.hidden).length, ...filled };
    // the same gaps with the sheet open and nothing to fill, for comparison
    const t = performance.now();
    report.sheetOpenIdle = await framesUntil(() => performance.now() - t > 3000, 10000);
    // closed and opened again: the kept pictures show at once
    document.getElementById('open-shop')?.click();
    await framesUntil(() => true, 1000);
    document.getElementById('open-shop')?.click();
    const again = await framesUntil(
      () => pictures().length > 0 && pictures().every((img) => !img.hidden && img.complete && img.naturalWidth > 0), 60000, shown);
    report.sheetAgain = { pictures: pictures().length, in: pictures().filter((img) => !img.hidden).length, ...again };
  }
  return report;
}

function done(report: unknown): void {
  w.startReport = report;
  const ok = (report as { ok?: boolean }).ok === true;
  requestAnimationFrame(() => void bridge?.invoke('report', { ok, results: report }).catch(() => {}));
}

run().then(done, (e: unknown) => done({ ok: false, error: String(e) }));
