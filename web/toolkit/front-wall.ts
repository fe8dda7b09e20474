// The shop's live wall fixtures: the "Most wanted today" board, the window
// sill with its display model and two picture stands, the trophy shelf and
// the "Open" sign by the door.
import { Box3, Group, Mesh, type Object3D, PlaneGeometry, Vector3 } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import type { LookId } from '../data/types';
import { FONT_STACK } from '../data/vocabulary';
import { brandPalette } from './brand';
import { makeCanvasPanel, makePanelMesh, makePictureMesh } from './canvas-panel';
import type { StoreIdentity } from './identity';
import { liveTexture } from './live-texture';
import { MeshBuilder } from './mesh-builder';
import { PicSlot } from './pic-slot';
import { accentTone, CARD_FILL, CARD_LINE, darkTone, LABEL_INK, metalTone, woodTone } from './tones';
import type { DisposableStore } from '../base/lifecycle';
import { makeTrophies, TROPHIES, TrophyShelf } from './trophies';

export interface FrontWall {
  root: Group;
  /** Ranks 1 to 3 of the day's most wanted. */
  board: PicSlot[];
  window: PicSlot[];
  shelf: TrophyShelf;
}

const BOARD_X = 12.2;
const BOARD_Y = 2.15;
const SIGN_COLOUR = '#f7ead8';

const font = (weight: number, size: number) => `${weight} ${size}px ${FONT_STACK}`;

function buildBoard(look: LookId, root: Group, b: MeshBuilder, brand: string, trash: DisposableStore): PicSlot[] {
  b.round(1.6, 1, 0.05, 0.02, woodTone(look), BOARD_X, BOARD_Y, 0.03);
  const face = makeCanvasPanel(512, 307, trash);
  const k = 1.5 / 512;
  const { c } = face;
  c.fillStyle = CARD_FILL;
  c.fillRect(0, 0, 512, 307);
  c.fillStyle = LABEL_INK;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.font = font(700, 27);
  c.fillText('Most wanted today', 256, 34);
  const slots: PicSlot[] = [];
  for (let i = 0; i < 3; i++) {
    const x = 16 + 164 * i;
    c.fillStyle = '#ffffff';
    c.strokeStyle = CARD_LINE;
    c.lineWidth = 2;
    c.beginPath();
    c.roundRect(x, 60, 152, 233, 8);
    c.fill();
    c.stroke();
    c.fillStyle = brand;
    c.beginPath();
    c.arc(x + 76, 265, 16, 0, 2 * Math.PI);
    c.fill();
    c.fillStyle = '#ffffff';
    c.font = font(700, 21);
    c.fillText(String(i + 1), x + 76, 266);
    const pic = makePictureMesh(BOARD_X + (x + 76 - 256) * k, 2.14853515625, 0.064);
    root.add(pic);
    slots.push(new PicSlot(pic, 134 * k, 168 * k));
  }
  face.tex.needsUpdate = true;
  root.add(makePanelMesh(face.mat, 1.5, 0.9, BOARD_X, BOARD_Y, 0.057));
  return slots;
}

/** The display model scaled to stand in the window: tall ones to 1.05, others to 0.62, never over 0.56 across. */
export function placeDisplayModel(model: Object3D, sill: number): Object3D {
  const copy = model.clone(true);
  const size = new Box3().setFromObject(copy).getSize(new Vector3());
  const target = size.y > 1.2 ? 1.05 : 0.62;
  copy.scale.setScalar(Math.min(target / size.y, 0.56 / Math.max(size.x, size.z)));
  copy.rotation.y = Math.PI / 4;
  copy.position.set(0.17, sill, 6.2);
  copy.traverse((o) => {
    if ((o as Mesh).isMesh) o.castShadow = o.receiveShadow = true;
  });
  return copy;
}

