// A scene on fakes: a renderer that records what each pass drew and with
// which camera layers, a shop builder handing out small shops with a body,
// a transparent pane, a sprite, door leaves and a sign, and a stage whose size
// the test sets.
import { Window } from 'happy-dom';
import {
  BoxGeometry, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, Object3D, Sprite, SpriteMaterial,
  type Camera, type EventDispatcher, type Material, type Scene, type Texture,
} from 'three';
import { createCanvas } from '@napi-rs/canvas';
import { vi } from 'vitest';
import type { Seams } from '../../../web/data/seams';
import { Displays } from '../../../web/boards/displays';
import type { BuiltShop } from '../../../web/floor/build-shop';
import type { Thing } from '../../../web/floor/things';
import type { SceneParts } from '../../../web/scene/shop-scene';
import type { SceneRenderer } from '../../../web/scene/scene-renderer';
import type { ModelSet } from '../../../web/toolkit/models';
import type { ModelLoadWatcher } from '../../../web/toolkit/gltf';
import { COUNTER_PIECE } from '../../../web/scene/staff-crew';

export type Call =
  | { kind: 'clear'; colour: string }
  | { kind: 'clearDepth' }
  | { kind: 'render'; mask: number; shadows: boolean; scene: string }
  | { kind: 'town'; part: 'clear' | 'draw' };

/** What a pass draws, in a WebGL renderer's order: opaque meshes by group and own order, then see-through ones by order. */
function drawOrder(scene: Object3D, camera: Camera): [Mesh, Material][] {
  const drawn: { mesh: Mesh; material: Material; group: number; order: number; n: number }[] = [];
  const walk = (o: Object3D, group: number): void => {
    if (!o.visible) return;
    const shown = o.layers.test(camera.layers);
    if (shown && (o as Group).isGroup) group = o.renderOrder;
    const mesh = o as Mesh;
    if (shown && mesh.isMesh) {
      const material = (Array.isArray(mesh.material) ? mesh.material[0] : mesh.material) as Material | undefined;
      if (material?.visible) drawn.push({ mesh, material, group, order: o.renderOrder, n: drawn.length });
    }
    for (const child of o.children) walk(child, group);
  };
  walk(scene, 0);
  const by = (a: (typeof drawn)[number], b: (typeof drawn)[number]) => a.group - b.group || a.order - b.order || a.n - b.n;
  const opaque = drawn.filter((d) => !d.material.transparent).sort(by);
  const seeThrough = drawn.filter((d) => d.material.transparent).sort(by);
  return [...opaque, ...seeThrough].map((d) => [d.mesh, d.material]);
}

export class FakeRenderer {
  readonly domElement: HTMLCanvasElement;
  readonly shadowMap = { enabled: false, type: 0, autoUpdate: true, needsUpdate: false };
  /** As a WebGL renderer counts them: geometries and textures met in a pass or uploaded, until their dispose. */
  readonly info = { render: { calls: 0, triangles: 0 }, memory: { geometries: 0, textures: 0 } };
  /** Materials met in a pass, until their dispose (a WebGL renderer keeps their state and programs). */
  materials = 0;
  disposed = false;
  private readonly known = new Set<object>();
  autoClear = true;
  ratio = 1;
  size: [number, number] = [0, 0];
  clearColour = '';
  calls: Call[] = [];
  uploads: Texture[] = [];
  compiled = 0;

  constructor(doc: Document) {
    this.domElement = doc.createElement('canvas');
  }
  setPixelRatio(r: number): void {
    this.ratio = r;
  }
  getPixelRatio(): number {
    return this.ratio;
  }
  setSize(w: number, h: number): void {
    this.size = [w, h];
  }
  setClearColor(c: { getHexString(): string }): void {
    this.clearColour = '#' + c.getHexString();
  }
  clear(): void {
    this.calls.push({ kind: 'clear', colour: this.clearColour });
  }
  clearDepth(): void {
    this.calls.push({ kind: 'clearDepth' });
  }
  render(scene: Object3D, camera: Camera): void {
    scene.traverse((o) => {
      const m = o as Partial<Mesh>;
      if (m.geometry) this.track(m.geometry, 'geometries');
      const materials = m.material === undefined ? [] : Array.isArray(m.material) ? m.material : [m.material];
      for (const mat of materials) {
        this.track(mat, 'materials');
        for (const v of Object.values(mat)) if ((v as Texture | null)?.isTexture) this.track(v as Texture, 'textures');
      }
    });
    // as a WebGL renderer does: world matrices, the scene's hook, then the shadow maps when kept up or asked for
    // (asking is answered once the maps are drawn), then each drawn mesh's hook, opaque ones first
    if (scene.matrixWorldAutoUpdate) scene.updateMatrixWorld();
    if ((scene as Scene).isScene) (scene.onBeforeRender as (...a: unknown[]) => void)(this, scene, camera, null);
    const shadows = this.shadowMap.autoUpdate || this.shadowMap.needsUpdate;
    if (shadows && this.shadowMap.enabled) this.shadowMap.needsUpdate = false;
    this.calls.push({ kind: 'render', mask: camera.layers.mask, shadows, scene: scene.name });
    for (const [object, material] of drawOrder(scene, camera)) {
      (object.onBeforeRender as (...a: unknown[]) => void).call(object, this, scene, camera, object.geometry, material, null);
    }
  }
  initTexture(t: Texture): void {
    this.uploads.push(t);
    this.track(t, 'textures');
  }
  dispose(): void {
    this.disposed = true;
  }
  private track(r: object, kind: 'geometries' | 'textures' | 'materials'): void {
    const target = r as Partial<EventDispatcher<{ dispose: object }>>;
    if (this.known.has(r) || typeof target.addEventListener !== 'function') return;
    this.known.add(r);
    const count = (by: number): void => {
      if (kind === 'materials') this.materials += by;
      else this.info.memory[kind] += by;
    };
    count(1);
    const gone = (): void => {
      this.known.delete(r);
      count(-1);
      target.removeEventListener?.('dispose', gone);
    };
    target.addEventListener('dispose', gone);
  }
  compileAsync(): Promise<Object3D> {
    this.compiled += 1;
    return Promise.resolve(new Object3D());
  }
  /** The calls since the last look, then forgets them. */
  take(): Call[] {
    return this.calls.splice(0);
  }
}

