// The stock room shelves: today's ten most wanted products as stacks of
// boxes, three for a full stock, one when it runs low, none when sold out.
import {
  Box3, BoxGeometry, Color, Group, InstancedMesh, Matrix4, MeshStandardMaterial, type Object3D, Quaternion, Raycaster, Vector3,
} from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { stockLevel, type StockLevel } from '../data/summary';
import type { AccessoryModels } from './accessory-row';
import { shortenMiddle } from './deco-face';
import { isBuilding, onStatsChange, trackDisposable } from './displays';
import { registerInspectable } from './inspect';

export const BOX_COLOURS: readonly string[] = Object.freeze(['#c99a62', '#e3c79c', '#d98a6a', '#8fb0a4', '#e8d6b8']);
const MAX_BOXES = 30;
const PRODUCTS = 10;

export interface ShelfLevels {
  /** Shelf heights, top first. */
  levels: number[];
  x0: number;
  x1: number;
  z: number;
}

/** The shelf heights of a model, found by rays cast straight down its middle; 0.5 and 1 when none is hit. */
export function findShelfLevels(model: Object3D): ShelfLevels {
  model.updateMatrixWorld(true);
  const box = new Box3().setFromObject(model);
  const z = (box.min.z + box.max.z) / 2;
  const inset = 0.16 * (box.max.x - box.min.x);
  const ray = new Raycaster();
  ray.layers.enableAll();
  const down = new Vector3(0, -1, 0);
  const heights: number[] = [];
  let from = box.max.y + 0.5;
  for (let i = 0; i < 8; i++) {
    ray.set(new Vector3(0, from, z), down);
    const hit = ray.intersectObject(model, true)[0];
    if (!hit || hit.point.y < 0.08) break;
    heights.push(hit.point.y);
    from = hit.point.y - 0.07;
  }
  const levels = heights.filter((y) => y < box.max.y - 0.12);
  return { levels: levels.length > 0 ? levels : [1, 0.5], x0: box.min.x + inset, x1: box.max.x - inset, z };
}

export interface ShelfProduct {
  title: string;
  level: StockLevel | undefined;
}

/** Today's first ten most wanted, each with its stock (sold out today counts as empty). */
export function shelfProducts(data: Pick<LiveStatsData, 'top' | 'soldOut'>): ShelfProduct[] {
  const soldOut = new Set(data.soldOut.map((p) => p.key));
  return data.top.slice(0, PRODUCTS).map((p) => ({ title: p.title, level: stockLevel(p.key, soldOut) }));
}

const BOXES_BY_LEVEL: Readonly<Record<StockLevel, number>> = Object.freeze({ full: 3, thin: 1, empty: 0 });

export interface PlacedBox {
  x: number;
  y: number;
  z: number;
  turn: number;
  colour: string;
}

/** Where each box of the products goes, at most 30. */
export function placeBoxes(products: readonly ShelfProduct[], shelves: ShelfLevels): PlacedBox[] {
  const { levels, x0, x1, z } = shelves;
  const c = Math.ceil(PRODUCTS / levels.length);
  const l = boxSide(shelves);
  const out: PlacedBox[] = [];
  products.forEach((p, t) => {
    const n = p.level ? BOXES_BY_LEVEL[p.level] : 0;
    const level = levels[Math.min(levels.length - 1, Math.floor(t / c))];
    const column = t % c;
    const centre = x0 + ((x1 - x0) / c) * (column + 0.5);
    for (let e = 0; e < n && out.length < MAX_BOXES; e++) {
      out.push({
        x: centre - (n > 1 ? 0.5 * l : 0) + (e === 1 ? 1.05 * l : 0),
        y: level + 0.39 * l + (e === 2 ? 0.8 * l : 0),
        z: z + 0.02,
        turn: (((37 * t + 11 * e) % 9) * 0.03) - 0.12,
        colour: BOX_COLOURS[(t + e) % 5],
      });
    }
  });
  return out;
}

function boxSide(shelves: ShelfLevels): number {
  const c = Math.ceil(PRODUCTS / shelves.levels.length);
  return Math.min(0.19, ((shelves.x1 - shelves.x0) / c) * 0.44);
}

const LEVEL_WORDS: Readonly<Record<StockLevel, string>> = Object.freeze({ full: 'In stock', thin: 'Running low', empty: 'Sold out' });

export interface StockShelves {
  root: Group;
  boxes: InstancedMesh;
  update(data: Pick<LiveStatsData, 'top' | 'soldOut'>): void;
}

export function buildStockShelves(models: AccessoryModels | null): StockShelves | null {
  const model = models?.props.get('stock-shelves');
  if (!model) return null;
  const root = new Group();
  const copy = model.clone(true);
  root.add(copy);
  const shelves = findShelfLevels(copy);
  const l = boxSide(shelves);
  const geometry = new BoxGeometry(l, 0.78 * l, 1.1 * l);
  const material = new MeshStandardMaterial({ roughness: 0.9, metalness: 0 });
  const boxes = new InstancedMesh(geometry, material, MAX_BOXES);
  boxes.castShadow = true;
  boxes.receiveShadow = true;
  boxes.count = 0;
  boxes.userData.keep = true;
  root.add(boxes);
  trackDisposable(geometry, material, boxes);

  let said = '\0';
  let products: ShelfProduct[] = [];
  const m = new Matrix4();
  const turn = new Quaternion();
  const up = new Vector3(0, 1, 0);
  const one = new Vector3(1, 1, 1);
  const colour = new Color();
  const update = (data: Pick<LiveStatsData, 'top' | 'soldOut'>) => {
    products = shelfProducts(data);
    const key = products.map((p) => p.level ?? '').join(',');
    if (key === said) return;
    said = key;
    const placed = placeBoxes(products, shelves);
    placed.forEach((b, i) => {
      m.compose(new Vector3(b.x, b.y, b.z), turn.setFromAxisAngle(up, b.turn), one);
      boxes.setMatrixAt(i, m);
      boxes.setColorAt(i, colour.set(b.colour));
    });
    boxes.count = placed.length;
    boxes.instanceMatrix.needsUpdate = true;
    if (boxes.instanceColor) boxes.instanceColor.needsUpdate = true;
    boxes.computeBoundingSphere();
  };
  update(liveStats.data());
  if (isBuilding()) onStatsChange(update);
  registerInspectable(root, 'stock-shelves', () => ({
    title: 'Stock room',
    sub: products.length > 0
      ? 'Stock of today’s ten most wanted products.'
      : 'Fills with your ten most wanted products as shoppers look at them.',
    rows: products.map((p) => [shortenMiddle(p.title, 26), p.level ? LEVEL_WORDS[p.level] : 'Not known'] as const),
  }));
  return { root, boxes, update };
}

export function makeStockShelves(models: AccessoryModels | null): Group | null {
  return buildStockShelves(models)?.root ?? null;
}
