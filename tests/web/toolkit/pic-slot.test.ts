import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Mesh, MeshStandardMaterial } from 'three';
import { PicSlot, makePictureCard } from '../../../web/toolkit/pic-slot';
import { heldPictures } from '../../../web/toolkit/picture-cache';
import { unitPlane } from '../../../web/toolkit/unit-plane';
import { useNodeCanvas } from './support/node-canvas';
import { fakePictures, picture, settle, type FakePictures } from './support/images';

const SIZES: Record<string, [number, number]> = { wide: [1024, 512], tall: [300, 600], small: [40, 30] };
const url = (name: string) => `https://cdn.shopify.com/s/files/${name}.jpg`;

let restoreCanvas: () => void;
let pics: FakePictures;
function serve(hold = false): void {
  pics = fakePictures((u) => {
    const name = Object.keys(SIZES).find((n) => u.startsWith(url(n)));
    return name ? picture(...SIZES[name]) : undefined;
  }, hold);
}
beforeEach(() => {
  restoreCanvas = useNodeCanvas();
});
afterEach(() => {
  pics?.restore();
  restoreCanvas();
  expect(heldPictures()).toBe(0);
});

const newSlot = (extra: { rest?: MeshStandardMaterial; card?: Mesh; changed?: (s: boolean) => void } = {}) =>
  new PicSlot(new Mesh(unitPlane()), 0.42, 0.52, 1, extra.rest ?? null, 0.3, 0.3, extra.card ?? null, extra.changed ?? null);

describe('PicSlot', () => {
  it.each<[string, number, number]>([
    ['wide', 0.42, 0.21],
    ['tall', 0.26, 0.52],
  ])('fits a %s picture into its box', async (name, w, h) => {
    serve();
    const slot = newSlot();
    expect(slot.mesh.visible).toBe(false);
    slot.show(url(name));
    await settle();
    expect(slot.mesh.visible).toBe(true);
    expect(slot.mesh.scale.x).toBeCloseTo(w, 6);
    expect(slot.mesh.scale.y).toBeCloseTo(h, 6);
    // The image service is asked for a small picture.
    expect(pics.asked).toEqual([url(name) + '?width=256']);
    slot.dispose();
  });

  it('shares one entry between slots and frees it when both let go', async () => {
    serve();
    const a = newSlot();
    const b = newSlot();
    a.show(url('small'));
    b.show(url('small'));
    await settle();
    expect(pics.asked).toHaveLength(1);
    expect(a.mesh.material).toBe(b.mesh.material);
    const mat = a.mesh.material as MeshStandardMaterial;
    let disposed = 0;
    mat.addEventListener('dispose', () => disposed++);
    a.dispose();
    expect(heldPictures()).toBe(1);
    expect(disposed).toBe(0);
    b.dispose();
    expect(heldPictures()).toBe(0);
    expect(disposed).toBe(1);
  });

  it('ignores a picture it no longer wants', async () => {
    serve(true);
    const slot = newSlot();
    slot.show(url('wide'));
    slot.show(url('tall'));
    expect(heldPictures()).toBe(1);
    pics.release();
    await settle();
    expect(slot.pic?.url).toBe(url('tall'));
    expect(slot.mesh.scale.x).toBeCloseTo(0.26, 6);
    slot.dispose();
  });

  it('rests, shows the card only with a picture, and empties at once on none', async () => {
    serve();
    const rest = new MeshStandardMaterial();
    const card = makePictureCard(0.5, 0.6);
    const told: boolean[] = [];
    const slot = newSlot({ rest, card, changed: (s) => told.push(s) });
    expect(slot.mesh.material).toBe(rest);
    expect(slot.mesh.scale.x).toBeCloseTo(0.3, 6);
    expect(card.visible).toBe(false);
    slot.show(url('small'));
    await settle();
    expect(card.visible).toBe(true);
    slot.show(url('small'));
    expect(pics.asked).toHaveLength(1);
    slot.show(null);
    expect(slot.mesh.material).toBe(rest);
    expect(card.visible).toBe(false);
    expect(told).toEqual([false, true, false]);
    slot.dispose();
  });

  it('stays empty for a picture that fails or an address that may not be drawn', async () => {
    serve();
    const slot = newSlot();
    slot.show(url('missing'));
    await settle();
    expect(slot.mesh.visible).toBe(false);
    for (const bad of ['http://cdn.shopify.com/x.jpg', '/stores/../x.jpg', 'javascript:alert(1)']) {
      slot.show(bad);
      await settle();
      expect(slot.mesh.visible).toBe(false);
    }
    expect(pics.asked).toEqual([url('missing') + '?width=256']);
    slot.show(url('wide'));
    await settle();
    expect(slot.mesh.visible).toBe(true);
    slot.dispose();
  });
});
