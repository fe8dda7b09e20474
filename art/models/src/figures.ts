// The people: nine shoppers and two shop assistants per look, all on one rig.
// Soft-clay people are round and big-headed like modelling clay; village
// people are a little taller, in earthy cloth, with caps, shawls and aprons.
import { ModelMesh } from './mesh';
import type { Joint } from './glb';
import { skeleton, type Proportions } from './rig';
import { box, capsule, cyl, dome, rbox, sphere } from './shapes';
import type { Look } from './looks';

export type Gender = 'woman' | 'man';
export type Hair = 'short' | 'bob' | 'long' | 'bun' | 'bald' | 'curly' | 'ponytail';
export type Extra = 'glasses' | 'beard' | 'cap' | 'beanie' | 'scarf' | 'apron' | 'shawl' | 'flatcap' | 'bowtie';

export interface FigureRecipe {
  gender: Gender;
  skin: string;
  hair: Hair;
  hairColour: string;
  top: string;
  bottom: string;
  shoes: string;
  skirt?: boolean;
  extras?: Extra[];
  /** Extra colour for scarves, caps and aprons. */
  accent?: string;
}

const EYE = '#2d2a30';
const CHEEK = '#eaa28c';

function proportions(look: Look): Proportions {
  return look === 'soft-clay'
    ? { hip: 0.42, shoulder: 0.78, shoulderX: 0.16, upperArm: 0.17, foreArm: 0.15, neck: 0.84, headTop: 1.3, legX: 0.085 }
    : { hip: 0.5, shoulder: 0.88, shoulderX: 0.17, upperArm: 0.18, foreArm: 0.16, neck: 0.93, headTop: 1.3, legX: 0.085 };
}

export function buildFigure(look: Look, recipe: FigureRecipe): { mesh: ModelMesh; joints: Joint[] } {
  const p = proportions(look);
  const joints = skeleton(p);
  const m = new ModelMesh();
  joints.forEach((j, i) => m.boneIndex.set(j.name, i));
  const soft = look === 'soft-clay';
  const headR = soft ? 0.2 : 0.165;
  const headY = p.headTop - headR - (soft ? 0.06 : 0.07);
  const torso = p.shoulder - p.hip;

  // Body: a soft capsule (clay) or a rounded box (village), with a waist band.
  if (soft) {
    m.add(capsule(0.15, torso - 0.12, 8, 2), recipe.top, { at: [0, p.hip + torso / 2 + 0.02, 0], scale: [1.05, 1, 0.82] }, 'Spine1');
  } else {
    m.add(rbox(0.32, torso + 0.04, 0.22, 0.07, 1), recipe.top, { at: [0, p.hip + torso / 2 + 0.02, 0] }, 'Spine1');
  }
  // Neck.
  m.add(cyl(0.05, 0.055, 0.08, 6, true), recipe.skin, { at: [0, p.neck + 0.01, 0] }, 'Neck');

  // Head, face and hair.
  m.add(sphere(headR, 10, 7), recipe.skin, { at: [0, headY, 0] }, 'Head');
  for (const s of [1, -1]) {
    m.add(sphere(headR * 0.12, 5, 3), EYE, { at: [s * headR * 0.38, headY + headR * 0.08, headR * 0.9] }, 'Head');
  }
  m.add(sphere(headR * 0.13, 5, 3), soft ? CHEEK : recipe.skin, { at: [0, headY - headR * 0.12, headR * 0.98], scale: [1, 0.8, 0.7] }, 'Head');
  hair(m, recipe, headR, headY, soft);

  // Arms in a T-pose along x; the sleeve colour is the top's.
  for (const [side, s] of [['Left', 1], ['Right', -1]] as const) {
    const x0 = p.shoulderX * s;
    const x1 = (p.shoulderX + p.upperArm) * s;
    const x2 = (p.shoulderX + p.upperArm + p.foreArm) * s;
    const r = soft ? 0.055 : 0.048;
    m.add(sphere(r * 1.15, 5, 3), recipe.top, { at: [x0, p.shoulder, 0] }, `${side}Arm`);
    m.add(cyl(r * 0.95, r, p.upperArm, 6, true), recipe.top, { at: [(x0 + x1) / 2, p.shoulder, 0], rot: [0, 0, Math.PI / 2] }, `${side}Arm`);
    m.add(cyl(r * 0.8, r * 0.92, p.foreArm, 6, true), soft ? recipe.top : recipe.skin, { at: [(x1 + x2) / 2, p.shoulder, 0], rot: [0, 0, Math.PI / 2] }, `${side}ForeArm`);
    m.add(sphere(r * 1.05, 5, 3), recipe.skin, { at: [x2 + 0.035 * s, p.shoulder, 0], scale: [1.2, 0.9, 1] }, `${side}Hand`);
  }

  // Legs hang from the thighs; the whole leg turns with the hip joint.
  for (const [side, s] of [['Left', 1], ['Right', -1]] as const) {
    const x = p.legX * s;
    const r = soft ? 0.07 : 0.06;
    m.add(cyl(r, r * 0.85, p.hip - 0.06, 7, true), recipe.bottom, { at: [x, (p.hip + 0.06) / 2 + 0.02, 0] }, `${side}UpLeg`);
    m.add(soft ? sphere(0.075, 7, 4) : box(0.11, 0.07, 0.19), recipe.shoes, { at: [x, 0.04, 0.03], scale: soft ? [1, 0.6, 1.45] : 1 }, `${side}UpLeg`);
  }
  if (recipe.skirt) {
    m.add(cyl(0.15, soft ? 0.24 : 0.22, 0.26, 10, true), recipe.bottom, { at: [0, p.hip - 0.04, 0] }, 'Hips');
  } else {
    m.add(soft ? sphere(0.16, 8, 4) : box(0.31, 0.1, 0.21), recipe.bottom, { at: [0, p.hip + 0.02, 0], scale: soft ? [1.05, 0.55, 0.85] : 1 }, 'Hips');
  }

  for (const extra of recipe.extras ?? []) addExtra(m, extra, recipe, { headR, headY, p, soft });
  return { mesh: m, joints };
}

