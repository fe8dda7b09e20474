// Cutting the look's sitting cat into its cushion and the cat on it, so the
// cat can get up and walk while the cushion stays; the cushion's cut is
// closed by a lid in the cushion's top colour.
import {
  Box3, BufferAttribute, BufferGeometry, CircleGeometry, Color, Group, Mesh, MeshStandardMaterial, type Object3D,
  type Texture, Vector3,
} from 'three';
import { newDrawing } from '../toolkit/canvas';
import { trackDisposable } from './displays';

const BANDS = 40;

export interface CushionCut {
  cushion: Object3D;
  body: Object3D;
  /** The height of the cut in the model's frame (0: no cut). */
  top: number;
}

function meshesOf(root: Object3D): Mesh[] {
  const out: Mesh[] = [];
  root.traverse((o) => {
    if ((o as Mesh).isMesh) out.push(o as Mesh);
  });
  return out;
}

/** Each vertex of each mesh in world coordinates. */
function eachWorldVertex(meshes: readonly Mesh[], fn: (v: Vector3) => void): void {
  const v = new Vector3();
  for (const mesh of meshes) {
    const pos = mesh.geometry.getAttribute('position');
    if (!pos) continue;
    for (let i = 0; i < pos.count; i++) fn(v.fromBufferAttribute(pos, i).applyMatrix4(mesh.matrixWorld));
  }
}

/** A copy of the geometry keeping only the triangles whose world centre is below (or not below) the height. */
function keepTriangles(mesh: Mesh, cut: number, below: boolean): BufferGeometry {
  const src = mesh.geometry.index ? mesh.geometry.toNonIndexed() : mesh.geometry.clone();
  const pos = src.getAttribute('position');
  const keep: number[] = [];
  const a = new Vector3();
  for (let t = 0; t < pos.count / 3; t++) {
    let y = 0;
    for (let k = 0; k < 3; k++) y += a.fromBufferAttribute(pos, 3 * t + k).applyMatrix4(mesh.matrixWorld).y;
    if (y / 3 < cut === below) keep.push(t);
  }
  const out = new BufferGeometry();
  for (const [name, attr] of Object.entries(src.attributes)) {
    const size = attr.itemSize;
    const array = new Float32Array(keep.length * 3 * size);
    keep.forEach((t, j) => {
      for (let k = 0; k < 3 * size; k++) array[j * 3 * size + k] = (attr.array as ArrayLike<number>)[t * 3 * size + k];
    });
    out.setAttribute(name, new BufferAttribute(array, size));
  }
  if (src !== mesh.geometry) src.dispose();
  return out;
}

function pictureOf(material: unknown): Texture | null {
  const map = (material as { map?: Texture | null }).map;
  const image = map?.image as { width?: number } | undefined;
  return map && image && image.width ? map : null;
}

