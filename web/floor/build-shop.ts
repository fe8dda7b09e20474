// The whole shop for one look, store type and store: the shell, the pieces at
// their arranged poses, the placed decorations, the street, the fittings, the
// back-wall displays, the upper floor and the door. Everything the user may
// move sits in a holder tied to a Thing record; the scene rebuilds the shop on
// every change of these and frees the last build's own resources afterwards.
import { Box3, Group, type Material, type Mesh, type Object3D, type Sprite, Vector3 } from 'three';
import type { LookId } from '../data/types';
import { accessoryById, type AccessoryBuild, type AccessoryRow } from '../boards/accessories';
import { Displays, type LiveDisplay } from '../boards/displays';
import { Van, VAN_SPOT } from '../boards/van';
import { enableShadows } from '../toolkit/enable-shadows';
import { ROAD_Y } from './outdoors';
import { buildSeasonDressing } from './season-dressing';
import { buildStreetProps } from './street-props';
import { tintCloth } from '../toolkit/cloth';
import { buildBestSellerFrame, buildCounterPlaque } from '../toolkit/counter-fixtures';
import { buildFrontWall } from '../toolkit/front-wall';
import type { BuildContext } from '../toolkit/build-context';
import { DEFAULT_IDENTITY, type StoreIdentity } from '../toolkit/identity';
import { makeWallLamp } from '../toolkit/lamps';
import { wearShellTint } from '../toolkit/materials';
import type { ModelSet } from '../toolkit/models';
import { PicSlot } from '../toolkit/pic-slot';
import { makeSoftShadow } from '../toolkit/shadow';
import { BASE_PLANKS_HSL } from '../toolkit/textures';
import type { Till } from '../toolkit/till';
import { DisposableStore } from '../base/lifecycle';
import type { TrophyShelf } from '../toolkit/trophies';
import { addedThings, hasUpstairs, isPieceRemoved, pieceFloor, piecePose } from './arrangement';
import { addArrangeHints, buildHints } from './arrange-marks';
import type { FloorPlan } from './floor-plan';
import { buildDoorBell, buildWindow } from './door';
import { builtPictures, buildInterior } from './interior';
import { mergeStaticParts } from './merge-static';
import { FLOOR_THING_SPOTS, PIECE_BUILDERS } from './piece-builders';
import { DOOR_Z, PIECES, UPSTAIRS_Y } from './plan';
import type { ColourScheme } from './schemes';
import { Screens } from './screens';
import { batchOutlines } from './mark-batch';
import { batchSprites } from './sprite-batch';
import { batchStatic, type StaticBatch } from './static-batch';
import { buildShell } from './shell';
import { storeBrand } from './shop-store';
import { buildStairBay, buildStairs } from './stairs';
import { buildThings, registerMovable, startBuildLists, type Thing } from './things';
import { buildUpperFloor } from './upper-floor';
import type { PictureRecord } from './wall-fittings';
import { forgetThings } from './occupancy';

/** The look's models by name, as the shop reads them (shared: the build clones what it places). */
export type ShopModels = Pick<ModelSet, 'props' | 'clothTint'>;

/** The picture slots and displays one build owns, and the release of all of its resources. */
export interface OwnedParts {
  board: PicSlot[];
  window: PicSlot[];
  podium: PicSlot | null;
  frames: PicSlot[];
  till: Till | null;
  shelf: TrophyShelf | null;
  dispose(): void;
}

export interface BuiltShop {
  /** The group holding the whole shop. */
  root: Group;
  /** The door bell; the scene swings it. */
  bell: Group;
  /** The two sliding door leaves. */
  door: [Group, Group];
  /** Slides the leaves open by the amount, 0 … 1. */
  openDoor(amount: number): void;
  /** The piece holders by piece index; none for pieces not built. */
  pieces: (Group | undefined)[];
  /** The movable things of this build. */
  loose: Thing[];
  /** The upper floor (hidden at first), or none without one. */
  upper: Group | null;
  /** The landing at the top of the stairs, or none without an upper floor. */
  landing: Group | null;
  /** The arrange marks, all hidden; the scene shows them in arrange mode. */
  hints: Object3D[];
  pictures: PictureRecord[];
  own: OwnedParts;
  screens: Screens;
  /** The displays registered during the build, fed by the scene from the live statistics. */
  live: LiveDisplay[];
  /** The registry the build's frame callbacks and click targets stay in until the next build opens it. */
  displays: Displays;
  van: Van | null;
  /**
   * The still parts drawn together: arrange mode takes a holder out before moving it and puts
   * it back after; a holder hidden or moved otherwise leaves the batch by itself.
   */
  batch: StaticBatch;
}

