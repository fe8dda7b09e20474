// A figure that poses a rigged person model by turning its bones towards the
// pose table's angles. The models rest with their arms stretched out sideways.
import { Group, Matrix4, Quaternion, Vector3, type Object3D } from 'three';
import { clone as cloneSkinned } from 'three/addons/utils/SkeletonUtils.js';
import type { Visitor } from '../data/types';
import type { Figure } from './figure';
import { makePhone, makeShadowBlob, makeVipCrown } from './figure-parts';
import { type BagKind, makeBagMesh, PLAIN_BAG } from './identity';
import type { PersonModel } from './models';
import { easeShare, easeTowards, poseTargets } from './poses';

/** The bones a figure turns, when the model has them. */
export const FIGURE_BONES = Object.freeze([
  'LeftArm', 'RightArm', 'LeftForeArm', 'RightForeArm', 'LeftUpLeg', 'RightUpLeg', 'Head', 'LeftHand', 'RightHand',
]);

/** Brings the stretched-out arms of the rest pose down to the sides. */
const ARM_REST_DROP = 1.32;

export interface Joint {
  bone: Object3D;
  /** The bone's rest rotation in the figure's own space. */
  rest: Quaternion;
  /** The inverse of its parent's rest rotation in the figure's own space. */
  parentRestInverse: Quaternion;
}

type Person = Pick<Visitor, 'id' | 'device' | 'vip'>;

const X = new Vector3(1, 0, 0);
const Z = new Vector3(0, 0, 1);
// Never written: the parents of the arms, legs and head are not turned.
const IDENTITY = new Quaternion();

// Scratch values: a pose runs for every figure every frame.
const qx = new Quaternion();
const qz = new Quaternion();
const qArm = new Quaternion();
const qFore = new Quaternion();
const qTarget = new Quaternion();
const va = new Vector3();
const vb = new Vector3();

export class SkinnedFigure implements Figure {
  readonly root = new Group();
  readonly hip: number;
  readonly body: Object3D;
  readonly joints = new Map<string, Joint>();
  readonly plus: 'Left' | 'Right';
  readonly minus: 'Left' | 'Right';
  readonly basket: Object3D | null;
  readonly bag: Object3D;
  readonly phone: Object3D | null = null;
  carrying = false;

  constructor(model: PersonModel, visitor: Person, staff: boolean, basketModel: Object3D | null = null, bag: BagKind = PLAIN_BAG) {
    this.body = cloneSkinned(model.scene);
    this.root.add(this.body);
    this.root.updateMatrixWorld(true);
    const bones = new Map<string, Object3D>();
    this.body.traverse((o) => {
      if (o.name && !bones.has(o.name)) bones.set(o.name, o);
    });
    const inRoot = (o: Object3D, v: Vector3) => this.root.worldToLocal(o.getWorldPosition(v));
    const upLeg = bones.get('LeftUpLeg');
    this.hip = upLeg ? inRoot(upLeg, new Vector3()).y : 0.4 * model.height;
    const leftArm = bones.get('LeftArm');
    this.plus = (leftArm ? inRoot(leftArm, new Vector3()).x : 1) >= 0 ? 'Left' : 'Right';
    this.minus = this.plus === 'Left' ? 'Right' : 'Left';

    const rootInverse = this.root.getWorldQuaternion(new Quaternion()).invert();
    const restOf = (o: Object3D) => o.getWorldQuaternion(new Quaternion()).premultiply(rootInverse);
    for (const name of FIGURE_BONES) {
      const bone = bones.get(name);
      if (!bone || !bone.parent) continue;
      this.joints.set(name, { bone, rest: restOf(bone), parentRestInverse: restOf(bone.parent).invert() });
    }

    this.basket = basketModel ? basketModel.clone() : null;
    if (this.basket) {
      this.basket.visible = false;
      this.root.add(this.basket);
    }
    this.bag = makeBagMesh(bag);
    this.bag.visible = false;
    this.root.add(this.bag);
    if (!staff) {
      if (visitor.device === 'mobile') {
        this.phone = makePhone(visitor.id);
        this.root.add(this.phone);
      }
      const crown = makeVipCrown(visitor, model.height);
      if (crown) this.root.add(crown);
    }
    this.root.add(makeShadowBlob());
    this.pose('idle', 0, 1);
  }

