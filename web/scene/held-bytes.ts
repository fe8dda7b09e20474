// What the scene's objects hold in memory, counted from what three keeps on
// them: each geometry's arrays, each texture's pixels as the renderer holds
// them (with their mipmap chain), and the canvases and pictures the textures
// still point at. A bench reads it beside the process's own figures to tell
// the page's share from the engine's.
import { type Mesh, type BufferGeometry, type Material, type Object3D, type Texture } from 'three';

export interface HeldBytes {
  geometries: number;
  geometryBytes: number;
  textures: number;
  textureBytes: number;
  /** Canvases (and pictures) still kept by textures after their upload. */
  images: number;
  imageBytes: number;
}

interface Sized {
  width?: number;
  height?: number;
}

function geometryBytes(g: BufferGeometry, seen: Set<unknown>): number {
  let bytes = 0;
  const arrays = [...Object.values(g.attributes), ...Object.values(g.morphAttributes).flat(), ...(g.index ? [g.index] : [])];
  for (const a of arrays) {
    const array = (a as { array?: ArrayLike<number> & { buffer?: ArrayBufferLike; byteLength?: number } }).array;
    // interleaved attributes share one buffer
    const owner = (a as { data?: unknown }).data ?? array;
    if (!array || seen.has(owner)) continue;
    seen.add(owner);
    bytes += array.byteLength ?? 0;
  }
  return bytes;
}

function imageSize(t: Texture): Sized {
  const image = t.image as Sized | null | undefined;
  return image && typeof image.width === 'number' ? image : {};
}

function materialTextures(m: Material): Texture[] {
  return Object.values(m).filter((v): v is Texture => !!v && (v as Texture).isTexture === true);
}

/** Counts what the objects under the roots hold, each geometry, texture and image once. */
export function heldBytes(roots: readonly Object3D[]): HeldBytes {
  const geometries = new Set<BufferGeometry>();
  const textures = new Set<Texture>();
  const instanced = new Set<{ array: { byteLength: number } }>();
  for (const root of roots) {
    root.traverse((o) => {
      // meshes, sprites, lines and points all carry a geometry and materials
      const m = o as Partial<Mesh>;
      if (!m.geometry) return;
      geometries.add(m.geometry);
      const each = o as { instanceMatrix?: { array: { byteLength: number } }; instanceColor?: { array: { byteLength: number } } | null };
      if (each.instanceMatrix) instanced.add(each.instanceMatrix);
      if (each.instanceColor) instanced.add(each.instanceColor);
      const mats = Array.isArray(m.material) ? m.material : m.material ? [m.material] : [];
      for (const mat of mats) for (const t of materialTextures(mat)) textures.add(t);
    });
  }
  const held: HeldBytes = { geometries: geometries.size, geometryBytes: 0, textures: textures.size, textureBytes: 0, images: 0, imageBytes: 0 };
  const arrays = new Set<unknown>();
  for (const g of geometries) held.geometryBytes += geometryBytes(g, arrays);
  for (const a of instanced) held.geometryBytes += a.array.byteLength;
  const images = new Set<unknown>();
  for (const t of textures) {
    const { width = 0, height = 0 } = imageSize(t);
    const pixels = width * height * 4;
    held.textureBytes += t.generateMipmaps ? Math.round((pixels * 4) / 3) : pixels;
    if (t.image && pixels > 0 && !images.has(t.image)) {
      images.add(t.image);
      held.images += 1;
      held.imageBytes += pixels;
    }
  }
  return held;
}

const MIB = 1024 * 1024;

/** The counts as the bench's words: "geometry_mib=… texture_mib=… images=… image_mib=…". */
export function heldLine(h: HeldBytes): string {
  const mib = (b: number): string => (b / MIB).toFixed(1);
  return `geometry_mib=${mib(h.geometryBytes)} texture_mib=${mib(h.textureBytes)} images=${h.images} image_mib=${mib(h.imageBytes)}`;
}