/** The cushion's top colour: sampled from its picture where the top faces up, else its material's colour. */
export function cushionTopColour(meshes: readonly Mesh[], cut: number, radius: number, centre: Vector3): Color {
  const sum = [0, 0, 0];
  let count = 0;
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  for (const mesh of meshes) {
    const material = Array.isArray(mesh.material) ? mesh.material[0] : mesh.material;
    const uv = mesh.geometry.getAttribute('uv');
    const map = pictureOf(material);
    if (!map || !uv) {
      const colour = (material as { color?: Color }).color;
      if (colour) {
        sum[0] += colour.r;
        sum[1] += colour.g;
        sum[2] += colour.b;
      }
      count += 1;
      continue;
    }
    const { canvas, ctx } = newDrawing(128, 128);
    try {
      ctx.drawImage(map.image as CanvasImageSource, 0, 0, 128, 128);
    } catch {
      continue;
    }
    const pixels = ctx.getImageData(0, 0, 128, 128).data;
    void canvas;
    const geometry = mesh.geometry.index ? mesh.geometry.toNonIndexed() : mesh.geometry;
    const pos = geometry.getAttribute('position');
    const uvs = geometry.getAttribute('uv');
    for (let t = 0; t < pos.count / 3; t++) {
      a.fromBufferAttribute(pos, 3 * t).applyMatrix4(mesh.matrixWorld);
      b.fromBufferAttribute(pos, 3 * t + 1).applyMatrix4(mesh.matrixWorld);
      c.fromBufferAttribute(pos, 3 * t + 2).applyMatrix4(mesh.matrixWorld);
      const mid = new Vector3().add(a).add(b).add(c).divideScalar(3);
      if (mid.y >= cut) continue;
      const normal = new Vector3().subVectors(c, b).cross(new Vector3().subVectors(a, b)).normalize();
      if (normal.y < 0.85) continue;
      const d = Math.hypot(mid.x - centre.x, mid.z - centre.z);
      if (d < 0.55 * radius || d > 0.85 * radius) continue;
      const u = (uvs.getX(3 * t) + uvs.getX(3 * t + 1) + uvs.getX(3 * t + 2)) / 3;
      const v = (uvs.getY(3 * t) + uvs.getY(3 * t + 1) + uvs.getY(3 * t + 2)) / 3;
      const px = Math.min(127, Math.max(0, Math.floor(u * 128)));
      const row = Math.min(127, Math.max(0, Math.floor((map.flipY ? 1 - v : v) * 128)));
      const i = (row * 128 + px) * 4;
      sum[0] += pixels[i];
      sum[1] += pixels[i + 1];
      sum[2] += pixels[i + 2];
      count += 1;
    }
    if (geometry !== mesh.geometry) geometry.dispose();
    if (count > 0) return new Color().setRGB(sum[0] / count / 255, sum[1] / count / 255, sum[2] / count / 255, 'srgb');
  }
  if (count === 0) return new Color('#c9b9a4');
  return new Color(sum[0] / count, sum[1] / count, sum[2] / count);
}

function cloneWith(model: Object3D, cut: number, below: boolean): Object3D {
  const copy = model.clone(true);
  copy.updateMatrixWorld(true);
  for (const mesh of meshesOf(copy)) {
    mesh.geometry = keepTriangles(mesh, cut, below);
    trackDisposable(mesh.geometry);
  }
  return copy;
}

/** Cuts the sitting model at the waist between cushion and cat. */
export function splitCushion(model: Object3D): CushionCut {
  model.updateMatrixWorld(true);
  const meshes = meshesOf(model);
  const box = new Box3().setFromObject(model);
  if (box.isEmpty() || meshes.length === 0) return { cushion: new Group(), body: model, top: 0 };
  const H = box.max.y - box.min.y;
  const centre = box.getCenter(new Vector3());
  const widths = new Array<number>(BANDS).fill(0);
  eachWorldVertex(meshes, (v) => {
    const band = Math.min(BANDS - 1, Math.max(0, Math.floor(((v.y - box.min.y) / (H || 1)) * BANDS)));
    widths[band] = Math.max(widths[band], Math.hypot(v.x - centre.x, v.z - centre.z));
  });
  const radius = Math.max(...widths.slice(0, 8));
  let band = -1;
  for (let k = 2; k <= 17; k++) {
    if (widths[k] > 0 && widths[k] < 0.86 * radius) {
      band = k;
      break;
    }
  }
  if (band < 0) return { cushion: new Group(), body: model, top: 0 };
  const cut = box.min.y + (band / BANDS) * H;
  const cushion = cloneWith(model, cut, true);
  const body = cloneWith(model, cut, false);

  const first = meshes[0].material;
  const base = Array.isArray(first) ? first[0] : first;
  const lidMaterial = base instanceof MeshStandardMaterial ? base.clone() : new MeshStandardMaterial({ roughness: 0.9 });
  const topColour = cushionTopColour(meshes, cut, radius, centre);
  const hadEmissiveMap = lidMaterial.emissiveMap !== null;
  lidMaterial.map = null;
  lidMaterial.color.copy(topColour);
  if (hadEmissiveMap) {
    lidMaterial.emissiveMap = null;
    lidMaterial.emissive.copy(topColour);
  }
  const lidGeometry = new CircleGeometry(0.75 * Math.max(...widths.slice(0, band)), 40).rotateX(-Math.PI / 2);
  trackDisposable(lidGeometry, lidMaterial);
  const lid = new Mesh(lidGeometry, lidMaterial);
  lid.receiveShadow = true;
  // the model stands unparented, so its world is the frame its halves are placed in
  lid.position.set(centre.x, cut + 0.003, centre.z);
  const group = new Group();
  group.add(cushion, lid);
  return { cushion: group, body, top: cut };
}
