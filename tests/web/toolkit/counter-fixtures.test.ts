import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Box3, BoxGeometry, Group, Mesh, MeshStandardMaterial, type Object3D, Vector3 } from 'three';
import { buildBestSellerFrame, buildCounterPlaque } from '../../../web/toolkit/counter-fixtures';
import { buildFrontWall, placeDisplayModel } from '../../../web/toolkit/front-wall';
import { vertexColoured } from '../../../web/toolkit/mesh-builder';
import { heldPictures } from '../../../web/toolkit/picture-cache';
import { fakePictures, picture, settle, type FakePictures } from './support/images';
import { useNodeCanvas } from './support/node-canvas';
import { recordTexts } from './support/texts';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restoreCanvas: () => void;
let pics: FakePictures;
beforeAll(() => (restoreCanvas = useNodeCanvas()));
afterAll(() => restoreCanvas());
beforeEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  pics = fakePictures((u) => (u.includes('teapot') ? picture(200, 200) : undefined));
});
afterEach(() => pics.restore());

const PIC = 'https://pictures.example/teapot.jpg';

function block(w: number, h: number, d: number, x = 0, z = 0): Mesh {
  const m = new Mesh(new BoxGeometry(w, h, d), new MeshStandardMaterial());
  m.position.set(x, h / 2, z);
  return m;
}

/** A counter 2 m wide whose left and right halves stand at the given heights, placed and turned in a room. */
function counter(left: number, right: number): Group {
  const g = new Group();
  g.add(block(1, left, 0.6, -0.5), block(1, right, 0.6, 0.5));
  g.position.set(5, 0, 3);
  g.rotation.y = 0.4;
  new Group().add(g).position.set(1, 0, 1);
  g.parent?.updateMatrixWorld(true);
  return g;
}


describe('till', () => {
  it('centres the text without a picture and moves it to 0.72 when one arrives', async () => {
    const { till } = buildCounterPlaque(look, counter(1, 1), { name: 'Fern' }, new DisposableStore());
    const drawn = recordTexts(till.face.c);
    const xs = () => drawn.map((t) => t.x);
    till.show({ amount: '£24.00' });
    expect(xs()).toEqual([128, 128]);
    drawn.length = 0;
    till.show({ amount: '£24.00', image: PIC });
    await settle();
    expect(till.withPic).toBe(true);
    expect(xs().slice(-2)).toEqual([0.72 * 256, 0.72 * 256]);
    till.show(null);
    expect(till.withPic).toBe(false);
    expect(heldPictures()).toBe(0);
  });

  it('shrinks a long amount until it fits, but not below 8 pixels', () => {
    const { till } = buildCounterPlaque(look, counter(1, 1), { name: 'Fern' }, new DisposableStore());
    till.show({ amount: '£1,234.56' });
    expect(till.face.c.font).toMatch(/ (3\d|4\d)px /);
    till.show({ amount: '£'.padEnd(80, '9') });
    expect(till.face.c.font).toMatch(/ 8px /);
  });

  it.each([
    ['a lower left end', 0.8, 1, -0.7],
    ['a lower right end', 1, 0.8, 0.7],
    ['level ends', 1, 1, -0.7],
  ])('stands at the lower end for %s', (_what, left, right, x) => {
    const c = counter(left, right);
    const { root } = buildCounterPlaque(look, c, { name: 'Fern' }, new DisposableStore());
    const tillGroup = root.children.find((o) => o instanceof Group) as Group;
    expect(tillGroup.position.x).toBeCloseTo(x);
    expect(tillGroup.position.y).toBeCloseTo(x < 0 ? left : right);
    expect(tillGroup.position.z).toBeCloseTo(-0.12 * 0.6);
    // measured in the counter's own frame, and left where it stood
    expect([c.position.x, c.rotation.y, c.parent?.children.indexOf(c)]).toEqual([5, 0.4, 0]);
  });
});

describe('plaque', () => {
  it.each([
    ['while its shop stands', false, true],
    ['after its shop was freed', true, false],
  ])('draws a logo that loads late %s', async (_when, freed, drawn) => {
    pics.restore();
    pics = fakePictures((u) => (u.includes('logo') ? picture(64, 64) : undefined), true);
    const trash = new DisposableStore();
    const { root } = buildCounterPlaque(look, counter(1, 1), { name: 'Fern', logo: `https://pictures.example/logo-${freed}.png` }, trash);
    const face = root.children.find((o): o is Mesh => o instanceof Mesh && (o.material as MeshStandardMaterial).map !== null)!;
    const texture = (face.material as MeshStandardMaterial).map!;
    const before = texture.version;
    if (freed) trash.dispose();
    pics.release();
    await settle();
    expect(texture.version > before).toBe(drawn);
  });
});

describe('front wall', () => {
  const model = (w: number, h: number) => {
    const g = new Group();
    g.add(block(w, h, w));
    return g;
  };
  const heightOf = (o: Object3D) => new Box3().setFromObject(o).getSize(new Vector3());

  it.each([
    ['a tall model to 1.05', 0.3, 1.65, 1.05],
    ['a short model to 0.62', 0.3, 0.8, 0.62],
    ['a wide model to 0.56 across', 1.2, 1.65, 1.65 * (0.56 / 1.2)],
  ])('scales %s', (_what, w, h, want) => {
    const placed = placeDisplayModel(model(w, h), 0.8);
    placed.rotation.y = 0;
    placed.updateMatrixWorld(true);
    expect(heightOf(placed).y).toBeCloseTo(want);
    expect(Math.max(heightOf(placed).x, heightOf(placed).z)).toBeLessThanOrEqual(0.56 + 1e-9);
  });

  it('hides the window stands until they show a picture', async () => {
    const trash = new DisposableStore();
    const wall = buildFrontWall(look, { name: 'Fern', color: '#aa3355' }, 9.5, trash, null, null);
    expect(wall.board).toHaveLength(3);
    // the merged fixtures: two stands, three built trophies, then the wall's own parts
    const merged = wall.root.children.filter((o) => o instanceof Mesh && o.material === vertexColoured());
    expect(merged).toHaveLength(6);
    const shown = () => [merged[0], merged[1], merged[5]].map((m) => m?.visible);
    expect(shown()).toEqual([false, false, true]);
    wall.window[0]?.show(PIC);
    await settle();
    expect(shown()).toEqual([true, false, true]);
    expect(wall.window[0]?.mesh.visible).toBe(true);
    trash.dispose();
    expect(heldPictures()).toBe(0);
  });
});

describe('best-seller frame', () => {
  it('stays hidden until its slot shows a picture, and hides again without one', async () => {
    const podium = new Group().add(block(1, 0.9, 0.8));
    podium.updateMatrixWorld(true);
    const frame = buildBestSellerFrame(look, podium, new DisposableStore());
    expect(frame.root.visible).toBe(false);
    frame.slot.show(PIC);
    await settle();
    expect(frame.root.visible).toBe(true);
    frame.slot.show(null);
    expect(frame.root.visible).toBe(false);
    const stand = frame.root.children[0] as Group;
    expect(stand.position.y).toBeCloseTo(0.9);
    expect(stand.position.z).toBeCloseTo(0.4 - 0.17);
  });
});
