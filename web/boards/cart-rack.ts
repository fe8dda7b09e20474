// The cart rack: today's abandoned carts as baskets on its hooks, with a tag
// for the carts the hooks cannot hold.
import { Box3, CanvasTexture, Group, Mesh, MeshStandardMaterial, type Object3D, Vector3 } from 'three';
import type { LookId } from '../data/types';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { newDrawing } from '../toolkit/canvas';
import { unitPlane } from '../toolkit/unit-plane';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, changingCanvasTexture, fitFont } from './board-kit';
import { isBuilding, onStatsChange } from './displays';
import { CART_RACK_SLOTS } from './places';

interface OverflowTag {
  canvas: HTMLCanvasElement;
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  mat: MeshStandardMaterial;
  /** The count and look last drawn: the paper and ink are the look's. */
  drawn: string;
}

// One tag drawing for the whole page: every rack shows the same overflow, so
// it is made on first use and kept for the page's life.
let tag: OverflowTag | null = null;

function overflowTag(): OverflowTag {
  if (!tag) {
    const { canvas, ctx } = newDrawing(96, 64);
    const tex = changingCanvasTexture(canvas);
    const mat = new MeshStandardMaterial({ map: tex, emissiveMap: tex, emissive: 0xffffff, emissiveIntensity: 0.25, roughness: 1, metalness: 0 });
    tag = { canvas, c: ctx, tex, mat, drawn: '' };
  }
  return tag;
}

function drawTag(look: LookId, t: OverflowTag, extra: number): void {
  const key = `${extra}|${look}`;
  if (key === t.drawn) return;
  t.drawn = key;
  const pal = boardPalette(look);
  const c = t.c;
  c.fillStyle = pal.paper;
  c.fillRect(0, 0, 96, 64);
  c.strokeStyle = pal.red;
  c.lineWidth = 4;
  c.strokeRect(2, 2, 92, 60);
  const text = `+${extra}`;
  c.fillStyle = pal.red;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  fitFont(c, text, 40, 84, 800);
  c.fillText(text, 48, 34);
  t.tex.needsUpdate = true;
}

export interface CartRack {
  root: Group;
  baskets: Object3D[];
  tag: Mesh;
  update(data: Pick<LiveStatsData, 'abandoned'>): void;
}

/** The rack and its parts; nothing without a `cart-rack` model. */
export function buildCartRack(look: LookId, models: AccessoryModels | null): CartRack | null {
  const rackModel = models?.props.get('cart-rack');
  if (!rackModel) return null;
  const root = new Group();
  root.add(rackModel.clone(true));
  const hooks = CART_RACK_SLOTS[look];
  const baskets: Object3D[] = [];
  const basket = models?.props.get('basket-full');
  if (basket) {
    const size = new Box3().setFromObject(basket).getSize(new Vector3());
    const k = Math.min(0.24 / size.y, (0.9 * (hooks[1][0] - hooks[0][0])) / Math.max(0.01, size.x));
    for (const [x, y, z] of hooks) {
      const copy = basket.clone(true);
      copy.scale.setScalar(k);
      copy.position.set(x, y - size.y * k - 0.015, z - (size.z * k) / 2 - 0.02);
      copy.visible = false;
      copy.userData.noShadow = true;
      baskets.push(copy);
      root.add(copy);
    }
  }
  const t = overflowTag();
  const last = hooks[hooks.length - 1];
  const tagMesh = new Mesh(unitPlane(), t.mat);
  tagMesh.scale.set(0.16, 0.107, 1);
  tagMesh.position.set(last[0], last[1] - 0.17, last[2] + 0.03);
  tagMesh.rotation.z = -0.08;
  tagMesh.visible = false;
  root.add(tagMesh);

  const update = (data: Pick<LiveStatsData, 'abandoned'>) => {
    const a = data.abandoned;
    baskets.forEach((b, i) => {
      b.visible = i < a;
      b.updateMatrix();
    });
    const extra = a - baskets.length;
    tagMesh.visible = baskets.length > 0 && extra > 0;
    if (extra > 0) drawTag(look, t, extra);
  };
  return { root, baskets, tag: tagMesh, update };
}

/** The cart rack as the catalogue builds it: drawn now, and fed the statistics while in a shop. */
export function makeCartRack(look: LookId, models: AccessoryModels | null): Group | null {
  const rack = buildCartRack(look, models);
  if (!rack) return null;
  rack.update(liveStats.data());
  if (isBuilding()) onStatsChange((data) => rack.update(data));
  return rack.root;
}
