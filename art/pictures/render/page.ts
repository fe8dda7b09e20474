// The page that renders the pictures drawn from the 3D scene: a figure's
// face, the shop of each look, its street front, and a small shop of each
// store type. It runs in headless Chromium, loads the models from /models/
// as the app does, and answers each picture as a PNG data address.
import {
  Box3, Color, type Group, Mesh, MeshStandardMaterial, PCFShadowMap, PerspectiveCamera, PlaneGeometry, Scene, SRGBColorSpace,
  Vector3, WebGLRenderer, type Object3D,
} from 'three';
import type { LookId, StoreType } from '../../../web/data/types';
import { buildShop } from '../../../web/floor/build-shop';
import { makeBuildContext } from '../../../web/floor/build-context';
import { makeFloorPlan } from '../../../web/floor/occupancy';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W, stationPlan } from '../../../web/floor/plan';
import type { FloorPlan } from '../../../web/floor/floor-plan';
import { colourScheme } from '../../../web/floor/schemes';
import { buildOutside } from '../../../web/outdoors/ground';
import {
  loadModelSet, loadPerson, makeLights, makeRoomLight, setNight, setLampGlow, setToneMapping, LOOKS,
  SkinnedFigure,
} from '../../../web/toolkit';
import { DisposableStore } from '../../../web/base/lifecycle';
import { emptyMakerCaches } from '../../../web/toolkit/caches';

export type RenderJob =
  | { kind: 'face'; look: LookId; model: string }
  | { kind: 'look'; look: LookId }
  | { kind: 'street'; look: LookId }
  | { kind: 'store'; type: string };

const FACE_BACKDROP: Record<LookId, string> = { 'soft-clay': '#f6e3cf', village: '#efe0bf' };
const STORE = { name: 'Bramble and Button', domain: 'bramble-and-button.com' };

let renderer: WebGLRenderer | null = null;

function rendererOf(w: number, h: number): WebGLRenderer {
  if (!renderer) {
    renderer = new WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    renderer.setPixelRatio(1);
    renderer.outputColorSpace = SRGBColorSpace;
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = PCFShadowMap;
    setToneMapping(renderer);
    document.body.appendChild(renderer.domElement);
  }
  renderer.setSize(w, h);
  return renderer;
}

// pictures without a shop light the home floor's size
const HOME_SIZE = { w: DEFAULT_FLOOR_W, d: DEFAULT_FLOOR_D };

function litScene(r: WebGLRenderer, background: string, size = HOME_SIZE): Scene {
  const scene = new Scene();
  const [sky, sun, target] = makeLights(size);
  scene.add(sky, sun, target, makeRoomLight());
  scene.environmentIntensity = 0.3;
  scene.background = new Color(background);
  setNight(0);
  setLampGlow(0);
  return scene;
}

/** Renders at twice the size and lets the browser scale down, for smooth edges at small sizes. */
function shot(r: WebGLRenderer, scene: Scene, camera: PerspectiveCamera, w: number, h: number): string {
  r.render(scene, camera);
  const out = document.createElement('canvas');
  out.width = w;
  out.height = h;
  const ctx = out.getContext('2d')!;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(r.domElement, 0, 0, w, h);
  return out.toDataURL('image/png');
}

async function face(job: Extract<RenderJob, { kind: 'face' }>, w: number, h: number): Promise<string> {
  emptyMakerCaches();
  const r = rendererOf(w * 2, h * 2);
  const scene = litScene(r, FACE_BACKDROP[job.look]);
  const person = await loadPerson(job.look, job.model);
  if (!person) throw new Error(`no model ${job.look}/${job.model}`);
  // standing at rest, arms down, as the shopper stands in the shop
  const figure = new SkinnedFigure(person, { id: 'face', device: 'desktop', vip: false }, false);
  const fig = figure.root;
  scene.add(fig);
  fig.updateMatrixWorld(true);
  const head = fig.getObjectByName('Head');
  const box = new Box3().setFromObject(fig);
  const top = box.max.y;
  const headAt = head ? head.getWorldPosition(new Vector3()) : new Vector3(0, top * 0.82, 0);
  // head and shoulders: the crown near the top edge, the shoulders at the bottom
  const span = (top - headAt.y) * 1.68 + 0.1;
  const centre = new Vector3(headAt.x, top - span * 0.5 + 0.01, headAt.z);
  const camera = new PerspectiveCamera(24, w / h, 0.05, 50);
  const dist = span / 2 / Math.tan((24 * Math.PI) / 360);
  camera.position.set(centre.x + dist * 0.16, centre.y + dist * 0.05, centre.z + dist);
  camera.lookAt(centre);
  return shot(r, scene, camera, w, h);
}

async function shop(look: LookId, type: StoreType): Promise<{ group: Group; scene: Scene; r: WebGLRenderer; plan: FloorPlan }> {
  emptyMakerCaches();
  const plan = makeFloorPlan({ look, stations: stationPlan(look, type) });
  const set = await loadModelSet(look, type).catch(() => null);
  const group = buildShop(makeBuildContext(look, type, STORE, false), plan, set).root;
  const r = rendererOf(16, 16);
  const scene = litScene(r, LOOKS[look].bg, plan.size());
  scene.add(group);
  return { group, scene, r, plan };
}

