// The made model files: valid binary glTF in the shape the page's file table
// and loader rely on, within their triangle budgets, figures that pose, the
// surfaces the shop's code places things on, and a maker that repeats itself
// byte for byte and does nothing when nothing changed.
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { NodeIO } from '@gltf-transform/core';
import validator from 'gltf-validator';
import { Box3, Object3D, Quaternion, Vector3, type SkinnedMesh } from 'three';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { budgetOf } from '../../../art/models/src/budgets';
import { CLOTH_REGIONS, PEOPLE_MODELS } from '../../../web/toolkit/catalogue';
import { dropStoreIdentity } from '../../../web/toolkit/identity';
import { loadPerson } from '../../../web/toolkit/models';
import { POSES } from '../../../web/toolkit/poses';
import { FIGURE_BONES, SkinnedFigure } from '../../../web/toolkit/skinned-figure';
import { findTableTop } from '../../../web/toolkit/tabletop';
import { PIECES } from '../../../web/floor/plan';
import type { Visitor } from '../../../web/data/types';
import { serveFiles } from '../toolkit/support/glb';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { MODEL_KEYS, SHOP_MODELS } from './support/keys';
import { removeMade, runMaker } from './support/made';
import { makeModelsForFile } from './support/made-once';
import { cast, linearSpread, loadNormalised, madeFiles } from './support/read';

vi.setConfig({ testTimeout: 300_000, hookTimeout: 300_000 });

const models = makeModelsForFile();

const LOOKS = ['soft-clay', 'village'] as const;
const file = (look: string, name: string): Uint8Array => {
  const f = models.files.get(`/models/${look}/${name}.glb`);
  if (!f) throw new Error(`no ${look} ${name}`);
  return f;
};

describe('the model files', () => {
  it('are files of the page\'s table, and hold the shop of both looks', () => {
    expect([...models.files.keys()].filter((k) => !MODEL_KEYS.includes(k))).toEqual([]);
    for (const look of LOOKS) {
      const pieces = PIECES.filter((p) => !p.look || p.look === look).map((p) => p.piece);
      const wanted = new Set([...SHOP_MODELS[look], ...pieces]);
      expect([...wanted].filter((n) => !models.files.has(`/models/${look}/${n}.glb`))).toEqual([]);
    }
  });

  it('pass the glTF validator without errors', async () => {
    const failed: string[] = [];
    for (const [key, bytes] of models.files) {
      const report = await validator.validateBytes(bytes, { maxIssues: 20 });
      if (report.issues.numErrors > 0) failed.push(`${key}: ${report.issues.messages.map((m) => m.message).join('; ')}`);
    }
    expect(failed).toEqual([]);
  });

  it('each hold one mesh, material and JPEG, skins only on people, no animation, in budget', async () => {
    const io = new NodeIO();
    const wrong: string[] = [];
    for (const [key, bytes] of models.files) {
      const header = new DataView(bytes.buffer, bytes.byteOffset, 12);
      if (header.getUint32(8, true) !== bytes.byteLength) wrong.push(`${key}: header length`);
      const root = (await io.readBinary(bytes)).getRoot();
      const name = key.split('/').pop()!.slice(0, -4);
      const person = !key.includes('/types/') && PEOPLE_MODELS.includes(name);
      const skins = root.listSkins();
      const joints = skins[0]?.listJoints().length ?? 0;
      const counts = [root.listMeshes().length, root.listMaterials().length, root.listTextures().length, root.listAnimations().length];
      if (counts.join() !== '1,1,1,0') wrong.push(`${key}: meshes, materials, textures, animations ${counts}`);
      if (root.listTextures()[0]?.getMimeType() !== 'image/jpeg') wrong.push(`${key}: texture not JPEG`);
      if (person ? skins.length !== 1 || joints < 28 || joints > 66 : skins.length !== 0) wrong.push(`${key}: ${skins.length} skins, ${joints} joints`);
      const info = root.listMaterials()[0].getBaseColorTextureInfo()!;
      if (![9728, 9729].includes(info.getMinFilter() ?? 0)) wrong.push(`${key}: mipmapped sampler`);
      const primitive = root.listMeshes()[0].listPrimitives()[0];
      const triangles = primitive.getIndices()!.getCount() / 3;
      if (triangles > budgetOf(key)) wrong.push(`${key}: ${triangles} triangles, budget ${budgetOf(key)}`);
      // Every UV sits at the centre of a 16 px cell of the 128 px texture.
      const uv = primitive.getAttribute('TEXCOORD_0')!.getArray()!;
      for (let i = 0; i < uv.length; i++) {
        if (Math.abs(((uv[i] * 128) % 16) - 8) > 1e-3) { wrong.push(`${key}: a UV off its cell centre`); break; }
      }
    }
    expect(wrong).toEqual([]);
  });

  it('draw every shopper of a look differently, but village s4 and s9 alike', () => {
    for (const look of LOOKS) {
      const shoppers = PEOPLE_MODELS.map((n) => Buffer.from(file(look, n)).toString('base64'));
      const distinct = new Set(shoppers).size;
      expect(distinct).toBe(look === 'village' ? PEOPLE_MODELS.length - 1 : PEOPLE_MODELS.length);
    }
    expect(Buffer.compare(file('village', 's4'), file('village', 's9'))).toBe(0);
  });
});

