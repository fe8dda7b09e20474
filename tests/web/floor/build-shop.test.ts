import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { makeBuildContext } from '../../../web/floor/build-context';
import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  Box3, BoxGeometry, type BufferGeometry, Group, type InstancedMesh, type Material, Matrix4, Mesh, MeshStandardMaterial,
  type Object3D, PerspectiveCamera, Raycaster, type Sprite, Texture, Vector3,
} from 'three';
import { ACCESSORIES, type AccessoryRow } from '../../../web/boards/accessories';
import { trackDisposable } from '../../../web/boards/displays';
import { buildShop, type BuiltShop, type ShopModels } from '../../../web/floor/build-shop';
import { storeBrand } from '../../../web/floor/shop-store';
import { makeClothTint, tintCloth } from '../../../web/toolkit/cloth';
import { addThing, addUpstairs, removeThing } from '../../../web/floor/layout';
import { FLOOR_THING_SPOTS } from '../../../web/floor/piece-builders';
import { DOOR_Z, PIECES } from '../../../web/floor/plan';
import { colourScheme } from '../../../web/floor/schemes';
import { setLampGlow } from '../../../web/toolkit/lamps';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { freshShop, restoreSeams } from './support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

const restoreCanvas = useNodeCanvas();
afterAll(() => { emptyMakerCaches(); restoreCanvas(); restoreSeams(); });

const STORE = { name: 'Fern & Moss', domain: 'fernmoss.example', color: '#3f8f8a' };
const VILLAGE_ONLY = PIECES.flatMap((row, i) => (row.look === 'village' ? [i] : []));

// A stand-in model: a plain group with one box, as a loaded model set would hold it.
const plainBox = new BoxGeometry(0.6, 1, 0.6);
const plainPaint = new MeshStandardMaterial({ color: '#887766' });
function plainModel(h = 0.8): Group {
  const g = new Group();
  const box = new Mesh(plainBox, plainPaint);
  box.scale.y = h;
  box.position.y = h / 2;
  g.add(box);
  return g;
}

function fakeModels(names: readonly string[]): ShopModels {
  return { props: new Map(names.map((n) => [n, plainModel()])) };
}

function setUp(look: LookId): void {
  emptyMakerCaches();
  lastLook = look;
  plan = freshShop({ look });
}

// the makers' shared resources are freed on a change of look only, so builds in one look share them
let lastLook: LookId | null = null;
function build(look: LookId, models: ShopModels | null = null): BuiltShop {
  if (lastLook !== look) emptyMakerCaches();
  lastLook = look;
  return buildShop({ ...makeBuildContext(look, 'fashion', STORE, false), scheme: colourScheme(look, 'fashion') }, plan, models);
}

const builtIndices = (shop: BuiltShop) => shop.pieces.flatMap((h, i) => (h ? [i] : []));
const thing = (shop: BuiltShop, id: string) => shop.loose.find((t) => t.id === id);
const centreOf = (o: Object3D) => {
  o.updateWorldMatrix(true, true);
  const c = new Vector3();
  o.children[0]!.getWorldPosition(c);
  return c;
};

const rows: AccessoryRow[] = [];
function catalogue(...list: AccessoryRow[]): void {
  rows.push(...list);
  ACCESSORIES.push(...list);
}
afterEach(() => {
  for (const row of rows.splice(0)) ACCESSORIES.splice(ACCESSORIES.indexOf(row), 1);
});

const row = (id: string, kind: AccessoryRow['kind'], spot?: AccessoryRow['spot'], build: AccessoryRow['build'] = () => plainModel(0.5)): AccessoryRow =>
  ({ id, name: id, group: 'Shop front', kind, spot, build });

