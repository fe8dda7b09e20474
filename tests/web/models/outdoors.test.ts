// The models outside the shop and of the seasons: every one is made in its
// look, the houses' window paint and the lamps' glass are what the town's and
// the street's night light pick out (and nothing else is), houses fit the
// street's scaling, the snowman's sign board sits where the page draws on
// it; and pictures of them by day and night, and of the season pieces.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { NodeIO } from '@gltf-transform/core';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { Box3, Vector3 } from 'three';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { CLAY_LAMP_GLASS, CLAY_PANE } from '../../../art/models/src/street';
import { STREET_PANE, TOWN_PANE } from '../../../art/models/src/town';
import { SNOWMAN_BOARD } from '../../../art/models/src/seasons';
import { launch } from '../support/chromium';
import { brightPaneLit, clayGlassLit, darkPaneLit, glassLit, windowLit } from './support/glow-rules';
import { OUTDOOR_MODELS } from './support/keys';
import { root, type Made } from './support/made';
import { sharedSet } from './support/shared-set';
import { cast, loadNormalised, madeFiles, texture, useNodeGltf } from './support/read';
import { shotsDir } from '../support/built-page';

vi.setConfig({ testTimeout: 300_000, hookTimeout: 300_000 });

let made: Made | undefined;
let files = new Map<string, Uint8Array>();
let restoreGltf: () => void = () => {};
beforeAll(async () => {
  restoreGltf = useNodeGltf();
  made = await sharedSet();
  files = madeFiles(made.out);
});
afterAll(() => {
  restoreGltf();
});

type Look = 'soft-clay' | 'village';
const file = (look: Look, name: string): Uint8Array => {
  const f = files.get(`/models/${look}/${name}.glb`);
  if (!f) throw new Error(`no ${look} ${name}`);
  return f;
};

interface Vertex {
  y: number;
  ny: number;
  rgb: number[];
  cell: number;
}

/** Every vertex of a model file with its height, upward normal and the texel it wears; and the model's height range. */
async function vertices(bytes: Uint8Array): Promise<{ list: Vertex[]; minY: number; maxY: number }> {
  const prim = (await new NodeIO().readBinary(bytes)).getRoot().listMeshes()[0].listPrimitives()[0];
  const pos = prim.getAttribute('POSITION')!.getArray()!;
  const nor = prim.getAttribute('NORMAL')!.getArray()!;
  const uv = prim.getAttribute('TEXCOORD_0')!.getArray()!;
  const tex = texture(bytes);
  const list: Vertex[] = [];
  let minY = Infinity, maxY = -Infinity;
  for (let i = 0; i < pos.length / 3; i++) {
    const x = Math.floor(uv[i * 2] * tex.width), y = Math.floor(uv[i * 2 + 1] * tex.height);
    const o = (y * tex.width + x) * 4;
    const cell = Math.floor(y / 16) * 8 + Math.floor(x / 16);
    list.push({ y: pos[i * 3 + 1], ny: nor[i * 3 + 1], rgb: [tex.data[o], tex.data[o + 1], tex.data[o + 2]], cell });
    minY = Math.min(minY, pos[i * 3 + 1]);
    maxY = Math.max(maxY, pos[i * 3 + 1]);
  }
  return { list, minY, maxY };
}

const hex = (c: string): number[] => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16));
const near = (a: number[], b: number[]): boolean => a.every((v, i) => Math.abs(v - b[i]) <= 8);

describe('the outdoor and season models', () => {
  it.each(['soft-clay', 'village'] as const)('are all made in the %s look', (look) => {
    expect(OUTDOOR_MODELS[look].filter((n) => !files.has(`/models/${look}/${n}.glb`))).toEqual([]);
  });
});

const HOUSES = [1, 2, 3, 4, 5, 6];
const HOUSE_RULES: [string, Look, string, (rgb: number[], ny: number) => number, string][] = [
  ...HOUSES.map((n) => [`house-${n}`, 'village', TOWN_PANE, windowLit, 'town window glow'] as const),
  ...HOUSES.map((n) => [`house-${n}-hd`, 'village', STREET_PANE, darkPaneLit, 'street dark panes'] as const),
  ...HOUSES.flatMap((n) => [`street-house-${n}`, `street-house-${n}-hd`].map((name) => [name, 'soft-clay', CLAY_PANE, brightPaneLit, 'street bright panes'] as const)),
].map(([name, look, pane, rule, what]) => [name, look, pane, rule, what]);

