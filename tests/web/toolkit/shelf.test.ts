import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, type Object3D } from 'three';
import { makeCanvasPanel } from '../../../web/toolkit/canvas-panel';
import { MeshBuilder, vertexColoured } from '../../../web/toolkit/mesh-builder';
import { makeTrophies, TROPHIES, TrophyShelf } from '../../../web/toolkit/trophies';
import { ListedStore } from '../support/listed-store';
import { pixels, useNodeCanvas } from './support/node-canvas';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => restore());
beforeEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
});

function shelf(trash = new DisposableStore()) {
  const labels = makeCanvasPanel(540, 40, trash, true);
  const trophies = makeTrophies(look, trash, null);
  return new TrophyShelf(labels, new Map(TROPHIES.map((id, i) => [id, trophies[i]])));
}

/** How many pixels of each third of the label strip are drawn on. */
function inkByColumn(canvas: HTMLCanvasElement): number[] {
  const data = pixels(canvas);
  const counts = [0, 0, 0];
  for (let i = 0; i < data.length; i += 4) {
    const x = (i / 4) % canvas.width;
    if (data[i + 3] > 0) counts[Math.floor((3 * x) / canvas.width)]++;
  }
  return counts;
}

describe('mesh builder', () => {
  it('merges coloured parts into one mesh whose geometry alone joins the trash', () => {
    const trash = new ListedStore();
    const mesh = new MeshBuilder().box(1, 1, 1, '#ff0000', 2, 0, 0).cyl(0.1, 0.1, 1, '#00ff00').mesh(trash);
    expect(trash.items).toEqual([mesh.geometry]);
    expect(mesh.material).toBe(vertexColoured());
    expect(Object.keys(mesh.geometry.attributes).sort()).toEqual(['color', 'normal', 'position']);
    mesh.geometry.computeBoundingBox();
    expect(mesh.geometry.boundingBox?.max.x).toBeCloseTo(2.5);
    expect([mesh.receiveShadow, mesh.castShadow]).toEqual([true, false]);
  });

  it('applies its base transform to every part added', () => {
    const b = new MeshBuilder();
    b.base.makeTranslation(0, 10, 0);
    const mesh = b.box(1, 1, 1, '#ffffff', 0, 1, 0).mesh(new DisposableStore());
    mesh.geometry.computeBoundingBox();
    expect(mesh.geometry.boundingBox?.min.y).toBeCloseTo(10.5);
  });
});

describe('trophy shelf', () => {
  it('draws its labels once per list and hides what is not earned', () => {
    const s = shelf();
    s.set([]);
    expect(TROPHIES.map((id) => s.mesh(id)?.visible)).toEqual([false, false, false]);
    expect(inkByColumn(s.labels.cv)).toEqual([0, 0, 0]);
    const list = [{ id: 'first_order', label: 'First order' }];
    s.set(list);
    const drawn = s.labels.tex.version;
    s.set([...list]);
    expect(s.labels.tex.version).toBe(drawn);
    expect(s.mesh('first_order')?.visible).toBe(true);
    expect(s.mesh('first_order')?.scale.x).toBeCloseTo(1.3);
  });

  it('puts the medal alone in the third column', () => {
    const s = shelf();
    s.set([{ id: 'orders_100', label: 'A hundred orders' }]);
    expect(TROPHIES.map((id) => s.mesh(id)?.visible)).toEqual([false, false, true]);
    const [a, b, c] = inkByColumn(s.labels.cv);
    expect([a, b]).toEqual([0, 0]);
    expect(c).toBeGreaterThan(1000);
  });

  it('uses the village models only when all three are there', () => {
    look = 'village';
    emptyMakerCaches();
    const model = (name: string) => Object.assign(new Group(), { name }).add(new Mesh(new BoxGeometry()));
    const all = new Map<string, Object3D>(['trophy-cup', 'trophy-star', 'trophy-medal'].map((n) => [n, model(n)]));
    const modelled = makeTrophies(look, new DisposableStore(), all);
    expect(modelled.map((t) => t.children[0]?.name)).toEqual(['trophy-cup', 'trophy-star', 'trophy-medal']);
    expect(modelled.every((t) => !t.visible)).toBe(true);
    all.delete('trophy-star');
    const trash = new DisposableStore();
    const built = makeTrophies(look, trash, all);
    expect(built.every((t) => t instanceof Mesh && t.material === vertexColoured())).toBe(true);
    expect(trash.size).toBe(3);
  });
});
