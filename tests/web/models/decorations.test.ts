// The decorations and store-type models as the page's code finds them: every
// file the loader asks for exists, faces and cards lie where the boards lay
// their canvases, hooks where baskets hang, shelves where boxes stack, a cat
// the page can cut and rig, and heroes that stand on the display table.
import { describe, expect, it, vi } from 'vitest';
import { Box3, Mesh, Raycaster, Vector3, type BufferGeometry, type Object3D } from 'three';
import {
  BENCH_PLAQUE_LAYOUT, BOARD_PLACES, CART_RACK_SLOTS, NEW_ARRIVALS_LAYOUT, SOLD_OUT_LAYOUT, type PlaceLook,
} from '../../../web/boards/places';
import { HERO_LOAD_HEIGHT, HERO_TABLE_SHARE, heroHeight } from '../../../web/toolkit/catalogue';
import { parseGlb } from '../../../web/toolkit/gltf';
import { dropModelSets, loadModelSet } from '../../../web/toolkit/models';
import { normaliseModel } from '../../../web/toolkit/normalise';
import { buildRoundTable, findTableTop, fitInside } from '../../../web/toolkit/tabletop';
import { dropStoreIdentity } from '../../../web/toolkit/identity';
import { serveFiles } from '../toolkit/support/glb';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { DECORATIONS, MODEL_KEYS, SPARE, STORE_TYPES_WITH_MODELS, VILLAGE_DECORATIONS } from './support/keys';
import { makeModelsForFile } from './support/made-once';
import { cast, loadNormalised, texture } from './support/read';

vi.setConfig({ testTimeout: 300_000, hookTimeout: 300_000 });

const models = makeModelsForFile();

const LOOKS: readonly PlaceLook[] = ['soft-clay', 'village'];
const file = (key: string): Uint8Array => {
  const f = models.files.get(key);
  if (!f) throw new Error(`no ${key}`);
  return f;
};
const prop = (look: PlaceLook, name: string): Promise<Object3D> => loadNormalised(look, name, file(`/models/${look}/${name}.glb`));

/** Every vertex of a model in its (normalised) frame, with each mesh's geometry and matrix. */
function meshesOf(model: Object3D): { geometry: BufferGeometry; mesh: Mesh }[] {
  model.updateMatrixWorld(true);
  const out: { geometry: BufferGeometry; mesh: Mesh }[] = [];
  model.traverse((o) => { if ((o as Mesh).isMesh) out.push({ geometry: (o as Mesh).geometry, mesh: o as Mesh }); });
  return out;
}
function verticesOf(model: Object3D): Vector3[] {
  const out: Vector3[] = [];
  for (const { geometry, mesh } of meshesOf(model)) {
    const pos = geometry.getAttribute('position');
    for (let i = 0; i < pos.count; i++) out.push(new Vector3().fromBufferAttribute(pos, i).applyMatrix4(mesh.matrixWorld));
  }
  return out;
}

describe('the loader', () => {
  it('finds a file for every type model and decoration of both looks', () => {
    const types = MODEL_KEYS.filter((k) => k.includes('/types/'));
    expect(types).toHaveLength(72);
    expect(types.filter((k) => !models.files.has(k))).toEqual([]);
    for (const look of LOOKS) {
      const wanted = DECORATIONS.filter((n) => (look === 'soft-clay' ? !VILLAGE_DECORATIONS.includes(n) : n !== 'flowers' && !SPARE.includes(n)));
      expect(wanted.filter((n) => !models.files.has(`/models/${look}/${n}.glb`))).toEqual([]);
    }
    expect(models.files.has('/models/village/flowers.glb')).toBe(false);
    expect([...models.files.keys()].filter((k) => k.includes('/types/fashion/'))).toEqual([]);
  });

  it.each(LOOKS)('in the %s look swaps every store type\'s pieces into the model set and stands its hero on the table', async (look) => {
    const served = new Map([...models.files].filter(([k]) => k.startsWith(`/models/${look}/`)));
    const restore = serveFiles(served);
    const restoreCanvas = useNodeCanvas();
    dropModelSets();
    try {
      const base = await loadModelSet(look, 'fashion');
      for (const name of DECORATIONS.filter((n) => served.has(`/models/${look}/${n}.glb`) && !SPARE.includes(n))) {
        expect(base.props.has(name), name).toBe(true);
      }
      for (const type of STORE_TYPES_WITH_MODELS) {
        const set = await loadModelSet(look, type as Parameters<typeof loadModelSet>[1]);
        expect(set.props.get('shelves'), type).not.toBe(base.props.get('shelves'));
        expect(set.props.get('rack'), type).not.toBe(base.props.get('rack'));
        const hero = set.props.get('hero');
        expect(hero, type).toBeDefined();
        // The table now carries the hero: a group of the two, standing well above a bare table top.
        const table = set.props.get('table')!;
        expect(table, type).not.toBe(base.props.get('table'));
        expect(table.children.length, type).toBeGreaterThanOrEqual(2);
        expect(new Box3().setFromObject(table).max.y, type).toBeGreaterThan(1.0);
      }
    } finally {
      dropModelSets();
      restoreCanvas();
      dropStoreIdentity();
      restore();
    }
  });
});

