// The town behind the shop: the same town from every build, its rows and
// street lines, which spots townsfolk take, how walkers pace their beat, and
// what a rebuild keeps and frees.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import type { LookId } from '../../../web/data/types';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Color, OrthographicCamera, Skeleton, type Object3D } from 'three';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W } from '../../../web/floor/plan';
import { ROAD_Y } from '../../../web/outdoors/levels';
import { Town } from '../../../web/outdoors/town';
import { buildHouse, buildRow } from '../../../web/outdoors/town-house';
import { buildLampPost, buildTree } from '../../../web/outdoors/town-furniture';
import { BATCH_ORDER, makeTownKit, type TownKit } from '../../../web/outdoors/town-kit';
import type { ModelSet } from '../../../web/toolkit/models';
import { FakeRenderer } from '../scene/scene-fakes';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { townModels, villageSet } from './support/town-models';
import { homeFloor } from '../floor/support';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';

type LookName = 'soft-clay' | 'village';

let restore: () => void = () => {};
beforeAll(() => {
  restore = useNodeCanvas();
});
afterAll(() => restore());
beforeEach(() => {
  plan = homeFloor(DEFAULT_FLOOR_W, DEFAULT_FLOOR_D);
});
afterEach(() => {
  look = 'soft-clay';
  emptyMakerCaches();
  vi.restoreAllMocks();
});

const SKINS = ['#f0c9a8', '#d9a57e', '#a8744f', '#7a5238', '#f3d5b8'];
const ROWS: [number, number, number, number, number, number, boolean][] = [
  [-18, 34, -8.2, 6, 5.6, 8.6, true],
  [-26, 40, -16.5, 7, 9, 13, true],
  [-5, 28, -11.6, 6, 5.6, 8.6, false],
  [-14, 34, -20, 7, 9, 13, false],
];

function built(look: LookName, models: ModelSet | null): Town {
  emptyMakerCaches();
  const town = new Town();
  town.build(plan, look, '#b7aba2', '#ecdccb', models, models?.shoppers ?? null);
  return town;
}

const kitOf = (t: Town): TownKit => t.kit as TownKit;
const hexes = (kit: TownKit, name: keyof TownKit['batches']) => kit.batches[name].tint.map((c) => '#' + c.getHexString());

/** Every batch's matrices and colours and the spots, as plain numbers. */
function fingerprint(kit: TownKit) {
  return {
    batches: BATCH_ORDER.map((n) => ({ n, at: kit.batches[n].at.map((m) => m.toArray()), tint: hexes(kit, n) })),
    spots: kit.spots,
    copies: kit.copies.map((c) => [c.name, c.position.toArray(), c.scale.x, c.rotation.y]),
  };
}

/** Houses per row: model copies with house models, else two doorstep spots per built house. */
function housesPerRow(look: LookName, models: ModelSet): number[] {
  emptyMakerCaches();
  const kit = makeTownKit(look, models, models.shoppers);
  return ROWS.map(([from, to, line, depth, low, high, alongX]) => {
    const before = kit.houseModels.length > 0 ? kit.copies.length : kit.spots.length / 2;
    buildRow(kit, from, to, line, depth, low, high, alongX);
    return (kit.houseModels.length > 0 ? kit.copies.length : kit.spots.length / 2) - before;
  });
}

/** How many values a maker takes from the kit's generator. */
function drawsOf(kit: TownKit, make: (kit: TownKit) => void): number {
  let n = 0;
  const draw = kit.draw;
  kit.draw = () => {
    n += 1;
    return draw();
  };
  make(kit);
  return n;
}