  carry(kind: string, on: boolean): void {
    if (kind === 'basket') {
      if (this.basket) this.basket.visible = on;
      this.carrying = on;
    } else {
      this.bag.visible = on;
    }
  }

  /**
   * Turns a joint a share w of the way to the world rotation `target` × rest,
   * given that its parent has turned by `parentTarget` from its own rest.
   */
  aim(name: string, target: Quaternion, parentTarget: Quaternion, w: number): void {
    const j = this.joints.get(name);
    if (!j) return;
    qTarget.copy(j.parentRestInverse).multiply(qx.copy(parentTarget).invert()).multiply(target).multiply(j.rest);
    j.bone.quaternion.slerp(qTarget, w);
  }

  pose(pose: string, t: number, dt: number): void {
    const p = poseTargets(pose, t, this.carrying && !this.bag.visible);
    const w = easeShare(dt);
    const arm = (side: string, sign: number, x: number, z: number, elbow: number) => {
      qArm.setFromAxisAngle(X, x).multiply(qz.setFromAxisAngle(Z, -ARM_REST_DROP * sign + z));
      this.aim(side + 'Arm', qArm, IDENTITY, w);
      qFore.setFromAxisAngle(X, -elbow).multiply(qArm);
      this.aim(side + 'ForeArm', qFore, qArm, w);
    };
    arm(this.plus, 1, p.armPlusX, p.armPlusZ, p.elbowPlus);
    arm(this.minus, -1, p.armMinusX, p.armMinusZ, p.elbowMinus);
    this.aim(this.plus + 'UpLeg', qArm.setFromAxisAngle(X, p.legPlus), IDENTITY, w);
    this.aim(this.minus + 'UpLeg', qArm.setFromAxisAngle(X, p.legMinus), IDENTITY, w);
    this.aim('Head', qArm.setFromAxisAngle(X, p.headX).multiply(qz.setFromAxisAngle(Z, p.headZ)), IDENTITY, w);
    this.body.position.y = easeTowards(this.body.position.y, p.y, w);
    this.body.rotation.z = easeTowards(this.body.rotation.z, p.lean, w);
    this.followHands();
  }

  /** Carried things follow the hands; world matrices are refreshed only when something must follow. */
  private followHands(): void {
    const plusHand = this.joints.get(this.plus + 'Hand')?.bone;
    const minusHand = this.joints.get(this.minus + 'Hand')?.bone;
    const minusFore = this.joints.get(this.minus + 'ForeArm')?.bone;
    const basket = this.basket?.visible && plusHand ? this.basket : null;
    const bag = this.bag.visible && plusHand ? this.bag : null;
    const phone = this.phone?.visible && minusHand && minusFore ? this.phone : null;
    if (!basket && !bag && !phone) return;
    this.root.updateMatrixWorld(true);
    toRoot.copy(this.root.matrixWorld).invert();
    if (plusHand && (basket || bag)) {
      va.setFromMatrixPosition(plusHand.matrixWorld).applyMatrix4(toRoot);
      basket?.position.set(va.x, va.y - 0.3, va.z);
      bag?.position.set(va.x, va.y - 0.04, va.z);
    }
    if (phone && minusHand && minusFore) {
      va.setFromMatrixPosition(minusHand.matrixWorld).applyMatrix4(toRoot);
      vb.setFromMatrixPosition(minusFore.matrixWorld).applyMatrix4(toRoot);
      const n = vb.subVectors(va, vb).normalize();
      phone.position.copy(va).addScaledVector(n, 0.07);
      phone.position.z += 0.015;
      phone.rotation.set(Math.atan2(n.z, -n.y) * 0.6 - 0.35, 0, Math.atan2(n.x, -n.y) * 0.6);
    }
  }
}

const toRoot = new Matrix4();
