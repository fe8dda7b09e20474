import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Box3, Group, Mesh, MeshStandardMaterial, BoxGeometry } from 'three';
import {
  bagKindsInWear, bagTexture, DEFAULT_IDENTITY, dropStoreIdentity, makeBagMesh, PLAIN_BAG, releaseBag, storeInitial, type StoreIdentity,
} from '../../../web/toolkit/identity';
import { dropLogos, loadLogoCanvas, trimLogo } from '../../../web/toolkit/logos';
import type { LookId } from '../../../web/data/types';
import type { Object3D } from 'three';
import { useNodeCanvas } from './support/node-canvas';
import { fakePictures, picture, settle, type FakePictures } from './support/images';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

let restoreCanvas: () => void;
let pics: FakePictures | null = null;
beforeEach(() => {
  restoreCanvas = useNodeCanvas();
});
afterEach(() => {
  pics?.restore();
  pics = null;
  restoreCanvas();
  dropLogos();
  dropStoreIdentity();
  look = 'soft-clay';
  emptyMakerCaches();
});

// A bag for that store, as a figure of a build for it would ask.
const bagFor = (identity: StoreIdentity, look: LookId = 'soft-clay', model: Object3D | null = null) => makeBagMesh({ identity, look, model });

const sizeOf = (c: { width: number; height: number }) => [c.width, c.height];
const asImage = (c: ReturnType<typeof picture>) => ({ image: c as unknown as CanvasImageSource, width: c.width, height: c.height });

describe('logos', () => {
  it.each<[string, ReturnType<typeof picture>, number[]]>([
    ['cut to its visible part', picture(100, 50, '#123456', [10, 5, 20, 30]), [20, 30]],
    ['fully transparent, untrimmed', picture(100, 50, 'rgba(0,0,0,0)'), [100, 50]],
    ['one pixel wide, untrimmed', picture(1, 40), [1, 40]],
    ['a single visible row, untrimmed', picture(60, 30, '#000', [5, 10, 40, 1]), [60, 30]],
    ['scaled to 768 at most', picture(1600, 800), [768, 384]],
  ])('%s', (_name, img, size) => {
    expect(sizeOf(trimLogo(asImage(img)))).toEqual(size);
  });

  it('calls back later, then at once from the cache, and never for a failed or refused logo', async () => {
    pics = fakePictures((url) => (url.includes('good') ? picture(40, 20) : undefined));
    const got: string[] = [];
    loadLogoCanvas('https://cdn.example/good.png', () => got.push('first'));
    loadLogoCanvas('https://cdn.example/bad.png', () => got.push('bad'));
    loadLogoCanvas('http://cdn.example/good.png', () => got.push('plain http'));
    expect(got).toEqual([]);
    await settle();
    expect(got).toEqual(['first']);
    loadLogoCanvas('https://cdn.example/good.png', () => got.push('cached'));
    loadLogoCanvas('https://cdn.example/bad.png', () => got.push('bad again'));
    expect(got).toEqual(['first', 'cached']);
    expect(pics.asked).toEqual(['https://cdn.example/good.png', 'https://cdn.example/bad.png']);
  });

  it('empties the cache when a new logo comes after seventeen', async () => {
    pics = fakePictures(() => picture(8, 8));
    const url = (i: number) => `https://cdn.example/logo-${i}.png`;
    for (let i = 0; i < 17; i++) loadLogoCanvas(url(i), () => {});
    await settle();
    loadLogoCanvas(url(3), () => {});
    expect(pics.asked).toHaveLength(17);
    loadLogoCanvas(url(17), () => {});
    loadLogoCanvas(url(3), () => {});
    expect(pics.asked.slice(17)).toEqual([url(17), url(3)]);
  });
});

