// Textured materials of the village look and the boxes and planes built on
// them. Unlike the makers' caches, everything here lives as long as the
// village is drawn: a build of the other look frees it once its town is in.
import { BufferGeometry, type CanvasTexture, Color, type Material, Mesh, MeshStandardMaterial, type Object3D, PlaneGeometry } from 'three';
import { cacheKey } from './caches';
import { grazingTexture } from './filtering';
import { boxGeometry, clampRadius } from './makers';
import { glowFromMap } from './map-glow';
import { dimWithNight, registerEmissive } from './night';
import { BASE_PLANKS_HSL, drawTexture, emptySharedTextures, type Hsl, sharedTexture, type TextureName, tilingTexture } from './textures';

export type MaterialName = 'timber' | 'timberDark' | 'timberPale' | 'plaster' | 'planks' | 'stone' | 'stoneDark';

interface NamedLook {
  texture: TextureName;
  colour: string;
  roughness: number;
  emissive: number;
  /** Metres covered by one texture width on a textured box. */
  scale: number;
}

const TIMBER: NamedLook = { texture: 'timber', colour: '#ffffff', roughness: 0.82, emissive: 0.2, scale: 1.3 };

const NAMED: Record<MaterialName, NamedLook> = {
  timber: TIMBER,
  timberDark: { ...TIMBER, colour: '#c9a487' },
  timberPale: { ...TIMBER, colour: '#fff1d6', emissive: 0.3 },
  plaster: { texture: 'plaster', colour: '#ffffff', roughness: 0.96, emissive: 0.2, scale: 3.2 },
  planks: { texture: 'planks', colour: '#ffffff', roughness: 0.82, emissive: 0.2, scale: 1.5 },
  stone: { texture: 'flags', colour: '#ffffff', roughness: 0.82, emissive: 0.2, scale: 3 },
  stoneDark: { texture: 'flags', colour: '#cdc4b8', roughness: 0.82, emissive: 0.2, scale: 3 },
};

// Any other name is plain timber.
function lookOf(name: string): NamedLook {
  return Object.hasOwn(NAMED, name) ? NAMED[name as MaterialName] : TIMBER;
}

const named = new Map<string, MeshStandardMaterial>();

/** The page's one material of that name; painted surfaces glow faintly by themselves and dim at night. */
export function namedMaterial(name: MaterialName | string): MeshStandardMaterial {
  let m = named.get(name);
  if (!m) {
    const look = lookOf(name);
    const texture = sharedTexture(look.texture);
    m = new MeshStandardMaterial({
      color: look.colour,
      roughness: look.roughness,
      metalness: 0,
      emissive: look.colour,
    });
    glowFromMap(m, texture);
    registerEmissive(m, look.emissive);
    named.set(name, m);
  }
  return m;
}

let brass: MeshStandardMaterial | undefined;

export function brassMaterial(): MeshStandardMaterial {
  if (!brass) {
    brass = new MeshStandardMaterial({ color: '#d9aa4a', roughness: 0.34, metalness: 0.55, emissive: '#7a5412' });
    registerEmissive(brass, 0.45);
  }
  return brass;
}

let flagstone: MeshStandardMaterial | undefined;

/** Paving: the flagstone picture once per 3 texture units, a faint glow, colour dimmed at night. */
export function flagstoneMaterial(): MeshStandardMaterial {
  if (!flagstone) {
    const texture = grazingTexture(sharedTexture('flags').clone());
    texture.repeat.set(1 / 3, 1 / 3);
    texture.needsUpdate = true;
    flagstone = new MeshStandardMaterial({
      color: '#ffffff',
      roughness: 0.9,
      metalness: 0,
      emissive: '#ffffff',
    });
    glowFromMap(flagstone, texture);
    registerEmissive(flagstone, 0.16);
    dimWithNight(flagstone);
  }
  return flagstone;
}

const geometries = new Map<string, BufferGeometry>();

function cached(key: string, make: () => BufferGeometry): BufferGeometry {
  let g = geometries.get(key);
  if (!g) geometries.set(key, (g = make()));
  return g;
}

const isTimber = (name: string) => lookOf(name).texture === 'timber';

// Texture coordinates in world units, each face mapped from its two own axes;
// timber turns its grain along a beam's length.
function worldUvBox(w: number, h: number, d: number, radius: number, scale: number, timber: boolean): BufferGeometry {
  const g = boxGeometry(w, h, d, radius);
  const size = [w, h, d];
  const longest = Math.max(w, h, d);
  const offset = ((7.3 * w + 3.1 * h + 5.7 * d) % 1) + 0.13;
  const pos = g.getAttribute('position');
  const normal = g.getAttribute('normal');
  const uv = g.getAttribute('uv');
  for (let i = 0; i < pos.count; i++) {
    const n = [Math.abs(normal.getX(i)), Math.abs(normal.getY(i)), Math.abs(normal.getZ(i))];
    let [ua, va] = n[0] >= n[1] && n[0] >= n[2] ? [2, 1] : n[1] >= n[2] ? [0, 2] : [0, 1];
    if (timber && size[va] === longest && size[va] > size[ua]) [ua, va] = [va, ua];
    const p = [pos.getX(i), pos.getY(i), pos.getZ(i)];
    uv.setXY(i, (p[ua] + size[ua] / 2) / scale + offset, (p[va] + size[va] / 2) / scale + 0.7 * offset);
  }
  uv.needsUpdate = true;
  return g;
}

