// A small person rig built in code, in the shape the person models have: a
// skinned mesh facing +z with its arms stretched out sideways and the bones
// named as the figures expect. Each box follows one bone rigidly.
import {
  Bone, BoxGeometry, Color, Group, MeshStandardMaterial, Skeleton, SkinnedMesh, Uint16BufferAttribute, Float32BufferAttribute, Vector3,
  type BufferGeometry,
} from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';

type V = [number, number, number];

interface BoneRow {
  name: string;
  parent: string | null;
  /** Offset from the parent bone. */
  at: V;
  /** The box that follows this bone: size and centre relative to the bone. */
  box?: { size: V; centre: V; colour: number };
}

const SKIN = 0xe8b896;
const TOP = 0x5d8fb0;
const LEGS = 0x4a4f6a;

function bonesOf(mirrored: boolean, leave: string[]): BoneRow[] {
  const s = mirrored ? -1 : 1; // mirrored: the left side on −x, as a model facing −z has it
  const arm = (side: 'Left' | 'Right', k: number): BoneRow[] => [
    { name: side + 'Shoulder', parent: 'Chest', at: [0.08 * k, 0.16, 0] },
    { name: side + 'Arm', parent: side + 'Shoulder', at: [0.1 * k, 0, 0], box: { size: [0.26, 0.11, 0.11], centre: [0.13 * k, 0, 0], colour: TOP } },
    { name: side + 'ForeArm', parent: side + 'Arm', at: [0.26 * k, 0, 0], box: { size: [0.22, 0.09, 0.09], centre: [0.11 * k, 0, 0], colour: TOP } },
    { name: side + 'Hand', parent: side + 'ForeArm', at: [0.22 * k, 0, 0], box: { size: [0.09, 0.08, 0.07], centre: [0.04 * k, 0, 0], colour: SKIN } },
  ];
  const leg = (side: 'Left' | 'Right', k: number): BoneRow[] => [
    { name: side + 'UpLeg', parent: 'Hips', at: [0.1 * k, -0.04, 0], box: { size: [0.14, 0.36, 0.14], centre: [0, -0.18, 0], colour: LEGS } },
    { name: side + 'Leg', parent: side + 'UpLeg', at: [0, -0.36, 0], box: { size: [0.12, 0.34, 0.12], centre: [0, -0.17, 0], colour: LEGS } },
    { name: side + 'Foot', parent: side + 'Leg', at: [0, -0.34, 0], box: { size: [0.12, 0.06, 0.2], centre: [0, -0.03, 0.04], colour: 0x3a2a24 } },
  ];
  const all: BoneRow[] = [
    { name: 'Hips', parent: null, at: [0, 0.8, 0], box: { size: [0.34, 0.14, 0.2], centre: [0, 0, 0], colour: LEGS } },
    { name: 'Spine', parent: 'Hips', at: [0, 0.08, 0], box: { size: [0.36, 0.24, 0.2], centre: [0, 0.12, 0], colour: TOP } },
    { name: 'Chest', parent: 'Spine', at: [0, 0.24, 0], box: { size: [0.4, 0.2, 0.22], centre: [0, 0.08, 0], colour: TOP } },
    { name: 'Head', parent: 'Chest', at: [0, 0.22, 0], box: { size: [0.26, 0.28, 0.26], centre: [0, 0.14, 0], colour: SKIN } },
    ...arm('Left', s), ...arm('Right', -s), ...leg('Left', s), ...leg('Right', -s),
  ];
  // A left-out bone takes its children with it, as a model without it would.
  const gone = new Set(leave);
  for (const b of all) if (b.parent && gone.has(b.parent)) gone.add(b.name);
  return all.filter((b) => !gone.has(b.name));
}

/** A person rig about 1.65 m high, ready for `normaliseModel`; `mirrored` faces it towards −z. */
export function makeRig(opts: { mirrored?: boolean; leave?: string[] } = {}): Group {
  const boneRows = bonesOf(!!opts.mirrored, opts.leave ?? []);
  const bones = new Map<string, Bone>();
  const worldAt = new Map<string, Vector3>();
  const parts: BufferGeometry[] = [];
  boneRows.forEach((b, index) => {
    const bone = new Bone();
    bone.name = b.name;
    bone.position.set(...b.at);
    bones.set(b.name, bone);
    if (b.parent) bones.get(b.parent)!.add(bone);
    const w = new Vector3(...b.at).add(b.parent ? worldAt.get(b.parent)! : new Vector3());
    worldAt.set(b.name, w);
    if (!b.box) return;
    const g = new BoxGeometry(...b.box.size).translate(w.x + b.box.centre[0], w.y + b.box.centre[1], w.z + b.box.centre[2]);
    const n = g.getAttribute('position').count;
    g.setAttribute('skinIndex', new Uint16BufferAttribute(new Array(n * 4).fill(0).map((_, i) => (i % 4 === 0 ? index : 0)), 4));
    g.setAttribute('skinWeight', new Float32BufferAttribute(new Array(n * 4).fill(0).map((_, i) => (i % 4 === 0 ? 1 : 0)), 4));
    // Vertex colours are linear: go through Color so the sRGB hex shows as written.
    const c = new Color(b.box.colour);
    const colours = new Float32Array(n * 3);
    for (let i = 0; i < n; i++) colours.set([c.r, c.g, c.b], i * 3);
    g.setAttribute('color', new Float32BufferAttribute(colours, 3));
    parts.push(g);
  });
  const geometry = mergeGeometries(parts)!;
  const mesh = new SkinnedMesh(geometry, new MeshStandardMaterial({ vertexColors: true, roughness: 0.8 }));
  mesh.name = 'person';
  const list = boneRows.map((b) => bones.get(b.name)!);
  mesh.add(list[0]);
  mesh.updateMatrixWorld(true);
  mesh.bind(new Skeleton(list));
  return new Group().add(mesh);
}