function buildWindow(look: LookId, root: Group, b: MeshBuilder, trash: DisposableStore, displayModel: Object3D | null): PicSlot[] {
  const g = look === 'village' ? 0.82 : 0.805;
  b.round(0.5, 0.05, 0.98, 0.015, woodTone(look), 0.14, g - 0.02, 6.2)
    .box(0.26, 0.14, 0.05, darkTone(look), 0.13, g - 0.12, 5.86)
    .box(0.26, 0.14, 0.05, darkTone(look), 0.13, g - 0.12, 6.54);
  if (displayModel) root.add(placeDisplayModel(displayModel, g));
  return [5.3, 7.1].map((z) => {
    const stand = new MeshBuilder()
      .box(0.1, 0.03, 0.3, woodTone(look), 0, g, z)
      .box(0.012, 0.6, 0.5, CARD_LINE, 0.024, g + 0.315, z)
      .box(0.012, 0.57, 0.47, '#ffffff', 0.034, g + 0.315, z)
      .mesh(trash);
    const pic = makePictureMesh(0.0415, g + 0.315, z, Math.PI / 2);
    root.add(stand, pic);
    return new PicSlot(pic, 0.42, 0.52, 1, null, 0.42, 0.52, null, (shown) => {
      stand.visible = shown;
    });
  });
}

function buildShelf(look: LookId, root: Group, b: MeshBuilder, trash: DisposableStore, props: ReadonlyMap<string, Object3D> | null): TrophyShelf {
  b.round(1.5, 0.05, 0.24, 0.015, woodTone(look), 1.1, 1.975, 0.12)
    .box(0.04, 0.14, 0.16, darkTone(look), 0.55, 1.88, 0.08)
    .box(0.04, 0.14, 0.16, darkTone(look), 1.65, 1.88, 0.08);
  const trophies = makeTrophies(look, trash, props);
  trophies.forEach((t, i) => {
    t.position.set(1.1 + (i - 1) * 0.48, 2, 0.125);
    root.add(t);
  });
  const labels = makeCanvasPanel(540, 40, trash, true);
  liveTexture(labels.tex);
  // three planes over one canvas, each showing its third
  const planes = [0, 1, 2].map((i) => {
    const p = new PlaneGeometry(0.44, 0.098);
    const uv = p.attributes.uv;
    for (let v = 0; v < uv.count; v++) uv.setX(v, (i + uv.getX(v)) / 3);
    return p.translate(1.1 + (i - 1) * 0.48, 1.895, 0.245);
  });
  const strip = mergeGeometries(planes) ?? new PlaneGeometry(0, 0);
  for (const p of planes) p.dispose();
  trash.add(strip);
  const stripMesh = new Mesh(strip, labels.mat);
  stripMesh.receiveShadow = true;
  root.add(stripMesh);
  return new TrophyShelf(labels, new Map(TROPHIES.map((id, i) => [id, trophies[i] as Object3D])));
}

function buildOpenSign(look: LookId, root: Group, b: MeshBuilder, doorZ: number, brand: string, trash: DisposableStore): void {
  const z = doorZ + 1.07;
  b.box(0.03, 0.23, 0.4, SIGN_COLOUR, 0.03, 1.72, z)
    .box(0.03, 0.03, 0.03, metalTone(look), 0.02, 1.955, z)
    .box(0.008, 0.192, 0.008, darkTone(look), 0.02, 1.895, z + 0.075, -0.896)
    .box(0.008, 0.192, 0.008, darkTone(look), 0.02, 1.895, z - 0.075, 0.896);
  const sign = makeCanvasPanel(184, 96, trash);
  const { c } = sign;
  c.fillStyle = SIGN_COLOUR;
  c.fillRect(0, 0, 184, 96);
  c.fillStyle = brand;
  c.beginPath();
  c.roundRect(5, 5, 174, 86, 8);
  c.fill();
  c.fillStyle = '#ffffff';
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.font = font(700, 50);
  c.fillText('Open', 92, 51);
  sign.tex.needsUpdate = true;
  root.add(makePanelMesh(sign.mat, 0.36, 0.1875, 0.047, 1.72, z, Math.PI / 2));
}

export function buildFrontWall(
  look: LookId,
  store: StoreIdentity,
  doorZ: number,
  trash: DisposableStore,
  props: ReadonlyMap<string, Object3D> | null,
  displayModel: Object3D | null,
): FrontWall {
  const brand = brandPalette(store.color, look)?.base ?? accentTone(look);
  const root = new Group();
  const b = new MeshBuilder();
  const board = buildBoard(look, root, b, brand, trash);
  const window = buildWindow(look, root, b, trash, displayModel);
  const shelf = buildShelf(look, root, b, trash, props);
  buildOpenSign(look, root, b, doorZ, brand, trash);
  root.add(b.mesh(trash));
  for (const slot of [...board, ...window]) trash.add(slot);
  return { root, board, window, shelf };
}