export interface FakeShop extends BuiltShop {
  body: Mesh;
  pane: Mesh;
  sprite: Sprite;
}

let shopCount = 0;

/** A stand-in shop; `displays`: the world's registry the scene hands its builds. */
export function fakeShop(displays = new Displays()): FakeShop {
  shopCount += 1;
  const root = new Group();
  root.name = `shop-${shopCount}`;
  const body = new Mesh(new BoxGeometry(), new MeshStandardMaterial({ map: fakeTexture() }));
  const pane = new Mesh(new BoxGeometry(), new MeshBasicMaterial({ transparent: true, opacity: 0.4 }));
  const sprite = new Sprite(new SpriteMaterial());
  const door: [Group, Group] = [new Group().add(new Mesh(new BoxGeometry())), new Group().add(new Mesh(new BoxGeometry()))];
  const signHolder = new Group().add(new Mesh(new BoxGeometry()));
  root.add(body, pane, sprite, ...door, signHolder);
  const sign = { id: 'sign', kind: 'front', holder: signHolder, cx: 0, cz: 0, name: 'Sign', removable: false, floor: 0, solid: false } as unknown as Thing;
  return {
    root, body, pane, sprite, door,
    bell: new Group(),
    openDoor: () => {},
    pieces: [],
    loose: [sign],
    upper: null,
    landing: null,
    hints: [],
    pictures: [],
    own: { board: [], window: [], podium: null, frames: [], till: null, shelf: null, dispose: vi.fn() },
    screens: { tick: vi.fn(), setBroken: vi.fn(), setSearch: vi.fn(), setOffer: vi.fn() } as unknown as BuiltShop['screens'],
    live: [],
    displays,
    van: null,
    batch: { group: new Group(), takeOut: vi.fn(), putBack: vi.fn(), rebuild: vi.fn(), batched: 0, drawn: () => new Set(), dispose: vi.fn() },
  };
}

export function fakeTexture(): Texture {
  return { isTexture: true, uuid: String(Math.random()) } as unknown as Texture;
}

export function fakeOutside(): Group {
  const g = new Group();
  g.name = 'outside';
  const bird = new Group();
  g.add(bird);
  g.userData.birds = [bird];
  return g;
}

export const NO_MODELS: ModelSet = { props: new Map(), shoppers: [], byName: new Map(), staff: null, staff2: null };

export interface Rig {
  win: Window;
  stage: HTMLElement;
  renderer: FakeRenderer;
  shops: FakeShop[];
  parts: SceneParts;
  made: string[];
  /** Resolvers of model loads in the order asked. */
  loads: ((m: ModelSet) => void)[];
  /** The watchers of model file loads the scene keeps; a test calls them as loads end. */
  loadWatchers: Set<ModelLoadWatcher>;
  setSize(w: number, h: number): void;
}

/** Fakes for one scene; `held` keeps model loads waiting until the test resolves them. */
export function rig(held = false): Rig {
  const win = new Window();
  const doc = win.document as unknown as Document;
  const stage = doc.createElement('div');
  doc.body.append(stage);
  let size = [1600, 800];
  Object.defineProperty(stage, 'clientWidth', { get: () => size[0] });
  Object.defineProperty(stage, 'clientHeight', { get: () => size[1] });
  const renderer = new FakeRenderer(doc);
  const shops: FakeShop[] = [];
  const made: string[] = [];
  const loads: ((m: ModelSet) => void)[] = [];
  const loadWatchers = new Set<ModelLoadWatcher>();
  const parts: SceneParts = {
    renderer: {
      make: () => {
        made.push('make');
        return renderer as unknown as SceneRenderer;
      },
      toneMap: () => void made.push('toneMap'),
    },
    buildShop: (_built, _plan, _models, displays) => {
      const s = fakeShop(displays);
      shops.push(s);
      return s;
    },
    buildOutside: () => fakeOutside(),
    loadModels: () => (held ? new Promise<ModelSet>((done) => loads.push(done)) : Promise.resolve(NO_MODELS)),
    watchModelLoads: (w) => {
      loadWatchers.add(w);
      return () => void loadWatchers.delete(w);
    },
    keepOnlyModels: () => {},
    releaseModels: () => {},
  };
  return {
    win, stage, renderer, shops, parts, made, loads, loadWatchers,
    setSize: (w, h) => (size = [w, h]),
  };
}

/** Page seams for a scene under test: no frame runs by itself, the page is shown and focused, canvases come from Node. */
export function stillPageSeams(): Partial<Seams> {
  return {
    requestFrame: () => 1,
    cancelFrame: () => {},
    isHidden: () => false,
    hasFocus: () => true,
    onVisibility: () => () => {},
    canvas: (w, h) => createCanvas(w, h) as unknown as HTMLCanvasElement,
  };
}

/** The rig's shops get the counter at its home place, where the order's coins and the cheering assistant look. */
export function withCounter(r: Rig): void {
  const build = r.parts.buildShop;
  r.parts.buildShop = (...args) => {
    const shop = build(...args);
    const counter = new Group();
    counter.position.set(12.2, 0, 2.6);
    shop.pieces[COUNTER_PIECE] = counter;
    shop.root.add(counter);
    return shop;
  };
}