describe('one town for one model set', () => {
  it.each([
    ['no models', 'soft-clay', (): ModelSet | null => null],
    ['soft clay with people', 'soft-clay', () => townModels({ people: 4 })],
    ['village with every model', 'village', () => villageSet()],
  ] as const)('%s: two builds give identical batches, copies and spots', (_n, look, models: () => ModelSet | null) => {
    const a = fingerprint(kitOf(built(look, models())));
    const b = fingerprint(kitOf(built(look, models())));
    expect(a.batches.flatMap((x) => x.at).length).toBeGreaterThan(100);
    expect(b).toEqual(a);
  });

  it.each([
    ['with house models', [9, 10, 6, 8], 'village', villageSet()],
    ['built from pieces, person models present', [8, 10, 5, 8], 'soft-clay', townModels({ people: 2 })],
  ] as const)('rows %s hold %j houses', (_n, rows, look, models) => {
    expect(housesPerRow(look, models)).toEqual(rows);
  });

  it.each([
    ['a model house: width, height and model, plus the gap', (k: TownKit) => buildRow(k, 0, 1, 0, 6, 5.6, 8.6, true), 4],
    ['a model house alone: no draw', (k: TownKit) => buildHouse(k, 0, 0, 5, 6, 7, false), 1],
    ['a tree model: size and turn', (k: TownKit) => buildTree(k, 0, 0), 2],
    ['a lamp model: none', (k: TownKit) => buildLampPost(k, 0, 0), 0],
  ])('generator values: %s', (_n, make, draws) => {
    look = 'village';
    emptyMakerCaches();
    expect(drawsOf(makeTownKit(look, villageSet(), []), make)).toBe(draws);
  });

  it('built houses with person models record exactly two spots each and draw nobody', () => {
    const kit = kitOf(built('soft-clay', townModels({ people: 2 })));
    expect(kit.spots.length).toBe(2 * (8 + 10 + 5 + 8));
    // the spheres are smoke puffs only: no heads or hair
    expect(new Set(hexes(kit, 'spheres'))).toEqual(new Set(['#f6f1ea', '#f8f4ee']));
  });
});

