// Development page: the whole built shop, for a chosen look,
// store type, floor size and hour, with or without the look's models.
//   shop.html?look=village&type=beauty&w=14&d=11&hour=21&models=1&upstairs=1
// boards=1 adds the three live boards, the cart rack and the van (with models),
// and van=<seconds> shows the van that far into a trip. acc=<ids> (or acc=all)
// places catalogue rows, and feed=<minutes> fills the day's statistics from a
// seeded demo feed first; view=inside looks at the walls from by the door, view=front at the floor's front half from the street.
// season=<id> dresses the shop for a day of that season (holidays: 2 December,
// with sample figures on the live pieces).
// catalogue=1 places one copy of every row of the accessory catalogue, each at its first place.
import {
  Box3, Color, type DirectionalLight, type Group, type HemisphereLight, type Mesh, type Object3D, PCFShadowMap, PerspectiveCamera, Scene, SRGBColorSpace, Vector3, WebGLRenderer,
} from 'three';
import type { LookId, StoreType } from '../data/types';
import { ACCESSORIES } from '../boards/accessories';
import { Displays } from '../boards/displays';
import { addedThings, hasUpstairs } from '../floor/arrangement';
import { liveStats } from '../data/live-stats';
import { FONT_STACK } from '../data/vocabulary';
import { addThing, addUpstairs } from '../floor/layout';
import { buildShop } from '../floor/build-shop';
import { lastSignFace } from '../floor/interior';
import { NIGHT_KEEPS, nightStrength } from '../scene/daylight';
import { PIECES, stationPlan } from '../floor/plan';
import { makeBuildContext } from '../floor/build-context';
import { addBoards } from './shop-boards';
import { decorationIds, placeDecorations, seedStatistics } from './shop-decorations';
import { dressForSeason, shopBox, showSampleFigures } from './shop-season';
import {
  loadModelSet, makeLights, makeRoomLight, nightFactor, nightTint, setLampGlow, setNight, setToneMapping,
  LOOKS, type ModelSet,
} from '../toolkit';
import { homeArrangement } from '../floor/floor-plan';
import { makeFloorPlan } from '../floor/occupancy';

export interface ShopPageOptions {
  look: LookId;
  type: StoreType;
  w: number;
  d: number;
  hour: number;
  models: boolean;
  upstairs: boolean;
  name: string;
  domain: string;
  /** The live boards, the cart rack and the van in the shop. */
  boards: boolean;
  /** Seconds into a van trip (negative: parked). */
  van: number;
  /** One copy of every catalogue row in the shop. */
  catalogue: boolean;
  /** Seconds of frames to time after the first picture (0: none), for the benchmark. */
  secs: number;
  /** Catalogue rows placed in the shop. */
  acc: string[];
  /** Minutes of the seeded demo feed played into the statistics (0: none). */
  feed: number;
  /** "inside": the camera stands by the front wall looking at the back and left walls; "front": in the street, looking at the floor's front half. */
  view: string;
  /** The season the shop is dressed for, or none. */
  season: string | null;
}

export interface ShopPageReport {
  ok: boolean;
  error?: string;
  /** Draw calls of a first frame: the shadow maps and the colour pass. */
  calls: number;
  colourCalls: number;
  /** The colour pass's draws by owner (development look only). */
  drawsBy?: Record<string, number>;
  shadowCalls: number;
  triangles: number;
  casterTriangles: number;
  /** The kinds of the pieces built, in piece order. */
  pieces: string[];
  things: number;
  /** Door leaves in the shop. */
  door: number;
  till: boolean;
  buildMs?: number;
  rebuildMs?: number;
  /** Mean and 99th-percentile time of a frame, shadows drawn every frame, in milliseconds. */
  frameMs?: number;
  p99Ms?: number;
  fps?: number;
  textures?: number;
  geometries?: number;
  /** The shop's box on screen in CSS pixels: left, top, right, bottom. */
  screen: [number, number, number, number];
  models: number;
  sign?: string;
  /** With acc=: the decorations placed, and whether the page font was in when they were first drawn. */
  decorations?: number;
  fontAtBuild?: boolean;
  /** With boards=1: what they added to the shop's colour pass. */
  boardsAdded?: { pieces: string[]; meshes: number; triangles: number };
  /** With catalogue=1: the catalogue's rows placed in the shop. */
  catalogueRows?: number;
}