interface Face { model: string; label: string; at: readonly [number, number, number]; dzdy: number }

/** Every face, card and plaque the page lays on a model, by look. */
function facesOf(look: PlaceLook): Face[] {
  const b = BOARD_PLACES[look];
  const na = NEW_ARRIVALS_LAYOUT[look];
  return [
    { model: 'footfall', label: 'footfall board', at: b.footfall.at, dzdy: b.footfall.dzdy },
    { model: 'asked-board', label: 'asked board', at: b.asked.at, dzdy: b.asked.dzdy },
    { model: 'record-board', label: 'records board', at: b.record.at, dzdy: b.record.dzdy },
    { model: 'van', label: 'van side', at: b.van.at, dzdy: b.van.dzdy },
    { model: 'new-arrivals', label: 'new-arrivals header', at: na.header.at, dzdy: 0 },
    ...na.cards.x.map((x, i) => ({ model: 'new-arrivals', label: `new-arrivals card ${i + 1}`, at: [x, na.cards.y, na.cards.z] as const, dzdy: na.cards.dzdy })),
    { model: 'sold-out-stand', label: 'sold-out face', at: SOLD_OUT_LAYOUT[look].at, dzdy: SOLD_OUT_LAYOUT[look].dzdy },
    { model: 'regulars-bench', label: 'bench plaque', at: BENCH_PLAQUE_LAYOUT[look].at, dzdy: BENCH_PLAQUE_LAYOUT[look].dzdy },
  ];
}

describe.each(LOOKS)('the %s decorations', (look) => {
  it.each(facesOf(look).map((f) => [f.label, f] as const))('the %s lies on its surface, along its normal and with its slope', async (_label, face) => {
    const model = await prop(look, face.model);
    const normal = new Vector3(0, -face.dzdy, 1).normalize();
    const at = new Vector3(...face.at);
    const hit = cast(model, file(`/models/${look}/${face.model}.glb`), at.clone().addScaledVector(normal, 0.3), normal.clone().negate());
    expect(hit).toBeDefined();
    expect(hit!.point.distanceTo(at)).toBeLessThan(0.01);
    expect(hit!.normal.dot(normal)).toBeGreaterThan(0.9995);
  });

  it('the cart rack has something to hang a basket on at every hook', async () => {
    const rack = await prop(look, 'cart-rack');
    const far: string[] = [];
    for (const [x, y, z] of CART_RACK_SLOTS[look]) {
      const hook = new Vector3(x, y, z);
      const hit = new Raycaster(new Vector3(x, y, z + 0.3), new Vector3(0, 0, -1)).intersectObject(rack, true)[0];
      if (!hit || hit.point.distanceTo(hook) > 0.02) far.push(`${x}: ${hit ? hit.point.distanceTo(hook).toFixed(3) : 'nothing'}`);
    }
    expect(far).toEqual([]);
  });

  it('the stock shelves meet rays down the middle level by level, each shelf across the boxes\' columns', async () => {
    const shelves = await prop(look, 'stock-shelves');
    const box = new Box3().setFromObject(shelves);
    const mid = (box.min.z + box.max.z) / 2;
    const ray = new Raycaster();
    const levels: number[] = [];
    let from = box.max.y + 0.5;
    for (let i = 0; i < 8; i++) {
      ray.set(new Vector3(0, from, mid), new Vector3(0, -1, 0));
      const hit = ray.intersectObject(shelves, true)[0];
      if (!hit || hit.point.y < 0.08) break;
      if (hit.point.y < box.max.y - 0.12) levels.push(hit.point.y);
      from = hit.point.y - 0.07;
    }
    expect(levels.length).toBeGreaterThanOrEqual(3);
    // Room above each level for two boxes stacked (0.78 of at most 0.19 each).
    for (let i = 1; i < levels.length; i++) expect(levels[i - 1] - levels[i]).toBeGreaterThan(0.3);
    const width = box.max.x - box.min.x;
    for (const y of levels) {
      for (const x of [box.min.x + 0.16 * width, box.max.x - 0.16 * width]) {
        ray.set(new Vector3(x, y + 0.05, mid), new Vector3(0, -1, 0));
        expect(ray.intersectObject(shelves, true)[0]?.point.y ?? -1).toBeCloseTo(y, 2);
      }
    }
  });
});

