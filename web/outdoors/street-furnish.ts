// The street's road, pavement and furniture: trees, lamps and benches
// between and beyond the houses, a post box, and the houses' soft shadows.
// Each kind is merged into one mesh; model copies stand where the look has
// models.
import {
  BoxGeometry, type BufferGeometry, CylinderGeometry, ExtrudeGeometry, type Material, Mesh, type Object3D,
  PlaneGeometry, Shape, SphereGeometry, Box3,
} from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import type { LookId } from '../data/types';
import { addGlassGlow } from '../toolkit/glow';
import { makeGlow, makeOutdoorGlow } from '../toolkit/lamps';
import type { DisposableStore } from '../base/lifecycle';
import { shadowsOn } from './street-houses';
import { lightMaterials } from './street-lights';
import { GeometryMerger } from './street-merger';
import type { ShadowSquare } from './street-slot';
import { addStreetGlassGlow } from './street-wearing';

const COLOURS = {
  village: { road: '#9a9088', paving: '#e2d6c1', joints: '#d0c2ab', dashes: '#b5aba0' },
  'soft-clay': { road: '#8f8a94', paving: '#dcd5d2', joints: '#c9c0bd', dashes: '#aca7b0' },
} as const;
const TREE_COLOURS = ['#7fa672', '#74996e', '#89ae7c'];
const LAMP = '#4a3f3c';

export interface FurnishKit {
  look: LookId;
  trash: DisposableStore;
  solid: Material;
  lantern: Material;
  pitch: number;
  end: number;
  /** Whether the street has house models. */
  houses: boolean;
  /** A model of the look when the street has house models (already with the look's prefix). */
  model(name: string): Object3D | undefined;
  /** (s, t) to the scene and the yaw facing the road. */
  at(s: number, t: number): { x: number; z: number; yaw: number };
}

/** What was placed, for the street's checks. */
export interface Furnished {
  objects: Object3D[];
  lamps: number[];
  trees: { s: number; t: number; size: number }[];
  benches: number[];
}

/** A rounded rectangle in street coordinates, its long edges following the curve, as a scene shape on (x, −z). */
function streetOutline(kit: FurnishKit, s0: number, s1: number, t0: number, t1: number, r: number): Shape {
  const pts: [number, number][] = [];
  const edge = (fromS: number, toS: number, t: number) => {
    for (let i = 0; i <= 14; i++) pts.push([fromS + ((toS - fromS) * i) / 14, t]);
  };
  const corner = (cs: number, ct: number, a0: number) => {
    for (let i = 1; i < 5; i++) {
      const a = a0 + (i / 5) * (Math.PI / 2);
      pts.push([cs + r * Math.cos(a), ct + r * Math.sin(a)]);
    }
  };
  edge(s0 + r, s1 - r, t0);
  corner(s1 - r, t0 + r, -Math.PI / 2);
  pts.push([s1, t0 + r], [s1, t1 - r]);
  corner(s1 - r, t1 - r, 0);
  edge(s1 - r, s0 + r, t1);
  corner(s0 + r, t1 - r, Math.PI / 2);
  pts.push([s0, t1 - r], [s0, t0 + r]);
  corner(s0 + r, t0 + r, Math.PI);
  const shape = new Shape();
  pts.forEach(([s, t], i) => {
    const p = kit.at(s, t);
    if (i === 0) shape.moveTo(p.x, -p.z);
    else shape.lineTo(p.x, -p.z);
  });
  return shape;
}

/** A flat slab of the outline, `depth` deep with its top at `top`. */
function slab(shape: Shape, depth: number, top: number, bevel: number): BufferGeometry {
  const g = new ExtrudeGeometry(shape, {
    depth: depth - 2 * bevel, bevelEnabled: bevel > 0, bevelThickness: bevel, bevelSize: bevel, bevelSegments: 1, curveSegments: 1,
  });
  return g.rotateX(-Math.PI / 2).translate(0, top - depth + bevel, 0);
}

/** Textured squares into one geometry, keeping their own texture coordinates. */
function mergeSquares(parts: BufferGeometry[]): BufferGeometry | null {
  if (parts.length === 0) return null;
  const merged = mergeGeometries(parts, false);
  for (const p of parts) p.dispose();
  return merged;
}

