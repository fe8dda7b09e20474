// The store's own content on the shop: product pictures on the boards,
// podium, window and frames, the last order on the till, the earned
// trophies on the shelf (popping in when new).
import type { Object3D } from 'three';
import type { OwnedParts } from '../floor/build-shop';
import type { LastOrder, ShownProduct, Trophy } from './phases';

const MAX_PRODUCTS = 9;
const POP_MS = 480;

/** The parts of a shop the dressing writes (a built shop's `own`). */
export type DressedParts = Pick<OwnedParts, 'board' | 'window' | 'podium' | 'frames' | 'till' | 'shelf'>;

interface Pop {
  object: Object3D;
  start: number;
  full: number;
}

/** Which product (index into n) each slot shows, or null: the rule of the shop's dressing. */
export function dressingPlan(n: number, slots: { board: number; window: number; frames: number }) {
  const pick = (i: number) => (n > 0 ? i % n : 0);
  const from = (count: number, start: number) =>
    Array.from({ length: count }, (_, i) => (i < n ? pick(start + i) : null));
  return {
    board: from(slots.board, 0),
    podium: n > 0 ? 0 : null,
    window: from(slots.window, n >= 4 ? 3 : 0),
    frames: from(slots.frames, n >= 4 ? 6 : n),
  };
}

export class Dressing {
  products: ShownProduct[] = [];
  lastOrder: LastOrder | null = null;
  trophies: Trophy[] = [];
  pops: Pop[] = [];
  private shownIds = new Set<string>();

  constructor(private readonly parts: () => DressedParts | null, private readonly clock: () => number) {}

  showProducts(list: readonly ShownProduct[]): void {
    this.products = list.filter((p) => !!p.image).slice(0, MAX_PRODUCTS);
    this.dress();
  }

  showLastOrder(order: LastOrder | null): void {
    this.lastOrder = order;
    this.parts()?.till?.show(order);
  }

  setTrophies(list: readonly Trophy[]): void {
    const before = this.shownIds;
    this.shownIds = new Set(list.map((t) => t.id));
    this.trophies = list.map((t) => ({ ...t }));
    const shelf = this.parts()?.shelf;
    if (!shelf) return;
    shelf.set(this.trophies);
    for (const t of this.trophies) {
      if (before.has(t.id)) continue;
      const object = shelf.mesh(t.id);
      if (!object || this.pops.some((p) => p.object === object)) continue;
      this.pops.push({ object, start: this.clock(), full: object.scale.x });
      object.scale.setScalar(0.001);
      object.updateMatrix();
    }
  }

  /** Grows each pop; called before each drawn frame. */
  stepPops(): void {
    if (this.pops.length === 0) return;
    const now = this.clock();
    this.pops = this.pops.filter((p) => {
      const k = Math.min(1, (now - p.start) / POP_MS);
      const r = k - 1;
      p.object.scale.setScalar(Math.max(0.001, p.full * (1 + 2.70158 * r ** 3 + 1.70158 * r ** 2)));
      p.object.updateMatrix();
      return k < 1;
    });
  }

  clearPops(): void {
    this.pops = [];
  }

  /** Writes everything onto the shop that stands. */
  dress(): void {
    const own = this.parts();
    if (!own) return;
    const n = this.products.length;
    const image = (k: number | null) => (k === null ? null : this.products[k].image);
    const plan = dressingPlan(n, { board: own.board.length, window: own.window.length, frames: own.frames.length });
    own.board.forEach((slot, i) => slot.show(image(plan.board[i])));
    own.podium?.show(image(plan.podium));
    own.window.forEach((slot, i) => slot.show(image(plan.window[i])));
    own.frames.forEach((slot, i) => slot.show(image(plan.frames[i])));
    own.till?.show(this.lastOrder);
    own.shelf?.set(this.trophies);
  }
}
