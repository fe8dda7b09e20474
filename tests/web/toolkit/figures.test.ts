import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BoxGeometry, Color, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, Quaternion, Vector3, type Object3D } from 'three';
import type { Visitor } from '../../../web/data/types';
import { BlockFigure } from '../../../web/toolkit/block-figure';
import { PHONE_COLOURS, hair, makePhone, makeVipCrown } from '../../../web/toolkit/figure-parts';
import { dropStoreIdentity } from '../../../web/toolkit/identity';
import type { PersonModel } from '../../../web/toolkit/models';
import { normaliseModel } from '../../../web/toolkit/normalise';
import { POSES, poseTargets } from '../../../web/toolkit/poses';
import { SkinnedFigure } from '../../../web/toolkit/skinned-figure';
import { useNodeCanvas } from './support/node-canvas';
import { makeRig } from './support/rig';

const visitor = (over: Partial<Visitor> = {}): Visitor => ({
  id: 'v-1', name: 'Ada', email: null, returning: true, device: 'mobile', source: 'direct', vip: true,
  lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false, referrer: null, utm: null,
  look: { skin: '#e8b896', hair: '#5a3a2a', hairStyle: 2, top: '#5d8fb0', bottom: '#4a4f6a' },
  ...over,
});

const person = (opts: Parameters<typeof makeRig>[0] = {}): PersonModel =>
  ({ scene: normaliseModel(makeRig(opts), 1.3, opts.mirrored ? Math.PI : 0, 'soft-clay'), height: 1.3 });

const basketModel = () => new Group().add(new Mesh(new BoxGeometry(0.3, 0.2, 0.2), new MeshStandardMaterial()));

const inRoot = (f: { root: Object3D }, o: Object3D) => {
  f.root.updateMatrixWorld(true);
  return f.root.worldToLocal(o.getWorldPosition(new Vector3()));
};

let restoreCanvas: () => void;
beforeEach(() => {
  restoreCanvas = useNodeCanvas();
});
afterEach(() => {
  restoreCanvas();
  dropStoreIdentity();
});

describe('figure parts', () => {
  it.each<[number, number, [number, number, number] | null]>([
    [0, 1, null],
    [1, 2, [0, 0.2, -0.2]],
    [7, 2, [0, 0.2, -0.2]],
    [3, 2, [0, 0.56, -0.1]],
    [4, 1, null],
    [5, 2, [0, 0.42, 0.24]],
    [-1, 2, [0, 0.42, 0.24]],
  ])('hair style %i', (style, pieces, extraAt) => {
    const h = hair(style, '#333333');
    expect(h.children).toHaveLength(pieces);
    expect(h.children[0].rotation.x).toBeCloseTo(-0.32, 12);
    if (extraAt) expect(h.children[1].position.toArray()).toEqual(extraAt);
  });

  it('gives only a VIP a crown, and phones their case colour by id', () => {
    expect(makeVipCrown({ vip: false }, 1.3)).toBeNull();
    const crown = makeVipCrown({ vip: true }, 1.42, 0.5)!;
    expect(crown.position.y).toBeCloseTo(1.455, 12);
    expect(crown.scale.x).toBe(0.5);
    // one mesh, the two golds baked into its vertices
    expect(crown.children).toHaveLength(0);
    expect(bakedHexes(crown)).toEqual(new Set(['e9b83c', 'f6d470']));
    const phone = makePhone('a');
    const [body, screen] = phone.children as Mesh[];
    expect((body.material as MeshStandardMaterial).color.getHexString()).toBe(PHONE_COLOURS[97 % 6].slice(1));
    // the screen: the plane every phone shares, unlit, facing −z
    expect(screen.geometry).toBe((makePhone('b').children[1] as Mesh).geometry);
    expect(screen.material).toBeInstanceOf(MeshBasicMaterial);
    expect((screen.material as MeshBasicMaterial).color.getHexString()).toBe('cfe8ff');
    expect(screen.position.z).toBeCloseTo(-0.0085, 12);
    expect(new Vector3(0, 0, 1).applyQuaternion(screen.quaternion).z).toBeCloseTo(-1, 12);
  });
});