function frame(camera: PerspectiveCamera, target: Object3D | Box3, centre: Vector3, margin: number): void {
  const box = target instanceof Box3 ? target : new Box3().setFromObject(target);
  const corners: Vector3[] = [];
  for (const x of [box.min.x, box.max.x]) for (const y of [box.min.y, box.max.y]) for (const z of [box.min.z, box.max.z]) corners.push(new Vector3(x, y, z));
  camera.lookAt(centre);
  const fits = () => {
    camera.updateMatrixWorld();
    return corners.every((p) => {
      const v = p.clone().project(camera);
      return Math.abs(v.x) <= 1 - margin && Math.abs(v.y) <= 1 - margin;
    });
  };
  for (let i = 0; i < 60 && !fits(); i++) camera.position.sub(centre).multiplyScalar(1.04).add(centre);
  for (let i = 0; i < 60 && fits(); i++) camera.position.sub(centre).multiplyScalar(0.97).add(centre);
  camera.position.sub(centre).multiplyScalar(1 / 0.97).add(centre);
  camera.updateMatrixWorld();
}

async function lookPicture(look: LookId, w: number, h: number): Promise<string> {
  const { scene, r, plan } = await shop(look, 'fashion');
  scene.add(buildOutside(plan, look, null, new DisposableStore()));
  r.setSize(w * 2, h * 2);
  const camera = new PerspectiveCamera(30, w / h, 0.5, 300);
  const centre = new Vector3(plan.w / 2, 0.8, plan.d / 2);
  camera.position.set(plan.w + 10, 15, plan.d + 14);
  // the shop's own floor and walls fill the picture; the street around it may run off the edges
  frame(camera, new Box3(new Vector3(-0.5, 0, -0.5), new Vector3(plan.w + 0.5, 3.2, plan.d + 0.5)), centre, 0.03);
  return shot(r, scene, camera, w, h);
}

async function streetPicture(look: LookId, w: number, h: number): Promise<string> {
  const { scene, r, plan } = await shop(look, 'fashion');
  scene.add(buildOutside(plan, look, null, new DisposableStore()));
  r.setSize(w * 2, h * 2);
  const camera = new PerspectiveCamera(26, w / h, 0.5, 400);
  // the shop front (the wall with the door, on the street side, x = 0), with a stretch of the street
  const front = new Box3(new Vector3(-7, 0, -3), new Vector3(0.5, 4.5, plan.d + 3));
  const centre = new Vector3(-1.5, 1.6, plan.d / 2);
  camera.position.set(-36, 9, plan.d / 2 + 4);
  frame(camera, front, centre, 0.0);
  return shot(r, scene, camera, w, h);
}

async function storePicture(type: string, w: number, h: number): Promise<string> {
  const look: LookId = 'soft-clay';
  emptyMakerCaches();
  const set = await loadModelSet(look, type as StoreType).catch(() => null);
  const r = rendererOf(w * 2, h * 2);
  const scene = litScene(r, '#f3e4d2');
  const scheme = colourScheme(look, type as StoreType);
  // a corner of a small shop: floor, two walls, the type's shelves, rack and display table
  const floorMat = new MeshStandardMaterial({ color: new Color(scheme.floor), roughness: 0.9 });
  const wallMat = new MeshStandardMaterial({ color: new Color(scheme.wallBack), roughness: 0.95 });
  const sideMat = new MeshStandardMaterial({ color: new Color(scheme.wallLeft), roughness: 0.95 });
  const floor = new Mesh(new PlaneGeometry(6, 4.4), floorMat);
  floor.rotation.x = -Math.PI / 2;
  floor.receiveShadow = true;
  const back = new Mesh(new PlaneGeometry(6, 3), wallMat);
  back.position.set(0, 1.5, -2.2);
  back.receiveShadow = true;
  const side = new Mesh(new PlaneGeometry(4.4, 3), sideMat);
  side.rotation.y = Math.PI / 2;
  side.position.set(-3, 1.5, 0);
  side.receiveShadow = true;
  scene.add(floor, back, side);
  const place = (name: string, x: number, z: number, yaw: number) => {
    const m = set?.props.get(name);
    if (!m) return;
    const c = m.clone(true);
    c.position.set(x, 0, z);
    c.rotation.y = yaw;
    c.traverse((o) => {
      if ((o as Mesh).isMesh) (o as Mesh).castShadow = true;
    });
    scene.add(c);
  };
  place('shelves', -0.6, -1.75, 0);
  place('rack', -2.2, 0.3, Math.PI / 2);
  // fashion has no type models: its mannequin takes the display table's place
  if (type === 'fashion') place('mannequin', 1.2, 0.6, -0.4);
  else place('table', 1.2, 0.6, 0);
  const camera = new PerspectiveCamera(34, w / h, 0.1, 60);
  camera.position.set(2.9, 2.7, 4.9);
  camera.lookAt(-0.3, 0.9, -0.2);
  return shot(r, scene, camera, w, h);
}

async function renderPicture(job: RenderJob, w: number, h: number): Promise<string> {
  switch (job.kind) {
    case 'face': return face(job, w, h);
    case 'look': return lookPicture(job.look, w, h);
    case 'street': return streetPicture(job.look, w, h);
    case 'store': return storePicture(job.type, w, h);
  }
}

(window as unknown as { renderPicture: typeof renderPicture }).renderPicture = renderPicture;
