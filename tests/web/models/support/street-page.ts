// A page that stands a look's houses, lamps and street furniture in a row,
// by day (top) and by night (bottom), lit by the toolkit's lights and night
// tint, with the night glow the town and the street give them:
// window.drawStreet(look, names, rule) answers, per model, whether it loaded
// and how many warm glowing pixels its night cell shows.
import {
  Box3, Color, Group, Mesh, PerspectiveCamera, Scene, SRGBColorSpace, Vector3, WebGLRenderer,
  type Object3D,
} from 'three';
import { parseGlb } from '../../../../web/toolkit/gltf';
import { normaliseModel } from '../../../../web/toolkit/normalise';
import { modelSpec } from '../../../../web/toolkit/catalogue';
import { addGlassGlow, addWindowGlow } from '../../../../web/toolkit/glow';
import { makeLights, nightTint, setToneMapping } from '../../../../web/toolkit/lighting';
import { makeRoomLight } from '../../../../web/toolkit/room-light';
import { setNight } from '../../../../web/toolkit/night';
import { addStreetGlassGlow, houseVariant, type Panes } from '../../../../web/outdoors/street-wearing';
import { DEFAULT_FLOOR_D, DEFAULT_FLOOR_W } from '../../../../web/floor/plan';

const CELL = 220;

/** Which night light the row gets: the town's (window and glass glow) or the street's pane tests. */
type Rule = 'town' | 'street';

/** The street's lit windows, as its house variants light them at full state. */
function streetWindows(object: Object3D, panes: Panes): void {
  object.traverse((o) => {
    const mesh = o as Mesh;
    if (mesh.isMesh && !Array.isArray(mesh.material)) mesh.material = houseVariant(mesh.material, 2, panes);
  });
}

async function load(look: 'soft-clay' | 'village', name: string): Promise<Group | undefined> {
  const res = await fetch(`/models/${look}/${name}.glb`);
  const scene = res.ok ? await parseGlb(await res.arrayBuffer()) : undefined;
  if (!scene) return undefined;
  const model = normaliseModel(scene, modelSpec(look, name)?.h ?? 1, 0, look, name);
  if (/house/.test(name)) {
    // Houses come to the street's size: the smaller of 4 ÷ height and 2.7 ÷ width.
    const size = new Box3().setFromObject(model).getSize(new Vector3());
    model.scale.multiplyScalar(Math.min(4 / size.y, 2.7 / size.x));
  }
  return model;
}

function dress(look: 'soft-clay' | 'village', name: string, model: Object3D, rule: Rule): void {
  const village = look === 'village';
  if (/house/.test(name)) {
    if (rule === 'town') addWindowGlow(model);
    else streetWindows(model, village ? 'dark' : 'bright');
  } else if (name === 'lamp') addGlassGlow(model);
  else if (name === 'street-lamp') addStreetGlassGlow(model);
}

/** Warm glowing pixels of a cell: bright, orange-to-yellow. */
function warm(gl: WebGL2RenderingContext, x: number, y: number): number {
  const px = new Uint8Array(CELL * CELL * 4);
  gl.readPixels(x, y, CELL, CELL, gl.RGBA, gl.UNSIGNED_BYTE, px);
  let n = 0;
  for (let p = 0; p < px.length; p += 4) if (px[p] > 200 && px[p + 1] > 150 && px[p] - px[p + 2] >= 30) n++;
  return n;
}

async function drawStreet(look: 'soft-clay' | 'village', names: string[], rule: Rule): Promise<{ name: string; loaded: boolean; glow: number }[]> {
  const canvas = document.createElement('canvas');
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  const renderer = new WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(names.length * CELL, 2 * CELL);
  renderer.outputColorSpace = SRGBColorSpace;
  setToneMapping(renderer);
  renderer.setScissorTest(true);
  const gl = renderer.getContext() as WebGL2RenderingContext;
  const models = await Promise.all(names.map((n) => load(look, n)));
  models.forEach((m, i) => m && dress(look, names[i], m, rule));
  const out = names.map((name, i) => ({ name, loaded: models[i] !== undefined, glow: 0 }));
  for (const [row, night] of [[0, 0], [1, 1]] as const) {
    setNight(night);
    const tint = nightTint(night, new Color());
    for (const [i, model] of models.entries()) {
      if (!model) continue;
      const world = new Scene();
      world.background = new Color('#b7aba2').multiply(tint);
      world.environmentIntensity = 0.3 * (1 - 0.6 * night);
      const [sky, sun, target] = makeLights({ w: DEFAULT_FLOOR_W, d: DEFAULT_FLOOR_D });
      sky.color.multiply(tint);
      sky.groundColor.multiply(tint);
      sun.color.multiply(tint);
      sun.intensity *= 1 - 0.7 * night;
      sun.castShadow = false;
      sun.position.set(6, 10, 8);
      target.position.set(0, 0, 0);
      world.add(sky, sun, target, makeRoomLight(), model);
      const box = new Box3().setFromObject(model);
      const size = box.getSize(new Vector3());
      const centre = box.getCenter(new Vector3());
      const reach = Math.max(size.x, size.y, size.z);
      const camera = new PerspectiveCamera(30, 1, 0.01, 200);
      camera.position.set(centre.x + reach * 0.7, centre.y + reach * 0.5, centre.z + reach * 2.2);
      camera.lookAt(centre);
      const x = i * CELL;
      const y = (1 - row) * CELL;
      renderer.setViewport(x, y, CELL, CELL);
      renderer.setScissor(x, y, CELL, CELL);
      renderer.render(world, camera);
      if (row === 1) out[i].glow = warm(gl, x, y);
      world.remove(model);
    }
  }
  setNight(0);
  return out;
}

(window as unknown as { drawStreet: typeof drawStreet }).drawStreet = drawStreet;
