// Static parts cost one draw call each; the shop merges the ones that never
// move, hide or change, casters apart from non-casters: plain-coloured parts
// into one vertex-coloured mesh per group and material kind, textured and
// faintly glowing parts that share one material object into one mesh on that
// material, their texture coordinates kept. See-through, patched, glowing, hidden and
// ordered meshes and one-off canvases stay as they are, so pictures, glass,
// glows and signs keep working.
import {
  BufferAttribute, type BufferGeometry, Material, Matrix4, Mesh, MeshStandardMaterial, type Object3D, Sphere,
} from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { vertexColoured } from '../toolkit/mesh-builder';
import { baseEmissiveOf } from '../toolkit/night';
import type { DisposableStore } from '../base/lifecycle';

const plainOnBeforeCompile = Material.prototype.onBeforeCompile;
const plainOnBeforeRender = Mesh.prototype.onBeforeRender;
const MAP_SLOTS = ['map', 'emissiveMap', 'normalMap', 'roughnessMap', 'metalnessMap', 'aoMap', 'bumpMap', 'displacementMap', 'lightMap', 'alphaMap'] as const;

// An opaque, unpatched, single standard material on a still, visible mesh with normals.
function staticStandard(mesh: Mesh): MeshStandardMaterial | undefined {
  if (!mesh.isMesh || (mesh as { isSkinnedMesh?: boolean }).isSkinnedMesh || (mesh as { isInstancedMesh?: boolean }).isInstancedMesh) return undefined;
  if (!mesh.visible || mesh.renderOrder !== 0 || mesh.userData.keep || mesh.onBeforeRender !== plainOnBeforeRender) return undefined;
  const m = mesh.material;
  if (Array.isArray(m) || !(m instanceof MeshStandardMaterial) || m.type !== 'MeshStandardMaterial') return undefined;
  if (m.transparent || m.opacity < 1 || m.alphaTest > 0 || m.vertexColors || m.onBeforeCompile !== plainOnBeforeCompile) return undefined;
  const g = mesh.geometry;
  if (!g.getAttribute('position') || !g.getAttribute('normal') || g.morphAttributes.position) return undefined;
  return m;
}

/** Whether a mesh is a plain, opaque, untextured part that may be merged. */
export function isPlainPart(mesh: Mesh): boolean {
  const m = staticStandard(mesh);
  if (!m || MAP_SLOTS.some((slot) => m[slot])) return false;
  return baseEmissiveOf(m) === undefined && m.emissive.getHex() === 0 && m.side === 0;
}

/**
 * Whether a mesh is an opaque part that may merge with others on the very same material:
 * a textured one, or one whose faint glow only dims with the night (a lamp's glow, set
 * apart from the night, stays). Its maps must read the first set of texture coordinates
 * and none may be a video; a material on one mesh only (a sign, a rug, a tinted face) stays.
 */
export function isSharedMaterialPart(mesh: Mesh, sharers: ReadonlyMap<Material, number>): boolean {
  const m = staticStandard(mesh);
  if (!m || (sharers.get(m) ?? 0) < 2) return false;
  const maps = MAP_SLOTS.filter((slot) => m[slot]);
  if (maps.length === 0) return m.emissive.getHex() !== 0 && baseEmissiveOf(m) !== undefined;
  if (!mesh.geometry.getAttribute('uv')) return false;
  return maps.every((slot) => {
    const t = m[slot]!;
    return t.channel === 0 && !(t as { isVideoTexture?: boolean }).isVideoTexture;
  });
}

/** Parts smaller than this (the radius of their bounds, in metres) cast no shadow anyone would see. */
export const SMALL_CASTER_RADIUS = 0.09;

const bounds = new Sphere();

/** A small part's shadow costs as much as a big one's and shows as a speck: it casts none. */
export function dropSmallShadow(mesh: Mesh): void {
  if (!mesh.castShadow) return;
  if (!mesh.geometry.boundingSphere) mesh.geometry.computeBoundingSphere();
  bounds.copy(mesh.geometry.boundingSphere!).applyMatrix4(mesh.matrixWorld);
  if (bounds.radius < SMALL_CASTER_RADIUS) mesh.castShadow = false;
}

function isHolder(o: Object3D): boolean {
  return !!o.userData.thing;
}