describe('pieces', () => {
  beforeEach(() => setUp('soft-clay'));

  it('soft-clay without models builds every piece but the village-only ones, each in a marked holder at its pose', () => {
    const shop = build('soft-clay');
    const expected = PIECES.map((_, i) => i).filter((i) => !VILLAGE_ONLY.includes(i));
    expect(builtIndices(shop)).toEqual(expected);
    for (const i of expected) {
      const holder = shop.pieces[i]!;
      expect(holder.userData.piece).toBe(i);
      expect(holder.parent).toBe(shop.root);
      expect([holder.position.x, holder.position.z]).toEqual([PIECES[i]!.x, PIECES[i]!.z]);
      expect(holder.rotation.y).toBeCloseTo(PIECES[i]!.yaw);
    }
    expect(shop.own.till).not.toBeNull();
    expect(shop.own.podium).not.toBeNull();
    expect(shop.hints.length).toBeGreaterThan(0);
    expect(shop.hints.every((h) => !h.visible)).toBe(true);
  });

  it('the village look builds its own pieces only from models, and puts the screens on model pieces', () => {
    setUp('village');
    expect(VILLAGE_ONLY.length).toBe(3);
    const bare = build('village');
    expect(VILLAGE_ONLY.filter((i) => bare.pieces[i])).toEqual([]);
    setUp('village');
    const withModels = build('village', fakeModels(['feature-table', 'sample-bench', 'sold-out', 'cone', 'kiosk']));
    expect(VILLAGE_ONLY.filter((i) => withModels.pieces[i])).toEqual(VILLAGE_ONLY);
    expect(withModels.screens.kiosk).not.toBeNull();
    expect(withModels.screens.search).not.toBeNull();
    expect(bare.screens.kiosk).toBeNull();
  });

  it.each([
    { look: 'village' as const, colour: (): string | null | undefined => storeBrand('village', STORE)?.base },
    { look: 'soft-clay' as const, colour: (): string | null | undefined => null },
  ])("tints the $look models' cloth it is given with the store's village brand, else with none", ({ look, colour }) => {
    setUp(look);
    const clothTint = makeClothTint();
    tintCloth(clothTint, '#102030');
    build(look, { ...fakeModels([]), clothTint });
    const want = makeClothTint();
    tintCloth(want, colour());
    expect(clothTint.value.getHex()).toBe(want.value.getHex());
    expect(want.value.getHex() === 0xffffff).toBe(look === 'soft-clay');
  });

  it('a removed piece has no holder and a removed fitting is not built at all', () => {
    removeThing(plan, 'piece-2');
    removeThing(plan, 'umbrellas');
    const shop = build('soft-clay');
    expect(shop.pieces[2]).toBeUndefined();
    expect(thing(shop, 'umbrellas')).toBeUndefined();
    let named = 0;
    shop.root.traverse((o) => { if (o.userData.thing?.id === 'umbrellas') named++; });
    expect(named).toBe(0);
  });

  it('registers the street props, the wall lamps and the fittings as removable things', () => {
    const shop = build('soft-clay');
    const ids = shop.loose.map((t) => t.id);
    expect(ids).toEqual(expect.arrayContaining([
      'street-lamp-0', 'street-bench-0', 'street-board', 'street-bicycle',
      'lamp-back-0', 'lamp-back-3', 'lamp-left-0', 'lamp-left-1', 'clock', 'umbrellas',
    ]));
    expect(ids).not.toContain('street-postbox');
    const lamp = thing(shop, 'lamp-left-1')!;
    expect([lamp.kind, lamp.name, lamp.removable]).toEqual(['left', 'Wall lamp', true]);
    const bench = thing(shop, 'street-bench-0')!;
    expect([bench.kind, bench.outdoor, bench.solid, bench.removable]).toEqual(['street', true, false, true]);
    for (const t of shop.loose) expect(t.holder.userData.loose).toBe(t);
  });

  it('opens the door: both leaves slide back into the wall, the second farther', () => {
    const shop = build('soft-clay');
    const z = () => shop.door.map((l) => +l.position.z.toFixed(3));
    expect(z()).toEqual([+(DOOR_Z - 0.42).toFixed(3), +(DOOR_Z + 0.42).toFixed(3)]);
    shop.openDoor(1);
    expect(z()).toEqual([+(DOOR_Z - 1.28).toFixed(3), +(DOOR_Z - 1.28).toFixed(3)]);
    expect(shop.door.map((l) => l.position.x)).toEqual([-0.185, -0.115]);
    // both leaves cover the wall between 7.5 and 8.65, out of the doorway
    for (const leaf of shop.door) {
      expect(leaf.position.z - 0.42).toBeCloseTo(7.8, 5);
      expect(leaf.position.z + 0.42).toBeLessThan(8.65);
    }
  });

  it('freezes the static matrices, leaving the door, bell, pieces and things to move', () => {
    const shop = build('soft-clay');
    const moving = new Set<Object3D>([shop.bell, ...shop.door, ...shop.pieces.filter((h) => h !== undefined), ...shop.loose.map((t) => t.holder)]);
    let frozen = 0;
    shop.root.traverse((o) => {
      if (moving.has(o)) expect(o.matrixAutoUpdate).toBe(true);
      else if (!o.matrixAutoUpdate) frozen++;
      else throw new Error(`${o.name || o.type} still refreshes its matrix`);
    });
    expect(frozen).toBeGreaterThan(100);
  });

  it('adds the upper floor hidden, with its landing, only while there is one', () => {
    expect(build('soft-clay').upper).toBeNull();
    addUpstairs(plan);
    const shop = build('soft-clay');
    expect(shop.upper?.visible).toBe(false);
    expect(shop.landing?.parent).toBe(shop.root);
  });
});