const visitor: Visitor = {
  id: 'v-1', name: 'Ada', email: null, returning: false, device: 'desktop', source: 'direct', vip: false,
  lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false, referrer: null, utm: null,
  look: { skin: '#e8b896', hair: '#5a3a2a', hairStyle: 2, top: '#5d8fb0', bottom: '#4a4f6a' },
};

describe.each(LOOKS)('the %s figures', (look) => {
  let restoreCanvas: () => void = () => {};
  beforeAll(() => { restoreCanvas = useNodeCanvas(); });
  afterAll(() => { restoreCanvas(); dropStoreIdentity(); });

  it.each(PEOPLE_MODELS)('%s has the bones, faces +z and poses', async (name) => {
    const restore = serveFiles(new Map([[`/models/${look}/${name}.glb`, file(look, name)]]));
    try {
      const model = await loadPerson(look, name);
      expect(model).toBeDefined();
      // Unturned: the model already faces +z with its left arm on +x.
      expect(model!.scene.children[0].rotation.y).toBe(0);
      const bones = new Map<string, Object3D>();
      model!.scene.traverse((o) => { if (o.name) bones.set(o.name, o); });
      for (const bone of FIGURE_BONES) expect(bones.get(bone)?.parent, bone).toBeTruthy();
      let skinned: SkinnedMesh | undefined;
      model!.scene.traverse((o) => { if ((o as SkinnedMesh).isSkinnedMesh) skinned = o as SkinnedMesh; });
      expect(skinned?.skeleton.bones.length).toBeGreaterThanOrEqual(28);

      const figure = new SkinnedFigure(model!, visitor, false, null);
      expect(figure.plus).toBe('Left');
      figure.pose('idle', 0, 1);
      figure.root.updateMatrixWorld(true);
      const at = (n: string) => figure.joints.get(n)!.bone.getWorldPosition(new Vector3());
      for (const side of ['Left', 'Right']) {
        // The rest angle brings the arms down: hands well below the shoulders.
        expect(at(`${side}Hand`).y).toBeLessThan(at(`${side}Arm`).y - 0.2);
      }
      for (const [i, pose] of POSES.entries()) {
        figure.pose(pose, i * 0.7, 1);
        figure.root.updateMatrixWorld(true);
        const box = new Box3().setFromObject(figure.root);
        const q = figure.joints.get('LeftForeArm')!.bone.quaternion;
        expect([box.min.x, box.max.y, q.x, q.w].every(Number.isFinite), pose).toBe(true);
      }
      void Quaternion;
    } finally {
      restore();
    }
  });
});

// Light and nearly grey: what the village cloth tint takes to fully.
function expectCloth(colour: [number, number, number]): void {
  const { lo, spread } = linearSpread(colour);
  expect(lo).toBeGreaterThan(0.3);
  expect(spread).toBeLessThan(0.1);
}

