// The pose table every figure reads: joint angles as a pure function of the
// pose, the figure's clock and whether it carries a basket. Runs for every
// figure every frame, so it makes one small record and only calls sin/cos.

/** The poses a figure can strike, in table order; any other name poses as "idle". */
export const POSES = Object.freeze([
  'walk', 'reach', 'hold', 'tap', 'pay', 'phone', 'look', 'confused', 'shrug', 'wave',
  'celebrate', 'sit', 'clasp', 'drum', 'sway', 'stretch', 'whistle', 'tidy', 'wipe', 'idle',
] as const);

export type PoseName = (typeof POSES)[number];

/**
 * Joint angles in radians (`y` in metres). "Plus" and "minus" are the figure's
 * +x side (its left) and −x side. Negative arm X lifts an arm forward; positive
 * armPlusZ lifts the +x arm outward, negative armMinusZ the −x arm.
 */
export interface PoseTargets {
  armPlusX: number;
  armMinusX: number;
  armPlusZ: number;
  armMinusZ: number;
  elbowPlus: number;
  elbowMinus: number;
  legPlus: number;
  legMinus: number;
  headX: number;
  headZ: number;
  y: number;
  lean: number;
}

/** Poses that use the +x arm themselves, so a carried basket does not hold it down. */
const ARM_BUSY = new Set(['celebrate', 'reach', 'confused', 'wave', 'pay']);

const pos = (x: number): number => (x > 0 ? x : 0);

