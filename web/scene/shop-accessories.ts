// Accessories in the scene: the shop sheet's list, adding an accessory (it
// lands with a little bounce and is picked for arranging), and where the
// floor and walls are already taken, for placing seasonal pieces.
import { Box3, type Mesh, type Object3D, Vector3 } from 'three';
import { accessoryById, ACCESSORIES } from '../boards/accessories';
import { seams } from '../data/seams';
import { addedThings } from '../floor/arrangement';
import { addOwned, addThing, setThingUpstairs } from '../floor/layout';
import type { Thing } from '../floor/things';
import { modelBox, thingModel } from '../floor/thing-box';
import type { ShopScene } from './shop-scene';

import type { CatalogueRow, TakenArea } from './phases';

export type AccessoryScene = Pick<ShopScene, 'plan' | 'shop' | 'camera' | 'renderer' | 'level' | 'draw' | 'build' | 'look'>;

const DROP_MS = 420;
const DROP_HEIGHT = 0.45;

/** The height of a landing bounce k of the way through (0 … 1) above its rest. */
export function bounceHeight(k: number): number {
  return (1 - k) ** 2 * DROP_HEIGHT * Math.abs(Math.cos(1.5 * Math.PI * k));
}

interface Drop {
  holder: Object3D;
  start: number;
  rest: number;
}

export class ShopAccessories {
  /** The holder of an added accessory that waits, hidden, for the host's fly-in to end. */
  landing: Object3D | null = null;
  readonly drops: Drop[] = [];
  private readonly s: AccessoryScene;
  private readonly pick: (thing: Thing) => void;

  constructor(scene: AccessoryScene, pick: (thing: Thing) => void) {
    this.s = scene;
    this.pick = pick;
  }

  rows(): CatalogueRow[] {
    return ACCESSORIES.map((row) => ({ id: row.id, name: row.name, group: row.group }));
  }

  unlock(id: string): void {
    addOwned(this.s.plan, id);
  }

  async addAccessory(id: string, fly = false): Promise<{ x: number; y: number } | null> {
    const row = accessoryById(id);
    if (!row) return null;
    const street = row.kind === 'street';
    // a street accessory is single: adding it again picks the one placed
    const placed = street ? addedThings(this.s.plan).find((p) => p.id === id) : undefined;
    const n = placed?.n ?? addThing(this.s.plan, id);
    const thingId = `acc-${n}`;
    if (!placed && !street && this.s.level === 1) setThingUpstairs(this.s.plan, thingId, true);
    await this.s.build(this.s.look);
    const thing = this.s.shop?.loose.find((t) => t.id === thingId);
    if (!thing) return null;
    this.pick(thing);
    const at = this.screenPoint(thing);
    if (fly) {
      thing.holder.visible = false;
      this.landing = thing.holder;
      this.s.draw();
    }
    return at;
  }

  /** The centre of a thing's body in client pixels of the canvas. */
  private screenPoint(thing: Thing): { x: number; y: number } {
    const box = modelBox(thingModel(thing));
    const c = box.isEmpty() ? thing.holder.getWorldPosition(new Vector3()) : box.getCenter(new Vector3());
    c.project(this.s.camera);
    const rect = this.s.renderer.domElement.getBoundingClientRect();
    return { x: rect.left + ((c.x + 1) / 2) * rect.width, y: rect.top + ((1 - c.y) / 2) * rect.height };
  }

  /** The waiting accessory shows and bounces to rest. */
  land(): void {
    const holder = this.landing;
    if (!holder) return;
    this.landing = null;
    holder.visible = true;
    this.drops.push({ holder, start: seams().clock.perf(), rest: holder.position.y });
    this.s.draw();
  }

  /** Each drawn frame: the bounces under way move on; a finished one rejoins the still parts. */
  stepDrops(): void {
    if (this.drops.length === 0) return;
    const now = seams().clock.perf();
    const calm = seams().reducedMotion();
    for (const d of [...this.drops]) {
      const k = calm ? 1 : Math.min(1, (now - d.start) / DROP_MS);
      d.holder.position.y = d.rest + bounceHeight(k);
      if (k < 1) continue;
      this.drops.splice(this.drops.indexOf(d), 1);
      d.holder.updateMatrixWorld(true);
      this.s.shop?.batch.putBack(d.holder);
    }
  }

  /** After a build: a waiting or bouncing holder of the old shop is let go. */
  forgetOld(): void {
    const root = this.s.shop?.root;
    const inShop = (o: Object3D) => {
      for (let p: Object3D | null = o; p; p = p.parent) if (p === root) return true;
      return false;
    };
    if (this.landing && !inShop(this.landing)) this.landing = null;
    for (const d of [...this.drops]) if (!inShop(d.holder)) this.drops.splice(this.drops.indexOf(d), 1);
  }

  floorTaken(): TakenArea[] {
    const shop = this.s.shop;
    if (!shop) return [];
    shop.root.updateMatrixWorld(true);
    const batched = shop.batch.drawn();
    const out: TakenArea[] = [];
    const box = new Box3();
    const walk = (o: Object3D, owner: string) => {
      if (!o.visible && !batched.has(o)) return;
      if (o === shop.batch.group) return;
      let who = owner;
      if (typeof o.userData.piece === 'number') who = `piece-${o.userData.piece as number}`;
      else if (o.userData.thing) who = (o.userData.thing as Thing).id;
      const mesh = o as Mesh;
      if (mesh.isMesh && !o.userData.arrangeHint) {
        const g = mesh.geometry;
        if (!g.boundingBox) g.computeBoundingBox();
        if (g.boundingBox) {
          box.copy(g.boundingBox).applyMatrix4(mesh.matrixWorld);
          if (taken(box)) out.push([box.min.x, box.min.z, box.max.x, box.max.z, who, box.min.y]);
        }
      }
      for (const child of o.children) walk(child, who);
    };
    walk(shop.root, '');
    return out;
  }

  heightOf(id: string): number {
    const thing = this.s.shop?.loose.find((t) => t.id === id);
    if (!thing) return 0;
    const box = modelBox(thing.holder);
    return box.isEmpty() ? 0 : box.max.y;
  }
}

function taken(b: Box3): boolean {
  if (b.isEmpty() || b.max.y <= 0.03 || b.min.y >= 2.6 || b.max.y >= 3.3) return false;
  return b.max.x - b.min.x <= 3 && b.max.y - b.min.y <= 3 && b.max.z - b.min.z <= 3;
}