const BACK_LAMPS_X = [3.5, 5.1, 6.7, 8.3];
const LEFT_LAMPS_Z = [2.5, 8.05];
const LAMP_Y = 2.55;
const DEFAULT_STREET_SPOT = Object.freeze({ x: 2.4, z: 10.2, fromRight: 1 });

// A flat contact shadow of its own geometry, lying 0.024 above the ground at (x, y, z).
function contactShadow(w: number, d: number, x: number, y: number, z: number, trash: DisposableStore): Mesh {
  const shadow = makeSoftShadow(w, d);
  trash.add(shadow.geometry);
  shadow.position.set(x, y, z);
  return shadow;
}

// Opaque meshes cast and take shadows, except anything under an object marked as casting none.
function shadeOpaque(object: Object3D): void {
  if (object.userData.noShadow) return;
  const mesh = object as Mesh;
  if (mesh.isMesh) {
    const materials = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
    if (!materials.some((m) => m.transparent)) {
      mesh.castShadow = true;
      mesh.receiveShadow = true;
    }
  }
  for (const child of object.children) shadeOpaque(child);
}

interface PieceParts {
  holders: (Group | undefined)[];
  till: Till | null;
  podium: PicSlot | null;
  /** What redraws or swaps its pictures: the plaque with the till, the best-seller frame, the screens. */
  changing: Object3D[];
}

function buildPieces(
  plan: FloorPlan,
  look: LookId,
  root: Group, scheme: Readonly<ColourScheme>, models: ShopModels | null, store: StoreIdentity,
  screens: Screens, trash: DisposableStore,
): PieceParts {
  const parts: PieceParts = { holders: [], till: null, podium: null, changing: [] };
  PIECES.forEach((row, i) => {
    if (isPieceRemoved(plan, i) || !plan.pieceInLook(i)) return;
    const model = models?.props.get(row.piece);
    const builder = PIECE_BUILDERS[row.piece];
    if (!model && !builder) return;
    const piece = model ? model.clone(true) : builder!(scheme);
    if (!model) enableShadows(piece);
    mergeStaticParts(piece, trash);
    const box = new Box3().setFromObject(piece);
    const holder = new Group();
    holder.name = `piece ${row.piece}`;
    holder.userData.piece = i;
    holder.add(piece);
    const pose = piecePose(plan, i);
    holder.position.set(pose.x, (pieceFloor(plan, i) === 1 ? UPSTAIRS_Y : 0) + (row.y ?? 0), pose.z);
    holder.rotation.y = pose.yaw;
    if (!box.isEmpty()) {
      const c = box.getCenter(new Vector3());
      const w = box.max.x - box.min.x;
      const d = box.max.z - box.min.z;
      addArrangeHints(holder, c.x, c.z, w, d, box.max.y, true);
      holder.add(contactShadow(w + 0.55, d + 0.55, c.x, 0.024, c.z, trash));
    }
    if (row.piece === 'counter' && !parts.till) {
      const plaque = buildCounterPlaque(look, piece, store, trash);
      piece.add(plaque.root);
      parts.till = plaque.till;
      parts.changing.push(plaque.root);
    } else if (row.piece === 'podium' && !parts.podium) {
      const frame = buildBestSellerFrame(look, piece, trash);
      piece.add(frame.root);
      parts.podium = frame.slot;
      parts.changing.push(frame.root);
    }
    if (model && look === 'village') {
      const screen = screens.add(row.piece, trash);
      if (screen) {
        holder.add(screen);
        parts.changing.push(screen);
      }
    }
    parts.holders[i] = holder;
    root.add(holder);
  });
  return parts;
}

function buildStreet(plan: FloorPlan, root: Group, models: ShopModels | null, trash: DisposableStore): void {
  for (const prop of buildStreetProps(plan, models)) {
    mergeStaticParts(prop.obj, trash);
    root.add(registerMovable(plan, prop.obj, prop.id, 'street', prop.name, true, false, { base: prop.base, outdoor: true }));
  }
}

// Where the copy numbered i (from 0) of a floor decoration stands without its catalogue spot.
function floorSpot(i: number): { x: number; z: number } {
  const spot = FLOOR_THING_SPOTS[i % FLOOR_THING_SPOTS.length]!;
  const shift = 0.45 * (Math.floor(i / FLOOR_THING_SPOTS.length) % 3);
  return { x: spot.x + shift, z: spot.z - shift };
}

function placeDecoration(row: AccessoryRow, i: number, first: boolean, models: ShopModels | null, build: AccessoryBuild): Object3D {
  const obj = row.build(build.look, models, build);
  const spot = first ? (row.spot as Record<string, number> | undefined) : undefined;
  if (row.kind === 'left') {
    obj.rotation.y = Math.PI / 2;
    obj.position.set(0, obj.position.y, spot?.z ?? 1.6 + (i % 4) * 2.2);
  } else if (row.kind === 'back') {
    obj.position.set(spot?.x ?? 1.5 + (i % 6) * 2.1, obj.position.y, 0);
  } else {
    const at = spot && spot.x !== undefined && spot.z !== undefined ? { x: spot.x, z: spot.z } : floorSpot(i);
    obj.position.set(at.x, 0, at.z);
    obj.rotation.y = spot?.yaw ?? 0;
  }
  return obj;
}

