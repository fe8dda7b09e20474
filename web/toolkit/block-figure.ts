// A figure built from rounded boxes and spheres, for when no person model is
// at hand: the same poses and easing as a skinned one, without elbows.
import { Group, type Object3D } from 'three';
import type { Visitor } from '../data/types';
import type { Figure } from './figure';
import { hair, makeShadowBlob, makeVipCrown } from './figure-parts';
import { type BagKind, makeBagMesh, PLAIN_BAG } from './identity';
import { makeBox, makeCylinder, makeSphere, placeAt } from './makers';
import { easeShare, easeTowards, poseTargets } from './poses';

type Person = Pick<Visitor, 'id' | 'look' | 'returning' | 'device' | 'vip'>;

const at = (x: number, y: number, z: number, ...children: Object3D[]): Group => placeAt(new Group().add(...children), x, y, z);

export class BlockFigure implements Figure {
  readonly root = new Group();
  readonly hip = 0.42;
  readonly body = new Group();
  readonly head: Group;
  readonly armMinus: Group;
  readonly armPlus: Group;
  readonly legMinus: Group;
  readonly legPlus: Group;
  readonly basket: Group;
  readonly bag: Object3D;

  constructor(visitor: Person, staff: boolean, bag: BagKind = PLAIN_BAG) {
    const { top, bottom, skin, hair: hairColour, hairStyle } = visitor.look;
    const body = this.body;
    this.root.add(body);
    body.add(placeAt(makeBox(0.46, 0.5, 0.34, top, 0.12), 0, 0.64, 0));
    if (staff) body.add(placeAt(makeBox(0.4, 0.5, 0.05, '#3d3f4a', 0.03), 0, 0.6, 0.16));

    const leg = (x: number) => at(x, 0.42, 0,
      placeAt(makeBox(0.18, 0.4, 0.2, bottom, 0.07), 0, -0.2, 0),
      placeAt(makeBox(0.19, 0.1, 0.27, '#5a4038', 0.04), 0, -0.37, 0.03));
    this.legMinus = leg(-0.115);
    this.legPlus = leg(0.115);
    const arm = (x: number) => at(x, 0.84, 0,
      placeAt(makeBox(0.14, 0.4, 0.16, top, 0.06), 0, -0.17, 0),
      placeAt(makeSphere(0.085, skin), 0, -0.4, 0));
    this.armMinus = arm(-0.3);
    this.armPlus = arm(0.3);
    this.head = at(0, 0.9, 0,
      placeAt(makeSphere(0.27, skin), 0, 0.25, 0),
      placeAt(makeSphere(0.03, '#2d2a30'), -0.095, 0.27, 0.245),
      placeAt(makeSphere(0.03, '#2d2a30'), 0.095, 0.27, 0.245),
      hair(hairStyle, hairColour));
    body.add(this.legMinus, this.legPlus, this.armMinus, this.armPlus, this.head);

    if (!staff) {
      if (visitor.returning) {
        const badge = placeAt(makeCylinder(0.07, 0.07, 0.03, '#3f8f8a'), 0.11, 0.76, 0.175);
        badge.rotation.x = Math.PI / 2;
        body.add(badge);
      }
      if (visitor.device === 'mobile') this.armMinus.add(placeAt(makeBox(0.1, 0.17, 0.03, '#3a3338', 0.015), 0, -0.44, 0.08));
      if (visitor.device === 'desktop') body.add(placeAt(makeBox(0.3, 0.22, 0.09, '#6d7fa6', 0.03), -0.2, 0.52, -0.2));
      const crown = makeVipCrown(visitor, 1.42);
      if (crown) this.root.add(crown);
    }

    this.basket = at(0, -0.52, 0.02,
      makeBox(0.3, 0.16, 0.22, '#cf5f4c', 0.04),
      placeAt(makeBox(0.2, 0.08, 0.14, '#e9d8c0', 0.03), 0, 0.1, 0));
    this.basket.visible = false;
    this.bag = placeAt(makeBagMesh(bag), 0, -0.36, 0);
    this.bag.visible = false;
    this.armPlus.add(this.basket, this.bag);
    this.root.add(makeShadowBlob());
  }

  carry(kind: string, on: boolean): void {
    if (kind === 'basket') this.basket.visible = on;
    else this.bag.visible = on;
  }

  pose(pose: string, t: number, dt: number): void {
    const p = poseTargets(pose, t, this.basket.visible);
    const w = easeShare(dt);
    const turn = (o: Object3D, x: number, z: number) => {
      o.rotation.x = easeTowards(o.rotation.x, x, w);
      o.rotation.z = easeTowards(o.rotation.z, z, w);
    };
    turn(this.armMinus, p.armMinusX, p.armMinusZ);
    turn(this.armPlus, p.armPlusX, p.armPlusZ);
    turn(this.legMinus, p.legMinus, 0);
    turn(this.legPlus, p.legPlus, 0);
    turn(this.head, p.headX, p.headZ);
    this.body.position.y = easeTowards(this.body.position.y, p.y, w);
    this.body.rotation.z = easeTowards(this.body.rotation.z, p.lean, w);
  }
}
