// The town's cost for the bench: instances and triangles of each batch, the
// model copies, and how long a town of the scene's look takes to build and
// to build again (a town of its own, so the scene's is left alone).
import { InstancedMesh, type BufferGeometry } from 'three';
import { Town } from '../outdoors/town';
import type { ShopScene } from '../scene/shop-scene';
import { LOOKS } from '../toolkit/looks';

export interface TownFigures {
  /** Per batch: name, instances, triangles. */
  batches: [string, number, number][];
  /** Meshes of model copies and of the ground. */
  otherMeshes: number;
  otherTriangles: number;
  buildMs: number;
  rebuildMs: number;
}

const trianglesOf = (g: BufferGeometry): number => (g.index ? g.index.count : g.attributes.position.count) / 3;

export function townFigures(scene: ShopScene): TownFigures {
  const out: TownFigures = { batches: [], otherMeshes: 0, otherTriangles: 0, buildMs: 0, rebuildMs: 0 };
  const root = scene.backdrop?.roots[0];
  root?.traverse((o) => {
    if (o instanceof InstancedMesh) {
      // a batch is drawn as one mesh per square of ground: its squares together
      const row = out.batches.find(([name]) => name === o.name);
      if (row) {
        row[1] += o.count;
        row[2] += o.count * trianglesOf(o.geometry);
      } else out.batches.push([o.name, o.count, o.count * trianglesOf(o.geometry)]);
    } else if ((o as { isMesh?: boolean }).isMesh && o.visible) {
      out.otherMeshes += 1;
      out.otherTriangles += trianglesOf((o as unknown as { geometry: BufferGeometry }).geometry);
    }
  });
  const town = new Town();
  const build = () => {
    const t = performance.now();
    town.build(scene.plan, scene.look, '#b7aba2', LOOKS[scene.look].bg, scene.assets, scene.assets?.shoppers ?? null);
    return performance.now() - t;
  };
  out.buildMs = build();
  out.rebuildMs = build();
  town.dispose();
  return out;
}
