// Static parts cost one draw call each; the shop merges the plain-coloured
// ones that never move, hide or change into one vertex-coloured mesh per
// group and material kind, casters apart from non-casters. Textured,
// see-through, patched, hidden and ordered meshes stay as they are, so
// pictures, glass, glows and canvases keep working.
import {
  BufferAttribute, type BufferGeometry, Material, Matrix4, Mesh, MeshStandardMaterial, type Object3D,
} from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { baseEmissiveOf } from '../toolkit/night';
import { type Disposables, owned } from './disposables';

const plainOnBeforeCompile = Material.prototype.onBeforeCompile;
const vertexColoured = new Map<string, MeshStandardMaterial>();

function mergedMaterial(roughness: number, metalness: number): MeshStandardMaterial {
  const key = `${roughness}/${metalness}`;
  let m = vertexColoured.get(key);
  if (!m) vertexColoured.set(key, (m = new MeshStandardMaterial({ vertexColors: true, roughness, metalness })));
  return m;
}

/** Whether a mesh is a plain, opaque, untextured part that may be merged. */
export function isPlainPart(mesh: Mesh): boolean {
  if (!mesh.isMesh || (mesh as { isSkinnedMesh?: boolean }).isSkinnedMesh || (mesh as { isInstancedMesh?: boolean }).isInstancedMesh) return false;
  if (!mesh.visible || mesh.renderOrder !== 0 || mesh.userData.keep) return false;
  const m = mesh.material;
  if (Array.isArray(m) || !(m instanceof MeshStandardMaterial) || m.type !== 'MeshStandardMaterial') return false;
  if (m.map || m.emissiveMap || m.normalMap || m.roughnessMap || m.alphaMap || m.transparent || m.opacity < 1) return false;
  if (m.vertexColors || m.onBeforeCompile !== plainOnBeforeCompile || baseEmissiveOf(m) !== undefined) return false;
  if (m.emissive.getHex() !== 0 || m.side !== 0) return false;
  const g = mesh.geometry;
  return !!g.getAttribute('position') && !!g.getAttribute('normal') && !g.morphAttributes.position;
}

function isHolder(o: Object3D): boolean {
  return !!o.userData.thing;
}

// Walks the group's own parts, leaving movable things' holders to themselves.
function collect(root: Object3D, out: Mesh[]): void {
  for (const child of root.children) {
    if (isHolder(child) || !child.visible) continue;
    // a mesh carrying others stays, so its children keep their frame
    if ((child as Mesh).isMesh && child.children.length === 0) {
      if (isPlainPart(child as Mesh)) out.push(child as Mesh);
      continue;
    }
    collect(child, out);
  }
}

function bakedPart(mesh: Mesh, toRoot: Matrix4): BufferGeometry {
  const source = mesh.geometry;
  const g = source.index ? source.toNonIndexed() : source.clone();
  for (const name of Object.keys(g.attributes)) if (name !== 'position' && name !== 'normal') g.deleteAttribute(name);
  g.applyMatrix4(toRoot);
  const colour = (mesh.material as MeshStandardMaterial).color;
  const n = g.getAttribute('position').count;
  const rgb = new Float32Array(n * 3);
  for (let i = 0; i < n; i++) rgb.set([colour.r, colour.g, colour.b], i * 3);
  g.setAttribute('color', new BufferAttribute(rgb, 3));
  return g;
}

function pruneEmpty(root: Object3D): void {
  for (const child of [...root.children]) {
    if (isHolder(child)) continue;
    pruneEmpty(child);
    if (!(child as Mesh).isMesh && child.type === 'Group' && child.children.length === 0) root.remove(child);
  }
}

let merging = true;

/** Turns merging on or off (to look at or measure the parts one by one). */
export function setStaticMerging(on: boolean): void {
  merging = on;
}

/** Merges the plain static parts of a builder's group and of each movable thing's model inside it. */
export function mergeBuilt(root: Object3D, list: Disposables): void {
  if (!merging) return;
  mergeStaticParts(root, list);
  root.traverse((o) => {
    const model = isHolder(o) ? o.children[0] : undefined;
    if (model && !(model as Mesh).isMesh) mergeStaticParts(model, list);
  });
}

/** Merges the group's plain static parts in place; answers how many meshes it took in. */
export function mergeStaticParts(root: Object3D, list: Disposables): number {
  const parts: Mesh[] = [];
  collect(root, parts);
  root.updateWorldMatrix(true, true);
  const toRoot = new Matrix4().copy(root.matrixWorld).invert();
  const groups = new Map<string, { cast: boolean; roughness: number; metalness: number; geometries: BufferGeometry[]; meshes: Mesh[] }>();
  for (const mesh of parts) {
    const m = mesh.material as MeshStandardMaterial;
    const key = `${mesh.castShadow}/${m.roughness}/${m.metalness}`;
    let entry = groups.get(key);
    if (!entry) groups.set(key, (entry = { cast: mesh.castShadow, roughness: m.roughness, metalness: m.metalness, geometries: [], meshes: [] }));
    entry.geometries.push(bakedPart(mesh, new Matrix4().multiplyMatrices(toRoot, mesh.matrixWorld)));
    entry.meshes.push(mesh);
  }
  let taken = 0;
  for (const entry of groups.values()) {
    if (entry.meshes.length < 2) {
      for (const g of entry.geometries) g.dispose();
      continue;
    }
    const merged = mergeGeometries(entry.geometries, false);
    for (const g of entry.geometries) g.dispose();
    if (!merged) continue;
    owned(list, merged);
    for (const mesh of entry.meshes) mesh.removeFromParent();
    const mesh = new Mesh(merged, mergedMaterial(entry.roughness, entry.metalness));
    mesh.castShadow = entry.cast;
    mesh.receiveShadow = true;
    mesh.name = 'merged parts';
    root.add(mesh);
    taken += entry.meshes.length;
  }
  pruneEmpty(root);
  return taken;
}
