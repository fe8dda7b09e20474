// Lamps are cheap fakes, not lights: additive glow sprites, additive pools
// of light on walls and floors, and glowing shades. Every glow of a kind
// shares one material, so a change of the hour touches at most five.
import type { LookId } from '../data/types';
import {
  AdditiveBlending,
  Box3,
  BoxGeometry,
  CanvasTexture,
  CylinderGeometry,
  Group,
  type Material,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  type Object3D,
  PlaneGeometry,
  Sprite,
  SpriteMaterial,
  SRGBColorSpace,
  Vector3,
} from 'three';
import { cachedGeometry, cachedMaterial, cacheKey } from './caches';
import { newDrawing } from './canvas';
import { brassMaterial } from './materials';

export type WallAxis = 'x' | 'z';

type Stops = [number, string][];

const GLOW_STOPS: Stops = [
  [0, 'rgba(255, 240, 200, 0.95)'],
  [0.18, 'rgba(255, 222, 150, 0.55)'],
  [0.5, 'rgba(255, 196, 110, 0.14)'],
  [1, 'rgba(255, 190, 100, 0)'],
];
const POOL_STOPS: Stops = [
  [0, 'rgba(255, 214, 140, 0.34)'],
  [0.45, 'rgba(255, 206, 130, 0.14)'],
  [1, 'rgba(255, 200, 120, 0)'],
];

function radialTexture(stops: Stops): CanvasTexture {
  const { canvas, ctx } = newDrawing(128, 128);
  const g = ctx.createRadialGradient(64, 64, 0, 64, 64, 64);
  for (const [at, colour] of stops) g.addColorStop(at, colour);
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 128, 128);
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

let level = 0;
let indoorGlow: SpriteMaterial | undefined;
let indoorPool: MeshBasicMaterial | undefined;
let outdoorGlow: SpriteMaterial | undefined;
let outdoorPool: MeshBasicMaterial | undefined;
let shade: MeshStandardMaterial | undefined;

// Above 1 the additive glows brighten; outdoor lamps stay dark by day.
function apply(): void {
  const t = Math.min(1, level);
  indoorGlow?.color.setScalar(1 + 0.55 * level);
  indoorPool?.color.setScalar(1 + 1.7 * level);
  if (shade) shade.emissiveIntensity = 0.9 + 0.9 * level;
  for (const [m, v] of [[outdoorGlow, 1.55 * t], [outdoorPool, 2.7 * t]] as const) {
    if (!m) continue;
    m.color.setScalar(v);
    m.visible = t > 0.01;
  }
}

function glowMaterial(): SpriteMaterial {
  if (!indoorGlow) {
    indoorGlow = new SpriteMaterial({
      map: radialTexture(GLOW_STOPS),
      blending: AdditiveBlending,
      depthWrite: false,
      toneMapped: false,
    });
    apply();
  }
  return indoorGlow;
}

function poolMaterial(): MeshBasicMaterial {
  if (!indoorPool) {
    indoorPool = new MeshBasicMaterial({
      map: radialTexture(POOL_STOPS),
      blending: AdditiveBlending,
      transparent: true,
      depthWrite: false,
      toneMapped: false,
    });
    apply();
  }
  return indoorPool;
}

function outdoorGlowMaterial(): SpriteMaterial {
  if (!outdoorGlow) {
    outdoorGlow = glowMaterial().clone();
    apply();
  }
  return outdoorGlow;
}

function outdoorPoolMaterial(): MeshBasicMaterial {
  if (!outdoorPool) {
    outdoorPool = poolMaterial().clone();
    apply();
  }
  return outdoorPool;
}

function shadeMaterial(): MeshStandardMaterial {
  if (!shade) {
    shade = new MeshStandardMaterial({ color: '#f1dcb8', roughness: 0.7, emissive: '#ffcf8a' });
    apply();
  }
  return shade;
}

/** Brightness of every lamp glow; above 1 while an order is celebrated. */
export function setLampGlow(value: number): void {
  level = value;
  apply();
}

