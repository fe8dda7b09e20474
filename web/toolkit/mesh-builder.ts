// Many small coloured boxes and cylinders merged into one mesh with a colour
// per vertex, so a whole fixture costs one draw call.
import {
  BoxGeometry, type BufferGeometry, Color, CylinderGeometry, Euler, Float32BufferAttribute, Matrix4, Mesh,
  MeshStandardMaterial, Quaternion, Vector3,
} from 'three';
import { RoundedBoxGeometry } from 'three/examples/jsm/geometries/RoundedBoxGeometry.js';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import type { DisposableStore } from '../base/lifecycle';

const vertexColouredMaterials = new Map<string, MeshStandardMaterial>();

/** The one vertex-coloured material of a surface finish, shared by every merged fixture and part of the page. */
export function vertexColoured(roughness = 1, metalness = 0): MeshStandardMaterial {
  const key = `${roughness}/${metalness}`;
  let m = vertexColouredMaterials.get(key);
  if (!m) vertexColouredMaterials.set(key, (m = new MeshStandardMaterial({ vertexColors: true, roughness, metalness })));
  return m;
}

const ONE = new Vector3(1, 1, 1);

export class MeshBuilder {
  parts: BufferGeometry[] = [];
  base = new Matrix4();

  add(geometry: BufferGeometry, colour: string, x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0): this {
    let g = geometry;
    if (g.index) {
      g = geometry.toNonIndexed();
      geometry.dispose();
    }
    // only positions, normals and colours survive, so every part merges with every other
    for (const name of Object.keys(g.attributes)) if (name !== 'position' && name !== 'normal') g.deleteAttribute(name);
    const local = new Matrix4().compose(new Vector3(x, y, z), new Quaternion().setFromEuler(new Euler(rx, ry, rz, 'XYZ')), ONE);
    g.applyMatrix4(new Matrix4().multiplyMatrices(this.base, local));
    const c = new Color(colour);
    const count = g.attributes.position.count;
    const colours = new Float32Array(count * 3);
    for (let i = 0; i < count; i++) colours.set([c.r, c.g, c.b], i * 3);
    g.setAttribute('color', new Float32BufferAttribute(colours, 3));
    this.parts.push(g);
    return this;
  }

  box(w: number, h: number, d: number, colour: string, x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0): this {
    return this.add(new BoxGeometry(w, h, d), colour, x, y, z, rx, ry, rz);
  }

  round(w: number, h: number, d: number, radius: number, colour: string, x = 0, y = 0, z = 0): this {
    return this.add(new RoundedBoxGeometry(w, h, d, 1, radius), colour, x, y, z);
  }

  cyl(rTop: number, rBottom: number, h: number, colour: string, x = 0, y = 0, z = 0, rx = 0, segments = 12): this {
    return this.add(new CylinderGeometry(rTop, rBottom, h, segments), colour, x, y, z, rx);
  }

  /** The merged mesh; its geometry joins the trash and the parts are let go. */
  mesh(trash: DisposableStore): Mesh {
    const merged = this.parts.length ? mergeGeometries(this.parts) : null;
    for (const p of this.parts) p.dispose();
    this.parts = [];
    const geometry = merged ?? new BoxGeometry(0, 0, 0);
    trash.add(geometry);
    const mesh = new Mesh(geometry, vertexColoured());
    mesh.receiveShadow = true;
    mesh.castShadow = false;
    return mesh;
  }
}