function buildDecorations(plan: FloorPlan, root: Group, models: ShopModels | null, build: AccessoryBuild): Van | null {
  const { identity: store, own: trash } = build;
  const seen = new Set<string>();
  let van: Van | null = null;
  for (const { n, id: accessory } of addedThings(plan)) {
    const row = accessoryById(accessory);
    if (!row) continue;
    const first = !seen.has(accessory);
    seen.add(accessory);
    const id = `acc-${n}`;
    if (accessory === 'van') {
      const model = models?.props.get('van');
      if (!first || !model) continue;
      van = new Van(build.look, model, store, trash);
      // the van moves its body about this spot on its trips
      const spot = new Group();
      spot.position.set(VAN_SPOT.x, ROAD_Y, plan.d + VAN_SPOT.dz);
      spot.add(van.body);
      root.add(registerMovable(plan, spot, id, 'street', row.name, true, false, { base: ROAD_Y, outdoor: true, kerb: true }));
      continue;
    }
    if (row.kind === 'street') {
      if (!first) continue;
      const spot = (row.spot as typeof DEFAULT_STREET_SPOT | undefined) ?? DEFAULT_STREET_SPOT;
      const x = spot.fromRight === 1 ? plan.w + spot.x : spot.x;
      const y = x > plan.w || spot.z < 0 ? 0.012 : ROAD_Y;
      const obj = row.build(build.look, models, build);
      obj.position.set(x, y, spot.z);
      shadeOpaque(obj);
      root.add(registerMovable(plan, obj, id, 'street', row.name, true, false, { base: y, outdoor: true }));
      continue;
    }
    const obj = placeDecoration(row, n - 1, first, models, build);
    shadeOpaque(obj);
    root.add(registerMovable(plan, obj, id, row.kind, row.name, true, !!row.solid));
  }
  return van;
}

function buildWallLamps(plan: FloorPlan, look: LookId, root: Group, models: ShopModels | null, trash: DisposableStore): void {
  const model = look === 'village' ? models?.props.get('wall-lamp') : undefined;
  const lamps: [string, number, number, 'x' | 'z', string][] = [
    ...BACK_LAMPS_X.map((x, k): [string, number, number, 'x' | 'z', string] => [`lamp-back-${k}`, x, 0, 'z', 'back']),
    ...LEFT_LAMPS_Z.map((z, k): [string, number, number, 'x' | 'z', string] => [`lamp-left-${k}`, 0, z, 'x', 'left']),
  ];
  for (const [id, x, z, axis, kind] of lamps) {
    const lamp = makeWallLamp(look, x, LAMP_Y, z, axis, model);
    mergeStaticParts(lamp, trash);
    root.add(registerMovable(plan, lamp, id, kind, 'Wall lamp', true));
  }
}

// Computes every matrix once; only what moves keeps recomputing its own.
// The shell's merged parts (walls, floor, trims, fittings) never move: each may join the still
// parts of its material. Everything that moves or belongs to a piece or thing stays out.
function stillShellParts(root: Object3D, apart: ReadonlySet<Object3D>): Mesh[] {
  const out: Mesh[] = [];
  const walk = (o: Object3D) => {
    if (apart.has(o) || o.userData.loose || o.userData.keep) return;
    if ((o as Mesh).isMesh && o.name === 'merged parts' && o.children.length === 0) out.push(o as Mesh);
    else for (const child of o.children) walk(child);
  };
  for (const child of root.children) walk(child);
  return out;
}

function freezeStatic(root: Object3D, moving: ReadonlySet<Object3D>): void {
  root.updateMatrixWorld(true);
  root.traverse((o) => {
    if (moving.has(o)) return;
    o.updateMatrix();
    o.matrixAutoUpdate = false;
  });
}

/**
 * Builds the whole shop for one build's context; the previous build's `own.dispose` is the caller's
 * to call once it is replaced. The context's `stored`: the store is one the user connected, whose
 * records the decorations may keep. `displays`: the scene's world's registry (a shop built alone
 * gets its own).
 */