describe('placed decorations', () => {
  beforeEach(() => setUp('soft-clay'));

  it('skips unknown decorations and builds a street decoration once, on the pavement beyond the right edge', () => {
    catalogue(row('sign-post', 'street'));
    addThing(plan, 'no-such-thing');
    const a = addThing(plan, 'sign-post');
    const b = addThing(plan, 'sign-post');
    const shop = build('soft-clay');
    expect(thing(shop, `acc-${b}`)).toBeUndefined();
    const t = thing(shop, `acc-${a}`)!;
    expect([t.kind, t.outdoor, t.solid, t.base]).toEqual(['street', true, false, 0.012]);
    expect(shop.loose.some((x) => x.id === 'acc-1')).toBe(false);
  });

  it('a second copy of a floor decoration takes the spot list, not the catalogue spot', () => {
    catalogue({ ...row('crate', 'floor', { x: 6, z: 3, yaw: 0.5 }), solid: true });
    const a = addThing(plan, 'crate');
    const b = addThing(plan, 'crate');
    const shop = build('soft-clay');
    const first = centreOf(thing(shop, `acc-${a}`)!.holder);
    const second = centreOf(thing(shop, `acc-${b}`)!.holder);
    expect([first.x, first.z]).toEqual([6, 3]);
    const spot = FLOOR_THING_SPOTS[(b - 1) % 6]!;
    expect([second.x, second.z]).toEqual([spot.x, spot.z]);
    expect(thing(shop, `acc-${a}`)!.solid).toBe(true);
  });

  it('ten floor decorations without a spot fill the six spots, then the same spots moved by 0.45 m', () => {
    catalogue(row('stool', 'floor'));
    const ns = Array.from({ length: 10 }, () => addThing(plan, 'stool'));
    const shop = build('soft-clay');
    const at = ns.map((n) => centreOf(thing(shop, `acc-${n}`)!.holder)).map((c) => [+c.x.toFixed(2), +c.z.toFixed(2)]);
    const want = ns.map((n) => {
      const i = n - 1;
      const s = FLOOR_THING_SPOTS[i % 6]!;
      const k = i < 6 ? 0 : 0.45;
      return [+(s.x + k).toFixed(2), +(s.z - k).toFixed(2)];
    });
    expect(at).toEqual(want);
  });

  it('hangs wall decorations on the left and back walls', () => {
    catalogue(row('mirror-l', 'left'), row('poster', 'back', { x: 4 }));
    const l = addThing(plan, 'mirror-l');
    const p = addThing(plan, 'poster');
    const shop = build('soft-clay');
    const left = thing(shop, `acc-${l}`)!.holder.children[0]!;
    expect([left.position.x, left.position.z, left.rotation.y]).toEqual([0, 1.6 + ((l - 1) % 4) * 2.2, Math.PI / 2]);
    const back = thing(shop, `acc-${p}`)!.holder.children[0]!;
    expect([back.position.x, back.position.z]).toEqual([4, 0]);
  });

  it('parks the van at its spot on the kerb only when the models hold one', () => {
    catalogue(row('van', 'street'));
    addThing(plan, 'van');
    expect(build('soft-clay').van).toBeNull();
    const shop = build('soft-clay', fakeModels(['van']));
    expect(shop.van).not.toBeNull();
    const t = shop.loose.find((x) => x.holder.children[0]?.children.includes(shop.van!.body))!;
    expect([t.kind, t.kerb, t.outdoor, t.solid]).toEqual(['street', true, true, false]);
  });

  it('lets opaque decoration meshes cast shadows, except under an object marked as casting none', () => {
    catalogue(row('shaded-piece', 'floor', undefined, () => {
      const g = plainModel();
      const quiet = plainModel();
      quiet.userData.noShadow = true;
      g.add(quiet);
      return g;
    }));
    const n = addThing(plan, 'shaded-piece');
    const shop = build('soft-clay');
    const meshes: Mesh[] = [];
    thing(shop, `acc-${n}`)!.holder.traverse((o) => { if ((o as Mesh).isMesh && !o.userData.arrangeHint) meshes.push(o as Mesh); });
    expect(meshes.map((m) => m.castShadow)).toEqual([true, false]);
  });
});

