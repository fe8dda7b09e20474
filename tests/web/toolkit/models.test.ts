import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, BoxGeometry, DataTexture, Group, Mesh, MeshStandardMaterial, ShaderLib, Vector3, type Material, type Object3D } from 'three';
import { dropModelSets, loadModelSet, loadPerson, loadProp } from '../../../web/toolkit/models';
import { watchModelLoads } from '../../../web/toolkit/gltf';
import { baseEmissiveOf } from '../../../web/toolkit/night';
import { normaliseModel } from '../../../web/toolkit/normalise';
import { useNodeCanvas } from './support/node-canvas';
import { makeGlb, serveFiles, type Served } from './support/glb';

const boxOf = (o: Object3D): Box3 => {
  o.updateMatrixWorld(true);
  return new Box3().setFromObject(o);
};

let files: Record<string, Uint8Array> = {};

beforeAll(async () => {
  const person = (leftX: number) => makeGlb({
    boxes: [{ size: [0.6, 1.8, 0.3] }],
    nodes: [{ name: 'LeftArm', at: [leftX, 1.4, 0] }, { name: 'RightArm', at: [-leftX, 1.4, 0] }],
  });
  files = {
    rack: await makeGlb({ boxes: [{ size: [1, 2, 0.5], at: [3, 5, -2] }] }),
    kiosk: await makeGlb({ boxes: [{ size: [2, 1, 0.5] }] }),
    flat: await makeGlb({ boxes: [{ size: [1, 0, 1] }] }),
    personBack: await person(-0.3),
    personFront: await person(0.3),
    // A village table: a top board on a leg, with a small box standing on one corner.
    villageTable: await makeGlb({
      boxes: [
        { size: [0.3, 0.85, 0.3] },
        { size: [1.6, 0.1, 1.0], at: [0, 0.9, 0] },
        { size: [0.2, 0.15, 0.2], at: [0.6, 1.025, 0.3] },
      ],
    }),
    mannequin: await makeGlb({ boxes: [{ size: [0.4, 1.65, 0.3] }] }),
    hero: await makeGlb({ boxes: [{ size: [0.5, 1, 0.5] }] }),
    bay: await makeGlb({ boxes: [{ size: [1, 1, 0.4] }] }),
  };
});

let restore: (() => void) | null = null;
let restoreCanvas: () => void;
beforeEach(() => {
  restoreCanvas = useNodeCanvas();
});
afterEach(() => {
  restore?.();
  restore = null;
  restoreCanvas();
  dropModelSets();
});

function serve(paths: Record<string, Served>, asked?: string[]): void {
  restore = serveFiles(new Map(Object.entries(paths)), asked);
}

describe('loading one model', () => {
  it('scales to the catalogue height, centres on x and z and stands on the floor', async () => {
    serve({ '/models/soft-clay/rack.glb': files.rack });
    const rack = await loadProp('soft-clay', 'rack');
    expect(rack).toBeDefined();
    const box = boxOf(rack!);
    expect(box.max.y - box.min.y).toBeCloseTo(1.55, 6);
    expect(box.min.y).toBeCloseTo(0, 6);
    expect((box.min.x + box.max.x) / 2).toBeCloseTo(0, 6);
    expect((box.min.z + box.max.z) / 2).toBeCloseTo(0, 6);
    rack!.traverse((o) => {
      if (o instanceof Mesh) {
        expect(o.castShadow && o.receiveShadow && o.frustumCulled).toBe(true);
        expect(o.material.roughness).toBe(0.82);
        expect(o.material.metalness).toBe(0);
      }
    });
  });

  it('turns a model by its yaw before measuring', async () => {
    serve({ '/models/soft-clay/kiosk.glb': files.kiosk });
    const size = boxOf((await loadProp('soft-clay', 'kiosk'))!).getSize(new Vector3());
    // 2 m wide, 1 m high, turned a quarter: the width now runs along z.
    expect(size.y).toBeCloseTo(1.65, 6);
    expect(size.z).toBeCloseTo(3.3, 6);
    expect(size.x).toBeCloseTo(0.825, 6);
  });

  it('turns a person that faces -z and leaves one facing +z', async () => {
    serve({ '/models/village/s2.glb': files.personBack, '/models/village/s3.glb': files.personFront });
    const back = await loadPerson('village', 's2');
    const front = await loadPerson('village', 's3');
    for (const p of [back, front]) {
      expect(p!.height).toBe(1.3);
      p!.scene.updateMatrixWorld(true);
      const left = p!.scene.getObjectByName('LeftArm')!.getWorldPosition(new Vector3());
      const right = p!.scene.getObjectByName('RightArm')!.getWorldPosition(new Vector3());
      expect(left.x).toBeGreaterThan(right.x);
      expect(boxOf(p!.scene).max.y).toBeCloseTo(1.3, 6);
    }
  });

  it.each<[string, Served]>([
    ['the page skeleton answered for a missing file', 'html'],
    ['a corrupt file', new Uint8Array([0x67, 0x6c, 0x54, 0x46, 2, 0, 0, 0, 99, 0, 0, 0, 1, 2, 3])],
    ['random bytes', new Uint8Array(64).map((_, i) => (i * 37) & 255)],
    ['a refused request', 'throw'],
  ])('leaves out %s', async (_name, served) => {
    serve({ '/models/soft-clay/rack.glb': served });
    expect(await loadProp('soft-clay', 'rack')).toBeUndefined();
    expect(await loadPerson('soft-clay', 'rack')).toBeUndefined();
  });

  it('leaves out a model the normaliser cannot measure', async () => {
    serve({ '/models/soft-clay/rack.glb': files.flat });
    expect(await loadProp('soft-clay', 'rack')).toBeUndefined();
  });
});