describe('surfaces the shop relies on', () => {
  const down = new Vector3(0, -1, 0);

  it('the village counter has its top under the till point and pale cloth in its cloth box', async () => {
    const bytes = file('village', 'counter');
    const counter = await loadNormalised('village', 'counter', bytes);
    const top = cast(counter, bytes, new Vector3(-0.43, 1.3, 0.2), down)!;
    expect(top.point.y).toBeLessThanOrEqual(1.04);
    expect(top.point.y).toBeGreaterThan(0.98);
    expect(top.normal.y).toBeGreaterThan(0.99);
    const { min, max } = CLOTH_REGIONS.counter;
    const front = cast(counter, bytes, new Vector3(0.03, 0.7, 2), new Vector3(0, 0, -1))!;
    expect(front.point.x > min[0] && front.point.x < max[0] && front.point.y > min[1] && front.point.y < max[1]).toBe(true);
    expectCloth(front.colour);
  });

  const SPOTS = {
    cone: { at: [-0.012, 1.065, -0.12], dzdy: -0.394 },
    kiosk: { at: [0.3525, 0.9068, -0.1471], dzdy: -0.34 },
    banner: { at: [0, 0.86, 0.04], dzdy: 0 },
    'feature-table': { at: [0, 0.905, -0.004], dzdy: -0.317 },
  } as const;

  it.each(Object.entries(SPOTS))('the village %s has a surface at its screen spot with its slope', async (name, spot) => {
    const bytes = file('village', name);
    const model = await loadNormalised('village', name, bytes);
    const normal = new Vector3(0, -spot.dzdy, 1).normalize();
    const at = new Vector3(...spot.at);
    const hit = cast(model, bytes, at.clone().addScaledVector(normal, 0.3), normal.clone().negate())!;
    expect(hit.point.distanceTo(at)).toBeLessThan(0.02);
    expect(hit.normal.dot(normal)).toBeGreaterThan(0.995);
    if (name === 'banner') {
      expectCloth(hit.colour);
      const { min, max } = CLOTH_REGIONS.banner;
      expect(hit.point.y > min[1] && hit.point.y < max[1]).toBe(true);
    }
  });

  it.each([['soft-clay', 'table'], ['village', 'table'], ['village', 'feature-table']] as const)('the %s %s has a flat top', async (look, name) => {
    const model = await loadNormalised(look, name, file(look, name));
    const top = findTableTop(model);
    const size = new Box3().setFromObject(model).getSize(new Vector3());
    expect(top.width).toBeGreaterThan(0.45);
    expect(top.height).toBeGreaterThan(0.5);
    expect(top.height).toBeLessThan(size.y);
    if (look === 'village' && name === 'table') expect(top.cardBox).toBeDefined();
  });

  it('the paper bag\'s faces are at z ±0.09', async () => {
    const bytes = file('village', 'paper-bag');
    const bag = await loadNormalised('village', 'paper-bag', bytes);
    for (const s of [1, -1]) {
      const hit = cast(bag, bytes, new Vector3(0, 0.15, s), new Vector3(0, 0, -s))!;
      expect(hit.point.z).toBeCloseTo(0.09 * s, 2);
    }
  });

  it('the wall lamp hangs its shade near its top, about 0.78 of its depth out', async () => {
    const bytes = file('village', 'wall-lamp');
    const lamp = await loadNormalised('village', 'wall-lamp', bytes);
    const box = new Box3().setFromObject(lamp);
    const size = box.getSize(new Vector3());
    const z = box.min.z + 0.78 * size.z;
    const hit = cast(lamp, bytes, new Vector3(0, -1, z), new Vector3(0, 1, 0))!;
    expect(hit.point.y).toBeGreaterThan(0.5 * size.y);
    expect(linearSpread(hit.colour).lo).toBeGreaterThan(0.3);
  });
});

describe('the maker', () => {
  it('makes the same bytes again, and does nothing while its inputs are unchanged', () => {
    const other = runMaker();
    try {
      const again = madeFiles(other.out);
      expect([...again.keys()]).toEqual([...models.files.keys()]);
      expect([...models.files].filter(([k, v]) => Buffer.compare(v, again.get(k)!) !== 0).map(([k]) => k)).toEqual([]);
      const stamp = join(models.made!.cache, 'stamp');
      const before = statSync(stamp).mtimeMs;
      const bundleBefore = statSync(join(models.made!.cache, 'make-models.mjs')).mtimeMs;
      const rerun = runMaker(models.made!.cache);
      try {
        expect(rerun.printed).not.toMatch(/triangles|models made/);
        expect(statSync(stamp).mtimeMs).toBe(before);
        expect(statSync(join(models.made!.cache, 'make-models.mjs')).mtimeMs).toBe(bundleBefore);
        const copied = madeFiles(rerun.out);
        expect([...copied.keys()]).toEqual([...models.files.keys()]);
        expect(readFileSync(join(rerun.out, 'models/village/s4.glb')).equals(Buffer.from(file('village', 's4')))).toBe(true);
      } finally {
        removeMade({ ...rerun, cache: rerun.out });
      }
    } finally {
      removeMade(other);
    }
  });
});
