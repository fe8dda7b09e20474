// The table that carries a store type's display piece: finding its top by
// casting rays, fitting the piece onto it, hiding what already stands there
// and the built round table of the soft-clay look.
import {
  Box3, CylinderGeometry, Group, Mesh, MeshStandardMaterial, Raycaster, Vector3, type Object3D,
} from 'three';

const GRID = 28;

/** What `findTableTop` learns of a table, in the table's world coordinates. */
export interface TableTop {
  height: number;
  x: number;
  z: number;
  width: number;
  /** Where something already stands on the top, when anything does. */
  cardBox?: Box3;
}

/** Scales the object uniformly so it fits within the height and the width (the larger of its width and depth). */
export function fitInside(object: Object3D, maxHeight: number, maxWidth: number): void {
  object.scale.setScalar(1);
  object.updateMatrixWorld(true);
  const size = new Box3().setFromObject(object).getSize(new Vector3());
  const across = Math.max(size.x, size.z);
  const k = Math.min(size.y > 0 ? maxHeight / size.y : Infinity, across > 0 ? maxWidth / across : Infinity);
  object.scale.setScalar(Number.isFinite(k) && k > 0 ? k : 1);
  object.updateMatrixWorld(true);
}

const middle = (lo: number, hi: number): number => (lo + hi) / 2;

/** The table's top: its height, the middle and width of the flat part, and what stands on it. */
export function findTableTop(table: Object3D): TableTop {
  table.updateMatrixWorld(true);
  const box = new Box3().setFromObject(table);
  const size = box.getSize(new Vector3());
  const ray = new Raycaster();
  const down = new Vector3(0, -1, 0);
  const hits: Vector3[] = [];
  for (let i = 0; i <= GRID; i++) {
    for (let j = 0; j <= GRID; j++) {
      const origin = new Vector3(box.min.x + (size.x * i) / GRID, box.max.y + 1, box.min.z + (size.z * j) / GRID);
      ray.set(origin, down);
      const first = ray.intersectObject(table, true)[0];
      if (first) hits.push(first.point.clone());
    }
  }
  const cx = middle(box.min.x, box.max.x);
  const cz = middle(box.min.z, box.max.z);
  const centre = hits
    .filter((p) => Math.abs(p.x - cx) <= 0.15 * size.x && Math.abs(p.z - cz) <= 0.15 * size.z)
    .map((p) => p.y)
    .sort((a, b) => a - b);
  const c = centre.length ? centre[Math.floor(centre.length / 2)] : size.y;
  const top = hits.filter((p) => Math.abs(p.y - c) <= 0.03);
  const raised = hits.filter((p) => p.y > c + 0.05);
  let cardBox: Box3 | undefined;
  if (raised.length) {
    const e = Math.max(size.x, size.z) / GRID;
    const xs = raised.map((p) => p.x);
    const zs = raised.map((p) => p.z);
    cardBox = new Box3(
      new Vector3(Math.min(...xs) - e, c + 0.012, Math.min(...zs) - e),
      new Vector3(Math.max(...xs) + e, box.max.y + 0.05, Math.max(...zs) + e),
    );
  }
  if (!top.length) return { height: c, x: 0, z: 0, width: Math.min(size.x, size.z), cardBox };
  const xs = top.map((p) => p.x);
  const zs = top.map((p) => p.z);
  const [x0, x1, z0, z1] = [Math.min(...xs), Math.max(...xs), Math.min(...zs), Math.max(...zs)];
  return { height: c, x: middle(x0, x1), z: middle(z0, z1), width: Math.min(x1 - x0, z1 - z0), cardBox };
}

function tablePart(rTop: number, rBottom: number, h: number, colour: string, y: number): Mesh {
  const mesh = new Mesh(
    new CylinderGeometry(rTop, rBottom, h, 40),
    new MeshStandardMaterial({ color: colour, roughness: 0.82, metalness: 0 }),
  );
  mesh.position.y = y;
  mesh.castShadow = true;
  mesh.receiveShadow = true;
  return mesh;
}

/** The soft-clay look's display table: a foot, a drum and a top 0.74 above the floor. */
export function buildRoundTable(): Group {
  return new Group().add(
    tablePart(0.78, 0.82, 0.12, '#c98f72', 0.06),
    tablePart(0.62, 0.66, 0.52, '#f3dcc2', 0.38),
    tablePart(0.7, 0.7, 0.1, '#e3a988', 0.69),
  );
}
