// Development page: the shop's shell and fittings alone, for a chosen look,
// store type, floor size and hour, with or without the look's models.
//   shop.html?look=village&type=beauty&w=14&d=11&hour=21&models=1&upstairs=1
import {
  Box3, Color, type DirectionalLight, Group, type HemisphereLight, type Mesh, PCFShadowMap, PerspectiveCamera, Scene, SRGBColorSpace, Vector3, WebGLRenderer,
} from 'three';
import type { LookId, StoreType } from '../data/types';
import { buildDoorBell, buildWindow } from '../floor/door';
import { buildInterior, lastSignFace } from '../floor/interior';
import { DOOR_Z, floorD, floorW, setFloorSize, setStationLook } from '../floor/plan';
import { colourScheme } from '../floor/schemes';
import { buildShell } from '../floor/shell';
import { buildStairBay, buildStairs } from '../floor/stairs';
import { setNamesStoreType } from '../floor/station-info';
import { startBuildLists } from '../floor/things';
import { buildUpperFloor } from '../floor/upper-floor';
import type { Trash } from '../toolkit/trash';
import {
  loadModelSet, makeEnvironment, makeLights, nightFactor, nightTint, setLampGlow, setLook, setNight, setToneMapping,
  tintShell, LOOKS, type ModelSet,
} from '../toolkit';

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
}

export interface ShopPageReport {
  ok: boolean;
  error?: string;
  calls: number;
  triangles: number;
  /** The shop's box on screen in CSS pixels: left, top, right, bottom. */
  screen: [number, number, number, number];
  models: number;
  sign?: string;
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
  setLook(o.look);
  setFloorSize(o.w, o.d);
  setNamesStoreType(o.type);
  setStationLook(o.look, o.type);
  const scheme = colourScheme(o.look, o.type);
  if (o.look === 'village' && scheme.plaster && scheme.planks) tintShell(scheme.plaster, scheme.planks);
  const set = await models(o);
  const store = { name: o.name, domain: o.domain };
  const list: Trash = [];
  startBuildLists();

  const shop = new Group();
  shop.add(buildShell(scheme, store, list), buildInterior(scheme, store, set, list));
  if (o.upstairs) shop.add(buildStairs(list), buildStairBay(list), buildUpperFloor(scheme, list));
  for (const z of [0.3, -0.3]) {
    const leaf = buildWindow(z);
    leaf.position.set(-0.15, 0, DOOR_Z - z * 1.4);
    shop.add(leaf);
  }
  const bell = buildDoorBell();
  bell.position.set(0.38, 2.6, DOOR_Z);
  shop.add(bell);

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
  const [sky, sun, target] = makeLights();
  scene.environment = makeEnvironment(renderer);
  light(scene, sky, sun, o);
  scene.add(sky, sun, target, shop);

  const camera = new PerspectiveCamera(32, width / height, 0.5, 200);
  const centre = new Vector3(floorW / 2 - 0.6, 1.2, floorD / 2 - 0.4);
  camera.position.set(floorW + 9, 14 + (o.upstairs ? 3 : 0), floorD + 13);
  camera.lookAt(centre);
  // back off until the shop's walls fit the window
  const box = new Box3().setFromObject(shop);
  for (let i = 0; i < 40 && !fits(box, camera, 0.03); i++) {
    camera.position.sub(centre).multiplyScalar(1.05).add(centre);
    camera.updateMatrixWorld();
  }
  renderer.render(scene, camera);
  return {
    ok: true,
    calls: renderer.info.render.calls,
    triangles: colourTriangles(shop),
    screen: onScreen(box, camera, width, height),
    models: set?.props.size ?? 0,
    sign: lastSignFace?.layout,
  };
}

// The scene's light for the hour: the lights' own colours and strengths times the night's tint,
// the room environment at 0.3 times the tint's mean, the lamps glowing with the night.
function light(scene: Scene, sky: HemisphereLight, sun: DirectionalLight, o: ShopPageOptions): void {
  const night = nightFactor(o.hour);
  const tint = nightTint(night, new Color());
  sky.color.multiply(tint);
  sky.groundColor.multiply(tint);
  sun.color.multiply(tint);
  setNight(night);
  setLampGlow(night);
  scene.environmentIntensity = (0.3 * (tint.r + tint.g + tint.b)) / 3;
  scene.background = new Color(LOOKS[o.look].bg).multiply(tint);
}

// Triangles the shop itself puts through the colour pass (the shadow pass comes on top).
function colourTriangles(root: Group): number {
  let n = 0;
  root.traverseVisible((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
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
  done({ ok: false, error: String(e), calls: 0, triangles: 0, screen: [0, 0, 0, 0], models: 0 });
});
