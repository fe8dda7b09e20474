// What stands on the counter and the display stand: the logo plaque with the
// till, and the framed best seller with its gold medal.
import { Box3, CircleGeometry, Euler, Group, Mesh, type Object3D, Vector3 } from 'three';
import type { LookId } from '../data/types';
import { FONT_STACK } from '../data/vocabulary';
import { brandPalette } from './brand';
import { makeCanvasPanel, makePanelMesh, makePictureMesh } from './canvas-panel';
import { storeInitial, type StoreIdentity } from './identity';
import { drawContain, loadLogoCanvas } from './logos';
import { liveTexture } from './live-texture';
import { MeshBuilder } from './mesh-builder';
import { PicSlot } from './pic-slot';
import { inOwnFrame, surfaceHeight } from './surface';
import { Till } from './till';
import { accentTone, CARD_LINE, metalTone, woodTone } from './tones';
import type { DisposableStore } from '../base/lifecycle';

const TILL_BODY = '#efe2c8';
/** Where the till stands on the village counter model. */
const VILLAGE_TILL_POINT = new Vector3(-0.43, 1.04, 0.2);

function drawPlaque(c: CanvasRenderingContext2D, look: LookId, store: StoreIdentity, logo: HTMLCanvasElement | null): void {
  const palette = brandPalette(store.color, look);
  c.clearRect(0, 0, 128, 128);
  c.fillStyle = logo ? '#ffffff' : (palette?.base ?? accentTone(look));
  c.fillRect(0, 0, 128, 128);
  c.strokeStyle = logo ? CARD_LINE : (palette?.light ?? '#8fc4bf');
  c.lineWidth = 5;
  c.strokeRect(2.5, 2.5, 123, 123);
  if (logo) {
    drawContain(c, logo, 16, 16, 96, 96);
  } else {
    c.fillStyle = '#ffffff';
    c.font = `700 84px ${FONT_STACK}`;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText(storeInitial(store), 64, 70);
  }
}

export interface CounterPlaque {
  root: Group;
  till: Till;
}

interface CounterTop {
  box: Box3;
  centre: Vector3;
  hl: number;
  hr: number;
  spot: Vector3;
}

function measureCounter(counter: Object3D): CounterTop {
  const box = new Box3().setFromObject(counter);
  const centre = box.getCenter(new Vector3());
  const hw = (box.max.x - box.min.x) / 2;
  const depth = box.max.z - box.min.z;
  const hl = surfaceHeight(counter, centre.x - 0.6 * hw, centre.z, box);
  const hr = surfaceHeight(counter, centre.x + 0.6 * hw, centre.z, box);
  // the till stands at the lower end, the left one when both are level
  const u = hl <= hr ? -1 : 1;
  const spotX = centre.x + u * (hw - 0.3);
  const spotZ = centre.z - 0.12 * depth;
  return { box, centre, hl, hr, spot: new Vector3(spotX, surfaceHeight(counter, spotX, spotZ, box), spotZ) };
}