describe('night windows', () => {
  it.each(HOUSE_RULES)('%s (%s): upright panes pass its test and nothing else does', async (name, look, pane, rule) => {
    const { list } = await vertices(file(look, name));
    const lit = list.filter((v) => rule(v.rgb, v.ny) > 0.9 && Math.abs(v.ny) < 0.1);
    expect(lit.length).toBeGreaterThan(8);
    // Whatever the test lights at all is the pane paint, never a wall, roof, door or trim.
    const touched = new Set(list.filter((v) => rule(v.rgb, v.ny) > 0.02).map((v) => v.cell));
    const strays = list.filter((v) => touched.has(v.cell) && !near(v.rgb, hex(pane)));
    expect(strays.map((v) => v.rgb.join())).toEqual([]);
    expect(touched.size).toBe(1);
  });

  it('the town\'s pane grey is not the street\'s glass, so each look\'s houses light only under their own test', () => {
    expect(windowLit(hex(STREET_PANE), 0)).toBeLessThan(0.02);
    expect(darkPaneLit(hex(TOWN_PANE), 0)).toBeLessThan(0.02);
  });
});

describe('lamp glass', () => {
  const LAMPS: [Look, string, number, number, (rgb: number[], y: number, at: number) => number, string][] = [
    // the town's lamp: glass glow above 0.78 of the height, the glow sprite at 0.87
    ['village', 'lamp', 0.78, 0.87, glassLit, '#fff2c8'],
    // the soft-clay street's lamp: the upper 40 %, the sprite at 0.77
    ['soft-clay', 'street-lamp', 0.6, 0.77, clayGlassLit, CLAY_LAMP_GLASS],
  ];
  it.each(LAMPS)('the %s %s lights its glass at its head and nothing else', async (look, name, from, head, rule, glass) => {
    const { list, minY, maxY } = await vertices(file(look, name));
    const height = maxY - minY;
    const at = minY + from * height;
    const lit = list.filter((v) => rule(v.rgb, v.y, at) > 0.9);
    expect(lit.length).toBeGreaterThan(10);
    const lo = Math.min(...lit.map((v) => v.y)), hi = Math.max(...lit.map((v) => v.y));
    // The glass spans the head where the glow sprite hangs.
    expect(lo).toBeLessThan(minY + head * height);
    expect(hi).toBeGreaterThan(minY + head * height);
    const touched = list.filter((v) => rule(v.rgb, v.y, at) > 0.02);
    expect(touched.filter((v) => !near(v.rgb, hex(glass))).map((v) => v.rgb.join())).toEqual([]);
  });
});

describe('shapes the street and the town rely on', () => {
  const names: [Look, string][] = [
    ...HOUSES.flatMap((n) => [['village', `house-${n}`], ['village', `house-${n}-hd`]] as [Look, string][]),
    ...HOUSES.flatMap((n) => [['soft-clay', `street-house-${n}`], ['soft-clay', `street-house-${n}-hd`]] as [Look, string][]),
  ];
  it.each(names)('the %s %s fills the street\'s slot: about 4 high and 2.7 wide once scaled', async (look, name) => {
    const model = await loadNormalised(look, name, file(look, name));
    const size = new Box3().setFromObject(model).getSize(new Vector3());
    const k = Math.min(4 / size.y, 2.7 / size.x);
    expect(size.y * k).toBeGreaterThan(3.3);
    expect(size.x * k).toBeGreaterThan(2.2);
    // A house front, not a block: never much deeper than it is wide.
    expect(size.z).toBeLessThanOrEqual(size.x * 1.3);
  });

  it.each(['robin', 'bluetit'])('the %s is small and stands on its feet', async (name) => {
    const model = await loadNormalised('village', name, file('village', name));
    const size = new Box3().setFromObject(model).getSize(new Vector3());
    expect(size.y).toBeLessThan(0.35);
    expect(Math.max(size.x, size.z)).toBeLessThan(0.6);
    const feet = cast(model, file('village', name), new Vector3(0.02, 0.04, 0.3), new Vector3(0, 0, -1));
    expect(feet).toBeDefined();
  });

  it.each(['soft-clay', 'village'] as const)('the %s snowman has a pale board where the page lays its sign, facing out in front', async (look) => {
    const bytes = file(look, 'snowman');
    const model = await loadNormalised(look, 'snowman', bytes);
    const box = new Box3().setFromObject(model);
    const S = box.getSize(new Vector3());
    const s = SNOWMAN_BOARD[look];
    const at = new Vector3(box.min.x + S.x * (0.5 + s.x), S.y * s.y, box.max.z + 0.3);
    const hit = cast(model, bytes, at, new Vector3(0, 0, -1))!;
    expect(hit).toBeDefined();
    expect(box.max.z - hit.point.z).toBeLessThan(0.05);
    expect(hit.normal.z).toBeGreaterThan(0.95);
    expect(Math.min(...hit.colour)).toBeGreaterThan(170);
  });

  it.each(['soft-clay', 'village'] as const)('the %s holiday tree has boughs where the page hangs its baubles', async (look) => {
    const bytes = file(look, 'xmas-tree');
    const model = await loadNormalised(look, 'xmas-tree', bytes);
    const box = new Box3().setFromObject(model);
    const S = box.getSize(new Vector3());
    const R = 0.46 * Math.min(S.x, S.z);
    const low = S.y * (look === 'village' ? 0.4 : 0.36), high = S.y * 0.8;
    for (let e = 0; e < 40; e += 3) {
      const t = 0.04 + 0.86 * ((0.618034 * e) % 1);
      const y = low + (high - low) * t;
      const r = R * (1 - 0.9 * t) + 0.05;
      const a = Math.PI / 4 + (((0.754878 * e + 0.3) % 1) - 0.5) * 1.5 * Math.PI;
      const dir = new Vector3(Math.sin(a), 0, Math.cos(a));
      const hit = cast(model, bytes, new Vector3(0, y, 0).addScaledVector(dir, 2), dir.clone().negate());
      // Each bauble hangs at the boughs' surface, not in the air nor deep inside.
      expect(hit, `bauble ${e}`).toBeDefined();
      const d = Math.hypot(hit!.point.x, hit!.point.z);
      expect(Math.abs(d - r), `bauble ${e}`).toBeLessThan(0.2);
    }
  });
});