// What a frame draws of the shop: meshes shown all the way up, and their triangles.
function drawn(shop: BuiltShop): { meshes: number; triangles: number } {
  let meshes = 0;
  let triangles = 0;
  shop.root.traverseVisible((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    meshes++;
    const g = mesh.geometry;
    triangles += (g.index ? g.index.count : g.getAttribute('position').count) / 3;
  });
  return { meshes, triangles: Math.round(triangles) };
}

const partsOf = (holder: Object3D) => {
  const out: Mesh[] = [];
  holder.traverse((o) => (o as Mesh).isMesh && !o.userData.arrangeHint && out.push(o as Mesh));
  return out;
};

describe('the batch of still parts', () => {
  it.each<[LookId, boolean]>([['soft-clay', false], ['village', true]])(
    '%s (models %s): draws the same triangles from far fewer meshes, and picking still finds the holders',
    (look, withModels) => {
      setUp(look);
      const shop = build(look, withModels ? fakeModels(['cone', 'kiosk', 'feature-table', 'wall-lamp', 'lamp', 'bench']) : null);
      expect(shop.root.children[0]).toBe(shop.batch.group);
      const batched = drawn(shop);
      const holders = [...shop.pieces.filter((h): h is Group => h !== undefined), ...shop.loose.map((t) => t.holder)];
      for (const h of holders) shop.batch.takeOut(h);
      const apart = drawn(shop);
      expect(batched.triangles).toBe(apart.triangles);
      expect(batched.meshes).toBeLessThan(apart.meshes * 0.7);
      for (const h of holders) shop.batch.putBack(h);
      expect(drawn(shop)).toEqual(batched);
      // a ray straight down onto the counter meets the counter's own parts, not the batch
      const counter = shop.pieces[PIECES.findIndex((r) => r.piece === 'counter')]!;
      const at = new Box3().setFromObject(counter).getCenter(new Vector3());
      const ray = new Raycaster(new Vector3(at.x, 10, at.z), new Vector3(0, -1, 0));
      ray.camera = new PerspectiveCamera();
      const hits = ray.intersectObject(shop.root, true);
      expect(hits.length).toBeGreaterThan(0);
      expect(hits.every((hit) => hit.object.parent !== shop.batch.group)).toBe(true);
      let o: Object3D | null = hits[0]!.object;
      while (o && o.userData.piece === undefined && !o.userData.loose) o = o.parent;
      expect(o).toBe(counter);
    },
  );

  it.each(['soft-clay', 'village'] as const)('%s: the shell\'s merged parts are drawn by the batch, steadily, and leave it with their group hidden', (look) => {
    setUp(look);
    const shop = build(look);
    const moving = new Set<Object3D>([shop.bell, ...shop.door, ...shop.pieces.filter((h): h is Group => h !== undefined), ...shop.loose.map((t) => t.holder)]);
    const shell: Mesh[] = [];
    const walk = (o: Object3D) => {
      if (moving.has(o) || o === shop.batch.group) return;
      if ((o as Mesh).isMesh && o.name === 'merged parts') shell.push(o as Mesh);
      o.children.forEach(walk);
    };
    shop.root.children.forEach(walk);
    const inBatch = shell.filter((m) => !m.visible);
    expect(inBatch.length).toBeGreaterThan(0);
    const whole = drawn(shop);
    // frame after frame the batch keeps them (they are their own holders)
    expect(drawn(shop)).toEqual(whole);
    expect(shell.filter((m) => !m.visible)).toEqual(inBatch);
    const group = inBatch.find((m) => m.parent !== shop.root)!.parent!;
    group.visible = false;
    expect(drawn(shop).triangles).toBeLessThan(whole.triangles);
    group.visible = true;
    expect(drawn(shop)).toEqual(whole);
    shop.own.dispose();
  });

  it('lets a hidden or moved holder draw its own parts until it is shown again or put back', () => {
    setUp('soft-clay');
    const shop = build('soft-clay');
    const whole = drawn(shop);
    const holder = shop.pieces.find((h) => h !== undefined)!;
    const parts = partsOf(holder).filter((m) => !m.visible);
    expect(parts.length).toBeGreaterThan(0);
    const own = parts.reduce((n, m) => n + (m.geometry.index ? m.geometry.index.count : m.geometry.getAttribute('position').count) / 3, 0);
    const old = shop.batch.group.children.map((m) => (m as Mesh).geometry);
    const freed = watchDisposal(new Set(old));

    holder.visible = false;
    expect(drawn(shop).triangles).toBe(whole.triangles - Math.round(own));
    expect(parts.every((m) => m.visible)).toBe(true);
    expect(freed.size).toBeGreaterThan(0);
    holder.visible = true;
    expect(drawn(shop)).toEqual(whole);
    expect(parts.some((m) => m.visible)).toBe(false);

    holder.position.x += 1;
    holder.updateMatrixWorld();
    expect(drawn(shop).triangles).toBe(whole.triangles);
    expect(parts.every((m) => m.visible)).toBe(true);
    shop.batch.putBack(holder);
    expect(drawn(shop)).toEqual(whole);
    expect(parts.some((m) => m.visible)).toBe(false);
    // taken in again where it now stands
    const box = new Box3();
    for (const m of shop.batch.group.children) box.expandByObject(m);
    expect(box.containsBox(new Box3().setFromObject(parts[0]!).expandByScalar(-0.01))).toBe(true);

    shop.batch.takeOut(holder);
    expect(parts.every((m) => m.visible)).toBe(true);
    shop.batch.rebuild();
    expect(parts.some((m) => m.visible)).toBe(false);
    expect(drawn(shop)).toEqual(whole);
    shop.own.dispose();
  });
});

