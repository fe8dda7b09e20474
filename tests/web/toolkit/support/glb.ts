// Small binary glTF files made in the test: boxes of a given size and place,
// optionally with named empty nodes standing in for a person's bones.
import { Document, NodeIO } from '@gltf-transform/core';
import { installSeams } from '../../../../web/data/seams';

export type Vec3 = [number, number, number];

export interface BoxPart {
  size: Vec3;
  at?: Vec3;
  colour?: [number, number, number, number];
}

export interface GlbContents {
  boxes: BoxPart[];
  /** Named nodes (bones by name) at the given places. */
  nodes?: { name: string; at: Vec3 }[];
}

function boxArrays([sx, sy, sz]: Vec3, [x, y, z]: Vec3): { positions: Float32Array<ArrayBuffer>; indices: Uint16Array<ArrayBuffer> } {
  const positions: number[] = [];
  const indices: number[] = [];
  // Six faces, each its own four corners, wound outward.
  const faces: [Vec3, Vec3, Vec3][] = [
    [[1, 0, 0], [0, 1, 0], [0, 0, 1]], [[-1, 0, 0], [0, 0, 1], [0, 1, 0]],
    [[0, 1, 0], [0, 0, 1], [1, 0, 0]], [[0, -1, 0], [1, 0, 0], [0, 0, 1]],
    [[0, 0, 1], [1, 0, 0], [0, 1, 0]], [[0, 0, -1], [0, 1, 0], [1, 0, 0]],
  ];
  for (const [n, u, v] of faces) {
    const base = positions.length / 3;
    for (const [a, b] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
      const p = [0, 1, 2].map((k) => (n[k] + a * u[k] + b * v[k]) / 2);
      positions.push(x + p[0] * sx, y + p[1] * sy, z + p[2] * sz);
    }
    indices.push(base, base + 1, base + 2, base, base + 2, base + 3);
  }
  return { positions: new Float32Array(positions), indices: new Uint16Array(indices) };
}

/** A binary glTF file holding the boxes as one mesh and the named nodes beside it. */
export async function makeGlb(contents: GlbContents): Promise<Uint8Array> {
  const doc = new Document();
  const buffer = doc.createBuffer();
  const mesh = doc.createMesh('model');
  for (const part of contents.boxes) {
    const { positions, indices } = boxArrays(part.size, part.at ?? [0, part.size[1] / 2, 0]);
    const material = doc.createMaterial().setBaseColorFactor(part.colour ?? [0.8, 0.6, 0.5, 1]).setMetallicFactor(1);
    mesh.addPrimitive(
      doc.createPrimitive()
        .setAttribute('POSITION', doc.createAccessor().setType('VEC3').setArray(positions).setBuffer(buffer))
        .setIndices(doc.createAccessor().setType('SCALAR').setArray(indices).setBuffer(buffer))
        .setMaterial(material),
    );
  }
  const scene = doc.createScene().addChild(doc.createNode('body').setMesh(mesh));
  for (const n of contents.nodes ?? []) scene.addChild(doc.createNode(n.name).setTranslation(n.at));
  return new NodeIO().writeBinary(doc);
}

/** What the fake fetch answers for a path: bytes, the page skeleton's HTML, or a thrown error. */
export type Served = Uint8Array | 'html' | 'throw';

/** Serves the given files through the fetch seam; any other path gets the page skeleton. Returns the restore. */
export function serveFiles(files: Map<string, Served>, asked: string[] = []): () => void {
  const fake = async (input: RequestInfo | URL): Promise<Response> => {
    const path = String(input);
    asked.push(path);
    const f = files.get(path) ?? 'html';
    if (f === 'throw') throw new TypeError('network down');
    if (f === 'html') return new Response('<!doctype html><title>page</title>', { status: 200, headers: { 'content-type': 'text/html' } });
    return new Response(f.slice().buffer, { status: 200 });
  };
  return installSeams({ fetch: fake as typeof fetch });
}
