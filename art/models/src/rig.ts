// The figures' skeleton: 33 joints in a T-pose, facing +z, the model's left
// arm ("LeftArm") on +x. The page turns nine of them (both arms, forearms,
// thighs, hands and the head); the rest give the hierarchy its usual shape.
import type { Joint } from './glb';

export interface Proportions {
  hip: number;
  shoulder: number;
  shoulderX: number;
  upperArm: number;
  foreArm: number;
  neck: number;
  headTop: number;
  legX: number;
}

export function skeleton(p: Proportions): Joint[] {
  const joints: Joint[] = [];
  const add = (name: string, parent: string | null, at: [number, number, number]): void => {
    joints.push({ name, parent: parent === null ? -1 : joints.findIndex((j) => j.name === parent), at });
  };
  const torso = p.shoulder - p.hip;
  add('Hips', null, [0, p.hip, 0]);
  add('Spine', 'Hips', [0, p.hip + torso * 0.25, 0]);
  add('Spine1', 'Spine', [0, p.hip + torso * 0.5, 0]);
  add('Spine2', 'Spine1', [0, p.hip + torso * 0.78, 0]);
  add('Neck', 'Spine2', [0, p.neck, 0]);
  add('Head', 'Neck', [0, p.neck + 0.05, 0]);
  add('HeadTop_End', 'Head', [0, p.headTop, 0]);
  for (const [side, s] of [['Left', 1], ['Right', -1]] as const) {
    const arm = p.shoulderX * s;
    const fore = (p.shoulderX + p.upperArm) * s;
    const hand = (p.shoulderX + p.upperArm + p.foreArm) * s;
    add(`${side}Shoulder`, 'Spine2', [arm * 0.4, p.shoulder, 0]);
    add(`${side}Arm`, `${side}Shoulder`, [arm, p.shoulder, 0]);
    add(`${side}ForeArm`, `${side}Arm`, [fore, p.shoulder, 0]);
    add(`${side}Hand`, `${side}ForeArm`, [hand, p.shoulder, 0]);
    add(`${side}HandThumb1`, `${side}Hand`, [hand + 0.02 * s, p.shoulder, 0.03]);
    add(`${side}HandIndex1`, `${side}Hand`, [hand + 0.05 * s, p.shoulder, 0.015]);
    add(`${side}HandMiddle1`, `${side}Hand`, [hand + 0.055 * s, p.shoulder, 0]);
    add(`${side}HandPinky1`, `${side}Hand`, [hand + 0.045 * s, p.shoulder, -0.02]);
  }
  for (const [side, s] of [['Left', 1], ['Right', -1]] as const) {
    const x = p.legX * s;
    add(`${side}UpLeg`, 'Hips', [x, p.hip, 0]);
    add(`${side}Leg`, `${side}UpLeg`, [x, p.hip * 0.5, 0]);
    add(`${side}Foot`, `${side}Leg`, [x, 0.06, 0]);
    add(`${side}ToeBase`, `${side}Foot`, [x, 0.025, 0.07]);
    add(`${side}Toe_End`, `${side}ToeBase`, [x, 0.025, 0.13]);
  }
  return joints;
}
