// Arranging the real shop on the fake renderer: dragging, dropping, turning,
// removing and carrying; the floors and building works; adding accessories,
// their pictures and the taken areas. The camera looks straight down, so a
// point's place on the screen is where the pointer presses it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  type ArrayCamera, Box3, BoxGeometry, type Camera, Group, Mesh, MeshStandardMaterial, type Object3D, Texture, Vector3,
} from 'three';
import { ACCESSORIES, type AccessoryRow } from '../../../web/boards/accessories';
import { trackDisposable } from '../../../web/boards/displays';
import { installSeams, MemoryStorage, seams } from '../../../web/data/seams';
import { installArrange, type ArrangePart } from '../../../web/features/arrange';
import { installStaff } from '../../../web/features/staff';
import { hasUpstairs, pieceFloor, piecePose, staffPost, thingFloor, thingOffset } from '../../../web/floor/arrangement';
import { buildShop } from '../../../web/floor/build-shop';
import { makeBuildContext } from '../../../web/floor/build-context';
import { addUpstairs, grow, pieceTilesAt, removeThing } from '../../../web/floor/layout';
import { isOutdoorFree } from '../../../web/floor/outdoors';
import { PIECES, UPSTAIRS_Y } from '../../../web/floor/plan';
import { modelBox, thingBox } from '../../../web/floor/thing-box';
import type { Thing } from '../../../web/floor/things';
import { frameHalfHeight } from '../../../web/scene/levels';
import {
  addAccessory, arrange, build_, canBuild, carryPicked, catalogue, removePicked, setLevel, thumbnail, unbuild_,
} from '../../../web/scene/scene-operations';
import { ShopScene } from '../../../web/scene/shop-scene';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';
import { THUMBS_CAP, THUMBS_KEY, ThumbnailStore, thumbKey } from '../../../web/scene/thumbnail-store';
import { THUMB_BATCH, THUMB_PX, thumbView, toPicture } from '../../../web/scene/thumbnails';
import { freshShop, restoreSeams } from '../floor/support';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { rig, stillPageSeams, type Rig } from './scene-fakes';
import { visitor } from './support';
import type { Arrangement } from '../../../web/floor/floor-plan';

/** The store's arrangement as the start-up would load it, handed to each scene. */
let arrangement: Arrangement;

const W = 1600;
const H = 800;
const RACK = PIECES.findIndex((p) => p.piece === 'rack');
const TABLE = PIECES.findIndex((p) => p.piece === 'table');
const PLANT = PIECES.findIndex((p) => p.piece === 'plant');

let restore: () => void = () => {};
let restoreCanvas: () => void = () => {};
let r: Rig;
let perf = 1000;
let open: { s: ShopScene; part: ArrangePart; dispose(): void }[] = [];
const told = { picked: [] as unknown[], levels: [] as number[] };

const box = new BoxGeometry(0.6, 0.6, 0.6);
const paint = new MeshStandardMaterial();
function row(id: string, kind: AccessoryRow['kind'], h = 0.6): AccessoryRow {
  return {
    id, name: id, group: 'Character and comfort', kind,
    build: () => {
      const g = new Group();
      const m = new Mesh(box, paint);
      m.scale.y = h / 0.6;
      m.position.y = kind === 'back' ? 1.5 : h / 2;
      g.add(m);
      return g;
    },
  };
}
const ROWS = [row('test-crate', 'floor'), row('test-bench', 'street'), row('test-rug', 'floor', 0.04), row('test-clock', 'back')];

beforeEach(() => {
  arrangement = freshShop().arrangement;
  vi.useFakeTimers();
  perf = 1000;
  told.picked = [];
  told.levels = [];
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => 1_800_000_000_000, perf: () => perf },
    storage: new MemoryStorage(),
    reducedMotion: () => false,
    random: () => 0.5,
  });
  restoreCanvas = useNodeCanvas();
  ACCESSORIES.push(...ROWS);
  r = rig();
  r.parts.buildShop = buildShop;
});