describe('townsfolk', () => {
  it('without any models: all pieces, drawn doorstep people, no townsfolk', () => {
    const town = built('soft-clay', null);
    const kit = kitOf(town);
    expect(kit.copies).toEqual([]);
    expect(kit.spots).toEqual([]);
    expect(hexes(kit, 'spheres').some((c) => SKINS.includes(c))).toBe(true);
    expect(town.folk).toEqual([]);
    expect(town.folkRoot.children).toEqual([]);
  });

  it('the village with house models but no person models has no townsfolk', () => {
    const town = built('village', townModels({ houses: true, treeAndLamp: true }));
    expect(kitOf(town).copies.length).toBeGreaterThan(30);
    expect(town.folk).toEqual([]);
  });

  it('the village with person models has its four fixed townsfolk, two walking', () => {
    const town = built('village', villageSet(3));
    expect(town.folk.map((f) => [f.from, f.to, f.speed, f.figure.root.scale.x])).toEqual([
      [[12.8, -3.3], [19.2, -3.3], 0.62, 1.05],
      [[-5.85, 12.4], [-5.85, 3], 0.55, 1.05],
      [[24.6, -4.6], [24.6, -4.6], 0, 1.05],
      [[-6.9, 9.6], [-6.9, 9.6], 0, 1.05],
    ]);
    const standing = town.folk[2].figure.root;
    expect([standing.position.x, standing.position.y, standing.position.z, standing.rotation.y])
      .toEqual([24.6, ROAD_Y + 0.01, -4.6, Math.PI]);
    expect(town.folk[3].figure.root.rotation.y).toBe(0.4);
  });

  it('soft clay with person models: at most six standing at free spots, nearest (7, 5.5) first', () => {
    const town = built('soft-clay', townModels({ people: 4 }));
    const kit = kitOf(town);
    const folk = town.folk;
    expect(folk.length).toBeGreaterThan(0);
    expect(folk.length).toBeLessThanOrEqual(6);
    expect(folk.every((f) => f.speed === 0)).toBe(true);
    const far = folk.map((f) => Math.hypot(f.from[0] - 7, f.from[1] - 5.5));
    expect([...far].sort((a, b) => a - b)).toEqual(far);
    const blockers = (['boxes', 'rounded', 'cylinders', 'cones', 'arches', 'spheres', 'foliage', 'lit', 'glass'] as const)
      .flatMap((n) => kit.batches[n].boxes());
    const blocked = (x: number, y: number, z: number) => blockers.some((b) =>
      b.max.y > y + 0.08 && b.min.y < y + 1.6 && b.min.x <= x + 0.38 && b.max.x >= x - 0.38 && b.min.z <= z + 0.38 && b.max.z >= z - 0.38);
    expect(folk.some((f) => blocked(f.from[0], f.y as number, f.from[1]))).toBe(false);
    // every spot nearer than the last one taken that was passed over is blocked, and some were
    const last = far[far.length - 1];
    const passed = kit.spots.filter((p) => Math.hypot(p.x - 7, p.z - 5.5) < last
      && !folk.some((f) => f.from[0] === p.x && f.from[1] === p.z));
    expect(passed.length).toBeGreaterThan(0);
    expect(passed.every((p) => blocked(p.x, p.y, p.z))).toBe(true);
    expect(folk.map((f) => [f.pose, f.yaw])).toEqual(folk.map((f) => {
      const s = kit.spots.find((p) => p.x === f.from[0] && p.z === f.from[1])!;
      return [s.pose, s.yaw];
    }));
  });

  it('walkers stay on their beat and turn at both ends', () => {
    const town = built('village', villageSet(3));
    for (const f of town.folk.slice(0, 2)) {
      const [fx, fz] = f.from;
      const [tx, tz] = f.to;
      const length = Math.hypot(tx - fx, tz - fz);
      const shares: number[] = [];
      const headings = new Set<string>();
      for (let i = 0; i < 800; i++) {
        town.step(0.1);
        const p = f.figure.root.position;
        const share = ((p.x - fx) * (tx - fx) + (p.z - fz) * (tz - fz)) / (length * length);
        const off = Math.abs((p.x - fx) * (tz - fz) - (p.z - fz) * (tx - fx)) / length;
        expect(off).toBeLessThan(1e-9);
        expect(share).toBeGreaterThanOrEqual(-1e-9);
        expect(share).toBeLessThanOrEqual(1 + 1e-9);
        shares.push(share);
        headings.add(f.figure.root.rotation.y.toFixed(3));
      }
      // 80 s at about 0.6 m/s covers the beat back and forth several times
      let turns = 0;
      for (let i = 2; i < shares.length; i++) {
        if (Math.sign(shares[i] - shares[i - 1]) !== Math.sign(shares[i - 1] - shares[i - 2])) turns += 1;
      }
      expect(turns).toBeGreaterThanOrEqual(4);
      expect(Math.min(...shares)).toBeLessThan(0.02);
      expect(Math.max(...shares)).toBeGreaterThan(0.98);
      expect(headings.size).toBe(2);
    }
  });
});

describe('street lines', () => {
  it.each([
    ['behind the shop', [7, 7, 5], (o: Object3D) => Math.abs(o.position.z + 4.1) < 0.2,
      (x: number, z: number) => Math.abs(z + 4) < 0.01, (x: number) => x + 8.8],
    ['left of the shop', [5, 5, 3], (o: Object3D) => Math.abs(o.position.x + 7.5) < 0.2,
      (x: number) => Math.abs(x + 7.4) < 0.01, (_x: number, z: number) => z - 1.2],
  ])('%s: %j trees, lamps and strings of bunting', (_n, counts, onLine, flagOnLine, along) => {
    const kit = kitOf(built('village', villageSet(0)));
    const copies = kit.copies.filter(onLine);
    const flags = kit.batches.arches.at.map((m) => [m.elements[12], m.elements[14]]).filter(([x, z]) => flagOnLine(x, z));
    // each string hangs between neighbouring lamps, 6.5 apart
    const strings = new Set(flags.map(([x, z]) => Math.floor(along(x, z) / 6.5)));
    expect([copies.filter((c) => c.name === 'tree').length, copies.filter((c) => c.name === 'lamp').length, strings.size]).toEqual(counts);
  });
});