// Walks the group's own leaf meshes, leaving movable things' holders to themselves.
function collect(root: Object3D, out: Mesh[]): void {
  for (const child of root.children) {
    if (isHolder(child) || !child.visible) continue;
    // a mesh carrying others stays, so its children keep their frame
    if ((child as Mesh).isMesh && child.children.length === 0) {
      out.push(child as Mesh);
      continue;
    }
    collect(child, out);
  }
}

/** A mirrored part turns its triangles inside out once baked; swapping two corners turns them back. */
export function rewind(g: BufferGeometry): void {
  for (const attribute of Object.values(g.attributes)) {
    const a = attribute as BufferAttribute;
    for (let i = 0; i + 2 < a.count; i += 3) {
      for (let k = 0; k < a.itemSize; k++) {
        const one = a.getComponent(i + 1, k);
        a.setComponent(i + 1, k, a.getComponent(i + 2, k));
        a.setComponent(i + 2, k, one);
      }
    }
  }
}

// The part's triangles in the root's frame; a part of its own material keeps that material's colour.
function bakedPart(mesh: Mesh, toRoot: Matrix4, ownMaterial: boolean, textured: boolean): BufferGeometry {
  const source = mesh.geometry;
  const g = source.index ? source.toNonIndexed() : source.clone();
  const kept = textured ? ['position', 'normal', 'uv'] : ['position', 'normal'];
  for (const name of Object.keys(g.attributes)) if (!kept.includes(name)) g.deleteAttribute(name);
  g.applyMatrix4(toRoot);
  if (toRoot.determinant() < 0) rewind(g);
  if (ownMaterial) return g;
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

interface MergeGroup {
  cast: boolean;
  receive: boolean;
  material: MeshStandardMaterial;
  geometries: BufferGeometry[];
  meshes: Mesh[];
}

let merging = true;

/** Turns merging on or off (to look at or measure the parts one by one). */
export function setStaticMerging(on: boolean): void {
  merging = on;
}

/** Merges the plain static parts of a builder's group and of each movable thing's model inside it. */
export function mergeBuilt(root: Object3D, list: DisposableStore): void {
  if (!merging) return;
  mergeStaticParts(root, list);
  root.traverse((o) => {
    const model = isHolder(o) ? o.children[0] : undefined;
    if (model && !(model as Mesh).isMesh) mergeStaticParts(model, list);
  });
}

/** Merges the group's plain static parts in place; answers how many meshes it took in. */
export function mergeStaticParts(root: Object3D, list: DisposableStore): number {
  const leaves: Mesh[] = [];
  collect(root, leaves);
  // a material on one mesh only is that mesh's own (a sign, a rug, a tinted face): it stays
  const sharers = new Map<Material, number>();
  for (const mesh of leaves) {
    const m = mesh.material;
    if (!Array.isArray(m)) sharers.set(m, (sharers.get(m) ?? 0) + 1);
  }
  root.updateWorldMatrix(true, true);
  const toRoot = new Matrix4().copy(root.matrixWorld).invert();
  const groups = new Map<string, MergeGroup>();
  for (const mesh of leaves) {
    const m = mesh.material as MeshStandardMaterial;
    const shared = isSharedMaterialPart(mesh, sharers);
    if (shared || isPlainPart(mesh)) dropSmallShadow(mesh);
    if (!shared && !isPlainPart(mesh)) continue;
    const key = shared ? `${mesh.castShadow}/${mesh.receiveShadow}/${m.uuid}` : `${mesh.castShadow}/${m.roughness}/${m.metalness}`;
    let entry = groups.get(key);
    if (!entry) groups.set(key, (entry = { cast: mesh.castShadow, receive: shared ? mesh.receiveShadow : true, material: shared ? m : vertexColoured(m.roughness, m.metalness), geometries: [], meshes: [] }));
    entry.geometries.push(bakedPart(mesh, new Matrix4().multiplyMatrices(toRoot, mesh.matrixWorld), shared, MAP_SLOTS.some((slot) => m[slot])));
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
    list.add(merged);
    for (const mesh of entry.meshes) mesh.removeFromParent();
    const mesh = new Mesh(merged, entry.material);
    mesh.castShadow = entry.cast;
    mesh.receiveShadow = entry.receive;
    mesh.name = 'merged parts';
    root.add(mesh);
    taken += entry.meshes.length;
  }
  pruneEmpty(root);
  return taken;
}