function options(): ShopPageOptions {
  const q = new URLSearchParams(location.search);
  const num = (k: string, v: number) => (Number.isFinite(Number(q.get(k))) && q.get(k) !== null ? Number(q.get(k)) : v);
  return {
    look: q.get('look') === 'village' ? 'village' : 'soft-clay',
    type: (q.get('type') ?? 'fashion') as StoreType,
    w: num('w', 14),
    d: num('d', 11),
    hour: num('hour', 12),
    models: q.get('models') === '1',
    upstairs: q.get('upstairs') === '1',
    name: q.get('name') ?? 'Fern & Moss',
    domain: q.get('domain') ?? 'https://www.fernmoss.example/',
    boards: q.get('boards') === '1',
    van: num('van', -1),
    catalogue: q.get('catalogue') === '1',
    secs: num('secs', 0),
    acc: decorationIds(q.get('acc')),
    feed: num('feed', 0),
    view: q.get('view') ?? '',
    season: q.get('season'),
  };
}

async function models(o: ShopPageOptions): Promise<ModelSet | null> {
  if (!o.models) return null;
  try {
    return await loadModelSet(o.look, o.type);
  } catch {
    return null;
  }
}

export async function showShop(o: ShopPageOptions): Promise<ShopPageReport> {
  const plan = makeFloorPlan({ look: o.look, stations: stationPlan(o.look) }, homeArrangement(o.w, o.d));
  const set = await models(o);
  const store = { name: o.name, domain: o.domain };
  const made = makeBuildContext(o.look, o.type, store, false);
  const { look } = made;
  // one registry for the page's builds, as a scene's world keeps one
  const displays = new Displays();
  if (o.feed > 0) seedStatistics(o.feed, 7, '#2f6b4f', displays.record);
  placeDecorations(plan, o.acc);
  if (o.upstairs && !hasUpstairs(plan)) addUpstairs(plan);
  if (o.season) dressForSeason(o.season);
  if (o.catalogue) {
    const placed = new Set(addedThings(plan).map((t) => t.id));
    for (const row of ACCESSORIES) if (!placed.has(row.id)) addThing(plan, row.id);
  }
  const started = performance.now();
  let built = buildShop(made, plan, set, displays);
  const buildMs = performance.now() - started;
  let shop = built.root;
  if (o.season) showSampleFigures(built.live);
  const added = o.boards ? addBoards(plan, look, shop, set, store, o.van) : null;
  if (built.upper) built.upper.visible = true;

  const width = innerWidth;
  const height = innerHeight;
  const renderer = new WebGLRenderer({ antialias: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.outputColorSpace = SRGBColorSpace;
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = PCFShadowMap;
  setToneMapping(renderer);
  document.body.appendChild(renderer.domElement);

  const scene = new Scene();
  const [sky, sun, target] = makeLights(plan.size());
  light(scene, sky, sun, o);
  scene.add(sky, sun, target, makeRoomLight(), shop);

  const inside = o.view === 'inside' || o.view === 'front';
  const camera = new PerspectiveCamera(inside ? 62 : 32, width / height, inside ? 0.1 : 0.5, 200);
  const centre = new Vector3(plan.w / 2 - 0.6, 1.2, plan.d / 2 - 0.4);
  camera.position.set(plan.w + 9, 14 + (o.upstairs ? 3 : 0), plan.d + 13);
  camera.lookAt(centre);
  // back off until the shop's walls fit the window (the season's ground reaches far beyond them)
  const box = shopBox(shop);
  for (let i = 0; i < 40 && !inside && !fits(box, camera, 0.03); i++) {
    camera.position.sub(centre).multiplyScalar(1.05).add(centre);
    camera.updateMatrixWorld();
  }
  if (o.view === 'inside') {
    camera.position.set(plan.w * 0.62, 2.4, plan.d - 0.4);
    camera.lookAt(plan.w * 0.42, 1.5, 0);
  } else if (o.view === 'front') {
    camera.position.set(plan.w * 0.5, 3.4, plan.d + 4.2);
    camera.lookAt(plan.w * 0.5, 0.7, plan.d - 3.5);
  }
  camera.updateMatrixWorld();
  // the pieces that follow the shop's state settle once before the first picture
  displays.tick(performance.now() / 1000, true);
  // the first frame draws the shadow maps and the colour pass, the second the colour pass alone
  renderer.render(scene, camera);
  const calls = renderer.info.render.calls;
  renderer.shadowMap.autoUpdate = false;
  renderer.render(scene, camera);
  const colourCalls = renderer.info.render.calls;
  renderer.shadowMap.autoUpdate = true;
  renderer.shadowMap.needsUpdate = true;
  renderer.render(scene, camera);
  // the faces' first drawing may predate the page font; they draw again once it is in
  const fontAtBuild = fontReady();
  if (o.acc.length > 0 && typeof document.fonts?.ready?.then === 'function') {
    await document.fonts.ready;
    for (const d of built.live) d.update(liveStats.data());
    renderer.render(scene, camera);
  }
  let timing: Partial<ShopPageReport> = {};
  if (o.secs > 0) {
    // a rebuild as the scene does it: the new shop in, the old one out and freed
    const t0 = performance.now();
    const next = buildShop(made, plan, set, displays);
    scene.remove(shop);
    scene.add(next.root);
    built.own.dispose();
    const rebuildMs = performance.now() - t0;
    built = next;
    shop = next.root;
    if (o.boards) addBoards(plan, look, shop, set, store, o.van);
    if (o.season) showSampleFigures(built.live);
    timing = { buildMs, rebuildMs, ...(await timeFrames(renderer, scene, camera, o.secs)) };
  }
  return {
    ...timing,
    ok: true,
    calls,
    colourCalls,
    shadowCalls: calls - colourCalls,
    triangles: colourTriangles(shop),
    drawsBy: drawsBy(shop, built.batch.group),
    casterTriangles: colourTriangles(shop, true),
    pieces: built.pieces.filter((h) => h !== undefined).map((h) => PIECES[h!.userData.piece as number]!.piece),
    things: built.loose.length,
    door: built.door.filter((leaf) => leaf.parent === shop).length,
    till: built.own.till !== null,
    screen: onScreen(box, camera, width, height),
    models: set?.props.size ?? 0,
    sign: lastSignFace?.layout,
    ...(added ? { boardsAdded: added } : {}),
    ...(o.acc.length > 0 ? { decorations: o.acc.length, fontAtBuild } : {}),
    ...(o.catalogue ? { catalogueRows: new Set(built.loose.filter((t) => t.id.startsWith('acc-')).map((t) => t.id)).size } : {}),
  };
}

function fontReady(): boolean {
  return typeof document.fonts?.check === 'function' && document.fonts.check(`700 16px ${FONT_STACK.split(',')[0]}`);
}

// Draws frames as fast as the page gets them for `secs` seconds and times each render.
function timeFrames(renderer: WebGLRenderer, scene: Scene, camera: PerspectiveCamera, secs: number): Promise<Partial<ShopPageReport>> {
  return new Promise((resolve) => {
    const times: number[] = [];
    const start = performance.now();
    const frame = () => {
      const t0 = performance.now();
      renderer.render(scene, camera);
      times.push(performance.now() - t0);
      if (performance.now() - start < secs * 1000) {
        requestAnimationFrame(frame);
        return;
      }
      const sorted = [...times].sort((a, b) => a - b);
      resolve({
        frameMs: times.reduce((a, b) => a + b, 0) / times.length,
        p99Ms: sorted[Math.min(sorted.length - 1, Math.floor(0.99 * sorted.length))],
        fps: times.length / ((performance.now() - start) / 1000),
        textures: renderer.info.memory.textures,
        geometries: renderer.info.memory.geometries,
      });
    };
    requestAnimationFrame(frame);
  });
}

// The scene's light for the hour: the lights' own colours times the night's tint and their
// strengths dimmed for the night as the shop's daylight does, the room light at 0.3
// times the tint's mean, the lamps glowing with the night.
function light(scene: Scene, sky: HemisphereLight, sun: DirectionalLight, o: ShopPageOptions): void {
  const night = nightFactor(o.hour);
  const tint = nightTint(night, new Color());
  sky.color.multiply(tint);
  sky.groundColor.multiply(tint);
  sun.color.multiply(tint);
  sky.intensity *= nightStrength(night, NIGHT_KEEPS.sky);
  sun.intensity *= nightStrength(night, NIGHT_KEEPS.sun);
  setNight(night);
  setLampGlow(night);
  scene.environmentIntensity = ((0.3 * (tint.r + tint.g + tint.b)) / 3) * nightStrength(night, NIGHT_KEEPS.environment);
  scene.background = new Color(LOOKS[o.look].bg).multiply(tint).multiplyScalar(nightStrength(night, NIGHT_KEEPS.backdrop));
}

// Triangles the shop itself puts through the colour pass, or only those of its shadow casters.
/** The colour pass's draws by what they belong to: the batch, a piece, a kind of thing ("acc": the accessories), or the shell's part. */
function drawsBy(root: Group, batch: Object3D): Record<string, number> {
  const out: Record<string, number> = {};
  root.traverseVisible((o) => {
    if (!(o as Mesh).isMesh && o.type !== 'Sprite') return;
    let owner = '';
    for (let p: Object3D | null = o; p && p !== root; p = p.parent) {
      if (p === batch) { owner = 'batch'; break; }
      const loose = p.userData.loose as { id?: string } | undefined;
      if (loose?.id) { owner = `thing ${loose.id.replace(/-\d+$/, '')}`; break; }
      if (typeof p.userData.piece === 'number') { owner = `piece ${PIECES[p.userData.piece as number]?.piece}`; break; }
      if (p.parent === root) owner = `part ${p.name || p.type}`;
    }
    out[owner] = (out[owner] ?? 0) + 1;
  });
  return out;
}

function colourTriangles(root: Group, casters = false): number {
  let n = 0;
  root.traverseVisible((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh || (casters && !mesh.castShadow)) return;
    const g = mesh.geometry;
    n += (g.index ? g.index.count : g.getAttribute('position').count) / 3;
  });
  return Math.round(n);
}

function corners(box: Box3): Vector3[] {
  const out: Vector3[] = [];
  for (const x of [box.min.x, box.max.x]) for (const y of [box.min.y, box.max.y]) for (const z of [box.min.z, box.max.z]) out.push(new Vector3(x, y, z));
  return out;
}

function fits(box: Box3, camera: PerspectiveCamera, margin: number): boolean {
  camera.updateMatrixWorld();
  return corners(box).every((p) => {
    const v = p.project(camera);
    return Math.abs(v.x) <= 1 - margin && Math.abs(v.y) <= 1 - margin;
  });
}

function onScreen(box: Box3, camera: PerspectiveCamera, w: number, h: number): [number, number, number, number] {
  const pts = corners(box).map((p) => p.project(camera)).map((v) => [((v.x + 1) / 2) * w, ((1 - v.y) / 2) * h]);
  return [Math.min(...pts.map((p) => p[0])), Math.min(...pts.map((p) => p[1])), Math.max(...pts.map((p) => p[0])), Math.max(...pts.map((p) => p[1]))];
}

type Bridge = { invoke(name: string, args: unknown): Promise<unknown> };
const w = window as unknown as { shopReport?: ShopPageReport; __PENNYFOLD__?: Bridge };

// In a browser the report waits on the window; in the shell's window probe it goes to the shell too.
function done(report: ShopPageReport): void {
  w.shopReport = report;
  requestAnimationFrame(() => void w.__PENNYFOLD__?.invoke('report', { ok: report.ok, results: report }).catch(() => {}));
}

showShop(options()).then(done, (e: unknown) => {
  done({ ok: false, error: String(e), calls: 0, colourCalls: 0, shadowCalls: 0, triangles: 0, casterTriangles: 0, pieces: [], things: 0, door: 0, till: false, screen: [0, 0, 0, 0], models: 0 });
});
