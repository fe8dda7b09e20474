// Small many-part things (a crown, a phone) drawn as one mesh: each part's
// colour goes into the vertices, so the whole thing is a single draw call.
import { BufferAttribute, Color, Mesh, MeshStandardMaterial, type BufferGeometry, type Object3D } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { cachedGeometry, cachedMaterial, cacheKey } from './caches';

/** The matte material that takes its colour from the vertices. */
export function bakedColourMaterial(): MeshStandardMaterial {
  return cachedMaterial(cacheKey('baked colours'), () => new MeshStandardMaterial({ vertexColors: true, roughness: 1, metalness: 0 }));
}

function colouredCopy(mesh: Mesh, root: Object3D): BufferGeometry {
  const g = (mesh.geometry.index ? mesh.geometry.toNonIndexed() : mesh.geometry.clone()).applyMatrix4(
    mesh.matrixWorld.clone().premultiply(root.matrixWorld.clone().invert()),
  );
  for (const name of Object.keys(g.attributes)) if (name !== 'position' && name !== 'normal') g.deleteAttribute(name);
  const m = mesh.material as MeshStandardMaterial & { color?: Color };
  const c = m.color ?? new Color('#ffffff');
  const n = g.attributes.position.count;
  const colours = new Float32Array(n * 3);
  for (let i = 0; i < n; i++) colours.set([c.r, c.g, c.b], i * 3);
  g.setAttribute('color', new BufferAttribute(colours, 3));
  return g;
}

/**
 * One mesh in place of the plain-coloured meshes under `build()`'s root, kept
 * where they stood relative to it. The merged shape is made once per name and look.
 */
export function bakedMesh(name: string, build: () => Object3D): Mesh {
  const geometry = cachedGeometry(cacheKey('baked', name), () => {
    const root = build();
    root.updateMatrixWorld(true);
    const parts: BufferGeometry[] = [];
    root.traverse((o) => {
      if (o instanceof Mesh) parts.push(colouredCopy(o, root));
    });
    const merged = mergeGeometries(parts);
    if (!merged) throw new Error(`cannot merge the parts of ${name}`);
    for (const p of parts) p.dispose();
    return merged;
  });
  return new Mesh(geometry, bakedColourMaterial());
}
