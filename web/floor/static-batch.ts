// Every holder of the shop costs a few draw calls of its own, and under a
// software renderer draw calls cost the most. While nothing is being moved,
// the parts of the shop's still holders are drawn from a few meshes, one per
// material kind; the parts themselves stay in place, hidden, for picking,
// arranging and freeing. A holder that is hidden or moves leaves the batch by
// itself (its parts are drawn again); one put back or rebuilt joins again.
import {
  BufferAttribute, type BufferGeometry, Group, Material, Matrix4, Mesh, type MeshStandardMaterial, type Object3D,
} from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { vertexColoured } from '../toolkit/mesh-builder';
import { dropSmallShadow, isPlainPart, rewind } from './merge-static';

const plainOnBeforeCompile = Material.prototype.onBeforeCompile;
const plainOnBeforeRender = Mesh.prototype.onBeforeRender;
const MAP_SLOTS = ['map', 'emissiveMap', 'normalMap', 'roughnessMap', 'metalnessMap', 'aoMap', 'bumpMap', 'alphaMap'] as const;

/** The shop's batch of still parts, and how arrange mode takes a holder out of it and puts it back. */
export interface StaticBatch {
  /** The group of batch meshes (the first child of the shop's root). */
  readonly group: Group;
  /** Draws the holder's own parts again, until it is put back. */
  takeOut(holder: Object3D): void;
  /** Lets the holder in again at its present pose. */
  putBack(holder: Object3D): void;
  /** Takes in every holder at its present pose, anew. */
  rebuild(): void;
  /** How many parts the batch draws now in place of their own meshes. */
  readonly batched: number;
  /** The parts the batch draws now in place of their own (hidden) meshes. */
  drawn(): Set<Object3D>;
  dispose(): void;
}

interface Part {
  mesh: Mesh;
  bucket: string;
  /** The part's triangles in the root's frame, for the holder's pose when it was taken in. */
  baked: BufferGeometry | null;
}

interface Source {
  holder: Object3D;
  parts: Part[];
  pose: number[];
  out: boolean;
  inside: boolean;
}

interface Bucket {
  material: Material;
  cast: boolean;
  receive: boolean;
  renderOrder: number;
  attributes: string[];
  mesh: Mesh | null;
}

function variant(material: Material): boolean {
  const m = material as MeshStandardMaterial;
  return material.onBeforeCompile !== plainOnBeforeCompile || (m.map as { isVideoTexture?: boolean } | null)?.isVideoTexture === true;
}

// A still, single-material mesh whose geometry bakes cleanly.
function batchable(mesh: Mesh): boolean {
  if (!mesh.isMesh || (mesh as { isSkinnedMesh?: boolean }).isSkinnedMesh || (mesh as { isInstancedMesh?: boolean }).isInstancedMesh) return false;
  if (Array.isArray(mesh.material) || mesh.userData.arrangeHint || mesh.onBeforeRender !== plainOnBeforeRender) return false;
  const g = mesh.geometry;
  if (!g.getAttribute('position') || g.morphAttributes.position) return false;
  return !variant(mesh.material);
}

function attributesFor(material: Material, mesh: Mesh): string[] {
  const m = material as MeshStandardMaterial & { vertexColors: boolean };
  const names = ['position'];
  if (mesh.geometry.getAttribute('normal')) names.push('normal');
  if (MAP_SLOTS.some((slot) => (m as unknown as Record<string, unknown>)[slot])) names.push('uv');
  if (m.vertexColors) names.push('color');
  return names;
}

function stillVisible(holder: Object3D, root: Object3D): boolean {
  // a part that is its own holder is hidden by the batch itself while it is drawn there
  const from = (holder as Mesh).isMesh ? holder.parent : holder;
  for (let o: Object3D | null = from; o && o !== root; o = o.parent) if (!o.visible) return false;
  return true;
}

/**
 * Batches the parts under each of the holders, leaving out the skipped objects (and all below
 * them). The holders must not move while they are in: one that does leaves the batch.
 */