export function buildShop(built: BuildContext, plan: FloorPlan, models: ShopModels | null = null, displays: Displays = new Displays()): BuiltShop {
  const { look, scheme, identity: store, stored } = built;
  const trash = new DisposableStore();
  const village = look === 'village';
  startBuildLists();
  forgetThings(plan);
  displays.begin();

  // the models' village cloth takes this store's brand colour
  if (models?.clothTint) tintCloth(models.clothTint, village ? storeBrand(look, store)?.base : null);

  const screens = new Screens(displays);
  if (village) screens.setBrand(storeBrand(look, store) ?? null);

  const root = buildShell(plan, look, scheme, store, trash);
  root.name = 'shop';
  // the bell and the leaves move only as wholes, so each may merge its own parts
  const bell = buildDoorBell(look);
  mergeStaticParts(bell, trash);
  bell.position.set(0.38, 2.6, DOOR_Z);
  root.add(bell);

  const pieces = buildPieces(plan, look, root, scheme, models, store, screens, trash);
  buildStreet(plan, root, models, trash);
  const van = buildDecorations(plan, root, models, { look, identity: store, stored, own: trash });
  buildWallLamps(plan, look, root, models, trash);
  const wallShadows = new Group();
  wallShadows.name = 'wall shadows';
  wallShadows.add(
    contactShadow(plan.w + 1.2, 1.5, plan.w / 2, 0.02, 0.1, trash),
    contactShadow(1.5, plan.d + 1.2, 0.1, 0.02, plan.d / 2, trash),
  );
  root.add(wallShadows);
  root.add(buildInterior(plan, look, scheme, store, models, trash));
  const props = models?.props ?? null;
  const hero = props?.get('hero') ?? props?.get('mannequin') ?? null;
  const wall = buildFrontWall(look, store, DOOR_Z, trash, props, hero);
  root.add(wall.root);

  const things = [...buildThings];
  root.add(buildSeasonDressing(
    plan, look, root,
    [...things.map((t) => t.holder), ...wall.root.children],
    things.filter((t) => t.outdoor).map((t) => t.holder),
    van !== null,
  ));
  const ended = displays.end();
  const pictures = [...builtPictures];
  const frames = pictures.map((p) => new PicSlot(p.mesh, p.w, p.h, 1, p.mesh.material as Material, p.side, p.side, p.card));

  let upper: Group | null = null;
  let landing: Group | null = null;
  if (hasUpstairs(plan)) {
    landing = buildStairBay(plan, look, trash);
    upper = buildUpperFloor(plan, look, scheme, trash);
    upper.visible = false;
    root.add(buildStairs(plan, look, trash), landing, upper);
  }

  const door: [Group, Group] = [buildWindow(look, 0.3), buildWindow(look, -0.3)];
  for (const leaf of door) mergeStaticParts(leaf, trash);
  root.add(...door);
  const openDoor = (amount: number) => {
    door[0].position.set(-0.185, 0, DOOR_Z - 0.42 - 0.86 * amount);
    door[1].position.set(-0.115, 0, DOOR_Z + 0.42 - 1.7 * amount);
  };
  openDoor(0);

  // the village's plaster and planks in this scheme's tint, on this shop only
  if (village) wearShellTint(root, { plaster: scheme.plaster ?? '#ffffff', planks: scheme.planks ?? BASE_PLANKS_HSL });
  for (const t of things) t.holder.userData.loose = t;
  // each turn mark fades on its own material
  for (const hint of buildHints) if (hint.userData.turnMark) trash.add((hint as Sprite).material);
  van?.park(false);
  const holders = pieces.holders.filter((h) => h !== undefined);
  const moving = new Set<Object3D>([bell, ...door, ...holders, ...things.map((t) => t.holder)]);
  freezeStatic(root, moving);
  // the van drives off and the sign rises with the floor shown: both stay out of the batch
  const still = things.filter((t) => t.id !== 'sign' && !t.kerb).map((t) => t.holder);
  const shell = stillShellParts(root, new Set([...moving, wallShadows]));
  const batch = batchStatic(root, [...holders, ...still, wallShadows, ...shell], new Set<Object3D>([
    ...pieces.changing, ...pictures.map((p) => p.mesh), ...buildHints,
  ]));
  const outlines = batchOutlines(root, buildHints.filter((h): h is Mesh => (h as Mesh).isMesh === true));
  const sprites: Sprite[] = [];
  root.traverse((o) => {
    if ((o as Sprite).isSprite) sprites.push(o as Sprite);
  });
  const billboards = batchSprites(root, sprites);

  const own: OwnedParts = {
    board: wall.board,
    window: wall.window,
    podium: pieces.podium,
    frames,
    till: pieces.till,
    shelf: wall.shelf,
    dispose() {
      for (const d of ended.trash) d.dispose();
      for (const slot of [...wall.board, ...wall.window, ...frames]) slot.dispose();
      pieces.podium?.dispose();
      pieces.till?.slot.dispose();
      batch.dispose();
      outlines.dispose();
      billboards.dispose();
      trash.dispose();
    },
  };
  return {
    root, bell, door, openDoor, pieces: pieces.holders, loose: things, upper, landing, hints: [...buildHints],
    pictures, own, screens, live: ended.displays, displays, van, batch,
  };
}