// Every geometry, material and texture an object tree draws with.
function resources(shop: BuiltShop): Set<BufferGeometry | Material | Texture> {
  const found = new Set<BufferGeometry | Material | Texture>();
  const addMaterial = (m: Material) => {
    found.add(m);
    for (const v of Object.values(m)) if (v instanceof Texture) found.add(v);
  };
  const slots = [...shop.own.board, ...shop.own.window, ...shop.own.frames, shop.own.podium, shop.own.till?.slot];
  for (const slot of slots) if (slot?.rest) addMaterial(slot.rest);
  shop.root.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.geometry) return;
    found.add(mesh.geometry);
    for (const m of Array.isArray(mesh.material) ? mesh.material : [mesh.material]) addMaterial(m);
  });
  return found;
}

function watchDisposal(set: Set<BufferGeometry | Material | Texture>): Set<unknown> {
  const gone = new Set<unknown>();
  for (const r of set) r.addEventListener('dispose', () => gone.add(r));
  return gone;
}

describe('the outlines of arrange mode', () => {
  beforeEach(() => setUp('soft-clay'));

  it.each(['soft-clay', 'village'] as const)('%s: every outline is drawn by one call, where its holder now stands', (look) => {
    setUp(look);
    const shop = build(look);
    const rings = shop.hints.filter((h): h is Mesh => (h as Mesh).isMesh === true);
    const batch = shop.root.children.find((o) => o.name === 'arrange outlines') as InstancedMesh;
    expect(rings.length).toBeGreaterThan(20);
    const calls = () => {
      shop.root.updateMatrixWorld(true);
      let n = 0;
      shop.root.traverseVisible((o) => {
        if ((o as Mesh).isMesh && ((o as Mesh).material as Material).visible) n++;
      });
      return n;
    };
    const hidden = calls();
    for (const m of shop.hints) m.visible = true;
    // one batch of outlines, one of turn marks and one of dots
    expect(calls()).toBe(hidden + 3);
    expect(batch.count).toBe(rings.length);

    // a piece moved: its outline is drawn where it now stands
    const holder = shop.pieces.find((h) => h && rings.some((r) => r.parent === h))!;
    const ring = rings.find((r) => r.parent === holder)!;
    holder.position.x += 1.5;
    calls();
    // the batch's own frame is the shop's root
    const place = (m: Matrix4) => new Vector3().setFromMatrixPosition(m);
    const drawnAt = () => place(new Matrix4().fromArray(batch.instanceMatrix.array, rings.indexOf(ring) * 16)).applyMatrix4(shop.root.matrixWorld);
    expect(drawnAt().distanceTo(place(ring.matrixWorld))).toBeLessThan(1e-6);
    holder.position.x -= 1.5;
    shop.batch.putBack(holder);
    calls();
    expect(drawnAt().distanceTo(place(ring.matrixWorld))).toBeLessThan(1e-6);

    for (const m of shop.hints) m.visible = false;
    expect(calls()).toBe(hidden);
    shop.own.dispose();
    expect(batch.parent).toBeNull();
  });
});