export function furnish(kit: FurnishKit, n: number, H: number, shadows: readonly ShadowSquare[]): Furnished {
  const c = COLOURS[kit.look === 'village' ? 'village' : 'soft-clay'];
  const { pitch, end } = kit;
  const ground = new GeometryMerger();
  const furniture = new GeometryMerger();
  const lanterns = new GeometryMerger();
  const out: Furnished = { objects: [], lamps: [], trees: [], benches: [] };
  const clay = kit.look !== 'village';

  // 1–2. road, pavement, joints, dashes
  const reach = H + end;
  ground.add(slab(streetOutline(kit, -reach - 0.25, reach + 0.25, -2.35, 6.6, 1.25), 0.46, -0.14, 0), c.road);
  ground.add(slab(streetOutline(kit, -reach, reach, -2.1, 4.3, 1), 0.2, 0, 0.045), c.paving);
  for (let s = -reach + 1.2; s < reach - 0.9; s += 1.2) {
    const p = kit.at(s, 1.1);
    ground.add(new BoxGeometry(0.03, 0.002, 5.8), c.joints, p.x, 0.004, p.z, p.yaw);
  }
  for (let s = -reach + 1.4; s < reach - 1.2; s += 2.3) {
    const p = kit.at(s, 5.55);
    ground.add(new BoxGeometry(1, 0.002, 0.09), c.dashes, p.x, -0.136, p.z, p.yaw);
  }

  // 3. trees
  let modelTrees = 0;
  const tree = (s: number, t: number, size: number, colour: string) => {
    out.trees.push({ s, t, size });
    const p = kit.at(s, t);
    const m = kit.model('tree');
    if (m) {
      const copy = m.clone();
      copy.scale.multiplyScalar(0.76 * size);
      copy.position.set(p.x, 0, p.z);
      copy.rotation.y = p.yaw + 1.3 * modelTrees++;
      shadowsOn(copy);
      out.objects.push(copy);
      return;
    }
    ground.add(new CylinderGeometry(0.08 * size, 0.12 * size, size, 6, 1, true), '#8a5a40', p.x, 0.5 * size, p.z);
    ground.add(new SphereGeometry(0.72 * size, 8, 6), colour, p.x, 1.62 * size, p.z);
  };

  // 4. lamps
  const glowSquares: BufferGeometry[] = [];
  const outdoorSquares: BufferGeometry[] = [];
  let glassDone = false;
  const lamp = (s: number) => {
    out.lamps.push(s);
    const p = kit.at(s, 3.85);
    const square = new PlaneGeometry(3.4, 3.4).rotateX(-Math.PI / 2).translate(p.x, 0.012, p.z);
    const m = kit.model('lamp');
    if (m) {
      if (!glassDone) {
        if (clay) addStreetGlassGlow(m);
        else addGlassGlow(m);
        glassDone = true;
      }
      const copy = m.clone();
      copy.scale.multiplyScalar(0.8);
      copy.position.set(p.x, 0, p.z);
      copy.rotation.y = p.yaw;
      shadowsOn(copy);
      const top = new Box3().setFromObject(copy).max.y;
      const glow = makeOutdoorGlow(1.5);
      glow.position.set(p.x, (clay ? 0.77 : 0.86) * top, p.z);
      out.objects.push(copy, glow);
      outdoorSquares.push(square);
      return;
    }
    const cyl = (top: number, foot: number, h: number, open = false) => new CylinderGeometry(top, foot, h, 6, 1, open);
    furniture.add(cyl(0.1, 0.19, 0.22), LAMP, p.x, 0.11, p.z)
      .add(cyl(0.038, 0.055, 1.86, true), LAMP, p.x, 1.13, p.z)
      .add(cyl(0.13, 0.07, 0.08), LAMP, p.x, 2.08, p.z)
      .add(cyl(0.04, 0.21, 0.15), LAMP, p.x, 2.5, p.z);
    lanterns.add(cyl(0.14, 0.1, 0.31), '#fff1c9', p.x, 2.27, p.z);
    const glow = makeGlow(1.5);
    glow.position.set(p.x, 2.27, p.z);
    out.objects.push(glow);
    glowSquares.push(square);
  };

  // 5. benches, their seat toward the road
  const bench = (s: number) => {
    out.benches.push(s);
    const p = kit.at(s, 3.8);
    const m = kit.model('bench');
    if (m) {
      const copy = m.clone();
      copy.scale.multiplyScalar(1.08);
      copy.position.set(p.x, 0, p.z);
      copy.rotation.y = p.yaw;
      shadowsOn(copy);
      out.objects.push(copy);
      return;
    }
    const [cos, sin] = [Math.cos(p.yaw), Math.sin(p.yaw)];
    // bench-local x along the street, z toward the road
    const put = (g: BufferGeometry, colour: string, lx: number, y: number, lz: number) =>
      furniture.add(g, colour, p.x + lx * cos + lz * sin, y, p.z - lx * sin + lz * cos, p.yaw);
    for (const z of [-0.17, 0, 0.17]) put(new BoxGeometry(1.5, 0.06, 0.15), '#c98f63', 0, 0.43, z);
    for (const y of [0.63, 0.81]) put(new BoxGeometry(1.5, 0.14, 0.05), '#c98f63', 0, y, -0.29);
    for (const x of [-0.62, 0.62]) {
      put(new BoxGeometry(0.07, 0.42, 0.07), '#4f4441', x, 0.21, 0.17);
      put(new BoxGeometry(0.07, 0.9, 0.07), '#4f4441', x, 0.45, -0.29);
    }
  };

  // 6–7. between the houses
  const between: number[] = [];
  let lamps = 0;
  for (let k = 0; k < n; k++) {
    const s = H - (k + 0.5) * pitch;
    if (k % 2 === 0 && lamps < 4) {
      lamp(s);
      lamps += 1;
    } else if (k % 2 === 1 && between.length < 4) {
      tree(s, -0.55, 1.05, TREE_COLOURS[between.length % 3]);
      between.push(s);
    }
  }
  if (between.length > 0) {
    bench(between[0]);
    if (between.length > 1) bench(between[between.length - 1]);
  }

  // 8. at both ends
  const k = kit.houses ? 0.75 : 0;
  for (const e of [1, -1]) {
    tree(e * H + e * (2.25 + k), -0.35, 1.12, e > 0 ? '#7fa672' : '#89ae7c');
    tree(e * H + e * (2.95 + k), 1.2, 0.84, '#74996e');
  }

  // 9. a bench and a lamp at least; the post box
  if (out.benches.length === 0) bench(H + 2.1);
  if (out.lamps.length === 0) lamp(-H - 2);
  const box = kit.model('postbox');
  if (box) {
    const p = kit.at(-H - 1.9, 3.7);
    const copy = box.clone();
    copy.scale.multiplyScalar(0.86);
    copy.position.set(p.x, 0, p.z);
    copy.rotation.y = p.yaw + 0.3;
    shadowsOn(copy);
    out.objects.push(copy);
  }

  // 10. one mesh per kind
  const light = lightMaterials();
  const mesh = (g: GeometryMerger | BufferGeometry[], material: Material, cast: boolean, receive: boolean, order = 0) => {
    const merged = Array.isArray(g) ? mergeSquares(g) : g.empty ? null : g.done();
    if (!merged) return;
    const m = new Mesh(merged, material);
    kit.trash.add(m.geometry);
    m.castShadow = cast;
    m.receiveShadow = receive;
    m.renderOrder = order;
    out.objects.push(m);
  };
  mesh(ground, kit.solid, false, true);
  mesh(furniture, kit.solid, true, true);
  mesh(lanterns, kit.lantern, false, false);
  const soft = shadows.map((q) => new PlaneGeometry(q.w, q.d).rotateX(-Math.PI / 2).rotateY(q.yaw).translate(q.x, 0.006, q.z));
  mesh(soft, light.softShadow, false, false, 1);
  mesh(glowSquares, light.glowPool, false, false, 2);
  mesh(outdoorSquares, light.outdoorPool, false, false, 2);
  return out;
}

