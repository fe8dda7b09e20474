// Reading one embedded binary glTF file through the page's fetch seam. Every
// failure (a missing file, which the page skeleton answers with its own HTML,
// a corrupt file, a refused request) ends in undefined, never in an error.
// Watchers hear how many of the loads under way have ended, for a progress bar.
import { type Group, Texture } from 'three';
import { GLTFLoader, type GLTFParser } from 'three/addons/loaders/GLTFLoader.js';
import { momentNow, noteSpan } from '../base/timeline';
import { seams } from '../data/seams';

let loader: GLTFLoader | null = null;

/** Told, as each load ends (loaded or not), how many of the loads begun since the loader was last idle have ended. */
export type ModelLoadWatcher = (ended: number, begun: number) => void;
const watchers = new Set<ModelLoadWatcher>();
let begun = 0;
let ended = 0;

/** Hears of every model load's end until the returned function is called. */
export function watchModelLoads(watcher: ModelLoadWatcher): () => void {
  watchers.add(watcher);
  return () => void watchers.delete(watcher);
}

function loadEnded(): void {
  ended += 1;
  for (const w of [...watchers]) w(ended, begun);
  // idle again: the next loads count from nothing
  if (ended === begun) begun = ended = 0;
}

const GLB_MAGIC = 0x46546c67; // "glTF", little-endian

/** Whether the bytes start like a binary glTF file. */
function isBinaryGltf(data: ArrayBuffer): boolean {
  return data.byteLength >= 12 && new DataView(data).getUint32(0, true) === GLB_MAGIC;
}

/** The picture's type from its first bytes (the embedded ones are JPEG or PNG). */
function pictureType(bytes: ArrayBuffer): string {
  const b = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
  return b[0] === 0x89 && b[1] === 0x50 ? 'image/png' : 'image/jpeg';
}

/**
 * Decodes a file's embedded pictures to bitmaps from the file's own bytes, as
 * three's bitmap loader does, without first giving each picture a blob address
 * and fetching it back: two fewer trips out of the page per picture. Three
 * hands the bytes themselves to a loader that says it reads them (`isKTX2Loader`).
 */
const embeddedPictures = {
  isKTX2Loader: true,
  // a picture named by address would be fetched past the page's fetch seam
  load(_url: string, _done: unknown, _progress: unknown, failed: (error: unknown) => void): void {
    failed(new Error('pictures are read from the file alone'));
  },
  parse(bytes: ArrayBuffer, done: (texture: Texture) => void, failed: (error: unknown) => void): void {
    createImageBitmap(new Blob([bytes], { type: pictureType(bytes) }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then((bitmap) => {
        const texture = new Texture(bitmap);
        texture.needsUpdate = true;
        done(texture);
      }, failed);
  },
};

/** Reads embedded pictures straight from the bytes where the page decodes bitmaps (not in Node). */
function readPicturesInPlace(parser: GLTFParser): { name: string } {
  if (typeof createImageBitmap === 'function') (parser as unknown as { textureLoader: unknown }).textureLoader = embeddedPictures;
  return { name: 'pf_pictures_in_place' };
}

/** Parses binary glTF bytes into the file's scene, or undefined. */
export function parseGlb(data: ArrayBuffer): Promise<Group | undefined> {
  // Text glTF could name further files that the loader would fetch by itself,
  // past the page's fetch seam; the embedded models are all binary.
  if (!isBinaryGltf(data)) return Promise.resolve(undefined);
  return new Promise<Group | undefined>((resolve) => {
    try {
      loader ??= new GLTFLoader().register(readPicturesInPlace);
      loader.parse(data, '', (gltf) => resolve(gltf.scene ?? undefined), () => resolve(undefined));
    } catch {
      resolve(undefined);
    }
  });
}

/** Fetches and parses the binary glTF file at `path`; undefined when that fails in any way. */
export async function loadGlb(path: string): Promise<Group | undefined> {
  begun += 1;
  try {
    const asked = momentNow();
    const res = await seams().fetch(path);
    if (!res.ok) return undefined;
    const bytes = await res.arrayBuffer();
    noteSpan(`fetch ${path}`, asked);
    const parsing = momentNow();
    const scene = await parseGlb(bytes);
    noteSpan(`parse ${path}`, parsing);
    return scene;
  } catch {
    return undefined;
  } finally {
    loadEnded();
  }
}