describe('the sprites of a build', () => {
  const spritesOf = (shop: BuiltShop) => {
    const out: Sprite[] = [];
    shop.root.traverse((o) => {
      if ((o as Sprite).isSprite) out.push(o as Sprite);
    });
    return out;
  };
  const batches = (shop: BuiltShop) => shop.root.children.filter((o): o is InstancedMesh => o.name === 'sprites');
  const drawn = (shop: BuiltShop) => {
    shop.root.updateMatrixWorld(true);
    return batches(shop).map((b) => (b.visible ? b.count : 0));
  };

  it.each(['soft-clay', 'village'] as const)('%s: the lamp glows are drawn by one call; a turn mark fades and moves in its batch', (look) => {
    setUp(look);
    const shop = build(look);
    const sprites = spritesOf(shop);
    const glows = sprites.filter((s) => !s.userData.arrangeHint);
    expect(glows.length).toBeGreaterThanOrEqual(6);
    // no sprite draws itself; by night the indoor and the outdoor glows' batches draw every glow, by day the indoor ones
    expect(sprites.every((s) => !s.material.visible)).toBe(true);
    const sum = (ns: number[]) => ns.reduce((a, b) => a + b, 0);
    setLampGlow(1);
    expect(drawn(shop).filter((n) => n > 0).length).toBeLessThanOrEqual(2);
    expect(sum(drawn(shop))).toBe(glows.length);
    setLampGlow(0);
    expect(sum(drawn(shop))).toBeGreaterThanOrEqual(6);
    expect(sum(drawn(shop))).toBeLessThan(glows.length);

    for (const m of shop.hints) m.visible = true;
    const marks = sprites.filter((s) => s.userData.turnMark);
    const markBatch = batches(shop).find((b) => b.renderOrder === marks[0]!.renderOrder)!;
    drawn(shop);
    expect(markBatch.count).toBe(marks.length);
    // a mark faded and its holder moved: its instance follows both
    const mark = marks.find((m) => shop.pieces.includes(m.parent as never))!;
    mark.material.opacity = 0.25;
    (mark.parent as Object3D).position.x += 1.5;
    drawn(shop);
    const tint = markBatch.geometry.getAttribute('instanceTint');
    const i = marks.filter((m) => m.visible).indexOf(mark);
    expect(tint.getW(i)).toBeCloseTo(0.25);
    const at = new Vector3().setFromMatrixPosition(new Matrix4().fromArray(markBatch.instanceMatrix.array, i * 16)).applyMatrix4(shop.root.matrixWorld);
    expect(at.distanceTo(new Vector3().setFromMatrixPosition(mark.matrixWorld))).toBeLessThan(1e-6);
    mark.visible = false;
    drawn(shop);
    expect(markBatch.count).toBe(marks.length - 1);

    shop.own.dispose();
    expect(batches(shop)).toEqual([]);
    // the sprites wear their own materials again (the stand-ins have no picture)
    expect(glows.every((s) => s.material.map !== null)).toBe(true);
  });
});