/** A box in a named material, its pattern laid out in metres; rounded whenever the radius allows. */
export function makeTexturedBox(w: number, h: number, d: number, name: MaterialName | string, radius = 0.04): Mesh {
  const r = clampRadius(w, h, d, radius);
  const scale = lookOf(name).scale;
  const timber = isTimber(name);
  const geometry = cached(cacheKey('textured box', w, h, d, r, scale, timber), () =>
    worldUvBox(w, h, d, r, scale, timber));
  return new Mesh(geometry, namedMaterial(name));
}

/** A small brass fitting (handle, hook, rail) with rounded edges. */
export function roundedBoxGeometry(w: number, h: number, d: number, radius = 0.01): Mesh {
  const r = clampRadius(w, h, d, radius);
  const geometry = cached(cacheKey('brass box', w, h, d, r), () => boxGeometry(w, h, d, r));
  return new Mesh(geometry, brassMaterial());
}

/** A planks plane: one picture per 1.5 m along it, one over its height. */
export function worldUvPlane(w: number, h: number): Mesh {
  const geometry = cached(cacheKey('world plane', w, h), () => {
    const g = new PlaneGeometry(w, h);
    const uv = g.getAttribute('uv');
    for (let i = 0; i < uv.count; i++) uv.setX(i, uv.getX(i) * (w / 1.5));
    return g;
  });
  const mesh = new Mesh(geometry, namedMaterial('planks'));
  mesh.receiveShadow = true;
  return mesh;
}

const planksTextures = new Map<string, CanvasTexture>();

function planksTexture(hsl: Hsl): CanvasTexture {
  const key = cacheKey(...hsl);
  let t = planksTextures.get(key);
  if (!t) {
    const base = hsl.every((v, i) => v === BASE_PLANKS_HSL[i]);
    t = base ? sharedTexture('planks') : grazingTexture(tilingTexture(drawTexture('planks', hsl)));
    planksTextures.set(key, t);
  }
  return t;
}

/** A store type's tint of the shop's plaster walls and floor planks. */
export interface ShellTint {
  readonly plaster: string;
  readonly planks: Hsl;
}

/** A copy of a named material that glows and dims with the night as the named one does. */
function ownCopy(name: MaterialName): MeshStandardMaterial {
  const m = namedMaterial(name).clone();
  registerEmissive(m, lookOf(name).emissive);
  // a copy drops the defines, so the glow is told again to read the colour map
  glowFromMap(m, m.map);
  return m;
}

/** A named material's own copy in another colour (its glow in that colour), for the builder to dispose. */
export function recolouredMaterial(name: MaterialName, colour: string): MeshStandardMaterial {
  const m = ownCopy(name);
  m.color.set(colour);
  m.emissive.set(colour);
  return m;
}

// Tinted plaster and planks, one material per tint for the page, so each shop keeps its own.
const tintedShell = new Map<string, MeshStandardMaterial>();

function tinted(name: 'plaster' | 'planks', key: string, paint: (m: MeshStandardMaterial) => void): MeshStandardMaterial {
  const full = cacheKey(name, key);
  let m = tintedShell.get(full);
  if (!m) {
    m = ownCopy(name);
    paint(m);
    glowFromMap(m, m.map);
    tintedShell.set(full, m);
  }
  return m;
}

/** The plaster or planks material in a tint; the untinted one is the page's named material. */
export function shellMaterial(name: 'plaster' | 'planks', tint: ShellTint): MeshStandardMaterial {
  if (name === 'plaster') {
    if (new Color(tint.plaster).getHex() === 0xffffff) return namedMaterial(name);
    return tinted(name, tint.plaster, (m) => {
      const wall = new Color(tint.plaster);
      m.color.copy(wall);
      m.emissive.copy(wall);
    });
  }
  const texture = planksTexture(tint.planks);
  if (texture === sharedTexture('planks')) return namedMaterial(name);
  return tinted(name, cacheKey(...tint.planks), (m) => {
    m.map = texture;
    m.emissiveMap = texture;
  });
}

/** Puts the tint's plaster and planks on every mesh under root built with the untinted ones. */
export function wearShellTint(root: Object3D, tint: ShellTint): void {
  const swaps = new Map<Material, MeshStandardMaterial>([
    [namedMaterial('plaster'), shellMaterial('plaster', tint)],
    [namedMaterial('planks'), shellMaterial('planks', tint)],
  ]);
  root.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh || Array.isArray(mesh.material)) return;
    const swap = swaps.get(mesh.material);
    if (swap) mesh.material = swap;
  });
}

/** Frees every village material, box and picture held here; the next village build makes them anew. */
export function emptyVillageMaterials(): void {
  const materials = [...named.values(), ...tintedShell.values(), brass, flagstone];
  const textures = new Set<{ dispose(): void }>(planksTextures.values());
  for (const m of materials) {
    if (!m) continue;
    // copies share their pictures: each picture is given back once
    if (m.map) textures.add(m.map);
    if (m.emissiveMap) textures.add(m.emissiveMap);
    m.dispose();
  }
  for (const t of textures) t.dispose();
  for (const g of geometries.values()) g.dispose();
  named.clear();
  tintedShell.clear();
  planksTextures.clear();
  geometries.clear();
  brass = undefined;
  flagstone = undefined;
  emptySharedTextures();
}
