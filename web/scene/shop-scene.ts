// The 3D view of the shop, one per window: the renderer, the camera and its
// controls, the lights, the shop and the ground outside, the figures, and the
// draw passes. Builds for a look, store type and store; the frame loop and
// render quality drive it through their hosts.
import {
  Color, type DirectionalLight, type HemisphereLight, type InstancedMesh, Light, type Mesh, type Object3D,
  OrthographicCamera, Raycaster, Scene, type WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { LoadingVeil } from '../boards/loading-veil';
import { seams } from '../data/seams';
import { liveStats } from '../data/live-stats';
import type { ActivityEvent, LookId, StoreType, Visitor } from '../data/types';
import { LOOK_IDS } from '../data/vocabulary';
import { hasUpstairs } from '../floor/arrangement';
import { type BuiltShop, buildShop } from '../floor/build-shop';
import { makeBuildContext } from '../floor/build-context';
import type { BuildContext } from '../toolkit/build-context';
import { makeFloorPlan, stairEnd } from '../floor/occupancy';
import { buildOutside } from '../outdoors/ground';
import { PokeAnimation } from '../outdoors/poke-animation';
import { makeSelectionRing } from '../outdoors/selection-ring';
import { LOOKS } from '../toolkit/looks';
import { setGrazingAnisotropy } from '../toolkit/filtering';
import { makeLights } from '../toolkit/lighting';
import { makeRoomLight } from '../toolkit/room-light';
import { DisposableStore } from '../base/lifecycle';
import { disposeMesh } from '../toolkit/dispose-mesh';
import { type ModelSet, keepOnlyModelSet, loadModelSet, releaseModelSets } from '../toolkit/models';
import { type ModelLoadWatcher, watchModelLoads } from '../toolkit/gltf';
import { CAMERA_AIM, CAMERA_OFFSET, VIEW_HALF_HEIGHT, VIEW_HALF_WIDTH, fitCamera, squareView } from './camera-fit';
import { makeCoins } from './coins';
import { FrameLoop, type FrameHost } from './frame-loop';
import { FrameParts } from './frame-parts';
import { Holder } from '../base/lifecycle';
import { momentNow, noteSpan } from '../base/timeline';
import type { Backdrop } from './backdrop';
import { type ScenePhases, makeScenePhases } from './phases';
import { GroundShadows } from './ground-shadows';
import { LAYER_BODY, LAYER_FIGURES, LAYER_FOLK, setLayers } from './layers';
import { makeFigure } from './make-person';
import { stepShoppers } from './people-slice';
import { posing } from './pose-gate';
import { type QualityHost, type QualityRow, RenderQuality, pixelRatioFor, plainShadow } from './quality';
import { FrameCount } from './frame-count';
import { type SceneRenderer, type RendererFactory, WEBGL_RENDERER } from './scene-renderer';
import { showCannotDraw } from './cannot-draw';
import { setShadowMaps } from './shadow-switch';
import { ShadowCasters } from './shadow-casters';
import { BackdropSlot } from './backdrop-slot';
import { ShopperAgent } from './shopper-agent';
import { type SceneStore, storeKey } from './store-key';
import { warmUp } from './warm-up';
import { World } from './world';
import type { Arrangement, FloorPlan } from '../floor/floor-plan';

export { storeKey, type SceneStore } from './store-key';

/** The shop scene's own hook before each render: nothing, outside the moment the casters are read. */
const KEEP_MAPS = (): void => {};

export interface SceneEvents {
  onActivity(event: ActivityEvent, agent: ShopperAgent): void;
  /** An event of a visitor the shop had no room to show: it still counts. */
  onUnshown?(event: ActivityEvent): void;
  onSelect(agent: ShopperAgent | null): void;
  onAssistant?(): void;
  onHover?(agent: ShopperAgent | null, at: { x: number; y: number }): void;
  onFollow?(agent: ShopperAgent | null): void;
  onStreetPick?(handle: string): void;
  onSign?(): void;
  onStation?(station: { id: string; name: string }, at: { x: number; y: number; box: unknown }): void;
  onDelight?(kind: 'chirp' | 'bell'): void;
  onThing?(info: unknown, at?: { x: number; y: number }): void;
  onPicked?(info: unknown): void;
  onLevel?(level: 0 | 1): void;
}

/** What the scene is made from; tests swap the renderer, the builders and the model loader. */
export interface SceneParts {
  renderer: RendererFactory;
  buildShop: typeof buildShop;
  buildOutside: typeof buildOutside;
  loadModels: (look: LookId, type: StoreType) => Promise<ModelSet>;
  /** Reports model loads as they end; the answer stops the reports. */
  watchModelLoads: (watcher: ModelLoadWatcher) => () => void;
  /** Gives back the loaded models of every other look and store type. */
  keepOnlyModels: (look: LookId, type: StoreType) => void;
  /** Gives back every loaded model (the scene rests). */
  releaseModels: () => void;
}

/** What the first build is for, when the host knows it already (else the first look, fashion). */
export interface FirstBuild {
  look?: LookId;
  storeType?: StoreType;
  store?: SceneStore | null;
  /** Starts resting (see `rest`): no shop is built until `wake`. */
  resting?: boolean;
  /** The store's arrangement as the start-up loaded it (every piece at home unless given). */
  arrangement?: Arrangement;
}

export function defaultSceneParts(): SceneParts {
  return {
    renderer: WEBGL_RENDERER, buildShop, buildOutside, loadModels: loadModelSet, watchModelLoads, keepOnlyModels: keepOnlyModelSet,
    releaseModels: releaseModelSets,
  };
}

/** The first build's veil shows at once; later ones only after a moment. */
const FIRST_LOOK: LookId = 'soft-clay';
/** The name the shop wears while no store is connected (the demo); it is no store and keeps no records. */
const STAND_IN: Readonly<SceneStore> = Object.freeze({ name: 'Pennyfold' });
const TOWN_GROUND = '#b7aba2';

export class ShopScene {
  readonly host: HTMLElement;
  readonly events: SceneEvents;
  readonly parts: SceneParts;
  /** Where features add their part to each step of the scene. */
  readonly phases: ScenePhases = makeScenePhases();
  /** What lives as long as the scene: the agents' places, the display registry, the caches kept per look. */
  readonly world = new World(() => this.plan);
  readonly people = new Map<string, ShopperAgent>();
  /** The shopper limit. */
  maxPeople = 30;
  readonly renderer: SceneRenderer;
  /** The last drawn frame's calls and triangles over all its passes. */
  readonly counts: FrameCount;
  /** Each part's script time per drawn frame, for the bench. */
  readonly spent = new FrameParts();
  readonly scene = new Scene();
  readonly camera: OrthographicCamera;
  readonly controls: OrbitControls;
  readonly bubbles: HTMLDivElement;
  readonly shade: HTMLDivElement;
  readonly raycaster = new Raycaster();
  birds: PokeAnimation[] = [];
  readonly sky: HemisphereLight;
  readonly sun: DirectionalLight;
  readonly coins: InstancedMesh;
  readonly ring: Mesh;
  /** Every shopper's soft shadow on the ground, in one draw call. */
  readonly groundShadows: GroundShadows;
  assets: ModelSet | null = null;
  ready = false;
  waiting: ActivityEvent[] = [];
  building = 0;
  warming = false;
  /** Nothing drawn is held: shoppers go their rounds on plain figures until `wake` builds the shop again. */
  resting = false;
  private waking = false;
  readonly loading: LoadingVeil;
  /** The store shown (null: none connected; the shop wears the stand-in's name and keeps no records). */
  store: SceneStore | null = null;
  look: LookId = FIRST_LOOK;
  /** What the last build was made for (before the first: the first look's). */
  built: BuildContext;
  /** The floor plan of the shop on show; a new one for each build, over the store's arrangement. */
  plan: FloorPlan;
  storeType: StoreType = 'fashion';
  view = VIEW_HALF_HEIGHT;
  wide = VIEW_HALF_WIDTH;
  signBody: Object3D | null = null;
  staffHints: Object3D[] = [];
  // read by the steps of selection, levels and street mode
  selected: ShopperAgent | null = null;
  following: ShopperAgent | null = null;
  alone = false;
  level: 0 | 1 = 0;
  street = false;
  readonly loop: FrameLoop;
  readonly qualityControl: RenderQuality;
  private lastFrame: number;
  private folkAdded = false;
  /** Where the town goes in, inside the shop's pass. */
  private readonly slot = new BackdropSlot();
  /** What the shadow maps were last drawn from. */
  private readonly casters = new ShadowCasters();
  /** Whether any build has drawn its shop (the first one's veil shows at once). */
  private drawnOnce = false;
  private disposed = false;
  /** The page is going: see `leave`. */
  private left = false;
  private readonly unlisten: () => void;
  private readonly sizeWatch: ResizeObserver | null;
  private readonly unwatchModels: () => void;
  /** What each build makes, each given back when the next build replaces it or the scene ends. */
  private readonly held = {
    shop: new Holder<BuiltShop>((old) => {
      old.root.removeFromParent();
      old.own.dispose();
    }),
    outside: new Holder<{ root: Object3D; own: DisposableStore }>((old) => {
      old.root.removeFromParent();
      old.own.dispose();
    }),
    backdrop: new Holder<Backdrop>(),
    staff: new Holder<readonly ShopperAgent[]>((old) => {
      for (const s of old) {
        this.phases.dropBubble.run(s);
        s.dispose();
      }
    }),
  };

  constructor(stage: HTMLElement, events: SceneEvents, parts: Partial<SceneParts> = {}, first: FirstBuild = {}) {
    // 1. stage, events, the default store's statistics, the veil; the first
    // build is for the look and type the host starts on, so no other one loads
    this.look = first.look ?? FIRST_LOOK;
    this.storeType = first.storeType ?? this.storeType;
    this.store = first.store ?? null;
    this.built = makeBuildContext(this.look, this.storeType, STAND_IN, false);
    this.plan = makeFloorPlan(this.built, first.arrangement);
    this.host = stage;
    this.events = events;
    this.parts = { ...defaultSceneParts(), ...parts };
    liveStats.setStore(this.store ? storeKey(this.store) : '');
    this.loading = new LoadingVeil(stage);
    // the model files make up the first three quarters of the bar, the warm-up the rest
    this.unwatchModels = this.parts.watchModelLoads((ended, begun) => this.loading.step(0.75 * ended / Math.max(1, begun)));

    // 2. renderer
    const since = momentNow();
    this.renderer = this.parts.renderer.make((reason) => showCannotDraw(stage, reason));
    noteSpan('scene:renderer', since);
    this.counts = new FrameCount(this.renderer.info);

    // 3. a saved render quality
    this.qualityControl = new RenderQuality(this.qualityHost);
    this.qualityControl.restoreSaved();

    // 4. manual clearing; canvas, shade and bubbles after the veil
    this.renderer.autoClear = false;
    const doc = stage.ownerDocument;
    this.shade = doc.createElement('div');
    this.shade.className = 'shade';
    this.bubbles = doc.createElement('div');
    this.bubbles.className = 'talks';
    stage.append(this.renderer.domElement, this.shade, this.bubbles);

    // 5. camera and its controls
    this.camera = new OrthographicCamera(-1, 1, 1, -1, 0.1, 200);
    this.camera.position.set(this.plan.w / 2 + CAMERA_OFFSET.x, CAMERA_OFFSET.y, this.plan.d / 2 + CAMERA_OFFSET.z);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.target.set(this.plan.w / 2 + CAMERA_AIM.x, CAMERA_AIM.y, this.plan.d / 2 + CAMERA_AIM.z);
    this.controls.enableDamping = true;
    this.controls.minPolarAngle = 0.001;
    this.controls.maxPolarAngle = 1.25;
    this.controls.minAzimuthAngle = 0;
    this.controls.maxAzimuthAngle = Math.PI / 2;
    this.controls.minZoom = 0.6;
    this.controls.maxZoom = 3.2;
    this.controls.zoomToCursor = true;
    this.controls.update();
    this.controls.addEventListener('end', () => {
      if (!this.street && squareView(this.camera, this.controls)) this.draw();
    });

    // 6. tone mapping, the lights and the room's light (at the environment strength)
    this.parts.renderer.toneMap(this.renderer);
    this.scene.environmentIntensity = 0.3;
    const [sky, sun, target] = makeLights(this.plan.size());
    this.sky = sky;
    this.sun = sun;
    this.scene.add(sky, sun, target, makeRoomLight());

    // 7. coins
    this.coins = makeCoins();
    this.scene.add(this.coins);

    // 8. the hover ray sees every layer; the selection ring
    this.raycaster.layers.enableAll();
    this.ring = makeSelectionRing();
    setLayers(this.ring, LAYER_FIGURES);
    this.scene.add(this.ring);
    this.groundShadows = new GroundShadows(this.scene);
    this.scene.add(this.slot.root);

    // 9. first build, size, size observer
    this.lastFrame = seams().clock.perf();
    if (first.resting) this.rest();
    else void this.build(this.look);
    this.resize();
    const Observer = (globalThis as { ResizeObserver?: typeof ResizeObserver }).ResizeObserver;
    this.sizeWatch = Observer ? new Observer(() => this.resize()) : null;
    this.sizeWatch?.observe(stage);

    // 10. canvas input
    this.unlisten = this.listen();

    // 11. the frame loop (it follows the page's visibility and keeps its own 500 ms timer)
    this.loop = new FrameLoop(this.frameHost, this.qualityControl);
    this.loop.start();
  }

  get shop(): BuiltShop | null {
    return this.held.shop.value;
  }
  get outside(): Object3D | null {
    return this.held.outside.value?.root ?? null;
  }
  get backdrop(): Backdrop | null {
    return this.held.backdrop.value;
  }
  /** The shop assistants of the last build. */
  get staff(): readonly ShopperAgent[] {
    return this.held.staff.value ?? [];
  }

  // ---- the frame loop's and the quality's view of the scene

  private get frameHost(): FrameHost {
    const scene = this;
    return {
      get ready() {
        return scene.ready;
      },
      slice: (dt, now, quiet) => scene.slice(dt, now, quiet),
      draw: () => scene.draw(),
    };
  }

  private readonly qualityHost: QualityHost = {
    apply: (level, row) => this.applyQuality(level, row),
    judging: () => !this.street,
  };

  get quality(): number {
    return this.qualityControl.quality;
  }
  get holdQuality(): boolean {
    return this.qualityControl.holdQuality;
  }
  set holdQuality(on: boolean) {
    this.qualityControl.holdQuality = on;
  }
  get frames(): number {
    return this.loop.frames;
  }
  get drawMs(): number {
    return this.loop.drawMs;
  }
  get drawGap(): number {
    return this.loop.drawGap;
  }
  get now(): number {
    return this.loop.now;
  }

  setQuality(level: number, save = true): void {
    this.qualityControl.setQuality(level, save);
  }

  step(dt: number): void {
    this.loop.step(dt);
  }

  private applyQuality(level: number, row: Readonly<QualityRow>): void {
    if (!row.shopperShadows) for (const a of this.people.values()) plainShadow(a.root);
    setShadowMaps(this.renderer, [this.scene, ...(this.backdrop?.roots ?? [])], row.shadowMaps);
    setGrazingAnisotropy(row.anisotropy);
    this.renderer.setPixelRatio(pixelRatioFor(level, globalThis.devicePixelRatio || 1));
    this.resize();
  }

  // ---- one simulation slice

  private slice(dt: number, now: number, quiet: boolean): void {
    posing.on = !quiet;
    try {
      this.spent.time('crowd', () => this.simulate(dt, now));
    } finally {
      posing.on = true;
    }
  }

  private simulate(dt: number, now: number): void {
    stepShoppers([...this.people.values()], dt, now, this.started, (a) => this.forget(a));
    for (const s of this.staff) s.update(dt, now, () => {});
    this.phases.vanSlice.run(dt);
    for (const b of this.birds) b.step(dt);
    this.phases.staffSlice.run(dt, now);
    this.phases.spacing.run(dt);
    this.phases.greet.run(dt, now);
    this.phases.doorSlice.run(dt);
  }

  private readonly started = (agent: ShopperAgent, event: ActivityEvent): void => {
    if (!this.phases.started.run(agent, event)) this.events.onActivity(event, agent);
  };

  /** A shopper leaves the scene's books: selection, follow and bubble. */
  private forget(agent: ShopperAgent): void {
    // the host hears both ends, and nobody stays hidden behind a gone selection
    if (this.following === agent) {
      this.following = null;
      this.events.onFollow?.(null);
    }
    if (this.selected === agent) {
      this.selected = null;
      this.alone = false;
      this.events.onSelect(null);
    }
    this.phases.dropBubble.run(agent);
    this.people.delete(agent.visitor.id);
  }

  // ---- figures

  person(visitor: Visitor, staff = false): ShopperAgent {
    const figure = makeFigure(this.assets, visitor, staff, this.built, this.quality);
    const agent = new ShopperAgent(visitor, figure, this.world.places, staff, this.built.stations);
    if (staff) this.phases.staffNote.run(agent);
    return agent;
  }

  // ---- building

  setStore(store: SceneStore | null): Promise<void> {
    this.store = store;
    liveStats.setStore(store ? storeKey(store) : '');
    return this.build(this.look);
  }

  setStoreType(type: StoreType): Promise<void> {
    if (type === this.storeType) return Promise.resolve();
    this.storeType = type;
    return this.build(this.look);
  }

  /** A build still waiting for its models, with what it is for. */
  private waitingBuild: { look: LookId; type: StoreType; done: Promise<void> } | null = null;

  build(look: LookId): Promise<void> {
    // resting, a new look, store or type waits for `wake`
    if (this.resting && !this.waking) {
      this.look = look;
      this.standBare();
      return Promise.resolve();
    }
    // a build waiting for its models reads the store and everything else after them:
    // asked again for the same look and type (the start's store, its season pieces), it is the same build
    const waiting = this.waitingBuild;
    if (waiting && waiting.look === look && waiting.type === this.storeType && !this.disposed) return waiting.done;
    const entry = { look, type: this.storeType, done: Promise.resolve() };
    this.waitingBuild = entry;
    entry.done = this.runBuild(look, () => {
      if (this.waitingBuild === entry) this.waitingBuild = null;
    });
    return entry.done;
  }

  private async runBuild(look: LookId, modelsIn: () => void): Promise<void> {
    // 1. the look, the quality watcher's wait, a new turn of the veil
    const lookChanged = look !== this.look;
    this.look = look;
    this.qualityControl.holdOff();
    const n = ++this.building;
    const turn = this.loading.begin((this.store ?? STAND_IN).name, !this.drawnOnce);
    // each step's time on the timeline, as "build<n>:<step>"
    let since = momentNow();
    const took = (step: string) => {
      noteSpan(`build${n}:${step}`, since);
      since = momentNow();
    };

    // 2. the look's models
    let models: ModelSet | null = null;
    if (LOOK_IDS.includes(look)) {
      try {
        models = await this.parts.loadModels(look, this.storeType);
      } catch {
        models = null;
      }
    }
    took(`models ${look} ${this.storeType}`);
    modelsIn();
    if (n !== this.building) return;
    this.resting = false;
    this.waking = false;

    // 3. this build's context, which carries its look; the stage stops drawing until the new shop's first frame
    this.warming = true;
    const made = makeBuildContext(look, this.storeType, this.store ?? STAND_IN, this.store !== null);
    this.built = made;
    this.phases.beginBuild.run(made);
    // the makers' shared parts live as long as one built shop
    this.world.caches.emptyMakers();
    this.plan = makeFloorPlan(made, this.plan.arrangement);
    this.assets = models;

    // 4. the town comes after the shop is shown (step 14)

    // 5. the new shop in place of the old, which gives its own resources back
    this.shop?.root.removeFromParent();
    const shop = this.parts.buildShop(made, this.plan, models, this.world.displays);
    this.held.shop.value = shop;
    this.phases.dress.run();
    took('shop');

    // 6. the ground outside and its birds, in place of the old
    const ownOutside = new DisposableStore();
    const outside = this.parts.buildOutside(this.plan, made.look, models, ownOutside);
    this.held.outside.value = { root: outside, own: ownOutside };
    this.birds = ((outside.userData.birds as Object3D[] | undefined) ?? []).map((b) => new PokeAnimation(b));

    // 7. layers; the van, the boards; into the scene
    setLayers(shop.root, LAYER_BODY);
    for (const leaf of shop.door) setLayers(leaf, LAYER_FIGURES);
    if (shop.van) setLayers(shop.van.body, LAYER_FIGURES);
    if (!this.phases.parkVan.run()) shop.van?.park(false);
    this.phases.refreshBoards.run(true);
    setLayers(outside, LAYER_BODY);
    this.scene.add(shop.root, outside);
    took('outside');

    // 8. the sign's body
    this.signBody = shop.loose.find((t) => t.id === 'sign')?.holder.children[0] ?? null;

    // 9. outdoor things, coins, the level shown, the camera
    if (lookChanged) this.phases.settleOutdoor.run();
    this.coins.visible = false;
    this.phases.stopCoins.run();
    if (!shop.upper) this.level = 0;
    this.phases.showLevel.run();
    this.phases.frameCamera.run();
    this.phases.settleThings.run();

    // 10. the shop assistants, in place of the old
    this.held.staff.value = this.phases.makeStaff.all();
    for (const s of this.staff) this.scene.add(s.root);

    // 11. shoppers carried over onto new figures; leavers dropped
    this.carryShoppersOver();
    took('figures');

    // 12. ready; events that waited
    this.ready = true;
    const waiting = this.waiting;
    this.waiting = [];
    for (const e of waiting) this.phases.ingest.run(e);

    // 13. warm up, then the first frame (the last build's town, or the look's background, behind)
    await warmUp(this.renderer, [this.scene], this.camera, (k) => this.loading.step(0.75 + 0.25 * k), `build${n}:warm-up`);
    since = momentNow();
    if (n !== this.building) return;
    this.warming = false;
    this.drawnOnce = true;
    this.draw();
    took('first frame');
    // how many shader programs the renderer holds after it, for the start's breakdown
    noteSpan(`build${n}:programs ${this.renderer.info.programs?.length ?? 0}`, since);
    this.loading.end(turn);

    // 14. the town behind the shop shown (the build is done for its callers)
    void this.townBehind(n, made, models);
  }

  /** The town for a build whose shop is shown, warmed while the shop is drawn, then drawn in. */
  private async townBehind(n: number, made: BuildContext, models: ModelSet | null): Promise<void> {
    // the town's houses load once the shop is shown
    await models?.more?.();
    if (n !== this.building || this.disposed) return;
    const since = momentNow();
    this.buildTown(made.look, models);
    noteSpan(`build${n}:town`, since);
    // nothing drawn now comes from another look's or type's models or caches (a newer build keeps its own)
    if (n === this.building) {
      this.parts.keepOnlyModels(made.look, made.storeType);
      this.world.caches.keepOnly(made.look);
    }
    const folk = this.backdrop?.folk;
    await warmUp(this.renderer, [...(folk ? [folk] : []), ...(this.backdrop?.roots ?? [])], this.camera, () => {}, `build${n}:town warm-up`);
    if (n === this.building) this.draw();
  }

  /** The town for the look, its folk on their layer in the scene, every light on that layer. */
  private buildTown(look: LookId, models: ModelSet | null): void {
    this.held.backdrop.value = this.phases.buildBackdrop.ask(TOWN_GROUND, LOOKS[look].bg, models);
    const folk = this.backdrop?.folk;
    if (folk && !this.folkAdded) {
      this.scene.add(folk);
      this.folkAdded = true;
    }
    if (folk) setLayers(folk, LAYER_FOLK);
    this.scene.traverse((o) => {
      if (o instanceof Light) o.layers.enable(LAYER_FOLK);
    });
    // the town is sized when drawn first, as at a resize
    const ratio = this.renderer.getPixelRatio();
    this.backdrop?.setSize(Math.round((this.host.clientWidth || 1) * ratio), Math.round((this.host.clientHeight || 1) * ratio));
  }

  /**
   * Gives back everything only the picture needs while nobody sees it: the
   * shop, the ground outside, the town, the assistants, the models and what
   * the renderer made of them. The shoppers go on with their rounds on plain
   * figures, so their arrivals still count and tell; the canvas keeps its
   * last picture until `wake`'s build draws over it.
   */
  rest(): void {
    if (this.disposed) return;
    // a build under way gives up
    this.building += 1;
    this.waking = false;
    if (this.resting) return;
    this.resting = true;
    this.warming = false;
    this.loading.end(this.loading.turn);
    this.standBare();
  }

  /**
   * The page is going (a reload is asked for): nothing more is built, drawn
   * or advanced. Frames still drawn on a slow machine would keep the next
   * page waiting for seconds.
   */
  leave(): void {
    this.left = true;
    this.building += 1;
    this.loop.end();
  }

  /** Builds the shop again after `rest` (the shoppers carried over onto their figures). */
  wake(): Promise<void> {
    if (!this.resting || this.waking || this.disposed) return Promise.resolve();
    this.waking = true;
    return this.build(this.look);
  }

  /** The rest's stand-in for a build: this build's context and the shoppers' plain figures, nothing drawn. */
  private standBare(): void {
    const made = makeBuildContext(this.look, this.storeType, this.store ?? STAND_IN, this.store !== null);
    this.built = made;
    this.phases.beginBuild.run(made);
    this.plan = makeFloorPlan(made, this.plan.arrangement);
    this.assets = null;
    this.held.staff.clear();
    this.held.shop.clear();
    this.held.outside.clear();
    this.held.backdrop.clear();
    this.folkAdded = false;
    this.birds = [];
    this.signBody = null;
    this.world.caches.emptyMakers();
    this.carryShoppersOver();
    this.parts.releaseModels();
    // the last frame's draw lists still name what was drawn
    (this.renderer as Partial<Pick<WebGLRenderer, 'renderLists'>>).renderLists?.dispose();
    this.ready = true;
    const waiting = this.waiting;
    this.waiting = [];
    for (const e of waiting) this.phases.ingest.run(e);
  }

  private carryShoppersOver(): void {
    const middle = { x: this.plan.w / 2, z: this.plan.d / 2 };
    const upstairs = hasUpstairs(this.plan);
    for (const [id, old] of [...this.people]) {
      if (old.leaving) {
        this.forget(old);
        old.dispose();
        continue;
      }
      const next = this.person(old.visitor);
      if (old.onStairs) {
        const foot = stairEnd(this.plan, false);
        next.place(foot.x, foot.z, middle, 0);
      } else {
        next.place(old.root.position.x, old.root.position.z, middle, upstairs ? old.floor : 0);
      }
      next.takeOver(old);
      next.bubble = old.bubble;
      if (this.selected === old) this.selected = next;
      if (this.following === old) this.following = next;
      this.phases.dropBubble.run(old);
      old.dispose();
      this.people.set(id, next);
      this.scene.add(next.root);
    }
  }

  // ---- size and camera

  resize(): void {
    const w = this.host.clientWidth || 1;
    const h = this.host.clientHeight || 1;
    this.renderer.setSize(w, h);
    const ratio = this.renderer.getPixelRatio();
    this.backdrop?.setSize(Math.round(w * ratio), Math.round(h * ratio));
    this.fit();
    if (this.street) this.phases.aimStreet.run();
    this.draw();
  }

  fit(): void {
    fitCamera(this.camera, this.host.clientWidth || 1, this.host.clientHeight || 1, this.view, this.wide);
  }

  // ---- one frame

  draw(): void {
    if (this.warming || this.resting || this.left) return;
    this.counts.begin();
    this.drawFrame();
    this.counts.end();
    this.spent.drawn();
  }

  private drawFrame(): void {
    if (this.street && this.phases.drawStreet.some()) return;
    if (!this.ready) return;
    const clock = seams().clock.perf();
    const shop = this.shop;

    const p = this.phases;
    const spent = this.spent;
    spent.time('marks', () => {
      p.drops.run();
      p.pops.run();
      p.fadeMarks.run();
    });
    spent.time('pictures', () => shop?.screens.tick(clock / 1000, seams().reducedMotion()));

    spent.time('boards', () => {
      p.shutter.run();
      p.refreshBoards.run(false);
    });

    const dt = Math.min(0.1, Math.max(0, (clock - this.lastFrame) / 1000));
    this.lastFrame = clock;
    spent.time('motion', () => {
      p.easeNight.run(dt);
      p.flight.run(dt);
      p.celebrate.run(dt);
      p.glide.run(dt);
      p.hoverTest.run();

      for (const a of this.people.values()) {
        a.root.visible = (a === this.selected || !this.alone) && (this.level === 1 || a.floor === 0 || a.onStairs);
      }
      p.placeRing.run();
      this.groundShadows.place([...this.people.values()].map((a) => a.root));

      this.controls.update();
    });
    this.passes(dt);
    this.loading.drawn();
    spent.time('bubbles', () => p.placeBubbles.run());
  }

  /**
   * One pass of the shop, cleared to the town's sky (or the look's
   * background): the shop's opaque parts first, then, against their depth,
   * the town and its folk, which the houses hide too, then the shop's
   * see-through parts over all of it. So no town pixel under the shop is
   * shaded. The shadow maps are drawn in it only when something they are
   * drawn from changed.
   */
  private passes(dt: number): void {
    const r = this.renderer;
    const layers = this.camera.layers;
    const count = this.counts;
    const town = this.backdrop;
    const spent = this.spent;
    spent.time('town folk', () => town?.stepFolk(dt));
    if (town) town.clear();
    else {
      r.setClearColor(new Color(LOOKS[this.look].bg), 1);
      r.clear();
    }
    layers.enableAll();
    layers.disable(LAYER_FOLK);
    const shadows = r.shadowMap;
    const auto = shadows.autoUpdate;
    // the casters are read once the pass has brought the world matrices up to date, before the maps
    this.scene.onBeforeRender = () => {
      this.scene.onBeforeRender = KEEP_MAPS;
      if (auto && shadows.enabled && this.casters.changed(this.scene, this.camera)) shadows.needsUpdate = true;
    };
    shadows.autoUpdate = false;
    try {
      spent.time('shop pass', () => count.pass(() => this.slot.around(() => this.behind(), () => r.render(this.scene, this.camera))));
    } finally {
      this.scene.onBeforeRender = KEEP_MAPS;
      shadows.autoUpdate = auto;
      layers.enableAll();
    }
  }

  /** The town and its folk, inside the shop's pass where its opaque parts end; the maps are this frame's already. */
  private behind(): void {
    const town = this.backdrop;
    if (!town) return;
    const r = this.renderer;
    const layers = this.camera.layers;
    const count = this.counts;
    const spent = this.spent;
    spent.time('town pass', () => count.pass(() => town.draw()));
    if (!town.folk) return;
    const shop = layers.mask;
    const shadows = r.shadowMap;
    const { autoUpdate, needsUpdate } = shadows;
    layers.set(LAYER_FOLK);
    shadows.autoUpdate = false;
    shadows.needsUpdate = false;
    try {
      spent.time('folk pass', () => count.pass(() => r.render(this.scene, this.camera)));
    } finally {
      shadows.autoUpdate = autoUpdate;
      shadows.needsUpdate = needsUpdate;
      layers.mask = shop;
    }
  }

  // ---- input

  /** The canvas's input into the input phases; the answer takes the listeners off again. */
  private listen(): () => void {
    const canvas = this.renderer.domElement;
    const p = this.phases;
    const on: [string, (e: Event) => void][] = [
      ['click', (e) => p.pick.run(e as MouseEvent)],
      ['pointerdown', (e) => p.grab.run(e as PointerEvent)],
      ['pointermove', (e) => {
        if (!p.drag.some(e as PointerEvent)) p.hover.run(e as PointerEvent);
      }],
      ['pointerup', (e) => p.drop.run(e as PointerEvent)],
      ['pointercancel', (e) => p.drop.run(e as PointerEvent)],
      ['pointerleave', () => p.unhover.run()],
      ['dblclick', (e) => {
        if (!p.turnUnder.some(e as MouseEvent)) p.follow.run(e as MouseEvent);
      }],
    ];
    for (const [name, fn] of on) canvas.addEventListener(name, fn);
    return () => {
      for (const [name, fn] of on) canvas.removeEventListener(name, fn);
    };
  }

  /**
   * Stops the loop, the size observer and the controls, and gives back what
   * the scene made: shoppers, assistants, shop, outside, town, its own meshes
   * and the renderer (the app's scene lives as long as its page; tests end theirs).
   */
  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.building += 1;
    this.unwatchModels();
    this.loop.dispose();
    this.sizeWatch?.disconnect();
    this.controls.dispose();
    this.unlisten();
    for (const agent of [...this.people.values()]) {
      this.phases.dropBubble.run(agent);
      agent.dispose();
    }
    this.people.clear();
    for (const h of Object.values(this.held)) h.dispose();
    this.groundShadows.dispose();
    this.slot.dispose();
    for (const mesh of [this.coins, this.ring]) {
      mesh.removeFromParent();
      disposeMesh(mesh);
    }
    this.coins.dispose();
    this.sun.dispose();
    // the places, the display registry and the caches kept per look live as long as the scene
    this.world.dispose();
    this.renderer.dispose();
    this.renderer.domElement.remove();
  }
}