describe('rebuilds', () => {
  it('with the same inputs keep the standing town, its folk and its pictures; any other input makes it again', () => {
    const models = villageSet(3);
    look = 'village';
    const town = built(look, models);
    const renderer = new FakeRenderer({ createElement: () => ({}) } as unknown as Document);
    town.render(renderer, new OrthographicCamera());
    const standing = { group: town.town, folk: town.folk.map((f) => f.figure), textures: renderer.info.memory.textures };
    const again = () => town.build(plan, look, '#b7aba2', '#ecdccb', models, models.shoppers);
    again();
    town.render(renderer, new OrthographicCamera());
    expect({ group: town.town, folk: town.folk.map((f) => f.figure), textures: renderer.info.memory.textures }).toEqual(standing);
    expect(town.town).toBe(standing.group);
    const changes: [string, () => void][] = [
      ['a deeper shop', () => { plan = homeFloor(DEFAULT_FLOOR_W, DEFAULT_FLOOR_D + 2); }],
      ['the other look', () => { look = 'soft-clay'; }],
      ['another model set', () => town.build(plan, look, '#b7aba2', '#ecdccb', villageSet(3), null)],
      ['another haze', () => town.build(plan, look, '#b7aba2', '#ffffff', models, models.shoppers)],
    ];
    for (const [name, change] of changes) {
      const before = town.town;
      change();
      again();
      expect(town.town, name).not.toBe(before);
    }
    town.dispose();
  });

  it('keep the last tint, free old skeletons and leave model copies to their templates', () => {
    look = 'village';
    emptyMakerCaches();
    const models = villageSet(3);
    const town = new Town();
    const dusk = new Color(0.5, 0.4, 0.8);
    town.tint(dusk);
    town.build(plan, look, '#b7aba2', '#ecdccb', models, models.shoppers);
    const freed = vi.spyOn(Skeleton.prototype, 'dispose');
    const templateGeometry = (models.props.get('house-1')!.children[0] as unknown as { geometry: { addEventListener(t: string, f: () => void): void } }).geometry;
    const templateFreed = vi.fn();
    templateGeometry.addEventListener('dispose', templateFreed);
    // a wider shop: the town is made again round it
    plan = homeFloor(DEFAULT_FLOOR_W + 2, DEFAULT_FLOOR_D);
    town.build(plan, look, '#b7aba2', '#ecdccb', models, models.shoppers);
    expect(freed).toHaveBeenCalledTimes(4);
    expect(templateFreed).not.toHaveBeenCalled();
    const times = (hex: string) => '#' + new Color(hex).multiply(dusk).getHexString();
    expect(['#' + town.sky.color.getHexString(), '#' + town.sun.color.getHexString(), '#' + (town.scene.background as Color).getHexString(),
      '#' + town.scene.fog!.color.getHexString()]).toEqual([times('#eef2ff'), times('#ffe2bd'), times('#b7aba2'), times('#ecdccb')]);
    expect(town.light.equals(dusk)).toBe(true);
  });

  it.each([['soft-clay', null], ['soft-clay', townModels({ people: 2 })], ['village', villageSet(3)]] as const)(
    '%s: twenty rebuilds keep the drawn geometries and textures steady', (look, models) => {
      emptyMakerCaches();
      const renderer = new FakeRenderer({ createElement: () => ({}) } as unknown as Document);
      const camera = new OrthographicCamera();
      const town = new Town();
      const counts: string[] = [];
      for (let i = 0; i < 21; i++) {
        // each build on a shop of another width, so each makes the town again
        plan = homeFloor(DEFAULT_FLOOR_W + (i % 2), DEFAULT_FLOOR_D);
        town.build(plan, look, '#b7aba2', '#ecdccb', models, models?.shoppers ?? null);
        town.render(renderer, camera);
        counts.push(JSON.stringify(renderer.info.memory));
      }
      expect(JSON.parse(counts[0]).textures).toBeGreaterThan(3);
      expect(new Set(counts.slice(1)).size).toBe(1);
      expect(counts[1]).toBe(counts[0]);
      town.dispose();
    });
});