/** The targets of a pose at clock t (seconds). */
export function poseTargets(pose: string, t: number, carrying: boolean): PoseTargets {
  const p: PoseTargets = {
    armPlusX: 0, armMinusX: 0, armPlusZ: 0, armMinusZ: 0, elbowPlus: 0, elbowMinus: 0,
    legPlus: 0, legMinus: 0, headX: 0, headZ: 0, y: 0, lean: 0,
  };
  const s = (k: number): number => Math.sin(k * t);
  switch (pose) {
    case 'walk': {
      const w = s(9);
      p.legMinus = 0.6 * w;
      p.legPlus = -0.6 * w;
      p.armMinusX = -0.45 * w;
      p.armPlusX = 0.45 * w;
      p.y = 0.035 * Math.abs(Math.cos(9 * t));
      break;
    }
    case 'reach':
      p.armPlusX = -1.5 + 0.16 * s(4);
      p.elbowPlus = 0.3;
      p.headX = -0.08;
      break;
    case 'hold':
      p.armMinusX = -0.9;
      p.armPlusX = -0.9 + 0.06 * s(2);
      p.elbowPlus = 0.7;
      p.elbowMinus = 0.7;
      p.headX = 0.14;
      break;
    case 'tap':
      p.armPlusX = -1.15 + 0.08 * s(7);
      p.elbowPlus = 0.35;
      p.headX = 0.1;
      break;
    case 'pay':
      p.armPlusX = -1.1;
      p.elbowPlus = 0.3;
      break;
    case 'phone':
      p.armMinusX = -0.75;
      p.elbowMinus = 1.2;
      p.headX = 0.3;
      break;
    case 'look':
      p.headX = 0.22 * s(1.6);
      p.headZ = 0.07 * s(0.9);
      break;
    case 'confused':
      p.armPlusX = -2.3;
      p.armPlusZ = -0.35;
      p.elbowPlus = 1.3;
      p.headZ = 0.15 * s(3);
      break;
    case 'shrug':
      p.armMinusZ = -0.6;
      p.armPlusZ = 0.6;
      p.elbowMinus = 0.9;
      p.elbowPlus = 0.9;
      p.headZ = 0.12;
      break;
    case 'wave':
      p.armPlusZ = 2.3 + 0.28 * s(10);
      break;
    case 'celebrate':
      p.armMinusX = -2.9;
      p.armPlusX = -2.9;
      p.armMinusZ = -0.25;
      p.armPlusZ = 0.25;
      p.y = 0.15 * Math.abs(s(8));
      break;
    case 'sit':
      p.legMinus = -1.38;
      p.legPlus = -1.38;
      p.armMinusX = -0.62;
      p.armPlusX = -0.62;
      p.elbowMinus = 0.35;
      p.elbowPlus = 0.35;
      p.headZ = 0.08 * s(0.7);
      p.headX = 0.06;
      break;
    case 'clasp': {
      const k = 0.05 * s(6) * pos(s(0.9));
      p.armPlusX = -0.55;
      p.armMinusX = -0.55;
      p.armPlusZ = -0.48 + k;
      p.armMinusZ = 0.48 + k;
      p.elbowPlus = 1.15;
      p.elbowMinus = 1.15;
      p.headX = 0.05;
      p.headZ = 0.05 * s(0.8);
      p.y = 0.004 * s(2);
      break;
    }
    case 'drum':
      p.armPlusX = -0.85 - 0.07 * pos(s(15));
      p.armMinusX = -0.85 - 0.07 * pos(Math.sin(15 * t + 1.6));
      p.armPlusZ = -0.08;
      p.armMinusZ = 0.08;
      p.elbowPlus = 0.5;
      p.elbowMinus = 0.5;
      p.headX = 0.08;
      p.headZ = 0.06 * s(1.3);
      break;
    case 'sway': {
      const w = s(0.9);
      p.lean = 0.045 * w;
      p.headZ = -0.07 * w;
      p.armPlusX = 0.06 * w;
      p.armMinusX = -0.06 * w;
      p.legPlus = 0.04 * w;
      p.legMinus = -0.04 * w;
      break;
    }
    case 'stretch':
      p.armPlusX = -0.35;
      p.armMinusX = -0.35;
      p.armPlusZ = 2.35;
      p.armMinusZ = -2.35;
      p.elbowPlus = 0.15;
      p.elbowMinus = 0.15;
      p.headX = -0.22;
      p.y = 0.02;
      p.lean = 0.05 * s(1.1);
      break;
    case 'whistle':
      p.headX = -0.1 + 0.06 * s(4.5);
      p.headZ = 0.1 * s(2.25);
      p.legPlus = -0.1 * pos(s(4.5));
      p.armPlusX = 0.12;
      p.armMinusX = 0.12;
      p.armPlusZ = -0.04;
      p.armMinusZ = 0.04;
      p.y = 0.008 * Math.abs(s(4.5));
      break;
    case 'tidy':
      p.armPlusX = -1.25 + 0.12 * s(3);
      p.armPlusZ = 0.2 * s(1.7);
      p.elbowPlus = 0.45;
      p.armMinusX = -1 + 0.1 * Math.sin(3 * t + 1.5);
      p.armMinusZ = -0.15 * s(1.7);
      p.elbowMinus = 0.5;
      p.headX = 0.18;
      p.headZ = 0.08 * s(1.7);
      p.y = 0.004 * s(3);
      break;
    case 'wipe':
      p.armPlusX = -0.95 + 0.12 * s(5);
      p.armPlusZ = -0.15 + 0.2 * Math.cos(5 * t);
      p.elbowPlus = 0.55;
      p.armMinusX = -0.6;
      p.armMinusZ = 0.05;
      p.elbowMinus = 0.4;
      p.headX = 0.22;
      p.lean = 0.012 * s(5);
      break;
    default:
      p.armMinusX = 0.04 * s(1.5);
      p.armPlusX = -p.armMinusX;
      p.y = 0.004 * s(2);
  }
  if (carrying && !ARM_BUSY.has(pose)) {
    // The basket hangs from a slightly bent +x arm while the rest of the pose plays.
    p.armPlusX = Math.min(p.armPlusX, 0) * 0.3 - 0.2;
    p.elbowPlus = 0.25;
    p.armPlusZ = 0.12;
  }
  return p;
}

/** The share of the remaining way a joint moves in a frame of dt seconds; 1/12 s or more snaps. */
export function easeShare(dt: number): number {
  return Math.min(1, 12 * dt);
}

/** A value moved the share w of the way to its target. */
export function easeTowards(current: number, target: number, w: number): number {
  return current + (target - current) * w;
}
