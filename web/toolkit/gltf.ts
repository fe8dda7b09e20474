// Reading one embedded binary glTF file through the page's fetch seam. Every
// failure (a missing file, which the page skeleton answers with its own HTML,
// a corrupt file, a refused request) ends in undefined, never in an error.
import type { Group } from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { seams } from '../data/seams';

let loader: GLTFLoader | null = null;

const GLB_MAGIC = 0x46546c67; // "glTF", little-endian

/** Whether the bytes start like a binary glTF file. */
function isBinaryGltf(data: ArrayBuffer): boolean {
  return data.byteLength >= 12 && new DataView(data).getUint32(0, true) === GLB_MAGIC;
}

/** Parses binary glTF bytes into the file's scene, or undefined. */
export function parseGlb(data: ArrayBuffer): Promise<Group | undefined> {
  // Text glTF could name further files that the loader would fetch by itself,
  // past the page's fetch seam; the embedded models are all binary.
  if (!isBinaryGltf(data)) return Promise.resolve(undefined);
  return new Promise<Group | undefined>((resolve) => {
    try {
      loader ??= new GLTFLoader();
      loader.parse(data, '', (gltf) => resolve(gltf.scene ?? undefined), () => resolve(undefined));
    } catch {
      resolve(undefined);
    }
  });
}

/** Fetches and parses the binary glTF file at `path`; undefined when that fails in any way. */
export async function loadGlb(path: string): Promise<Group | undefined> {
  try {
    const res = await seams().fetch(path);
    if (!res.ok) return undefined;
    return await parseGlb(await res.arrayBuffer());
  } catch {
    return undefined;
  }
}