/** The band widths of the sitting cat's cut: 40 bands of the height, the widest vertex of each from the box's centre line. */
function bands(model: Object3D): { widths: number[]; box: Box3 } {
  const box = new Box3().setFromObject(model);
  const h = box.max.y - box.min.y;
  const cx = (box.min.x + box.max.x) / 2, cz = (box.min.z + box.max.z) / 2;
  const widths = new Array<number>(40).fill(0);
  for (const v of verticesOf(model)) {
    const b = Math.min(39, Math.floor(((v.y - box.min.y) / h) * 40));
    widths[b] = Math.max(widths[b], Math.hypot(v.x - cx, v.z - cz));
  }
  return { widths, box };
}

describe.each(LOOKS)('the %s cat', (look) => {
  it('sits on a cushion that the cut finds, and the cushion\'s top is one colour', async () => {
    const bytes = file(`/models/${look}/cat.glb`);
    const cat = await prop(look, 'cat');
    const { widths, box } = bands(cat);
    const radius = Math.max(...widths.slice(0, 8));
    const cut = widths.findIndex((w, i) => i >= 2 && i <= 17 && w > 0 && w < 0.86 * radius);
    expect(cut).toBeGreaterThan(0);
    const cutY = box.min.y + (cut / 40) * (box.max.y - box.min.y);
    // What the cushion's top colour is sampled from: upward triangles below the cut, in a ring of the cushion.
    const tex = texture(bytes);
    const colours: string[] = [];
    const cx = (box.min.x + box.max.x) / 2, cz = (box.min.z + box.max.z) / 2;
    for (const { geometry, mesh } of meshesOf(cat)) {
      const pos = geometry.getAttribute('position');
      const uv = geometry.getAttribute('uv');
      const index = geometry.index!;
      for (let t = 0; t < index.count; t += 3) {
        const ids = [index.getX(t), index.getX(t + 1), index.getX(t + 2)];
        const p = ids.map((i) => new Vector3().fromBufferAttribute(pos, i).applyMatrix4(mesh.matrixWorld));
        const centre = p[0].clone().add(p[1]).add(p[2]).divideScalar(3);
        const n = p[1].clone().sub(p[0]).cross(p[2].clone().sub(p[0])).normalize();
        const r = Math.hypot(centre.x - cx, centre.z - cz);
        if (centre.y >= cutY || n.y < 0.85 || r < 0.55 * radius || r > 0.85 * radius) continue;
        const u = ids.reduce((s, i) => s + uv.getX(i), 0) / 3, v = ids.reduce((s, i) => s + uv.getY(i), 0) / 3;
        const o = (Math.floor(v * tex.height) * tex.width + Math.floor(u * tex.width)) * 4;
        colours.push([0, 1, 2].map((c) => Math.round(tex.data[o + c] / 8)).join());
      }
    }
    expect(colours.length).toBeGreaterThan(8);
    expect(new Set(colours).size).toBe(1);
    // The cat itself stands clear of the cushion's rim above the cut.
    expect(Math.max(...widths.slice(cut))).toBeLessThan(0.86 * radius);
  });

  it('walks on four legs the rig can tell apart', async () => {
    const cat = await prop(look, 'cat-walk');
    const all = verticesOf(cat);
    const box = new Box3().setFromPoints(all);
    const h = box.max.y - box.min.y, L = box.max.z - box.min.z, b = box.min.y, cx = (box.min.x + box.max.x) / 2;
    // Facing +z once loaded: its frontmost point is the head's, well off the floor.
    const nose = all.reduce((best, v) => (v.z > best.z ? v : best));
    expect(nose.y).toBeGreaterThan(b + 0.5 * h);
    const legs = all.filter((v) => v.y < b + 0.25 * h);
    expect(legs.length).toBeGreaterThanOrEqual(40);
    for (const side of [(v: Vector3) => v.x < cx, (v: Vector3) => v.x >= cx]) {
      const zs = legs.filter((v) => side(v) && v.y < b + 0.15 * h).map((v) => v.z).sort((p, q) => p - q);
      expect(zs.length).toBeGreaterThanOrEqual(10);
      let gap = 0;
      for (let i = 1; i < zs.length; i++) gap = Math.max(gap, zs[i] - zs[i - 1]);
      expect(gap).toBeGreaterThanOrEqual(0.04 * L);
    }
  });

  it('sleeps on the same cushion as it sits on', async () => {
    const sitting = bands(await prop(look, 'cat')).widths;
    const asleep = bands(await prop(look, 'cat-asleep')).widths;
    expect(Math.max(...asleep.slice(0, 8))).toBeCloseTo(Math.max(...sitting.slice(0, 8)), 1);
    // Curled up: wider than it is high.
    const box = new Box3().setFromObject(await prop(look, 'cat-asleep'));
    expect(box.max.x - box.min.x).toBeGreaterThan(box.max.y - box.min.y);
  });
});

