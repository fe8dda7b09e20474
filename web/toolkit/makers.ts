// Primitive makers: every shape built in code comes from here, sharing one
// geometry per size and one material per colour through the maker caches.
import {
  BoxGeometry,
  CanvasTexture,
  CylinderGeometry,
  ExtrudeGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  type Object3D,
  PlaneGeometry,
  type Shape,
  SphereGeometry,
  SRGBColorSpace,
} from 'three';
import { RoundedBoxGeometry } from 'three/examples/jsm/geometries/RoundedBoxGeometry.js';
import { FONT_STACK } from '../data/vocabulary';
import { cachedGeometry, cachedMaterial, cacheKey } from './caches';
import { newDrawing } from './canvas';

/** The largest corner radius a box of that size can take (just under half its smallest side). */
export function clampRadius(w: number, h: number, d: number, radius: number): number {
  return Math.min(radius, w / 2 - 0.001, h / 2 - 0.001, d / 2 - 0.001);
}

/** A rounded box when the radius is worth rounding, else a plain one. */
export function boxGeometry(w: number, h: number, d: number, radius: number): BoxGeometry {
  // seen from across the shop, one bevelled step with smooth normals reads as a round edge
  return radius > 0.004 ? new RoundedBoxGeometry(w, h, d, 1, radius) : new BoxGeometry(w, h, d);
}

/** Segments around and along a sphere of the radius, enough for its size from across the shop. */
export function sphereSegments(r: number): [around: number, along: number] {
  if (r < 0.05) return [8, 6];
  if (r < 0.3) return [12, 8];
  return [16, 11];
}

/** The shared matte material of a colour; below opacity 1 it is see-through and writes no depth. */
export function colourMaterial(colour: string, opacity = 1): MeshStandardMaterial {
  return cachedMaterial(cacheKey('colour', colour, opacity), () => {
    const m = new MeshStandardMaterial({ color: colour, roughness: 1, metalness: 0 });
    if (opacity < 1) {
      m.transparent = true;
      m.opacity = opacity;
      m.depthWrite = false;
    }
    return m;
  });
}

export function makeBox(w: number, h: number, d: number, colour: string, radius = 0.05, opacity = 1): Mesh {
  const r = clampRadius(w, h, d, radius);
  const geometry = cachedGeometry(cacheKey('box', w, h, d, r), () => boxGeometry(w, h, d, r));
  return new Mesh(geometry, colourMaterial(colour, opacity));
}

export function makeSphere(r: number, colour: string, sx = 1, sy = 1, sz = 1): Mesh {
  const geometry = cachedGeometry(cacheKey('sphere', r), () => new SphereGeometry(r, ...sphereSegments(r)));
  const mesh = new Mesh(geometry, colourMaterial(colour));
  mesh.scale.set(sx, sy, sz);
  return mesh;
}

export function makeDome(r: number, colour: string, share = 0.55): Mesh {
  const geometry = cachedGeometry(cacheKey('dome', r, share), () => {
    const [around, along] = sphereSegments(r);
    return new SphereGeometry(r, around, Math.max(4, Math.round(along * share * 1.3)), 0, Math.PI * 2, 0, share * Math.PI);
  });
  return new Mesh(geometry, colourMaterial(colour));
}

export function makeCylinder(rTop: number, rBottom: number, h: number, colour: string): Mesh {
  const geometry = cachedGeometry(cacheKey('cylinder', rTop, rBottom, h), () => new CylinderGeometry(rTop, rBottom, h, 20));
  return new Mesh(geometry, colourMaterial(colour));
}

/** An extruded outline; `shapeFn` runs only when no geometry is cached under `key`. */
export function makeExtruded(key: string, shapeFn: () => Shape, depth: number, colour: string): Mesh {
  const geometry = cachedGeometry(cacheKey('extrusion', key, depth), () =>
    new ExtrudeGeometry(shapeFn(), {
      depth,
      bevelEnabled: true,
      bevelSize: 0.02,
      bevelThickness: 0.02,
      bevelSegments: 2,
      curveSegments: 10,
    }).center());
  return new Mesh(geometry, colourMaterial(colour));
}

/** Canvas size of a sign: 128 wide, as tall as the sign's shape asks, at least 32. */
export function signCanvasSize(w: number, h: number): { width: number; height: number } {
  return { width: 128, height: Math.max(32, Math.round((128 * h) / w)) };
}

/** A flat, unlit sign with one short text (a glyph or a word) on a plain ground. */
export function makeSignPlane(text: string, w: number, h: number, bg: string, fg: string): Mesh {
  const geometry = cachedGeometry(cacheKey('plane', w, h), () => new PlaneGeometry(w, h));
  const material = cachedMaterial(cacheKey('sign', text, bg, fg, w, h), () => {
    const { width, height } = signCanvasSize(w, h);
    const { canvas, ctx } = newDrawing(width, height);
    ctx.fillStyle = bg;
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = fg;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.font = `800 ${Math.round(height * 0.62)}px ${FONT_STACK}`;
    ctx.fillText(text, width / 2, height / 2 + 2);
    const texture = new CanvasTexture(canvas);
    texture.colorSpace = SRGBColorSpace;
    return new MeshBasicMaterial({ map: texture });
  });
  return new Mesh(geometry, material);
}

/** Sets the position and answers the same object, so a maker's result is placed in one expression. */
export function placeAt<T extends Object3D>(obj: T, x: number, y: number, z: number): T {
  obj.position.set(x, y, z);
  return obj;
}

export function makeGroup(...children: Object3D[]): Group {
  const g = new Group();
  for (const c of children) g.add(c);
  return g;
}
