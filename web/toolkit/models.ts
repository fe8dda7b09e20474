// The models of one look and store type, loaded once for the life of the page.
// Whatever fails to load is simply missing from the set; the builders then
// fall back to geometry made from primitives.
import { Group, type Material, type Object3D, type Texture, Vector3 } from 'three';
import type { LookId, StoreType } from '../data/types';
import {
  PERSON_HEIGHT, SHOPPER_MODELS, catalogueOf, fixtureHeight, heroHeight, modelPath, modelSpec, typeModelPath,
  HERO_LOAD_HEIGHT, HERO_TABLE_SHARE, type TypeModelFile,
} from './catalogue';
import { makeClothTint, type ClothTint } from './cloth';
import { loadGlb } from './gltf';
import { hideRegion } from './hide-region';
import { normaliseModel } from './normalise';
import { makeTableCard } from './table-card';
import { buildRoundTable, findTableTop, fitInside } from './tabletop';

/** A person model: its normalised scene and the height it was scaled to. */
export interface PersonModel {
  scene: Group;
  height: number;
}

/** The models of a look and store type. Shared: clone a model before placing it. */
export interface ModelSet {
  props: Map<string, Object3D>;
  shoppers: PersonModel[];
  byName: Map<string, PersonModel>;
  staff: PersonModel | null;
  staff2: PersonModel | null;
  /**
   * Loads, once, the models the shop is shown without (the houses of the
   * town and of the street of stores) into `props`; absent: nothing is left.
   */
  more?: () => Promise<void>;
  /** False until what `more` loads is in. */
  complete?: boolean;
  /**
   * The brand tint the village cloth of these models reads, set by each build
   * (`tintCloth`); a type's set hands on its look's. Absent: no model reads one.
   */
  clothTint?: ClothTint;
}

/** The houses of the town and the street: the largest files, none of them in the shop. */
const SHOWN_LATER = /(^|-)house-\d+(-hd)?$/;

/** Whether the shop can be shown before the model is in (`ModelSet.later`). */
export function shownLater(name: string): boolean {
  return SHOWN_LATER.test(name);
}

/** A catalogue model of the look, normalised, or undefined; its cloth reads `tint` (by default its own). */
export async function loadProp(look: LookId, name: string, tint: ClothTint = makeClothTint()): Promise<Group | undefined> {
  const entry = modelSpec(look, name);
  if (!entry) return undefined;
  const scene = await loadGlb(modelPath(look, name));
  if (!scene) return undefined;
  try {
    return normaliseModel(scene, entry.h, entry.yaw ?? 0, look, name, tint);
  } catch {
    return undefined;
  }
}

/** A person model of the look, turned to face +z and scaled to the person height, or undefined. */
export async function loadPerson(look: LookId, name: string): Promise<PersonModel | undefined> {
  const scene = await loadGlb(modelPath(look, name));
  if (!scene) return undefined;
  try {
    scene.updateMatrixWorld(true);
    const left = scene.getObjectByName('LeftArm');
    const right = scene.getObjectByName('RightArm');
    // Facing +z puts the figure's left arm on +x; a model with it on −x faces −z.
    const backwards = !!left && !!right
      && left.getWorldPosition(new Vector3()).x < right.getWorldPosition(new Vector3()).x;
    return { scene: normaliseModel(scene, PERSON_HEIGHT, backwards ? Math.PI : 0, look), height: PERSON_HEIGHT };
  } catch {
    return undefined;
  }
}

const baseSets = new Map<LookId, Promise<ModelSet>>();
const modelSets = new Map<string, Promise<ModelSet>>();

/** What each set's `more` is loading, once asked. */
const moreLoading = new WeakMap<ModelSet, Promise<void>>();

/** The set's `more`: the first call's promise for every call. */
function moreOf(set: ModelSet, work: () => Promise<void>): () => Promise<void> {
  return () => {
    let p = moreLoading.get(set);
    if (!p) moreLoading.set(set, (p = work()));
    return p;
  };
}