afterEach(async () => {
  for (const o of open) o.dispose();
  open = [];
  ACCESSORIES.splice(ACCESSORIES.length - ROWS.length, ROWS.length);
  restoreCanvas();
  restore();
  restoreSeams();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

async function scene(): Promise<{ s: ShopScene; part: ArrangePart }> {
  const s = new ShopScene(r.stage, {
    onActivity: () => {}, onSelect: () => {},
    onPicked: (info) => told.picked.push(info),
    onLevel: (level) => told.levels.push(level),
  }, r.parts, { arrangement });
  const staff = installStaff(s);
  const part = installArrange(s);
  open.push({ s, part, dispose: () => [part, staff, s].forEach((d) => d.dispose()) });
  s.renderer.domElement.getBoundingClientRect = () => ({ left: 0, top: 0, width: W, height: H, right: W, bottom: H, x: 0, y: 0 }) as DOMRect;
  await vi.advanceTimersByTimeAsync(1000);
  lookDown(s);
  return { s, part };
}

/** The camera straight above the floor's middle. */
function lookDown(s: ShopScene): void {
  s.controls.target.set(s.plan.w / 2, 0, s.plan.d / 2);
  s.camera.position.set(s.plan.w / 2, 60, s.plan.d / 2 + 0.001);
  s.camera.lookAt(s.controls.target);
  s.camera.updateMatrixWorld(true);
  s.controls.update();
}

async function settle(): Promise<void> {
  await vi.advanceTimersByTimeAsync(1000);
}

/** Runs the timers until the promise (a build behind it) has settled. */
async function done<T>(p: Promise<T>): Promise<T> {
  let out: { v: T } | null = null;
  void p.then((v) => (out = { v }));
  for (let i = 0; i < 100 && !out; i++) await vi.advanceTimersByTimeAsync(100);
  if (!out) throw new Error('never settled');
  return (out as { v: T }).v;
}

function at(s: ShopScene, x: number, z: number, y = 0): PointerEvent {
  s.camera.updateMatrixWorld(true);
  const v = new Vector3(x, y, z).project(s.camera);
  return { clientX: ((v.x + 1) / 2) * W, clientY: ((1 - v.y) / 2) * H, pointerId: 1, buttons: 1 } as PointerEvent;
}

/** Presses at one ground point, moves to the next ones and releases at the last. */
function dragAlong(s: ShopScene, part: ArrangePart, points: [number, number][]): void {
  const [first, ...rest] = points;
  part.mode.grab(at(s, ...first));
  for (const p of rest) part.mode.drag(at(s, ...p));
  part.mode.drop();
}

const thing = (s: ShopScene, id: string): Thing => s.shop!.loose.find((t) => t.id === id)!;
const middle = (t: Thing) => thingBox(t).getCenter(new Vector3());
const drawnParts = (s: ShopScene, holder: Group) => {
  const drawn = s.shop!.batch.drawn();
  let n = 0;
  holder.traverse((o) => void (drawn.has(o) && (n += 1)));
  return n;
};

describe('arrange mode', () => {
  it('drags a piece in 0.25 m steps; released on another, it moves to free floor and back into the batch', async () => {
    const { s, part } = await scene();
    arrange(s, true);
    const rack = s.shop!.pieces[RACK]!;
    const home = piecePose(s.plan, RACK);
    // beside its turn mark, which would turn it
    part.mode.grab(at(s, home.x, home.z + 0.5));
    expect(part.mode.held?.target.index).toBe(RACK);
    part.mode.drag(at(s, home.x + 1.13, home.z + 0.9));
    expect([rack.position.x, rack.position.z]).toEqual([home.x + 1.25, home.z + 0.5]);
    expect(drawnParts(s, rack)).toBe(0);

    const table = piecePose(s.plan, TABLE);
    part.mode.drag(at(s, table.x, table.z + 0.5));
    part.mode.drop();
    const tableTiles = new Set(pieceTilesAt(s.plan, TABLE, table.x, table.z).map((t) => t.join()));
    const pose = piecePose(s.plan, RACK);
    expect(pieceTilesAt(s.plan, RACK, pose.x, pose.z).some((t) => tableTiles.has(t.join()))).toBe(false);
    expect([rack.position.x, rack.position.z]).toEqual([pose.x, pose.z]);
    expect(Math.hypot(pose.x - table.x, pose.z - table.z)).toBeLessThan(4);
    s.draw();
    expect(drawnParts(s, rack)).toBeGreaterThan(0);
  });

  it("a rack dropped on an assistant's post moves that assistant within 4 m", async () => {
    const { s, part } = await scene();
    arrange(s, true);
    const post = staffPost(s.plan, 2);
    const home = piecePose(s.plan, RACK);
    part.mode.grab(at(s, home.x, home.z + 0.5));
    expect(part.mode.held?.target.index).toBe(RACK);
    part.mode.drag(at(s, post.x, post.z + 0.5));
    const covered = modelBox(s.shop!.pieces[RACK]!.children[0]);
    expect(covered.containsPoint(new Vector3(post.x, 0.3, post.z))).toBe(true);
    part.mode.drop();
    const rackBox = modelBox(s.shop!.pieces[RACK]!.children[0]);
    const now = staffPost(s.plan, 2);
    const inside = now.x > rackBox.min.x + 0.05 && now.x < rackBox.max.x - 0.05 && now.z > rackBox.min.z + 0.05 && now.z < rackBox.max.z - 0.05;
    expect(inside).toBe(false);
    expect(Math.hypot(now.x - post.x, now.z - post.z)).toBeGreaterThan(0);
    expect(Math.hypot(now.x - post.x, now.z - post.z)).toBeLessThanOrEqual(4);
    expect([s.staff[2]!.root.position.x, s.staff[2]!.root.position.z]).toEqual([now.x, now.z]);
  });

  it('a street thing dropped where another stands goes to the nearest free paving spot', async () => {
    const { s, part } = await scene();
    arrange(s, true);
    const outdoor = s.shop!.loose.filter((t) => t.outdoor && !t.kerb && !thingBox(t).isEmpty());
    expect(outdoor.length).toBeGreaterThan(1);
    const [a, b] = outdoor;
    const from = middle(a);
    const to = middle(b);
    dragAlong(s, part, [[from.x, from.z], [to.x, to.z]]);
    const now = middle(a);
    const size = thingBox(a).getSize(new Vector3());
    expect(isOutdoorFree(s.plan, a.id, now.x, now.z, size.x, size.z)).toBe(true);
    expect(Math.hypot(now.x - to.x, now.z - to.z)).toBeGreaterThan(0.1);
  });

  it('the sign cannot be removed; the kerb van does not turn', async () => {
    const { s, part } = await scene();
    arrange(s, true);
    const shop = s.shop;
    part.mode.pickThing(thing(s, 'sign'));
    expect(removePicked(s)).toBe(false);
    await settle();
    expect(s.shop).toBe(shop);
    expect(s.shop!.loose.some((t) => t.id === 'sign')).toBe(true);

    const van = s.shop!.loose.find((t) => t.outdoor)!;
    van.kerb = true;
    part.mode.turn({ index: -1, staff: false, loose: van, holder: van.holder });
    expect(thingOffset(s.plan, van.id).turns).toBe(0);
  });

  it("a build keeps the mode: the new shop's marks and the new assistants' marks show", async () => {
    const { s } = await scene();
    arrange(s, true);
    await done(s.build(s.look));
    s.phases.fadeMarks.run();
    expect(s.shop!.hints.some((h) => h.visible)).toBe(true);
    expect(s.staffHints).toHaveLength(s.staff.length);
    expect(s.staffHints.every((m) => m.visible && s.staff.some((a) => a.root === m.parent))).toBe(true);
    arrange(s, false);
    expect([...s.shop!.hints, ...s.staffHints].some((h) => h.visible)).toBe(false);
  });

  it('carrying is offered only with an upper floor; a piece carried up shows floor 1, still picked', async () => {
    let { s, part } = await scene();
    const plant = s.shop!.pieces[PLANT]!;
    part.mode.setPicked({ index: PLANT, staff: false, loose: null, holder: plant });
    expect(part.mode.describe(part.mode.picked!).carry).toBeUndefined();
    expect(await done(build_(s, 'upstairs'))).toBe(true);
    ({ s, part } = open[0]!);
    const upPlant = s.shop!.pieces[PLANT]!;
    part.mode.setPicked({ index: PLANT, staff: false, loose: null, holder: upPlant });
    expect(part.mode.describe(part.mode.picked!).carry).toBe('up');
    carryPicked(s);
    expect([pieceFloor(s.plan, PLANT), s.level, part.mode.picked?.index]).toEqual([1, 1, PLANT]);
    expect(upPlant.position.y).toBeCloseTo(UPSTAIRS_Y + (PIECES[PLANT].y ?? 0));
    expect(told.picked.at(-1)).toMatchObject({ name: 'Potted plant', carry: 'down' });
  });
});

describe('floors and building works', () => {
  it('setLevel(1) without an upper floor does nothing', async () => {
    const { s } = await scene();
    setLevel(s, 1);
    expect([s.level, told.levels]).toEqual([0, []]);
  });

  it.each([
    [14, 11, false, 8.2],
    [19, 11, false, 8.2 * 19 / 14],
    [14, 11, true, 9.7],
    [14, 14, false, 8.2 * 14 / 11],
  ])('a %i × %i shop (upstairs %s) frames with half-height %d', (w, d, up, v) => {
    expect(frameHalfHeight(w, d, up)).toBeCloseTo(v, 6);
  });

  it('a build frames the camera to the floor: 19 wide gives ≈ 11.13', async () => {
    const { s } = await scene();
    expect(s.view).toBeCloseTo(8.2, 6);
    // the stair bay's column and four strips: 19 wide
    addUpstairs(s.plan);
    for (let i = 0; i < 4; i++) grow(s.plan, 'wide');
    expect(s.plan.w).toBe(19);
    await done(s.build(s.look));
    expect(s.view).toBeCloseTo(11.13, 2);
    expect(s.wide).toBeCloseTo(1.25 * s.view, 6);
    expect(s.controls.target.x).toBeCloseTo(s.plan.w / 2, 6);
  });

  it('narrowing lands a shopper in the strip inside facing +z; a leaver keeps leaving', async () => {
    const { s } = await scene();
    expect(await done(build_(s, 'tiles-wide'))).toBe(true);
    const put = (x: number, z: number): ShopperAgent => {
      const a = s.person(visitor());
      a.place(x, z, { x: x - 1, z }, 0);
      s.people.set(a.visitor.id, a);
      return a;
    };
    const stayer = put(14.6, 6.2);
    const leaver = put(14.6, 3.2);
    leaver.leaving = true;
    leaver.path = [{ x: 13, z: 3.5, floor: 0 }, { x: 0.5, z: 9.5, floor: 0 }];
    expect(await done(unbuild_(s, 'tiles-wide'))).toBe(true);
    const p = stayer.root.position;
    expect(p.x).toBeLessThanOrEqual(s.plan.w - 0.6);
    expect(stayer.root.rotation.y).toBeCloseTo(0, 6);
    expect(leaver.leaving).toBe(true);
    expect(leaver.path.at(-1)).toMatchObject({ x: 0.5, z: 9.5 });
  });

  it('removing the upper floor brings its pieces and things down; nothing is lost', async () => {
    let { s, part } = await scene();
    await done(build_(s, 'upstairs'));
    await done(addAccessory(s, 'test-crate'));
    ({ s, part } = open[0]!);
    setLevel(s, 1);
    await done(addAccessory(s, 'test-crate'));
    part.mode.setPicked({ index: PLANT, staff: false, loose: null, holder: s.shop!.pieces[PLANT]! });
    carryPicked(s);
    expect([pieceFloor(s.plan, PLANT), thingFloor(s.plan, 'acc-2')]).toEqual([1, 1]);
    expect(await done(unbuild_(s, 'upstairs'))).toBe(true);
    expect([hasUpstairs(s.plan), s.level, pieceFloor(s.plan, PLANT), thingFloor(s.plan, 'acc-2')]).toEqual([false, 0, 0, 0]);
    expect(s.shop!.pieces[PLANT]).toBeDefined();
    for (const id of ['acc-1', 'acc-2']) {
      const m = middle(thing(s, id));
      expect(m.x).toBeLessThan(s.plan.w);
      expect(m.z).toBeLessThan(s.plan.d);
    }
  });

  it('building the upper floor twice: the second call is refused', async () => {
    const { s } = await scene();
    expect(await done(build_(s, 'upstairs'))).toBe(true);
    const w = s.plan.w;
    expect(canBuild(s, 'upstairs')).toBe(false);
    expect(await done(build_(s, 'upstairs'))).toBe(false);
    expect(s.plan.w).toBe(w);
  });

  it("the works' rows say what each does and how it comes out again", async () => {
    const { s } = await scene();
    const rows = catalogue(s);
    expect(rows.slice(0, 3)).toMatchObject([
      { id: 'tiles-wide', group: 'Building', building: true, note: 'Lays 11 tiles: the shop becomes 15 × 11.' },
      { id: 'tiles-deep', note: 'Lays 14 tiles: the shop becomes 14 × 12.' },
      { id: 'upstairs', note: 'A second storey with stairs, for your accessories.' },
    ]);
    expect(rows[0]).not.toHaveProperty('remove');
    await done(build_(s, 'tiles-deep'));
    expect(catalogue(s)[1]).toMatchObject({
      remove: { label: 'Remove a strip', ask: 'Take out 14 tiles?', note: 'The shop becomes 14 × 11. Anything on them moves to clear floor. Laying them again is free.' },
    });
    expect(catalogue(s).slice(3).map((row) => row.id)).toEqual(ACCESSORIES.map((row) => row.id));
  });
});

describe('accessories', () => {
  it('a second floor copy is numbered above the highest; a street row again picks the one placed', async () => {
    const { s } = await scene();
    await done(addAccessory(s, 'test-crate'));
    await done(addAccessory(s, 'test-crate'));
    removeThing(s.plan, 'acc-1');
    await done(addAccessory(s, 'test-crate'));
    expect(s.shop!.loose.filter((t) => t.id.startsWith('acc-')).map((t) => t.id)).toEqual(['acc-2', 'acc-3']);
    await done(addAccessory(s, 'test-bench'));
    const again = await done(addAccessory(s, 'test-bench'));
    expect(s.shop!.loose.filter((t) => t.name === 'test-bench')).toHaveLength(1);
    expect(again).not.toBeNull();
    expect(told.picked.at(-1)).toMatchObject({ name: 'test-bench' });
    expect(await done(addAccessory(s, 'no-such-row'))).toBeNull();
  });

  it('an accessory added while upstairs goes upstairs; with fly it waits hidden, then lands and bounces', async () => {
    const { s, part } = await scene();
    await done(build_(s, 'upstairs'));
    setLevel(s, 1);
    const point = await done(addAccessory(s, 'test-crate', true));
    expect(point).not.toBeNull();
    expect(thingFloor(s.plan, 'acc-1')).toBe(1);
    const held = thing(s, 'acc-1').holder;
    expect(held.visible).toBe(false);
    part.accessories.land();
    expect(held.visible).toBe(true);
    perf += 105;
    s.phases.drops.run();
    expect(held.position.y).toBeGreaterThan(UPSTAIRS_Y);
    perf += 400;
    s.phases.drops.run();
    expect(held.position.y).toBeCloseTo(UPSTAIRS_Y, 6);
  });

  it('the floor taken names pieces and things; a thing has its top height', async () => {
    const { s, part } = await scene();
    await done(addAccessory(s, 'test-crate'));
    const taken = part.accessories.floorTaken();
    expect(taken.some((t) => t[4] === `piece-${RACK}`)).toBe(true);
    expect(taken.some((t) => t[4] === 'acc-1')).toBe(true);
    expect(part.accessories.heightOf('acc-1')).toBeCloseTo(0.6, 2);
    expect(part.accessories.heightOf('acc-99')).toBe(0);
  });
});

describe('thumbnails', () => {
  function counting(s: ShopScene) {
    const reads: number[][] = [];
    const renders: number[] = [];
    const frames: ((t: number) => void)[] = [];
    const unframe = installSeams({ ...stillPageSeams(), clock: { now: () => 1_800_000_000_000, perf: () => perf },
      storage: seams().storage, reducedMotion: () => false, random: () => 0.5,
      requestFrame: (cb) => frames.push(cb) });
    const render = s.renderer.render.bind(s.renderer);
    Object.assign(s.renderer, {
      toneMapping: 4,
      getRenderTarget: () => null,
      setRenderTarget: () => {},
      getClearColor: (c: unknown) => c,
      getClearAlpha: () => 1,
      render: (scene: Object3D, camera: Camera) => {
        if ((camera as ArrayCamera).isArrayCamera) renders.push((camera as ArrayCamera).cameras.length);
        render(scene, camera);
      },
      readRenderTargetPixels: (_t: unknown, _x: number, _y: number, w: number, h: number, into: Uint8Array) => {
        reads.push([w, h]);
        into.fill(0);
        for (let i = 0; i < w * 4; i++) into[i] = 255; // the target's first row: the last of the bottom row's pictures
      },
    });
    /** Runs the asked frames and what they started until nothing waits. */
    const run = async () => {
      for (let i = 0; i < 20; i++) {
        for (const cb of frames.splice(0)) cb(0);
        for (let k = 0; k < 30; k++) await Promise.resolve();
        if (frames.length === 0) return;
      }
    };
    open.push({ s, part: null as unknown as ArrangePart, dispose: unframe });
    return { reads, renders, run };
  }
  const ask = (s: ShopScene, id: string) => thumbnail(s, id);
  const isKept = (s: ShopScene, id: string) => typeof ask(s, id) === 'string';

  it('pictures come from one render and one read per batch, topped up with the other rows; kept through a rebuild, drawn anew in another look', async () => {
    const { s } = await scene();
    const { reads, renders, run } = counting(s);
    const ids = catalogue(s).map((row) => row.id);
    expect(ask(s, 'no-such-row')).toBe('');
    const asked = ask(s, 'test-crate');
    expect(typeof asked).not.toBe('string');
    await run();
    const first = await asked;
    expect(first.startsWith('data:image/png')).toBe(true);
    expect(renders).toEqual([THUMB_BATCH]);
    expect(reads).toEqual([[6 * THUMB_PX, 5 * THUMB_PX]]);
    expect(ids.filter((id) => isKept(s, id))).toHaveLength(THUMB_BATCH);
    expect(ask(s, 'test-crate')).toBe(first);

    const all = ids.map((id) => ask(s, id));
    await run();
    expect((await Promise.all(all)).every((url) => url.startsWith('data:image/png'))).toBe(true);
    const batches = Math.ceil(ids.length / THUMB_BATCH);
    expect(reads).toHaveLength(batches);

    await done(build_(s, 'wider'));
    expect(catalogue(s).map((row) => row.id).every((id) => isKept(s, id))).toBe(true);
    await run();
    expect(reads).toHaveLength(batches);

    s.built = makeBuildContext('village', s.built.storeType, s.built.identity);
    const again = ask(s, 'test-crate');
    expect(typeof again).not.toBe('string');
    await run();
    expect(await again).toMatch(/^data:image\/png/);
    expect(reads).toHaveLength(batches + 1);
    expect((s.renderer as unknown as { toneMapping: number }).toneMapping).toBe(4);
  });

  it("what a picture's pieces made for themselves is freed once drawn", async () => {
    const { s } = await scene();
    const { run } = counting(s);
    const faces: Texture[] = [];
    const disposed = vi.fn();
    ACCESSORIES.push({
      ...row('test-face', 'floor'),
      build: () => {
        const face = new Texture();
        faces.push(face);
        face.addEventListener('dispose', disposed);
        trackDisposable(face);
        return new Mesh(box, new MeshStandardMaterial({ map: face }));
      },
    });
    try {
      const asked = ask(s, 'test-face');
      await run();
      expect(await asked).toMatch(/^data:image\/png/);
      expect(faces).toHaveLength(1);
      expect(disposed).toHaveBeenCalledTimes(1);
    } finally {
      ACCESSORIES.splice(ACCESSORIES.findIndex((a) => a.id === 'test-face'), 1);
    }
  });

  it('the next start shows the kept pictures at once; another art version draws them again', async () => {
    const { s } = await scene();
    const { run } = counting(s);
    const asked = ask(s, 'test-crate');
    await run();
    const url = await asked;
    const key = thumbKey(s.built.look, s.built.storeType, 'test-crate');
    expect(new ThumbnailStore().get(key)).toBe(url);
    expect(new ThumbnailStore('another').get(key)).toBeUndefined();
  });

  it('the stored pictures stay within their cap, the newest kept', () => {
    const store = new ThumbnailStore('art');
    const big = `data:image/png;base64,${'x'.repeat(THUMBS_CAP / 4)}`;
    store.keep([['a', big], ['b', big], ['c', big], ['d', big], ['e', big]]);
    const stored = seams().storage.getItem(THUMBS_KEY) ?? '';
    expect(stored.length).toBeLessThanOrEqual(THUMBS_CAP + 200);
    const again = new ThumbnailStore('art');
    expect(['a', 'b', 'c', 'd', 'e'].map((k) => again.get(k) !== undefined)).toEqual([false, false, true, true, true]);
    expect(store.get('a')).toBe(big);
  });

  it.each([
    ['a rug', new Box3(new Vector3(-1, 0, -0.7), new Vector3(1, 0.04, 0.7)), false, [6, 9, 6]],
    ['a crate', new Box3(new Vector3(-0.3, 0, -0.3), new Vector3(0.3, 0.6, 0.3)), false, [6, 5.3, 6]],
    ['a wall clock', new Box3(new Vector3(-0.3, 1.2, -0.05), new Vector3(0.3, 1.8, 0.05)), true, [1.6, 2.3, 8]],
  ])('%s is seen from its side of the room', (_name, b, wall, from) => {
    const v = thumbView(b, wall);
    expect(v.from.toArray().map((n) => Math.round(n * 10) / 10)).toEqual(from);
  });

  it.each([
    [[0, 0, 0, 0], [0, 0, 0, 0]],
    [[255, 255, 255, 255], [255, 255, 255, 255]],
    [[64, 128, 32, 200], [136, 186, 99, 200]],
  ])("the target's first row %j is the picture's last, %j in display gamma", (first, last) => {
    const px = new Uint8Array(2 * 2 * 4);
    px.set([...first, ...first], 0);
    const out = toPicture(px, 2);
    expect([...out.slice(8, 12)]).toEqual(last);
    expect([...out.slice(0, 4)]).toEqual([0, 0, 0, 0]);
  });
});