/** The colours baked into a mesh's vertices, as sRGB hex. */
function bakedHexes(mesh: Mesh): Set<string> {
  const c = mesh.geometry.getAttribute('color');
  const out = new Set<string>();
  for (let i = 0; i < c.count; i++) out.add(new Color(c.getX(i), c.getY(i), c.getZ(i)).getHexString());
  return out;
}

describe('block figure', () => {
  it('wears what the visitor brings, and staff only the apron', () => {
    const shopper = new BlockFigure(visitor({ device: 'desktop' }), false);
    const staff = new BlockFigure(visitor(), true);
    const colours = (f: BlockFigure) => {
      const out: string[] = [];
      f.root.traverse((o) => {
        if (!(o instanceof Mesh)) return;
        if (o.geometry.getAttribute('color')) out.push(...bakedHexes(o));
        else out.push((o.material as MeshStandardMaterial).color?.getHexString('srgb' as never));
      });
      return out;
    };
    expect(colours(shopper)).toContain('6d7fa6'); // laptop bag
    expect(colours(shopper)).toContain('3f8f8a'); // returning badge
    expect(colours(shopper)).toContain('e9b83c'); // crown
    expect(colours(shopper)).not.toContain('3d3f4a');
    for (const c of ['3f8f8a', 'e9b83c', '3a3338', '6d7fa6']) expect(colours(staff)).not.toContain(c);
    expect(colours(staff)).toContain('3d3f4a'); // apron
    expect(new BlockFigure(visitor({ device: 'mobile' }), false).armMinus.children).toHaveLength(3);
    expect(shopper.hip).toBe(0.42);
  });

  it('eases its joints a share of the way per frame and snaps on long frames', () => {
    const f = new BlockFigure(visitor(), false);
    f.pose('reach', 0, 1 / 60);
    expect(f.armPlus.rotation.x).toBeCloseTo(-1.5 * 0.2, 9);
    f.pose('reach', 0, 0.5);
    expect(f.armPlus.rotation.x).toBeCloseTo(-1.5, 9);
    f.pose('celebrate', Math.PI / 16, 1);
    expect(f.body.position.y).toBeCloseTo(0.15, 9);
    expect(f.armMinus.rotation.z).toBeCloseTo(-0.25, 9);
  });

  it('holds the basket down while carrying, and the bag in the same hand', () => {
    const f = new BlockFigure(visitor(), false);
    f.carry('basket', true);
    f.pose('hold', 0, 1);
    expect(f.armPlus.rotation.x).toBeCloseTo(-0.47, 9);
    expect(f.basket.visible).toBe(true);
    f.carry('basket', false);
    f.carry('bag', true);
    f.pose('hold', 0, 1);
    expect(f.armPlus.rotation.x).toBeCloseTo(-0.9, 9);
    expect(f.bag.parent).toBe(f.armPlus);
  });
});