function hair(m: ModelMesh, recipe: FigureRecipe, r: number, y: number, soft: boolean): void {
  const c = recipe.hairColour;
  if (recipe.hair === 'bald') return;
  const capR = r * 1.07;
  m.add(dome(capR, recipe.hair === 'curly' ? 0.6 : 0.5, 10, 4), c, { at: [0, y + r * 0.04, -r * 0.06], rot: [-0.3, 0, 0] }, 'Head');
  switch (recipe.hair) {
    case 'bob':
      m.add(soft ? sphere(r * 1.1, 8, 5) : box(r * 2.15, r * 1.05, r * 1.3), c, { at: [0, y - r * 0.15, -r * 0.3], scale: soft ? [1, 0.7, 0.85] : 1 }, 'Head');
      break;
    case 'long':
      m.add(soft ? sphere(r * 1.02, 8, 5) : box(r * 2.05, r * 1.9, r * 0.6), c, { at: [0, y - r * 0.55, -r * 0.6], scale: soft ? [1, 1.1, 0.45] : 1 }, 'Head');
      break;
    case 'bun':
      m.add(sphere(r * 0.42, 7, 5), c, { at: [0, y + r * 0.95, -r * 0.45] }, 'Head');
      break;
    case 'ponytail':
      m.add(capsule(r * 0.22, r * 0.8, 6, 2), c, { at: [0, y - r * 0.1, -r * 1.1], rot: [0.35, 0, 0] }, 'Head');
      break;
    case 'curly':
      for (const [x, z] of [[0.75, -0.2], [-0.75, -0.2], [0, -0.8]] as const) {
        m.add(sphere(r * 0.38, 6, 4), c, { at: [x * r, y + r * 0.35, z * r] }, 'Head');
      }
      break;
    default:
      if (!soft) m.add(box(r * 1.9, r * 0.5, r * 0.9), c, { at: [0, y + r * 0.2, -r * 0.55] }, 'Head');
  }
}

interface Frame {
  headR: number;
  headY: number;
  p: Proportions;
  soft: boolean;
}

function addExtra(m: ModelMesh, extra: Extra, recipe: FigureRecipe, f: Frame): void {
  const { headR: r, headY: y, p } = f;
  const accent = recipe.accent ?? '#c8553d';
  switch (extra) {
    case 'glasses':
      for (const s of [1, -1]) m.add(cyl(r * 0.2, r * 0.2, 0.012, 6, true), '#3b3230', { at: [s * r * 0.38, y + r * 0.08, r * 0.98], rot: [Math.PI / 2, 0, 0] }, 'Head');
      m.add(box(r * 0.3, r * 0.05, 0.012), '#3b3230', { at: [0, y + r * 0.12, r * 0.99] }, 'Head');
      break;
    case 'beard':
      m.add(sphere(r * 0.62, 8, 4), recipe.hairColour, { at: [0, y - r * 0.5, r * 0.45], scale: [1.2, 0.75, 0.8] }, 'Head');
      break;
    case 'cap':
      m.add(dome(r * 1.1, 0.5, 10, 3), accent, { at: [0, y + r * 0.1, 0] }, 'Head');
      m.add(box(r * 1.1, 0.02, r * 0.7), accent, { at: [0, y + r * 0.12, r * 1.05] }, 'Head');
      break;
    case 'flatcap':
      m.add(cyl(r * 1.02, r * 1.12, r * 0.35, 10), accent, { at: [0, y + r * 0.78, -r * 0.02], rot: [-0.12, 0, 0] }, 'Head');
      m.add(box(r * 1.3, 0.03, r * 0.6), accent, { at: [0, y + r * 0.62, r * 0.95], rot: [0.2, 0, 0] }, 'Head');
      break;
    case 'beanie':
      m.add(dome(r * 1.1, 0.5, 10, 4), accent, { at: [0, y + r * 0.12, 0] }, 'Head');
      m.add(sphere(r * 0.25, 6, 4), '#f6efe4', { at: [0, y + r * 1.22, 0] }, 'Head');
      break;
    case 'scarf':
      m.add(cyl(0.1, 0.12, 0.07, 10), accent, { at: [0, p.neck - 0.02, 0] }, 'Spine2');
      m.add(box(0.07, 0.2, 0.03), accent, { at: [0.05, p.neck - 0.14, 0.12] }, 'Spine2');
      break;
    case 'shawl':
      m.add(cyl(0.14, 0.2, 0.16, 10), accent, { at: [0, p.shoulder - 0.04, 0], scale: [1, 1, 0.8] }, 'Spine2');
      break;
    case 'bowtie':
      for (const s of [1, -1]) m.add(sphere(0.03, 5, 3), accent, { at: [s * 0.03, p.neck - 0.05, f.soft ? 0.12 : 0.115], scale: [1.2, 0.8, 0.6] }, 'Spine2');
      break;
    case 'apron': {
      const torso = p.shoulder - p.hip;
      m.add(box(0.27, torso + 0.12, 0.03), accent, { at: [0, p.hip + torso / 2 - 0.04, f.soft ? 0.125 : 0.12] }, 'Spine1');
      m.add(box(0.12, 0.06, 0.012), '#f6efe4', { at: [0, p.hip + 0.02, f.soft ? 0.145 : 0.14] }, 'Spine1');
      break;
    }
  }
}