export function batchStatic(root: Group, holders: readonly Object3D[], skipped: ReadonlySet<Object3D>): StaticBatch {
  const group = new Group();
  group.name = 'still parts';
  group.matrixAutoUpdate = false;
  const buckets = new Map<string, Bucket>();
  const sources: Source[] = [];
  const toRoot = new Matrix4();

  function gather(holder: Object3D): Part[] {
    const parts: Part[] = [];
    const walk = (o: Object3D) => {
      // what carries `keep` changes or moves on its own
      if (skipped.has(o) || !o.visible || o.userData.keep || o.userData.arrangeHint || o.userData.turnMark) return;
      const mesh = o as Mesh;
      if (mesh.isMesh && mesh.children.length === 0 && batchable(mesh)) {
        dropSmallShadow(mesh);
        const plain = isPlainPart(mesh);
        const material = plain ? vertexColoured((mesh.material as MeshStandardMaterial).roughness, (mesh.material as MeshStandardMaterial).metalness) : mesh.material as Material;
        const attributes = plain ? ['position', 'normal', 'color'] : attributesFor(material, mesh);
        if (!attributes.every((a) => a === 'color' && plain ? true : mesh.geometry.getAttribute(a))) return;
        const key = `${material.uuid}/${mesh.castShadow}/${mesh.receiveShadow}/${mesh.renderOrder}/${attributes.join(',')}`;
        if (!buckets.has(key)) {
          buckets.set(key, { material, cast: mesh.castShadow, receive: mesh.receiveShadow, renderOrder: mesh.renderOrder, attributes, mesh: null });
        }
        parts.push({ mesh, bucket: key, baked: null });
        return;
      }
      for (const child of o.children) walk(child);
    };
    walk(holder);
    return parts;
  }

  function bake(part: Part): BufferGeometry {
    const bucket = buckets.get(part.bucket)!;
    const source = part.mesh.geometry;
    const g = source.index ? source.toNonIndexed() : source.clone();
    for (const name of Object.keys(g.attributes)) if (!bucket.attributes.includes(name)) g.deleteAttribute(name);
    if (bucket.attributes.includes('color') && !g.getAttribute('color')) {
      const c = (part.mesh.material as MeshStandardMaterial).color;
      const n = g.getAttribute('position').count;
      const rgb = new Float32Array(n * 3);
      for (let i = 0; i < n; i++) rgb.set([c.r, c.g, c.b], i * 3);
      g.setAttribute('color', new BufferAttribute(rgb, 3));
    }
    const m = new Matrix4().multiplyMatrices(toRoot, part.mesh.matrixWorld);
    g.applyMatrix4(m);
    if (m.determinant() < 0) rewind(g);
    g.morphAttributes = {};
    g.clearGroups();
    return g;
  }

  // Which holders are in: taken in, not taken out, shown and still where they were taken in.
  const inside = (s: Source) => !s.out && stillVisible(s.holder, root) && s.holder.matrix.elements.every((v, i) => v === s.pose[i]);

  function refill(keys: ReadonlySet<string>): void {
    for (const key of keys) {
      const bucket = buckets.get(key)!;
      const geometries: BufferGeometry[] = [];
      for (const s of sources) {
        if (!s.inside) continue;
        for (const p of s.parts) if (p.bucket === key) geometries.push((p.baked ??= bake(p)));
      }
      if (bucket.mesh) {
        bucket.mesh.geometry.dispose();
        bucket.mesh.removeFromParent();
        bucket.mesh = null;
      }
      if (geometries.length < 2) continue;
      const merged = mergeGeometries(geometries, false);
      if (!merged) continue;
      const mesh = new Mesh(merged, bucket.material);
      mesh.name = 'still parts';
      mesh.castShadow = bucket.cast;
      mesh.receiveShadow = bucket.receive;
      mesh.renderOrder = bucket.renderOrder;
      mesh.matrixAutoUpdate = false;
      // picking goes to the parts themselves, whose holders say what was hit
      mesh.raycast = () => {};
      bucket.mesh = mesh;
      group.add(mesh);
    }
    // a part is drawn by its own mesh exactly when its bucket does not draw it
    for (const s of sources) {
      for (const p of s.parts) p.mesh.visible = !(s.inside && buckets.get(p.bucket)!.mesh);
    }
  }

  // Runs before anything under the root is drawn (the group comes first), so a change shows at once.
  function sync(): void {
    const changed = new Set<string>();
    for (const s of sources) {
      const now = inside(s);
      if (now === s.inside) continue;
      s.inside = now;
      for (const p of s.parts) changed.add(p.bucket);
    }
    if (changed.size > 0) refill(changed);
  }

  function takeIn(s: Source): void {
    for (const p of s.parts) {
      p.baked?.dispose();
      p.baked = null;
    }
    s.pose = [...s.holder.matrix.elements];
    s.out = false;
  }

  function showParts(): void {
    for (const s of sources) for (const p of s.parts) p.mesh.visible = true;
  }

  function rebuild(): void {
    showParts();
    for (const s of sources) for (const p of s.parts) p.baked?.dispose();
    sources.length = 0;
    for (const b of buckets.values()) {
      b.mesh?.geometry.dispose();
      b.mesh?.removeFromParent();
    }
    buckets.clear();
    root.updateMatrixWorld(true);
    toRoot.copy(root.matrixWorld).invert();
    for (const holder of holders) {
      const s: Source = { holder, parts: gather(holder), pose: [], out: false, inside: false };
      takeIn(s);
      s.inside = inside(s);
      sources.push(s);
    }
    refill(new Set(buckets.keys()));
  }

  let visible = true;
  Object.defineProperty(group, 'visible', {
    get: () => {
      if (visible) sync();
      return visible;
    },
    set: (v: boolean) => {
      visible = v;
    },
  });
  root.add(group);
  root.children.splice(root.children.indexOf(group), 1);
  root.children.unshift(group);
  rebuild();

  const find = (holder: Object3D) => sources.find((s) => s.holder === holder);
  return {
    group,
    takeOut(holder) {
      const s = find(holder);
      if (!s || s.out) return;
      s.out = true;
      sync();
    },
    putBack(holder) {
      const s = find(holder);
      if (!s) return;
      root.updateMatrixWorld(true);
      toRoot.copy(root.matrixWorld).invert();
      takeIn(s);
      s.inside = false;
      sync();
    },
    rebuild,
    get batched() {
      let n = 0;
      for (const s of sources) if (s.inside) for (const p of s.parts) if (buckets.get(p.bucket)!.mesh) n++;
      return n;
    },
    drawn() {
      const out = new Set<Object3D>();
      for (const s of sources) if (s.inside) for (const p of s.parts) if (buckets.get(p.bucket)!.mesh) out.add(p.mesh);
      return out;
    },
    dispose() {
      for (const s of sources) for (const p of s.parts) p.baked?.dispose();
      for (const b of buckets.values()) b.mesh?.geometry.dispose();
    },
  };
}