/** The plaque and till, in the counter's own frame: the root goes into the counter. */
export function buildCounterPlaque(look: LookId, counter: Object3D, store: StoreIdentity, trash: DisposableStore): CounterPlaque {
  const { box, centre, hl, hr, spot } = inOwnFrame(counter, () => measureCounter(counter));

  const root = new Group();
  const b = new MeshBuilder();
  const ph = Math.min(hl, hr) / 2;
  b.box(0.4, 0.4, 0.06, woodTone(look), centre.x, ph, box.max.z - 0.022);
  const plaque = makeCanvasPanel(128, 128, trash);
  drawPlaque(plaque.c, look, store, null);
  plaque.tex.needsUpdate = true;
  if (store.logo) {
    const live = () => !trash.isDisposed;
    loadLogoCanvas(store.logo, (logo) => {
      // a shop rebuilt meanwhile has freed this plaque's canvas
      if (!live()) return;
      drawPlaque(plaque.c, look, store, logo);
      plaque.tex.needsUpdate = true;
    });
  }
  root.add(makePanelMesh(plaque.mat, 0.36, 0.36, centre.x, ph, box.max.z + 0.009));

  const village = look === 'village';
  const S = village ? 0.36 : 0.42;
  const C = (S * 154) / 256;
  const hs = village ? 0.2 : 0.26;
  const group = new Group();
  group.position.copy(village ? VILLAGE_TILL_POINT : spot);
  group.rotation.copy(new Euler(-0.14, village ? 0.42 : 0.5, 0, 'YXZ'));
  group.updateMatrix();
  b.base.copy(group.matrix);
  if (village) {
    b.box(0.035, 0.12, 0.03, metalTone(look), 0, 0.04, -0.012).round(S + 0.06, C + 0.06, 0.04, 0.015, woodTone(look), 0, hs, 0);
  } else {
    b.box(0.2, 0.025, 0.14, TILL_BODY, 0, 0.0125, 0)
      .box(0.05, 0.1, 0.04, TILL_BODY, 0, 0.07, -0.01)
      .round(0.48, 0.31, 0.04, 0.015, TILL_BODY, 0, 0.26, 0);
  }
  b.base.identity();
  const screen = makeCanvasPanel(256, 154, trash);
  liveTexture(screen.tex);
  const picture = makePictureMesh(-0.25 * S, hs, 0.024);
  group.add(makePanelMesh(screen.mat, S, C, 0, hs, 0.0215), picture);
  const till = new Till(screen, picture, 0.4 * S, 0.8 * C);
  trash.add(till.slot);
  root.add(group, b.mesh(trash));
  return { root, till };
}

function drawMedal(c: CanvasRenderingContext2D): void {
  c.fillStyle = '#e8b93a';
  c.fillRect(0, 0, 64, 64);
  c.strokeStyle = '#f6dc8a';
  c.lineWidth = 5;
  c.beginPath();
  c.arc(32, 32, 24, 0, 2 * Math.PI);
  c.stroke();
  c.fillStyle = '#5a4038';
  c.font = `700 34px ${FONT_STACK}`;
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  c.fillText('1', 32, 34);
}

export interface BestSellerFrame {
  root: Group;
  slot: PicSlot;
}

/** A framed picture at the front of the podium, in its own frame, shown only while it has a picture. */
export function buildBestSellerFrame(look: LookId, podium: Object3D, trash: DisposableStore): BestSellerFrame {
  const [x, y, a] = inOwnFrame(podium, () => {
    const box = new Box3().setFromObject(podium);
    const centre = box.getCenter(new Vector3());
    const front = box.max.z - Math.min(0.17, 0.25 * (box.max.z - box.min.z));
    return [centre.x, surfaceHeight(podium, centre.x, front, box), front] as const;
  });
  const frame = new Group();
  frame.position.set(x, y, a);
  frame.rotation.copy(new Euler(-0.1, 0.5, 0, 'YXZ'));
  frame.updateMatrix();
  const b = new MeshBuilder();
  b.base.copy(frame.matrix);
  b.box(0.2, 0.03, 0.1, woodTone(look), 0, 0.015, -0.01)
    .box(0.39, 0.47, 0.012, CARD_LINE, 0, 0.25, -0.008)
    .box(0.36, 0.44, 0.012, '#ffffff', 0, 0.25, 0);
  const picture = makePictureMesh(0, 0.25, 0.0075);
  const medalFace = makeCanvasPanel(64, 64, trash);
  drawMedal(medalFace.c);
  medalFace.tex.needsUpdate = true;
  const disc = new CircleGeometry(0.075, 20);
  trash.add(disc);
  const medal = new Mesh(disc, medalFace.mat);
  medal.position.set(-0.17, 0.46, 0.014);
  frame.add(picture, medal);
  const root = new Group();
  root.add(frame, b.mesh(trash));
  root.visible = false;
  const slot = new PicSlot(picture, 0.31, 0.39, 1, null, 0.31, 0.39, null, (shown) => {
    root.visible = shown;
  });
  trash.add(slot);
  return { root, slot };
}
