// Measures of a placed thing: the box it fills and the low part it stands on.
import { Box3, type Material, type Mesh, type Object3D, Vector3 } from 'three';

/** The part of a `Thing` record these measures read. */
export interface MeasuredThing {
  kind: string;
  holder: Object3D;
  kerb?: boolean;
}

export function standsOnFloor(thing: Pick<MeasuredThing, 'kind' | 'kerb'>): boolean {
  return (thing.kind === 'floor' || thing.kind === 'street') && !thing.kerb;
}

// Sprites and see-through glass that writes no depth are not part of a thing's body.
function countedMeshes(model: Object3D): Mesh[] {
  const out: Mesh[] = [];
  model.updateWorldMatrix(true, true);
  model.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    const m = mesh.material as Material | Material[];
    if (!Array.isArray(m) && m.transparent && !m.depthWrite) return;
    out.push(mesh);
  });
  return out;
}

const scratch = new Box3();

/** The world box of a model's counted meshes (empty when there are none). */
export function modelBox(model: Object3D | undefined, box: Box3 = new Box3()): Box3 {
  box.makeEmpty();
  if (!model) return box;
  for (const mesh of countedMeshes(model)) {
    const g = mesh.geometry;
    if (!g.boundingBox) g.computeBoundingBox();
    if (g.boundingBox) box.union(scratch.copy(g.boundingBox).applyMatrix4(mesh.matrixWorld));
  }
  return box;
}

/** The model of a thing: the first child of its holder. */
export const thingModel = (thing: MeasuredThing): Object3D | undefined => thing.holder.children[0];

export function thingBox(thing: MeasuredThing, box: Box3 = new Box3()): Box3 {
  return modelBox(thingModel(thing), box);
}

const SOLID_HEIGHT = 0.3;
const SAMPLES = 6000;

/** The box of what stands within 0.3 m of the bottom: a footprint without overhanging tops. */
export function thingSolidBox(thing: MeasuredThing, box: Box3 = new Box3()): Box3 {
  const model = thingModel(thing);
  const whole = thingBox(thing, new Box3());
  box.copy(whole);
  if (!model || whole.isEmpty()) return box;
  const low = new Box3();
  const top = whole.min.y + SOLID_HEIGHT;
  const p = new Vector3();
  for (const mesh of countedMeshes(model)) {
    const pos = mesh.geometry.getAttribute('position');
    if (!pos) continue;
    const step = Math.max(1, Math.floor(pos.count / SAMPLES));
    for (let i = 0; i < pos.count; i += step) {
      p.fromBufferAttribute(pos, i).applyMatrix4(mesh.matrixWorld);
      if (p.y <= top) low.expandByPoint(p);
    }
  }
  return low.isEmpty() ? box : box.copy(low);
}
