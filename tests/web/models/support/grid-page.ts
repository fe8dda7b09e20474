// A page that draws a look's models side by side, each normalised as the
// shop loads it and seen from above and in front as the shop's camera sees
// it. window.drawGrid(look, names) answers, per name, whether it loaded;
// window.drawTypeCorners draws each store type's pieces as the shop gets them.
import { AmbientLight, Box3, Color, DirectionalLight, PerspectiveCamera, Scene, SRGBColorSpace, Vector3, WebGLRenderer } from 'three';
import { parseGlb } from '../../../../web/toolkit/gltf';
import { normaliseModel } from '../../../../web/toolkit/normalise';
import { modelSpec, PEOPLE_MODELS, PERSON_HEIGHT } from '../../../../web/toolkit/catalogue';
import { loadModelSet } from '../../../../web/toolkit/models';
import type { StoreType } from '../../../../web/data/types';

const CELL = 200;

/** A canvas on the page with a renderer that draws cell by cell on a pale ground. */
function sheet(width: number, height: number): WebGLRenderer {
  const canvas = document.createElement('canvas');
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  const renderer = new WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.outputColorSpace = SRGBColorSpace;
  renderer.setScissorTest(true);
  renderer.setClearColor(new Color('#efe7dc'));
  renderer.clear();
  return renderer;
}

function litScene(): Scene {
  const world = new Scene();
  world.add(new AmbientLight(0xffffff, 1.6));
  const sun = new DirectionalLight(0xffffff, 2.2);
  sun.position.set(2, 4, 3);
  world.add(sun);
  return world;
}

async function drawGrid(look: 'soft-clay' | 'village', names: string[], heights: Record<string, number> = {}, COLUMNS = 8): Promise<boolean[]> {
  const rows = Math.ceil(names.length / COLUMNS);
  const renderer = sheet(COLUMNS * CELL, rows * CELL);
  const loaded: boolean[] = [];
  for (const [i, name] of names.entries()) {
    const res = await fetch(`/models/${look}/${name}.glb`);
    const scene = res.ok ? await parseGlb(await res.arrayBuffer()) : undefined;
    loaded.push(scene !== undefined);
    if (!scene) continue;
    const person = PEOPLE_MODELS.includes(name);
    const entry = modelSpec(look, name);
    const model = normaliseModel(scene, person ? PERSON_HEIGHT : heights[name] ?? entry?.h ?? 1, person ? 0 : entry?.yaw ?? 0, look, person ? undefined : name);
    const world = litScene();
    world.add(model);
    const box = new Box3().setFromObject(model);
    const size = box.getSize(new Vector3());
    const centre = box.getCenter(new Vector3());
    const reach = Math.max(size.x, size.y, size.z);
    const camera = new PerspectiveCamera(30, 1, 0.01, 100);
    camera.position.set(centre.x + reach * 0.9, centre.y + reach * 1.0, centre.z + reach * 2.1);
    camera.lookAt(centre);
    const x = (i % COLUMNS) * CELL;
    const y = (rows - 1 - Math.floor(i / COLUMNS)) * CELL;
    renderer.setViewport(x, y, CELL, CELL);
    renderer.setScissor(x, y, CELL, CELL);
    renderer.render(world, camera);
  }
  return loaded;
}

(window as unknown as { drawGrid: typeof drawGrid }).drawGrid = drawGrid;

/**
 * Each store type's corner of the shop as the model loader hands it over:
 * its bay, its fixture and the table with its hero, one cell per type.
 * window.drawTypeCorners(look, types) answers, per type, whether all three came.
 */
async function drawTypeCorners(look: 'soft-clay' | 'village', types: string[], columns = 3): Promise<boolean[]> {
  const W = 480, H = 280;
  const rows = Math.ceil(types.length / columns);
  const renderer = sheet(columns * W, rows * H);
  const complete: boolean[] = [];
  for (const [i, type] of types.entries()) {
    const set = await loadModelSet(look, type as StoreType);
    const pieces = [set.props.get('shelves'), set.props.get('rack'), set.props.get('table')];
    complete.push(pieces.every(Boolean) && set.props.has('hero'));
    const world = litScene();
    pieces.forEach((p, j) => {
      if (!p) return;
      const copy = p.clone(true);
      copy.position.x += (j - 1) * 1.75;
      world.add(copy);
    });
    const box = new Box3().setFromObject(world);
    const centre = box.getCenter(new Vector3());
    const camera = new PerspectiveCamera(30, W / H, 0.01, 100);
    camera.position.set(centre.x + 0.8, centre.y + 2.2, centre.z + 7.4);
    camera.lookAt(centre);
    const x = (i % columns) * W;
    const y = (rows - 1 - Math.floor(i / columns)) * H;
    renderer.setViewport(x, y, W, H);
    renderer.setScissor(x, y, W, H);
    renderer.render(world, camera);
  }
  return complete;
}

(window as unknown as { drawTypeCorners: typeof drawTypeCorners }).drawTypeCorners = drawTypeCorners;