describe('store identity and bags', () => {
  it('starts as "My store" and takes initials', () => {
    expect(DEFAULT_IDENTITY).toEqual({ name: 'My store' });
    expect(PLAIN_BAG.identity).toBe(DEFAULT_IDENTITY);
    expect(storeInitial({ name: '  bramble & button' })).toBe('B');
    expect(storeInitial({ name: '   ' })).toBe('S');
    expect(storeInitial({ name: 'élan' })).toBe('É');
  });

  it('gives each kind of bag its own paint, shared by the bags of that kind', () => {
    const store = { name: 'Bramble', color: '#3a7a4a', logo: null };
    const first = bagFor(store) as Mesh;
    expect(first.castShadow).toBe(true);
    const texture = bagTexture(first)!;
    const v = texture.version;
    const again = bagFor({ ...store }) as Mesh;
    expect([again.material, texture.version]).toEqual([first.material, v]);
    const others = [bagFor(store, 'village'), bagFor({ ...store, color: '#aa2222' }), makeBagMesh(PLAIN_BAG)];
    // a bag of another look, colour or a passer-by's plain bag leaves these alone
    expect(texture.version).toBe(v);
    expect(new Set(others.map((o) => bagTexture(o))).size).toBe(3);
    expect(others.some((o) => bagTexture(o) === texture)).toBe(false);
  });

  it('frees a kind with the last bag that wears it, and no sooner', () => {
    const store = { name: 'Bramble', color: '#3a7a4a' };
    const model = new Group().add(new Mesh(new BoxGeometry(0.3, 0.42, 0.12), new MeshStandardMaterial()));
    const bags = [bagFor(store), bagFor(store), bagFor(store, 'village', model)];
    expect(bagKindsInWear()).toBe(2);
    const material = (bags[0] as Mesh).material as MeshStandardMaterial;
    let freed = 0;
    material.addEventListener('dispose', () => void freed++);
    releaseBag(bags[0]!);
    expect([freed, bagKindsInWear()]).toEqual([0, 2]);
    releaseBag(bags[1]!);
    releaseBag(bags[1]!); // a second give-back of one bag counts once
    expect([freed, bagKindsInWear()]).toEqual([1, 1]);
    releaseBag(bags[2]!);
    expect(bagKindsInWear()).toBe(0);
  });

  it('paints the logo when it arrives, unless the store changed meanwhile', async () => {
    pics = fakePictures(() => picture(30, 30), true);
    const texture = bagTexture(bagFor({ name: 'A', logo: 'https://cdn.example/a.png', color: null }))!;
    const afterInitial = texture.version;
    pics.release();
    await settle();
    expect(texture.version).toBe(afterInitial + 1);

    pics.restore();
    pics = fakePictures(() => picture(30, 30), true);
    const gone = bagFor({ name: 'B', logo: 'https://cdn.example/b.png', color: null });
    const goneTexture = bagTexture(gone)!;
    releaseBag(gone);
    const v = goneTexture.version;
    pics.release();
    await settle();
    // the kind was freed before its logo came: nothing paints a freed canvas
    expect(goneTexture.version).toBe(v);
  });

  it('carries the village paper bag with its top just above the hand', () => {
    const model = new Group().add(new Mesh(new BoxGeometry(0.3, 0.42, 0.12).translate(0, 0.21, 0), new MeshStandardMaterial()));
    const bag = bagFor(DEFAULT_IDENTITY, 'village', model);
    expect(bag.children).toHaveLength(3);
    bag.updateMatrixWorld(true);
    const body = new Box3().setFromObject(bag.children[0]);
    expect(body.max.y).toBeCloseTo(0.03, 6);
    const logo = bagTexture(bag)!;
    const v = logo.version;
    const moss = bagFor({ name: 'Moss' }, 'village', model);
    expect(logo.version).toBe(v);
    expect(bagTexture(moss)).not.toBe(logo);
    expect((bagFor({ name: 'Moss' }) as Mesh).geometry).toBe((bagFor({ name: 'Moss' }) as Mesh).geometry);
  });
});