describe.each(LOOKS)('the %s store types\' heroes', (look) => {
  const table = async (): Promise<Object3D> => (look === 'village' ? prop('village', 'table') : buildRoundTable());

  it.each(STORE_TYPES_WITH_MODELS)('the %s hero, fitted to the table, stands within its top and under its height limit', async (type) => {
    const scene = await parseGlb(file(`/models/${look}/types/${type}/hero.glb`).slice().buffer);
    const hero = normaliseModel(scene!, HERO_LOAD_HEIGHT, 0, look);
    const t = await table();
    t.updateMatrixWorld(true);
    const top = findTableTop(t);
    const limit = heroHeight(look, type);
    fitInside(hero, limit, HERO_TABLE_SHARE * top.width);
    hero.position.set(top.x, top.height, top.z);
    hero.updateMatrixWorld(true);
    const box = new Box3().setFromObject(hero);
    expect(box.max.y - box.min.y).toBeLessThanOrEqual(limit + 1e-6);
    expect(box.min.y).toBeCloseTo(top.height, 3);
    // Every corner of its footprint is over the flat top, or over what stands there, which the page hides.
    const ray = new Raycaster();
    for (const x of [box.min.x + 0.005, box.max.x - 0.005]) for (const z of [box.min.z + 0.005, box.max.z - 0.005]) {
      ray.set(new Vector3(x, top.height + 2, z), new Vector3(0, -1, 0));
      const hit = ray.intersectObject(t, true)[0];
      const hidden = !!top.cardBox && hit !== undefined && top.cardBox.containsPoint(new Vector3(x, Math.max(hit.point.y - 0.001, top.cardBox.min.y + 0.001), z));
      if (!hidden) expect(hit?.point.y ?? -1, `${type} corner ${x.toFixed(2)}, ${z.toFixed(2)}`).toBeCloseTo(top.height, 1);
    }
    // A hero big enough to read across the shop: at least half its height limit.
    expect(box.max.y - box.min.y).toBeGreaterThan(0.5 * limit);
  });
});