describe('loadModelSet', () => {
  it('answers one pending result for the default type and fashion, and loads each file once', async () => {
    const asked: string[] = [];
    serve({ '/models/soft-clay/rack.glb': files.rack, '/models/soft-clay/s4.glb': files.personFront }, asked);
    const a = loadModelSet('soft-clay');
    expect(loadModelSet('soft-clay', 'fashion')).toBe(a);
    const set = await a;
    expect([...set.props.keys()]).toEqual(['rack']);
    expect(set.shoppers).toHaveLength(1);
    expect(set.byName.get('s4')).toBe(set.shoppers[0]);
    expect(set.staff).toBeNull();
    expect(set.staff2).toBeNull();
    // the 12 houses of the town and the street only when asked for
    expect(asked).toHaveLength(58 + 11);
    await set.more?.();
    expect(asked).toHaveLength(70 + 11);
    expect(new Set(asked).size).toBe(asked.length);

    const food = await loadModelSet('soft-clay', 'food');
    expect(food.props).not.toBe(set.props);
    expect(food.shoppers).toBe(set.shoppers);
    expect(asked.filter((p) => p.includes('/types/')).sort()).toEqual([
      '/models/soft-clay/types/food/bay.glb', '/models/soft-clay/types/food/fixture.glb', '/models/soft-clay/types/food/hero.glb',
    ]);
  });

  it("gives a look's village cloth one tint of its own, which its type sets share and a lone model does not", async () => {
    serve({ '/models/village/counter.glb': files.kiosk });
    const set = await loadModelSet('village', 'general');
    const toys = await loadModelSet('village', 'toys');
    expect(set.clothTint).toBeDefined();
    expect(toys.clothTint).toBe(set.clothTint);
    const tintRead = (model: Object3D | undefined) => {
      let material: Material | undefined;
      model?.traverse((o) => { if (o instanceof Mesh) material = o.material as Material; });
      const shader = { ...ShaderLib.standard, uniforms: {} as Record<string, unknown> };
      material!.onBeforeCompile(shader as never, {} as never);
      return shader.uniforms.clothTint;
    };
    expect(tintRead(set.props.get('counter'))).toBe(set.clothTint);
    const alone = tintRead(await loadProp('village', 'counter'));
    expect(alone).toBeDefined();
    expect(alone).not.toBe(set.clothTint);
    const soft = await loadModelSet('soft-clay');
    expect(soft.clothTint).not.toBe(set.clothTint);
  });

  it('stands a mannequin on the village table for fashion and hides what stood on the top', async () => {
    serve({ '/models/village/table.glb': files.villageTable, '/models/village/mannequin.glb': files.mannequin });
    const set = await loadModelSet('village', 'fashion');
    const own = set.props.get('table')!;
    const base = await loadModelSet('village', 'general');
    expect(base.props.get('table')).not.toBe(own);
    expect(own.children).toHaveLength(3);
    const [table, piece, card] = own.children;
    // The card leans on the table's front-right side, facing out.
    expect(card.position.x).toBeGreaterThan(0);
    expect(card.position.z).toBeGreaterThan(0);
    expect(card.position.y).toBeCloseTo(0.95 * (0.95 / 1.1) - 0.14, 2);
    const pieceBox = boxOf(piece);
    expect(pieceBox.max.y - pieceBox.min.y).toBeCloseTo(1.5, 3);
    // The file is 1.1 high with the corner box; its top board is at 0.95 of that.
    expect(pieceBox.min.y).toBeCloseTo(0.95 * (0.95 / 1.1), 2);
    // The corner box was found and hidden; the table keeps its shadow without it.
    const meshes: Mesh[] = [];
    table.traverse((o) => o instanceof Mesh && meshes.push(o));
    expect(meshes.length).toBeGreaterThan(0);
    for (const m of meshes) {
      expect(m.customDepthMaterial).toBeDefined();
      expect((m.material as Material).customProgramCacheKey()).toBe('hide-MeshStandardMaterial');
    }
  });

  it('puts the food piece on the built round table at its top height 0.74', async () => {
    serve({
      '/models/soft-clay/table.glb': files.villageTable,
      '/models/soft-clay/types/food/hero.glb': files.hero,
      '/models/soft-clay/types/food/bay.glb': files.bay,
    });
    const set = await loadModelSet('soft-clay', 'food');
    expect(boxOf(set.props.get('shelves')!).max.y).toBeCloseTo(2.05, 6);
    expect(set.props.has('rack')).toBe(false);
    expect(boxOf(set.props.get('hero')!).max.y).toBeCloseTo(0.72, 6);
    const [table, piece] = set.props.get('table')!.children;
    expect(boxOf(table).max.y).toBeCloseTo(0.74, 6);
    const box = boxOf(piece);
    expect(box.min.y).toBeCloseTo(0.74, 6);
    expect(box.max.y - box.min.y).toBeCloseTo(0.85, 6);
    expect((box.min.x + box.max.x) / 2).toBeCloseTo(0, 2);
  });

  it('keeps the look table when the type has no display piece', async () => {
    serve({ '/models/soft-clay/table.glb': files.villageTable, '/models/soft-clay/types/toys/fixture.glb': files.bay });
    const base = await loadModelSet('soft-clay');
    const toys = await loadModelSet('soft-clay', 'toys');
    expect(toys.props.get('table')).toBe(base.props.get('table'));
    expect(boxOf(toys.props.get('rack')!).max.y).toBeCloseTo(0.95, 6);
  });

  it("tells its watchers of every file's end, loaded or not, and counts afresh once idle", async () => {
    serve({ '/models/soft-clay/rack.glb': files.rack, '/models/soft-clay/kiosk.glb': 'throw' });
    const heard: [number, number][] = [];
    const stop = watchModelLoads((ended, begun) => heard.push([ended, begun]));
    await loadModelSet('soft-clay');
    expect(heard).toHaveLength(69);
    expect(heard.map(([e]) => e)).toEqual([...Array(69).keys()].map((i) => i + 1));
    expect(heard.every(([e, b]) => e <= b && b === 69)).toBe(true);
    heard.length = 0;
    await loadModelSet('soft-clay', 'food');
    expect(heard).toEqual([[1, 3], [2, 3], [3, 3]]);
    stop();
    await loadModelSet('soft-clay', 'toys');
    expect(heard).toHaveLength(3);
  });

  it.each(['soft-clay', 'village'] as const)('%s: answers the shop without the houses, which come once, when asked, into the look and each type', async (look) => {
    const asked: string[] = [];
    const house = look === 'village' ? 'house-2' : 'street-house-2';
    serve({ [`/models/${look}/rack.glb`]: files.rack, [`/models/${look}/${house}.glb`]: files.kiosk, [`/models/${look}/${house}-hd.glb`]: files.kiosk }, asked);
    const set = await loadModelSet(look);
    const food = await loadModelSet(look, 'food');
    expect(asked.filter((p) => /house-\d/.test(p))).toEqual([]);
    expect([set.complete, food.complete, food.props.has(house)]).toEqual([false, false, false]);
    await Promise.all([food.more?.(), set.more?.(), food.more?.()]);
    const houses = asked.filter((p) => /house-\d/.test(p));
    expect(houses).toHaveLength(12);
    expect(new Set(houses).size).toBe(12);
    expect([set.complete, food.complete]).toEqual([true, true]);
    for (const s of [set, food]) expect([s.props.has(house), s.props.has(`${house}-hd`), s.props.has('rack')]).toEqual([true, true, true]);
    expect(food.props.get(house)).toBe(set.props.get(house));
  });

  it('resolves with nothing at all when no file loads', async () => {
    serve({});
    const set = await loadModelSet('village', 'music');
    expect(set.props.size).toBe(0);
    expect(set.shoppers).toEqual([]);
  });
});

