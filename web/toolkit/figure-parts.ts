// Small things a figure wears or holds: hair, the VIP crown, the phone and
// the soft shadow blob under its feet.
import { CanvasTexture, Group, Mesh, MeshBasicMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { bakedMesh } from './baked-colours';
import type { Visitor } from '../data/types';
import { newDrawing } from './canvas';
import { makeBox, makeCylinder, makeDome, makeSphere, placeAt } from './makers';
import { hash31 } from './people';
import { cachedGeometry, cachedMaterial, cacheKey } from './caches';

/** Phone case colours, picked by the visitor id. */
export const PHONE_COLOURS = Object.freeze(['#f2b8a2', '#a9d3c8', '#f5d48a', '#c6b8e6', '#9cc3e6', '#f3c4d6']);

/** The hair style drawn for a look's style number: 0 to 5, a negative one as 5. */
export function hairStyleOf(style: number): number {
  if (!Number.isFinite(style) || style < 0) return 5;
  return Math.floor(style) % 6;
}

/** Hair on a block head: a dome tipped back and the style's extra piece, in head coordinates. */
export function hair(style: number, colour: string): Group {
  const s = hairStyleOf(style);
  const [r, k] = s === 4 ? [0.32, 0.56] : s === 5 ? [0.29, 0.42] : [0.285, 0.52];
  const dome = placeAt(makeDome(r, colour, k), 0, 0.25, 0);
  dome.rotation.x = -0.32;
  const group = new Group().add(dome);
  if (s === 1) group.add(placeAt(makeBox(0.52, 0.3, 0.16, colour, 0.07), 0, 0.2, -0.2));
  else if (s === 2) group.add(placeAt(makeBox(0.5, 0.56, 0.16, colour, 0.07), 0, 0.06, -0.21));
  else if (s === 3) group.add(placeAt(makeSphere(0.12, colour), 0, 0.56, -0.1));
  else if (s === 5) group.add(placeAt(makeBox(0.3, 0.05, 0.2, colour, 0.02), 0, 0.42, 0.24));
  return group;
}

/** A gold crown for a VIP at the given height on the figure's root; none for anyone else. One mesh, one draw call. */
export function makeVipCrown(visitor: Pick<Visitor, 'vip'>, height: number, scale = 1): Mesh | null {
  if (!visitor.vip) return null;
  const crown = bakedMesh('crown', () => {
    const parts = new Group().add(makeCylinder(0.125, 0.11, 0.07, '#e9b83c'));
    for (let i = 0; i < 5; i++) {
      const a = (i / 5) * Math.PI * 2;
      const [x, z] = [0.1 * Math.sin(a), 0.1 * Math.cos(a)];
      parts.add(placeAt(makeCylinder(0.004, 0.042, 0.1, '#e9b83c'), x, 0.075, z));
      parts.add(placeAt(makeSphere(0.02, '#f6d470'), x, 0.13, z));
    }
    return parts;
  });
  crown.scale.setScalar(scale);
  crown.position.set(0, height + 0.035, 0);
  return crown;
}

/** The phone's lit screen, the same unlit colour in any light. */
export const SCREEN_COLOUR = '#cfe8ff';

/** A phone in the visitor's case colour; its screen, one plane every phone shares, faces −z, towards the one holding it. */
export function makePhone(id: string): Group {
  const colour = PHONE_COLOURS[hash31(String(id)) % 6];
  const screen = new Mesh(
    cachedGeometry(cacheKey('phone screen'), () => new PlaneGeometry(0.056, 0.104)),
    cachedMaterial(cacheKey('phone screen', SCREEN_COLOUR), () => new MeshBasicMaterial({ color: SCREEN_COLOUR })),
  );
  screen.position.z = -0.0085;
  screen.rotation.y = Math.PI;
  return new Group().add(makeBox(0.07, 0.125, 0.016, colour, 0.012), screen);
}

let blob: { geometry: PlaneGeometry; material: MeshBasicMaterial } | null = null;

/** The blob's shared shape and material, for drawing many blobs in one go. */
export function shadowBlobParts(): NonNullable<typeof blob> {
  if (!blob) {
    const { canvas, ctx } = newDrawing(64, 64);
    const g = ctx.createRadialGradient(32, 32, 0, 32, 32, 32);
    g.addColorStop(0, 'rgba(70, 44, 30, 0.34)');
    g.addColorStop(0.45, 'rgba(70, 44, 30, 0.16)');
    g.addColorStop(1, 'rgba(70, 44, 30, 0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, 64, 64);
    const texture = new CanvasTexture(canvas);
    texture.colorSpace = SRGBColorSpace;
    blob = {
      geometry: new PlaneGeometry(0.95, 0.95).rotateX(-Math.PI / 2),
      material: new MeshBasicMaterial({ map: texture, transparent: true, depthWrite: false }),
    };
  }
  return blob;
}

/** The name a figure's shadow blob goes by. */
export const SHADOW_BLOB = 'shadow blob';

/** The soft round shadow lying on the ground under a figure's feet. */
export function makeShadowBlob(): Mesh {
  const { geometry, material } = shadowBlobParts();
  const mesh = new Mesh(geometry, material);
  mesh.name = SHADOW_BLOB;
  mesh.position.y = 0.022;
  return mesh;
}