describe('skinned figure', () => {
  it('finds its sides and hip on the code rig', () => {
    const f = new SkinnedFigure(person(), visitor(), false);
    expect(f.plus).toBe('Left');
    expect(f.minus).toBe('Right');
    expect(f.joints.size).toBe(9);
    expect(f.hip).toBeGreaterThan(0.5);
    expect(f.hip).toBeLessThan(0.7);
    // A model turned round keeps its left on +x.
    expect(new SkinnedFigure(person({ mirrored: true }), visitor(), false).plus).toBe('Left');
  });

  it.each<[string, string[], number, 'Left' | 'Right']>([
    ['without LeftUpLeg', ['LeftUpLeg'], 0.4 * 1.3, 'Left'],
    ['without LeftArm', ['LeftArm'], NaN, 'Left'],
  ])('copes with a rig %s', (_name, leave, hip, plus) => {
    const f = new SkinnedFigure(person({ leave }), visitor(), false);
    if (!Number.isNaN(hip)) expect(f.hip).toBeCloseTo(hip, 9);
    expect(f.plus).toBe(plus);
    for (const pose of POSES) f.pose(pose, 1, 1);
    for (const name of leave) expect(f.joints.has(name)).toBe(false);
  });

  it('reaches forward with the +x arm and lets the arms hang at idle', () => {
    const f = new SkinnedFigure(person(), visitor({ device: 'desktop' }), false);
    const shoulder = () => inRoot(f, f.joints.get('LeftArm')!.bone);
    const hand = () => inRoot(f, f.joints.get('LeftHand')!.bone);
    f.pose('idle', 0, 1);
    expect(hand().y).toBeLessThan(shoulder().y - 0.3);
    expect(Math.abs(hand().x - shoulder().x)).toBeLessThan(0.15);
    f.pose('reach', 0, 1);
    expect(hand().z).toBeGreaterThan(shoulder().z + 0.3);
    expect(Math.abs(hand().y - shoulder().y)).toBeLessThan(0.15);
    f.pose('celebrate', 0, 1);
    expect(hand().y).toBeGreaterThan(shoulder().y + 0.3);
  });

  it('moves a fifth of the way at 60 frames a second and all the way at dt 0.5', () => {
    const f = new SkinnedFigure(person(), visitor(), false);
    const arm = f.joints.get('LeftArm')!.bone;
    const start = arm.quaternion.clone();
    f.pose('reach', 0, 0.5);
    const target = arm.quaternion.clone();
    f.pose('idle', 0, 0.5);
    expect(arm.quaternion.angleTo(start)).toBeLessThan(1e-6);
    f.pose('reach', 0, 1 / 60);
    expect(arm.quaternion.angleTo(start) / start.angleTo(target)).toBeCloseTo(0.2, 4);
  });

  it('carries the basket in the +x hand and poses as not carrying once it has the bag', () => {
    const f = new SkinnedFigure(person(), visitor(), false, basketModel());
    f.carry('basket', true);
    expect(f.carrying).toBe(true);
    for (const pose of ['hold', 'celebrate', 'walk']) {
      f.pose(pose, 0.3, 1);
      const hand = inRoot(f, f.joints.get('LeftHand')!.bone);
      expect(f.basket!.position.x).toBeCloseTo(hand.x, 6);
      expect(f.basket!.position.y).toBeCloseTo(hand.y - 0.3, 6);
      expect(f.basket!.position.z).toBeCloseTo(hand.z, 6);
    }
    const arm = f.joints.get('LeftArm')!.bone;
    f.pose('hold', 0, 1);
    const carried = arm.quaternion.clone();
    f.carry('bag', true);
    f.pose('hold', 0, 1);
    expect(arm.quaternion.angleTo(carried)).toBeGreaterThan(0.1);
    const hand = inRoot(f, f.joints.get('LeftHand')!.bone);
    expect(f.bag.position.y).toBeCloseTo(hand.y - 0.04, 6);
    expect(poseTargets('hold', 0, false).armPlusX).toBe(-0.9);
  });

  it('gives a phone to a mobile shopper only, held in the −x hand', () => {
    const shopper = new SkinnedFigure(person(), visitor({ device: 'mobile' }), false);
    const staff = new SkinnedFigure(person(), visitor({ device: 'mobile', vip: true }), true);
    expect(staff.phone).toBeNull();
    const crowns = (f: SkinnedFigure) => f.root.children.filter((c) => c.position.y > 1.3).length;
    expect(crowns(shopper)).toBe(1);
    expect(crowns(staff)).toBe(0);
    shopper.pose('phone', 0, 1);
    const hand = inRoot(shopper, shopper.joints.get('RightHand')!.bone);
    expect(shopper.phone!.position.distanceTo(hand)).toBeLessThan(0.1);
  });

  it('aims a joint at a world rotation and ignores one the model lacks', () => {
    const f = new SkinnedFigure(person(), visitor(), false);
    const head = f.joints.get('Head')!;
    const q = new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), 0.4);
    f.aim('Head', q, new Quaternion(), 1);
    f.root.updateMatrixWorld(true);
    const world = head.bone.getWorldQuaternion(new Quaternion());
    expect(world.angleTo(q.clone().multiply(head.rest))).toBeLessThan(1e-6);
    f.aim('Tail', q, new Quaternion(), 1);
  });
});
