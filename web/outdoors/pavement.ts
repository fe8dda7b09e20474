// The raised pavement slab the shop stands on, and the soft-clay look's
// kerb joints: many thin lines, merged into one mesh so they cost one draw.
import { BoxGeometry, ExtrudeGeometry, Mesh, MeshBasicMaterial, MeshStandardMaterial, Shape, type BufferGeometry } from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { FRONT_WALK_Y } from '../floor/outdoors';
import { flagstoneMaterial } from '../toolkit/materials';

const PAVE = { left: -5.1, right: 5.1, back: -1.25, front: 1.35, radius: 1.1, depth: 0.12, bevel: 0.06 };
const JOINT_COLOUR = '#b3a79b';
const JOINT_Y = -0.358;
const JOINT_STEP = 1.15;

function roundedRectShape(x0: number, y0: number, x1: number, y1: number, r: number): Shape {
  const s = new Shape();
  s.moveTo(x0 + r, y0);
  s.lineTo(x1 - r, y0);
  s.quadraticCurveTo(x1, y0, x1, y0 + r);
  s.lineTo(x1, y1 - r);
  s.quadraticCurveTo(x1, y1, x1 - r, y1);
  s.lineTo(x0 + r, y1);
  s.quadraticCurveTo(x0, y1, x0, y1 - r);
  s.lineTo(x0, y0 + r);
  s.quadraticCurveTo(x0, y0, x0 + r, y0);
  return s;
}

/** The slab from x -5.1 to floorW + 5.1 and z -1.25 to floorD + 1.35, its top at the front pavement's height. */
export function makePavement(floorW: number, floorD: number, village: boolean): Mesh {
  const shape = roundedRectShape(PAVE.left, PAVE.back, floorW + PAVE.right, floorD + PAVE.front, PAVE.radius);
  const geometry = new ExtrudeGeometry(shape, {
    depth: PAVE.depth,
    bevelEnabled: true,
    bevelThickness: PAVE.bevel,
    bevelSize: PAVE.bevel,
    bevelSegments: 3,
    curveSegments: 10,
  });
  const material = village ? flagstoneMaterial() : new MeshStandardMaterial({ color: '#ddd2c8', roughness: 1, metalness: 0 });
  const mesh = new Mesh(geometry, material);
  // shape y runs along world z; the extrusion points down
  mesh.rotation.x = Math.PI / 2;
  geometry.computeBoundingBox();
  mesh.position.y = FRONT_WALK_Y + (geometry.boundingBox?.min.z ?? 0);
  mesh.castShadow = true;
  mesh.receiveShadow = true;
  return mesh;
}

/** Thin joint lines across the four kerb bands, as one mesh. */
export function makeKerbJoints(floorW: number, floorD: number): Mesh {
  const parts: BufferGeometry[] = [];
  const joint = (x: number, z: number, w: number, d: number): void => {
    parts.push(new BoxGeometry(w, 0.01, d).translate(x, JOINT_Y, z));
  };
  for (let x = -4.4; x < floorW + 4.5; x += JOINT_STEP) {
    joint(x, floorD + 0.92, 0.035, 0.84);
    joint(x, -0.86, 0.035, 0.84);
  }
  for (let z = -0.6; z < floorD + 0.9; z += JOINT_STEP) {
    joint(floorW + 4.64, z, 0.84, 0.035);
    joint(-4.64, z, 0.84, 0.035);
  }
  const geometry = mergeGeometries(parts);
  for (const p of parts) p.dispose();
  return new Mesh(geometry, new MeshBasicMaterial({ color: JOINT_COLOUR }));
}