describe('pictures', () => {
  let browser: Browser | undefined;
  const scripts: Record<string, string> = {};
  beforeAll(async () => {
    for (const page of ['grid-page', 'street-page']) {
      const bundled = await build({
        entryPoints: [join(root, `tests/web/models/support/${page}.ts`)],
        bundle: true, write: false, format: 'esm', target: ['es2022'], logLevel: 'warning',
      });
      scripts[page] = bundled.outputFiles[0].text;
    }
    browser = await launch();
    mkdirSync(shotsDir, { recursive: true });
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(script: string, width: number, height: number): Promise<Page> {
    const page = await browser!.newPage({ viewport: { width, height } });
    await page.route('http://models.test/**', async (route) => {
      const path = new URL(route.request().url()).pathname;
      if (path === '/') return route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body>' });
      if (path === '/page.js') return route.fulfill({ contentType: 'text/javascript', body: scripts[script] });
      return route.fulfill({ body: readFileSync(join(made!.out, path)) });
    });
    await page.goto('http://models.test/');
    await page.addScriptTag({ url: '/page.js', type: 'module' });
    return page;
  }

  const ROWS: [string, Look, string[], 'town' | 'street'][] = [
    ['street-soft-clay', 'soft-clay', [...HOUSES.map((n) => `street-house-${n}-hd`), 'street-lamp', 'street-bench', 'street-tree', 'street-postbox', 'street-board', 'street-plot'], 'street'],
    ['street-village', 'village', [...HOUSES.map((n) => `house-${n}-hd`), 'lamp', 'bench', 'board', 'postbox', 'tree'], 'street'],
    ['town-village', 'village', [...HOUSES.map((n) => `house-${n}`), 'lamp', 'bicycle', 'robin', 'bluetit'], 'town'],
  ];

  it.each(ROWS)('models-%s.png: by night the houses\' windows and the lamps glow', async (picture, look, names, rule) => {
    const page = await open('street-page', names.length * 220, 440);
    await page.waitForFunction(() => 'drawStreet' in window);
    const cells = await page.evaluate(([l, n, r]) => (window as unknown as {
      drawStreet: (l: string, n: string[], r: string) => Promise<{ name: string; loaded: boolean; glow: number }[]>;
    }).drawStreet(l, n, r), [look, names, rule] as const);
    await page.locator('canvas').screenshot({ path: join(shotsDir, `models-${picture}.png`) });
    await page.close();
    expect(cells.filter((c) => !c.loaded).map((c) => c.name)).toEqual([]);
    const glowing = cells.filter((c) => /house|lamp/.test(c.name));
    expect(glowing.filter((c) => c.glow < 30).map((c) => `${c.name} ${c.glow}`)).toEqual([]);
  });

  it.each(['soft-clay', 'village'] as const)('models-seasons-%s.png: every season piece loads and shows', async (look) => {
    const names = OUTDOOR_MODELS[look].slice(0, 18);
    const page = await open('grid-page', 1600, 200 * Math.ceil(names.length / 8));
    await page.waitForFunction(() => 'drawGrid' in window);
    const loaded = await page.evaluate(([l, n]) => (window as unknown as { drawGrid: (l: string, n: string[]) => Promise<boolean[]> }).drawGrid(l, n), [look, names] as const);
    await page.locator('canvas').screenshot({ path: join(shotsDir, `models-seasons-${look}.png`) });
    await page.close();
    expect(names.filter((_, i) => !loaded[i])).toEqual([]);
  });
});
