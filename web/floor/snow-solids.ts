// The snow that has shape: drifts heaped along both kerbs and little caps on
// the outdoor things, each kind one instanced mesh.
import {
  Box3, type BufferGeometry, InstancedMesh, type Material, type Mesh, MeshStandardMaterial, Object3D, Raycaster,
  SphereGeometry, Vector3,
} from 'three';
import { trackDisposable } from '../boards/displays';
import { SNOW_WHITE } from '../boards/eaves-line';
import { seededRandom } from '../toolkit/random';
import { dressingArea } from './dressing-area';
import type { FloorPlan } from './floor-plan';
import { ROAD_Y } from './outdoors';

/** At most this many caps on one thing. */
export const MAX_CAPS = 46;
const CAP_TRIES = 140;

function snowMaterial(): MeshStandardMaterial {
  return new MeshStandardMaterial({ color: SNOW_WHITE, roughness: 0.95, emissive: '#dfe8f2', emissiveIntensity: 0.3 });
}

/** The drifts along the front and right kerbs, one instance each. */
export function makeSnowDrifts(plan: FloorPlan): InstancedMesh {
  const a = dressingArea(plan);
  const r = seededRandom(5);
  const drifts: [x: number, z: number, sx: number, sy: number, sz: number][] = [];
  // a skipped turn still moves on, so the walk always reaches the end
  for (let x = -3.3; x < a.rightKerb; x += 0.45 + r() * 0.35) {
    const l = 0.7 + r() * 0.6;
    if (r() < 0.1 || x - l / 2 < -3.55) continue;
    const h = 0.1 + r() * 0.1;
    drifts.push([x, a.frontKerb + 0.12, l, 2 * h, 0.38 + r() * 0.16]);
  }
  for (let z = -0.1; z < a.frontKerb; z += 0.45 + r() * 0.35) {
    const l = 0.7 + r() * 0.6;
    if (r() < 0.1 || z - l / 2 < -0.35) continue;
    const h = 0.1 + r() * 0.1;
    drifts.push([a.rightKerb + 0.12, z, 0.38 + r() * 0.16, 2 * h, l]);
  }
  const geometry = new SphereGeometry(0.5, 14, 8, 0, Math.PI * 2, 0, Math.PI / 2);
  const material = snowMaterial();
  const mesh = new InstancedMesh(geometry, material, Math.max(1, drifts.length));
  mesh.count = drifts.length;
  const pose = new Object3D();
  drifts.forEach(([x, z, sx, sy, sz], i) => {
    pose.position.set(x, ROAD_Y, z);
    pose.scale.set(sx, sy, sz);
    pose.updateMatrix();
    mesh.setMatrixAt(i, pose.matrix);
  });
  mesh.name = 'snow drifts';
  mesh.receiveShadow = true;
  mesh.frustumCulled = false;
  trackDisposable(geometry, material, mesh);
  return mesh;
}

/** The lumpy half-sphere every cap is a copy of. */
function capShape(): BufferGeometry {
  const g = new SphereGeometry(0.5, 14, 7, 0, Math.PI * 2, 0, Math.PI / 2);
  const r = seededRandom(3);
  const p = g.getAttribute('position');
  for (let i = 0; i < p.count; i++) {
    const y = p.getY(i);
    if (y <= 0.02) continue;
    const out = 1 + (r() - 0.5) * 0.35 * (y / 0.5);
    p.setXYZ(i, p.getX(i) * out, y * (0.8 + r() * 0.4), p.getZ(i) * out);
  }
  g.computeVertexNormals();
  return g;
}

/** The thing's own draws: seeded from its id, so a thing always wears the same caps. */
export function thingSeed(id: string): number {
  let h = 7;
  for (let i = 0; i < id.length; i++) h = (h * 31 + id.charCodeAt(i)) % 2147483647;
  return h;
}

function solid(material: Material | Material[]): boolean {
  const m = Array.isArray(material) ? material[0] : material;
  return !!m && (!m.transparent || m.depthWrite);
}

function shownMeshes(holder: Object3D): Mesh[] {
  const out: Mesh[] = [];
  const walk = (o: Object3D) => {
    if (!o.visible || o.userData.arrangeHint || o.userData.snowCap) return;
    const mesh = o as Mesh;
    if (mesh.isMesh && solid(mesh.material)) out.push(mesh);
    for (const c of o.children) walk(c);
  };
  walk(holder);
  return out;
}

/** A box of what is shown of the holder, arrange marks left out. */
export function shownBox(holder: Object3D): Box3 {
  const box = new Box3();
  for (const mesh of shownMeshes(holder)) box.expandByObject(mesh);
  return box;
}

/** Puts caps of snow on the upward faces of each outdoor thing (street lamps aside); world matrices must be current. */
export function addSnowCaps(holders: readonly Object3D[]): InstancedMesh[] {
  const shape = capShape();
  const material = snowMaterial();
  trackDisposable(shape, material);
  const made: InstancedMesh[] = [];
  const ray = new Raycaster();
  const down = new Vector3(0, -1, 0);
  const from = new Vector3();
  const normal = new Vector3();
  for (const holder of holders) {
    const id = (holder.userData.thing as { id?: string } | undefined)?.id ?? 'thing';
    if (id.startsWith('street-lamp') || holder.children.length === 0) continue;
    const targets = shownMeshes(holder);
    const box = new Box3();
    for (const m of targets) box.expandByObject(m);
    if (box.isEmpty()) continue;
    const r = seededRandom(thingSeed(id));
    const p = Math.max(box.max.x - box.min.x, box.max.z - box.min.z) / 8;
    const caps: { at: Vector3; size: number }[] = [];
    for (let n = 0; n < CAP_TRIES && caps.length < MAX_CAPS; n++) {
      from.set(box.min.x + r() * (box.max.x - box.min.x), box.max.y + 0.5, box.min.z + r() * (box.max.z - box.min.z));
      ray.set(from, down);
      const hit = ray.intersectObjects(targets, false)[0];
      if (!hit || !hit.face || hit.point.y < box.min.y + 0.2) continue;
      normal.copy(hit.face.normal).transformDirection(hit.object.matrixWorld);
      if (normal.y < 0.72 || caps.some((c) => c.at.distanceTo(hit.point) < 0.45 * p)) continue;
      caps.push({ at: hit.point.clone(), size: p * (0.75 + r() * 0.85) });
    }
    if (caps.length === 0) continue;
    const mesh = new InstancedMesh(shape, material, caps.length);
    const toHolder = holder.matrixWorld.clone().invert();
    const pose = new Object3D();
    caps.forEach(({ at, size }, i) => {
      pose.position.copy(at.applyMatrix4(toHolder));
      pose.position.y -= 0.01;
      pose.rotation.set(0, r() * 2 * Math.PI, 0);
      pose.scale.set(size * (1.1 + r() * 0.5), Math.min(0.09, size * 0.5) * (0.55 + r() * 0.7), size * (1.1 + r() * 0.5));
      pose.updateMatrix();
      mesh.setMatrixAt(i, pose.matrix);
    });
    mesh.name = 'snow caps';
    mesh.userData.snowCap = true;
    mesh.frustumCulled = false;
    mesh.receiveShadow = true;
    holder.add(mesh);
    mesh.updateMatrixWorld(true);
    trackDisposable(mesh);
    made.push(mesh);
  }
  return made;
}
