// Street furniture built from the toolkit's primitives, for a look whose
// model set has no lamp, bench, pavement board or bicycle.
import {
  CanvasTexture, Group, Mesh, MeshBasicMaterial, MeshStandardMaterial, type Object3D, PlaneGeometry, Quaternion,
  SRGBColorSpace, TorusGeometry, CylinderGeometry, Vector3,
} from 'three';
import { FONT_STACK } from '../data/vocabulary';
import { cachedGeometry, cachedMaterial, cacheKey } from '../toolkit/caches';
import { newDrawing } from '../toolkit/canvas';
import { makeOutdoorGlow, makeOutdoorPool } from '../toolkit/lamps';
import { colourMaterial, makeBox, makeCylinder, makeSphere, placeAt } from '../toolkit/makers';

const LAMP_DARK = '#4a3f3c';
export const LANTERN_GLASS = '#fff1c9';
const LAMP_COLLAR = '#5a4d49';
const SLAT = '#c98f63';
const BENCH_FRAME = '#4f4441';

const UP = new Vector3(0, 1, 0);

/** A round rod from a to b. */
function rod(a: Vector3, b: Vector3, r: number, colour: string): Mesh {
  const d = new Vector3().subVectors(b, a);
  const m = makeCylinder(r, r, d.length(), colour);
  m.position.copy(a).addScaledVector(d, 0.5);
  m.quaternion.copy(new Quaternion().setFromUnitVectors(UP, d.normalize()));
  return m;
}

const v = (x: number, y: number, z = 0) => new Vector3(x, y, z);

/** A street lamp's light pool lying flat on the ground, dark by day. */
function flatPool(size: number): Mesh {
  const pool = makeOutdoorPool(size);
  pool.rotation.x = -Math.PI / 2;
  pool.position.y = 0.03;
  return pool;
}

function lanternGlass(): Mesh {
  const geometry = cachedGeometry(cacheKey('lantern glass'), () => new CylinderGeometry(0.15, 0.11, 0.36, 6));
  // the glass is always lit, in its own colour whatever the daylight and the tone mapping
  const material = cachedMaterial(cacheKey('lantern glass'), () => new MeshBasicMaterial({ color: LANTERN_GLASS, toneMapped: false }));
  return new Mesh(geometry, material);
}

export function makeStreetLamp(): Group {
  const g = new Group();
  g.add(
    placeAt(makeCylinder(0.26, 0.3, 0.2, LAMP_DARK), 0, 0.1, 0),
    placeAt(makeCylinder(0.19, 0.23, 0.18, LAMP_DARK), 0, 0.29, 0),
    placeAt(makeCylinder(0.12, 0.16, 0.18, LAMP_DARK), 0, 0.47, 0),
    placeAt(makeCylinder(0.045, 0.075, 2.2, LAMP_DARK), 0, 1.66, 0),
  );
  for (const y of [0.6, 1.5, 2.72]) g.add(placeAt(makeCylinder(0.09, 0.09, 0.06, LAMP_COLLAR), 0, y, 0));
  g.add(placeAt(makeBox(0.72, 0.04, 0.04, LAMP_DARK, 0.015), 0, 2.5, 0));
  for (const x of [-0.36, 0.36]) g.add(placeAt(makeSphere(0.04, LAMP_DARK), x, 2.5, 0));
  g.add(placeAt(makeCylinder(0.07, 0.09, 0.08, LAMP_DARK), 0, 2.8, 0));
  g.add(placeAt(lanternGlass(), 0, 3.02, 0));
  for (let k = 0; k < 4; k++) {
    const a = (k / 4) * Math.PI * 2 + Math.PI / 4;
    g.add(rod(v(0.112 * Math.cos(a), 2.84, 0.112 * Math.sin(a)), v(0.152 * Math.cos(a), 3.2, 0.152 * Math.sin(a)), 0.01, LAMP_DARK));
  }
  const roof = new Mesh(cachedGeometry(cacheKey('lantern roof'), () => new CylinderGeometry(0.03, 0.2, 0.14, 6)), colourMaterial(LAMP_DARK));
  g.add(placeAt(roof, 0, 3.27, 0));
  g.add(placeAt(makeSphere(0.04, LAMP_DARK), 0, 3.38, 0));
  g.add(placeAt(makeCylinder(0.008, 0.015, 0.1, LAMP_DARK), 0, 3.45, 0));
  g.add(placeAt(makeOutdoorGlow(1.9), 0, 3.02, 0), flatPool(4.6));
  return g;
}

export function makeBench(): Group {
  const g = new Group();
  for (const z of [-0.19, 0, 0.19]) g.add(placeAt(makeBox(1.9, 0.07, 0.17, SLAT, 0.02), 0, 0.5, z));
  for (const [y, z] of [[0.72, -0.3], [0.94, -0.34]] as const) {
    const slat = placeAt(makeBox(1.9, 0.14, 0.05, SLAT, 0.02), 0, y, z);
    slat.rotation.x = -0.18;
    g.add(slat);
  }
  for (const x of [-0.78, 0.78]) {
    g.add(
      rod(v(x, 0, 0.2), v(x, 0.5, 0.18), 0.03, BENCH_FRAME),
      rod(v(x, 0, -0.24), v(x, 1.02, -0.36), 0.03, BENCH_FRAME),
      rod(v(x, 0.68, 0.2), v(x, 0.7, -0.3), 0.025, BENCH_FRAME),
    );
  }
  return g;
}