describe('look finish', () => {
  const texturedScene = () => {
    const map = new DataTexture(new Uint8Array([200, 180, 160, 255]), 1, 1);
    const material = new MeshStandardMaterial({ map, metalness: 1, roughness: 0.2, metalnessMap: map });
    return { scene: new Group().add(new Mesh(new BoxGeometry(2, 1, 1), material)), material, map };
  };

  it('lets village models glow by their baked colours and follow the night', () => {
    const { scene, material, map } = texturedScene();
    normaliseModel(scene, 1.15, 0, 'village', 'counter');
    expect(material.emissive.getHex()).toBe(0xffffff);
    expect(material.emissiveMap).toBe(map);
    expect(baseEmissiveOf(material)).toBe(0.38);
    expect([material.metalness, material.roughness, material.metalnessMap]).toEqual([0, 0.9, null]);
    // upright model paint needs no anisotropic filtering; the glow reuses the colour's read
    expect(map.anisotropy).toBe(1);
    expect(material.defines).toHaveProperty('GLOW_FROM_MAP');
    // The counter's cloth takes the brand tint.
    expect(material.customProgramCacheKey()).toBe('village-cloth-' + material.id);
  });

  it('gives a turned village model no cloth region, and soft-clay models no glow', () => {
    const turned = texturedScene();
    normaliseModel(turned.scene, 1.15, Math.PI, 'village', 'counter');
    expect(turned.material.customProgramCacheKey()).not.toContain('village-cloth');
    const soft = texturedScene();
    normaliseModel(soft.scene, 1.2, 0, 'soft-clay', 'counter');
    expect(soft.material.emissiveMap).toBeNull();
    expect(baseEmissiveOf(soft.material)).toBeUndefined();
    expect([soft.material.metalness, soft.material.roughness]).toEqual([0, 0.82]);
  });
});
