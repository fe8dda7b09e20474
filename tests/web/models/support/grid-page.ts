// A page that draws a look's models side by side, each normalised as the
// shop loads it and seen from above and in front as the shop's camera sees
// it. window.drawGrid(look, names) answers, per name, whether it loaded.
import { AmbientLight, Box3, Color, DirectionalLight, PerspectiveCamera, Scene, SRGBColorSpace, Vector3, WebGLRenderer } from 'three';
import { parseGlb } from '../../../../web/toolkit/gltf';
import { normaliseModel } from '../../../../web/toolkit/normalise';
import { modelSpec, PEOPLE_MODELS, PERSON_HEIGHT } from '../../../../web/toolkit/catalogue';

const CELL = 200;

async function drawGrid(look: 'soft-clay' | 'village', names: string[], heights: Record<string, number> = {}, COLUMNS = 8): Promise<boolean[]> {
  const rows = Math.ceil(names.length / COLUMNS);
  const canvas = document.createElement('canvas');
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  const renderer = new WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(COLUMNS * CELL, rows * CELL);
  renderer.outputColorSpace = SRGBColorSpace;
  renderer.setScissorTest(true);
  renderer.setClearColor(new Color('#efe7dc'));
  renderer.clear();
  const loaded: boolean[] = [];
  for (const [i, name] of names.entries()) {
    const res = await fetch(`/models/${look}/${name}.glb`);
    const scene = res.ok ? await parseGlb(await res.arrayBuffer()) : undefined;
    loaded.push(scene !== undefined);
    if (!scene) continue;
    const person = PEOPLE_MODELS.includes(name);
    const spec = modelSpec(look, name);
    const model = normaliseModel(scene, person ? PERSON_HEIGHT : heights[name] ?? spec?.h ?? 1, person ? 0 : spec?.yaw ?? 0, look, person ? undefined : name);
    const world = new Scene();
    world.add(new AmbientLight(0xffffff, 1.6));
    const sun = new DirectionalLight(0xffffff, 2.2);
    sun.position.set(2, 4, 3);
    world.add(sun);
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