function sprite(material: SpriteMaterial, scale: number): Sprite {
  const s = new Sprite(material);
  s.scale.setScalar(scale);
  s.renderOrder = 3;
  return s;
}

function pool(material: Material, size: number): Mesh {
  const m = new Mesh(cachedGeometry(cacheKey('plane', size, size), () => new PlaneGeometry(size, size)), material);
  m.renderOrder = 2;
  return m;
}

/** A glow sprite of an indoor lamp (always lit). */
export function makeGlow(scale: number): Sprite {
  return sprite(glowMaterial(), scale);
}

/** A square of indoor lamp light in its own xy plane, facing +z; the caller lays it on a wall or floor. */
export function makeGlowPool(size: number): Mesh {
  return pool(poolMaterial(), size);
}

/** A street lamp's glow, dark by day. */
export function makeOutdoorGlow(scale: number): Sprite {
  return sprite(outdoorGlowMaterial(), scale);
}

/** A street lamp's pool of light, dark by day. */
export function makeOutdoorPool(size: number): Mesh {
  return pool(outdoorPoolMaterial(), size);
}

/** Where the glow hangs on a lamp-post model. */
export function lampGlowHeight(model: Object3D): number {
  return 0.87 * new Box3().setFromObject(model).max.y;
}

/** A point `out` metres from the wall along the axis and `dy` below the lamp's point. */
function along(axis: WallAxis, out: number, dy: number): Vector3 {
  return axis === 'x' ? new Vector3(out, dy, 0) : new Vector3(0, dy, out);
}

/** Turns a plane (or the model holder) that faces +z so it faces out of the wall. */
function faceOut(obj: Object3D, axis: WallAxis): void {
  if (axis === 'x') obj.rotation.y = Math.PI / 2;
}

let plateGeometry: CylinderGeometry | undefined;

/** A lamp on a wall at (x, y, z) whose arm leaves the wall along +axis; a model when given, else built. */
export function makeWallLamp(look: LookId, x: number, y: number, z: number, axis: WallAxis, model?: Object3D | null): Group {
  const lamp = new Group();
  lamp.position.set(x, y, z);
  const wallPool = makeGlowPool(1.7);
  wallPool.position.copy(along(axis, 0.012, -0.55));
  faceOut(wallPool, axis);
  if (model) {
    const copy = model.clone(true);
    const size = new Box3().setFromObject(copy).getSize(new Vector3());
    const holder = new Group();
    copy.position.set(0, -0.78 * size.y, size.z / 2 + 0.005);
    holder.add(copy);
    faceOut(holder, axis);
    const glow = makeGlow(0.9);
    glow.position.copy(along(axis, 0.78 * size.z, -0.06));
    lamp.add(holder, glow, wallPool);
    return lamp;
  }
  const village = look === 'village';
  const metal = village
    ? brassMaterial()
    : cachedMaterial(cacheKey('lamp metal'), () => new MeshStandardMaterial({ color: '#5a4640', roughness: 0.9 }));
  const arm = new Mesh(cachedGeometry(cacheKey('lamp arm', axis), () => (axis === 'x' ? new BoxGeometry(0.22, 0.05, 0.05) : new BoxGeometry(0.05, 0.05, 0.22))), metal);
  arm.position.copy(along(axis, 0.11, 0));
  lamp.add(arm);
  if (village) {
    plateGeometry ??= new CylinderGeometry(0.075, 0.075, 0.02, 14);
    const plate = new Mesh(plateGeometry, metal);
    plate.position.copy(along(axis, 0.012, 0));
    // the cylinder's axis turned to point out of the wall
    if (axis === 'x') plate.rotation.z = Math.PI / 2;
    else plate.rotation.x = Math.PI / 2;
    lamp.add(plate);
  }
  const lampShade = new Mesh(cachedGeometry(cacheKey('lamp shade'), () => new CylinderGeometry(0.07, 0.15, 0.16, 12)), shadeMaterial());
  lampShade.position.copy(along(axis, 0.22, -0.04));
  const glow = makeGlow(0.9);
  glow.position.copy(along(axis, 0.22, -0.1));
  lamp.add(lampShade, glow, wallPool);
  return lamp;
}