async function loadProps(look: LookId, names: readonly string[], tint: ClothTint): Promise<(readonly [string, Group | undefined])[]> {
  return Promise.all(names.map(async (n) => [n, await loadProp(look, n, tint)] as const));
}

async function loadBaseSet(look: LookId): Promise<ModelSet> {
  const names = Object.keys(catalogueOf(look));
  const clothTint = makeClothTint();
  // the houses only when asked for (`more`), so the shop is shown without waiting for them
  const [props, shoppers, staff, staff2] = await Promise.all([
    loadProps(look, names.filter((n) => !shownLater(n)), clothTint),
    Promise.all(SHOPPER_MODELS.map(async (n) => [n, await loadPerson(look, n)] as const)),
    loadPerson(look, 'staff'),
    loadPerson(look, 'staff-2'),
  ]);
  const set: ModelSet = { props: new Map(), shoppers: [], byName: new Map(), staff: staff ?? null, staff2: staff2 ?? null, complete: false, clothTint };
  for (const [n, m] of props) if (m) set.props.set(n, m);
  set.more = moreOf(set, async () => {
    for (const [n, m] of await loadProps(look, names.filter(shownLater), clothTint)) if (m) set.props.set(n, m);
    set.complete = true;
  });
  for (const [n, p] of shoppers) {
    if (!p) continue;
    set.shoppers.push(p);
    set.byName.set(n, p);
  }
  return set;
}

function baseSet(look: LookId): Promise<ModelSet> {
  let p = baseSets.get(look);
  if (!p) {
    p = loadBaseSet(look);
    baseSets.set(look, p);
  }
  return p;
}

/** The look's models with the store type's pieces swapped in; one pending result per look and type. */
export function loadModelSet(look: LookId, storeType: StoreType = 'fashion'): Promise<ModelSet> {
  const key = look + '/' + storeType;
  let p = modelSets.get(key);
  if (!p) {
    p = look === 'soft-clay' && storeType === 'fashion'
      ? baseSet(look)
      : baseSet(look).then(async (base) => {
        const props = new Map(base.props);
        await applyStoreType(look, storeType, props);
        const set: ModelSet = { ...base, props, complete: base.complete };
        // the look's houses are the type's as well
        set.more = moreOf(set, async () => {
          await base.more?.();
          for (const [n, m] of base.props) if (shownLater(n)) props.set(n, m);
          set.complete = true;
        });
        return set;
      });
    modelSets.set(key, p);
  }
  return p;
}

/** Every geometry, material and texture below the objects. */
function partsOf(objects: Iterable<Object3D>, into = new Set<{ dispose(): void }>()): Set<{ dispose(): void }> {
  for (const root of objects) {
    root.traverse((o) => {
      const m = o as { geometry?: { dispose(): void }; material?: Material | Material[] };
      if (m.geometry) into.add(m.geometry);
      for (const material of Array.isArray(m.material) ? m.material : m.material ? [m.material] : []) {
        into.add(material);
        for (const value of Object.values(material)) if (value && (value as Texture).isTexture) into.add(value as Texture);
      }
    });
  }
  return into;
}

function objectsOf(set: ModelSet): Object3D[] {
  const people = [...set.shoppers, set.staff, set.staff2].filter((p): p is PersonModel => p !== null);
  return [...set.props.values(), ...people.map((p) => p.scene)];
}

/** Gives a texture's picture back as well (a decoded bitmap holds its pixels until closed). */
function release(part: { dispose(): void }): void {
  part.dispose();
  const image = (part as Partial<Texture>).isTexture ? (part as Texture).image as { close?: () => void } | null : null;
  image?.close?.();
}

/**
 * Keeps only the set of this look and store type: every other set is
 * forgotten, and once loaded, what it alone holds (geometries, materials,
 * textures and their pictures) is given back. Called when a build of that look
 * and type has replaced everything drawn from the others.
 */
