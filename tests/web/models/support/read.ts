// Reading made model files back: the file itself, three's loader, the
// shop's own normalisation, and the colour of the texel a point wears.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import jpeg from 'jpeg-js';
import { Mesh, Raycaster, Vector3, type BufferGeometry, type Object3D } from 'three';
import { modelSpec } from '../../../../web/toolkit/catalogue';
import { parseGlb } from '../../../../web/toolkit/gltf';
import { normaliseModel } from '../../../../web/toolkit/normalise';

/** Every made file by its page key (/models/...). */
export function madeFiles(out: string): Map<string, Uint8Array> {
  const files = new Map<string, Uint8Array>();
  const walk = (dir: string): void => {
    for (const d of readdirSync(dir, { withFileTypes: true })) {
      const p = join(dir, d.name);
      if (d.isDirectory()) walk(p);
      else files.set('/' + relative(out, p).split('\\').join('/'), new Uint8Array(readFileSync(p)));
    }
  };
  walk(join(out, 'models'));
  return new Map([...files].sort(([a], [b]) => (a < b ? -1 : 1)));
}

const buffer = (bytes: Uint8Array): ArrayBuffer => bytes.slice().buffer;

/** A prop as the shop holds it: loaded and normalised with its catalogue height and yaw. */
export async function loadNormalised(look: 'soft-clay' | 'village', name: string, bytes: Uint8Array): Promise<Object3D> {
  const scene = await parseGlb(buffer(bytes));
  if (!scene) throw new Error(`${name} does not load`);
  const entry = modelSpec(look, name)!;
  const model = normaliseModel(scene, entry.h, entry.yaw ?? 0, look, name);
  model.updateMatrixWorld(true);
  return model;
}

export interface Hit {
  point: Vector3;
  normal: Vector3;
  colour: [number, number, number];
}

/** The JPEG of a file, decoded. */
export function texture(bytes: Uint8Array): { width: number; height: number; data: Uint8Array } {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const jsonLength = view.getUint32(12, true);
  const json = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));
  const bin = bytes.subarray(20 + jsonLength + 8);
  const bv = json.bufferViews[json.images[0].bufferView];
  return jpeg.decode(bin.subarray(bv.byteOffset ?? 0, (bv.byteOffset ?? 0) + bv.byteLength), { useTArray: true });
}

/** The first surface a ray meets, its world normal and the colour of its texel. */
export function cast(model: Object3D, bytes: Uint8Array, from: Vector3, dir: Vector3): Hit | undefined {
  const ray = new Raycaster(from, dir.clone().normalize());
  const hit = ray.intersectObject(model, true)[0];
  if (!hit || !hit.face || !hit.uv) return undefined;
  const mesh = hit.object as Mesh;
  const normal = hit.face.normal.clone().transformDirection(mesh.matrixWorld);
  const tex = texture(bytes);
  const x = Math.floor(hit.uv.x * tex.width);
  const y = Math.floor(hit.uv.y * tex.height);
  const o = (y * tex.width + x) * 4;
  return { point: hit.point, normal, colour: [tex.data[o], tex.data[o + 1], tex.data[o + 2]] };
}

/** An sRGB colour's darkest channel and spread between channels, in linear light as the shaders see it. */
export function linearSpread(colour: [number, number, number]): { lo: number; spread: number } {
  const lin = colour.map((c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return { lo: Math.min(...lin), spread: Math.max(...lin) - Math.min(...lin) };
}

export function trianglesOf(g: BufferGeometry): number {
  return (g.index ? g.index.count : g.attributes.position.count) / 3;
}

/**
 * Lets three's glTF loader run in Node: it reads `self` for its URL helper.
 * Node has no image decoder, so textures come back empty, which the loader
 * reports and goes on without; that one report is kept quiet.
 */
export function useNodeGltf(): () => void {
  const g = globalThis as { self?: unknown };
  const hadSelf = 'self' in g;
  g.self ??= globalThis;
  const error = console.error;
  console.error = (...args: unknown[]) => {
    if (typeof args[0] === 'string' && args[0].includes("Couldn't load texture")) return;
    error(...args);
  };
  return () => {
    console.error = error;
    if (!hadSelf) delete g.self;
  };
}