describe('disposing a build', () => {
  it.each<[LookId, boolean]>([['soft-clay', false], ['village', true]])(
    '%s (models %s): frees exactly its own resources and the registry trash, never a shared one',
    (look, withModels) => {
      setUp(look);
      let released = 0;
      catalogue(row('tracked', 'floor', undefined, () => {
        trackDisposable({ dispose: () => released++ });
        return plainModel();
      }));
      addThing(plan, 'tracked');
      const models = withModels ? fakeModels(['cone', 'kiosk', 'feature-table', 'wall-lamp', 'hero', 'lamp', 'bench']) : null;
      const a = build(look, models);
      const b = build(look, models);
      // a batch refilled once frees what it drew before
      const first = a.pieces.find((h) => h !== undefined)!;
      const before = watchDisposal(new Set(a.batch.group.children.map((m) => (m as Mesh).geometry)));
      a.batch.takeOut(first);
      a.batch.putBack(first);
      expect(before.size).toBeGreaterThan(0);
      const ra = resources(a);
      expect(a.batch.group.children.length).toBeGreaterThan(0);
      for (const m of a.batch.group.children) expect(ra.has((m as Mesh).geometry)).toBe(true);
      const rb = resources(b);
      const shared = new Set([...ra].filter((r) => rb.has(r)));
      const goneA = watchDisposal(ra);
      const goneB = watchDisposal(new Set([...rb].filter((r) => !ra.has(r))));
      a.own.dispose();
      expect(released).toBe(1);
      expect([...shared].filter((r) => goneA.has(r))).toEqual([]);
      expect(goneB.size).toBe(0);
      const leftOver = [...ra].filter((r) => !shared.has(r) && !goneA.has(r));
      expect(leftOver.map((r) => `${r.type} ${(r as { name?: string }).name ?? ''}`)).toEqual([]);
      b.own.dispose();
      expect(released).toBe(2);
      expect([...rb].filter((r) => !shared.has(r) && !goneB.has(r))).toEqual([]);
    },
  );
});