export function keepOnlyModelSet(look: LookId, storeType: StoreType): void {
  const key = look + '/' + storeType;
  const kept = modelSets.get(key);
  if (!kept) return;
  const dropped = [...modelSets].filter(([k]) => k !== key).map(([, p]) => p);
  for (const k of [...modelSets.keys()]) if (k !== key) modelSets.delete(k);
  for (const [l, p] of [...baseSets]) {
    if (l === look) continue;
    baseSets.delete(l);
    dropped.push(p);
  }
  if (dropped.length === 0) return;
  // each set once what it has begun to load later is in, so that is counted too
  const settled = (p: Promise<ModelSet>) => p.then(async (set) => {
    await moreLoading.get(set);
    return set;
  });
  const base = baseSets.get(look) ?? kept;
  void Promise.all([settled(kept), settled(base), ...dropped.map(settled)]).then(([keep, keepBase, ...gone]) => {
    // the kept set's parts are never given back, nor its look's (a type's set shares them)
    const still = partsOf([...objectsOf(keep), ...objectsOf(keepBase)]);
    const parts = new Set<{ dispose(): void }>();
    for (const set of gone) partsOf(objectsOf(set), parts);
    for (const part of parts) if (!still.has(part)) release(part);
  }, () => {});
}

/**
 * Forgets every set and, once loaded, gives back all they hold: a scene that
 * rests draws nothing of them (its next build loads again).
 */
export function releaseModelSets(): void {
  const dropped = [...modelSets.values(), ...baseSets.values()];
  dropModelSets();
  if (dropped.length === 0) return;
  void Promise.all(dropped).then((gone) => {
    const parts = new Set<{ dispose(): void }>();
    for (const set of gone) partsOf(objectsOf(set), parts);
    for (const part of parts) release(part);
  }, () => {});
}

/** The look and type of every set loaded or loading ("village/toys"). */
export function loadedModelSets(): string[] {
  return [...modelSets.keys()];
}

/** Forgets every loaded set, so the next call loads again (tests). */
export function dropModelSets(): void {
  baseSets.clear();
  modelSets.clear();
}

async function loadTypeModel(look: LookId, type: string, file: TypeModelFile, height: number): Promise<Group | undefined> {
  const scene = await loadGlb(typeModelPath(look, type, file));
  if (!scene) return undefined;
  try {
    return normaliseModel(scene, height, 0, look);
  } catch {
    return undefined;
  }
}

/** Swaps a store type's shelf bay, rack and display piece into the props, and sets the piece on the table. */
export async function applyStoreType(look: LookId, type: string, props: Map<string, Object3D>): Promise<void> {
  let hero: Object3D | undefined;
  if (type === 'fashion') {
    if (look !== 'village') return;
    hero = props.get('mannequin');
  } else {
    const [bay, fixture, loaded] = await Promise.all([
      loadTypeModel(look, type, 'bay', modelSpec(look, 'shelves')?.h ?? 2),
      loadTypeModel(look, type, 'fixture', fixtureHeight(look, type)),
      loadTypeModel(look, type, 'hero', HERO_LOAD_HEIGHT),
    ]);
    if (bay) props.set('shelves', bay);
    if (fixture) props.set('rack', fixture);
    if (loaded) props.set('hero', loaded);
    hero = loaded;
  }
  if (!hero) return;
  try {
    props.set('table', dressTable(look, type, props.get('table'), hero));
  } catch {
    // a table that cannot be measured keeps the look's own
  }
}

function dressTable(look: LookId, type: string, lookTable: Object3D | undefined, hero: Object3D): Object3D {
  const table = look === 'village' ? lookTable?.clone() : buildRoundTable();
  const piece = hero.clone();
  const limit = heroHeight(look, type);
  if (!table) {
    fitInside(piece, limit, Infinity);
    return piece;
  }
  const top = findTableTop(table);
  fitInside(piece, limit, HERO_TABLE_SHARE * top.width);
  piece.position.set(top.x, top.height, top.z);
  const group = new Group().add(table, piece);
  if (top.cardBox) {
    // Whatever the model had standing on its top makes way for the piece; a card tells of it.
    hideRegion(table, top.cardBox);
    const card = makeTableCard(table, top.height);
    if (card) group.add(card);
  }
  return group;
}