/** The chalkboard picture of the pavement board, shared by both sides. */
function chalkboardMaterial(): MeshStandardMaterial {
  return cachedMaterial(cacheKey('chalkboard'), () => {
    const { canvas, ctx } = newDrawing(128, 176);
    ctx.fillStyle = '#3d4640';
    ctx.fillRect(0, 0, 128, 176);
    ctx.fillStyle = '#f3ead9';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.font = `700 30px ${FONT_STACK}`;
    ctx.fillText('today', 64, 50);
    ctx.font = `700 52px ${FONT_STACK}`;
    ctx.fillText('-20%', 64, 108);
    ctx.strokeStyle = '#e8b93a';
    ctx.lineWidth = 4;
    ctx.lineCap = 'round';
    ctx.beginPath();
    ctx.moveTo(26, 132);
    ctx.bezierCurveTo(48, 120, 78, 146, 102, 130);
    ctx.stroke();
    const texture = new CanvasTexture(canvas);
    texture.colorSpace = SRGBColorSpace;
    return new MeshStandardMaterial({ map: texture, roughness: 1, metalness: 0 });
  });
}

export function makePavementBoard(): Group {
  const g = new Group();
  const picture = cachedGeometry(cacheKey('plane', 0.56, 0.78), () => new PlaneGeometry(0.56, 0.78));
  for (const side of [1, -1]) {
    // each side hangs from the hinge at the top, the two 0.24 rad apart
    const leaf = new Group();
    leaf.position.set(0, 0.95, 0);
    leaf.rotation.x = -side * 0.12;
    const face = new Mesh(picture, chalkboardMaterial());
    face.position.set(0, -0.48, side * 0.021);
    if (side < 0) face.rotation.y = Math.PI;
    leaf.add(placeAt(makeBox(0.68, 0.96, 0.04, SLAT, 0.015), 0, -0.48, 0), face);
    g.add(leaf);
  }
  return g;
}

function wheel(x: number): Object3D[] {
  const tyre = new Mesh(cachedGeometry(cacheKey('tyre'), () => new TorusGeometry(0.3, 0.035, 8, 28)), colourMaterial('#3a3338'));
  const rim = new Mesh(cachedGeometry(cacheKey('rim'), () => new TorusGeometry(0.265, 0.012, 6, 28)), colourMaterial('#cfc6bb'));
  const parts: Object3D[] = [placeAt(tyre, x, 0.33, 0), placeAt(rim, x, 0.33, 0)];
  for (let k = 0; k < 3; k++) {
    const a = (k / 3) * Math.PI;
    const dx = 0.26 * Math.cos(a);
    const dy = 0.26 * Math.sin(a);
    parts.push(rod(v(x - dx, 0.33 - dy), v(x + dx, 0.33 + dy), 0.005, '#cfc6bb'));
  }
  return parts;
}

export function makeBicycle(): Group {
  const bike = new Group();
  const teal = '#3f8f8a';
  const grey = '#8d8f96';
  const back = v(-0.5, 0.33);
  const front = v(0.5, 0.33);
  const crank = v(-0.05, 0.33);
  const seat = v(-0.2, 0.78);
  const head = v(0.36, 0.8);
  bike.add(
    ...wheel(-0.5),
    ...wheel(0.5),
    rod(back, crank, 0.018, teal),
    rod(back, seat, 0.018, teal),
    rod(crank, seat, 0.022, teal),
    rod(crank, head, 0.024, teal),
    rod(seat, head, 0.022, teal),
    rod(head, front, 0.018, teal),
    rod(seat, v(-0.23, 0.92), 0.014, grey),
    placeAt(makeBox(0.22, 0.05, 0.1, '#8a5a40', 0.02), -0.24, 0.95, 0),
    rod(head, v(0.34, 0.98), 0.016, grey),
    rod(v(0.34, 0.98, -0.24), v(0.34, 0.98, 0.24), 0.012, grey),
    placeAt(makeCylinder(0.022, 0.022, 0.09, '#8a5a40'), 0.34, 0.98, 0.27),
    placeAt(makeCylinder(0.022, 0.022, 0.09, '#8a5a40'), 0.34, 0.98, -0.27),
    rod(crank, v(-0.12, 0.02, 0.14), 0.01, grey),
    placeAt(makeBox(0.26, 0.18, 0.3, '#c9a26a', 0.02), 0.56, 0.88, 0),
    placeAt(makeSphere(0.045, '#e08a9a'), 0.52, 1.0, 0.06),
    placeAt(makeSphere(0.04, '#7fa672'), 0.6, 0.99, -0.07),
  );
  // the tori lie in the xy plane, so the wheels already face ±z; lean onto the stand
  const lean = new Group();
  lean.add(bike);
  lean.rotation.x = 0.12;
  return lean;
}
