// The store's own products in the shop: a framed picture of one of today's
// most wanted, the rail of new arrivals, the hero display with today's best
// seller, and the stand of products shoppers met sold out.
import { Group, Matrix4, type Object3D, Vector3 } from 'three';
import { liveStats, type LiveProduct, type LiveStatsData } from '../data/live-stats';
import { newProducts } from '../data/summary';
import { makeBox, makeCylinder } from '../toolkit/makers';
import { makeTexturedBox } from '../toolkit/materials';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, useFont } from './board-kit';
import {
  beginFaceDraw, type DecoFace, drawSoftNote, faceChanged, faceDrawn, fitMiddle, fitText, layFace, makeFace, makeFitting, makeFrameBox,
  makePostBox, plural, put, shortenMiddle,
} from './deco-face';
import { isBuilding, onStatsChange, openRecord } from './displays';
import { registerInspectable } from './inspect';
import { iconPicture, makePicturePlane, type PicturePlane } from './picture-plane';
import { NEW_ARRIVALS_LAYOUT, SOLD_OUT_LAYOUT } from './places';
import { pickIndex } from './world-state';

type Pictured = Pick<LiveProduct, 'title' | 'image'>;

/** Today's most wanted products that have a picture. */
export function pictureCandidates(data: Pick<LiveStatsData, 'top'>): Pictured[] {
  return data.top.filter((p) => p.image !== '');
}

/** Turns a picture pair to face along the slope's normal, out by its own distances. */
function onSlope(pair: PicturePlane, x: number, y: number, z: number, dzdy: number): void {
  const normal = new Vector3(0, -dzdy, 1).normalize();
  const xAxis = new Vector3(1, 0, 0);
  const basis = new Matrix4().makeBasis(xAxis, new Vector3().crossVectors(normal, xAxis), normal);
  for (const [mesh, out] of [[pair.card, 0.01], [pair.plane, 0.016]] as const) {
    mesh.quaternion.setFromRotationMatrix(basis);
    mesh.position.set(x, y, z).addScaledVector(normal, out);
    mesh.updateMatrix();
  }
}

// ---- framed product

export function makeFramedProduct(look: LookId, _models: AccessoryModels | null): Group {
  const world = openRecord();
  const root = new Group();
  const frame = new Group();
  frame.add(makeFrameBox(look, 0.86, 0.72, 0.06, 0.03));
  frame.add(put(makeBox(0.72, 0.58, 0.02, look === 'village' ? PALETTE.cream : '#fbeee0', 0.005), 0, 0, 0.03));
  const pair = makePicturePlane(0.72, 0.58, 0.64, 0.5, iconPicture(look, 'best_sellers', 0.42, 0.42));
  frame.add(put(pair.card, 0, 0, 0.042), put(pair.plane, 0, 0, 0.045));
  frame.add(put(makeFitting(look, 0.05, 0.05, 0.03), 0, 0.48, 0));
  put(frame, 0, 2.28, 0.05);
  root.add(frame);

  let candidates: Pictured[] = [];
  const update = (data: Pick<LiveStatsData, 'top'>) => {
    candidates = pictureCandidates(data);
    pair.slot.show(candidates[pickIndex(world.prefs(), candidates.length)]?.image ?? null);
  };
  if (isBuilding()) {
    update(liveStats.data());
    onStatsChange(update);
  }
  registerInspectable(root, 'picture', () => {
    // read the pick afresh: the second click's action moves it before the frame redraws
    const at = pickIndex(world.prefs(), candidates.length);
    const product = candidates[at];
    return {
      title: 'Framed product',
      sub: product ? product.title : 'Shows one of today’s most wanted products, once shoppers start looking.',
      rows: product
        ? [['Wanted today', `#${at + 1} of ${candidates.length}`], ['Change it', 'Click again for the next one']]
        : [],
      act: candidates.length > 1
        ? () => {
          const pick = world.prefs().pick;
          world.savePrefs({ pick: (typeof pick === 'number' && Number.isInteger(pick) ? pick : 0) + 1 });
        }
        : undefined,
    };
  });
  return root;
}

// ---- new arrivals rail

export function makeNewArrivalsRail(look: LookId, models: AccessoryModels | null): Group | null {
  const model = models?.props.get('new-arrivals');
  if (!model) return null;
  const layout = NEW_ARRIVALS_LAYOUT[look];
  const root = new Group();
  root.add(model.clone(true));
  const { header, cards } = layout;
  const face = makeFace(look, header.w, header.h, 320);
  root.add(layFace(face, header.at, header.w, header.h, 0));
  const pairs = cards.x.map((x) => {
    const pair = makePicturePlane(cards.w, cards.h, cards.w - 0.03, cards.h - 0.03);
    onSlope(pair, x, cards.y, cards.z, cards.dzdy);
    root.add(pair.card, pair.plane);
    return pair;
  });

  let products: { title: string; image: string }[] = [];
  const update = () => {
    products = newProducts();
    // the key is only the count: the cards follow every new list whatever it says
    pairs.forEach((pair, i) => pair.slot.show(products[i]?.image ?? null));
    if (!faceChanged(face, String(products.length))) return;
    const c = beginFaceDraw(face);
    const pal = boardPalette(look);
    const { W, H } = face;
    if (products.length > 0) fitText(c, 'New in', W / 2, H / 2 + 2, 0.6 * H, 0.8 * W, 800, pal.ink);
    else fitText(c, 'Nothing new this fortnight', W / 2, H / 2 + 2, 0.34 * H, 0.86 * W, 700, pal.soft);
    faceDrawn(face);
  };
  update();
  if (isBuilding()) onStatsChange(update);
  registerInspectable(root, 'new-arrivals', () => ({
    title: 'New arrivals',
    sub: products.length > 0
      ? 'Products added to your store in the last two weeks.'
      : 'Nothing added in the last two weeks. New products show here as you add them.',
    rows: products.map((p, i) => [String(i + 1), p.title] as const),
  }));
  return root;
}

// ---- hero display

const LIGHT_WOOD = '#c79a6b';

function heroFigure(look: LookId, models: AccessoryModels | null, fallback: () => Object3D | null): Object3D {
  const hero = models?.props.get('hero');
  if (hero) {
    const group = new Group();
    if (look === 'village') {
      group.add(put(makeTexturedBox(0.7, 0.62, 0.7, 'timber', 0.06), 0, 0.31, 0));
      group.add(put(makeBox(0.74, 0.05, 0.74, PALETTE.cream, 0.02), 0, 0.645, 0));
    } else {
      group.add(put(makeCylinder(0.36, 0.4, 0.62, '#f3dcc2'), 0, 0.31, 0));
      group.add(put(makeCylinder(0.4, 0.4, 0.06, '#e3a988'), 0, 0.65, 0));
    }
    const copy = hero.clone(true);
    copy.position.y = 0.67;
    copy.updateMatrix();
    group.add(copy);
    return group;
  }
  const mannequin = models?.props.get('mannequin');
  if (mannequin) return mannequin.clone(true);
  return fallback() ?? new Group();
}

export function makeHeroDisplay(look: LookId, models: AccessoryModels | null, fallback: () => Object3D | null): Group {
  const root = new Group();
  root.add(heroFigure(look, models, fallback));
  const stand = new Group();
  stand.add(put(makePostBox(look, 0.05, 0.95, 0.05, 0.015), 0, 0.475, 0));
  stand.add(put(makeBox(0.26, 0.04, 0.22, LIGHT_WOOD, 0.01), 0, 0.02, 0));
  const top = new Group();
  top.add(makeFrameBox(look, 0.46, 0.56, 0.04, 0.02));
  const face = makeFace(look, 0.4, 0.5, 200);
  top.add(put(face.mesh, 0, 0, 0.022));
  const pair = makePicturePlane(0.34, 0.34, 0.32, 0.32);
  top.add(put(pair.card, 0, -0.04, 0.026), put(pair.plane, 0, -0.04, 0.03));
  top.rotation.x = -0.18;
  put(top, 0, 1.18, 0.02);
  stand.add(top);
  put(stand, 0.62, 0, 0.32);
  root.add(stand);

  let best: Pictured | undefined;
  const update = (data: Pick<LiveStatsData, 'top'>) => {
    best = pictureCandidates(data)[0];
    // the face's key is only whether there is a best seller; the picture follows every change
    pair.slot.show(best?.image ?? null);
    if (!faceChanged(face, best ? '1' : '0')) return;
    const c = beginFaceDraw(face);
    const { W, H } = face;
    fitText(c, 'Best seller', W / 2, 0.09 * H, 30, 0.86 * W, 800, boardPalette(look).ink);
    if (!best) drawSoftNote(look, c, W, 0.55 * H, 'shows here', 24);
    faceDrawn(face);
  };
  update(liveStats.data());
  if (isBuilding()) onStatsChange(update);
  registerInspectable(root, 'mannequin', () => ({
    title: 'Hero display',
    sub: best ? `Today’s best seller: ${best.title}` : 'Today’s best seller shows on the card once shoppers start looking.',
    rows: [],
  }));
  return root;
}

// ---- sold-out stand

type SoldOut = LiveStatsData['soldOut'][number];

export function drawSoldOutFace(face: DecoFace, list: readonly SoldOut[]): void {
  const shown = list.slice(0, 4);
  const key = `${shown.map((p) => `${p.title}${p.n}`).join('|')}`;
  if (!faceChanged(face, key)) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  const m = 0.07 * W;
  fitText(c, 'Wanted, sold out', W / 2, 0.08 * H, 0.07 * H, W - 2 * m, 800, pal.red);
  c.fillStyle = pal.line;
  c.fillRect(m, 0.14 * H - 1, W - 2 * m, 2);
  if (shown.length === 0) {
    c.strokeStyle = pal.teal;
    c.lineWidth = 9;
    c.lineCap = 'round';
    c.lineJoin = 'round';
    c.beginPath();
    c.moveTo(0.38 * W, 0.45 * H);
    c.lineTo(0.47 * W, 0.54 * H);
    c.lineTo(0.64 * W, 0.36 * H);
    c.stroke();
    c.lineCap = 'butt';
    drawSoftNote(face.look, c, W, 0.7 * H, 'Nothing sold out today', Math.round(0.06 * H));
  } else {
    c.textAlign = 'left';
    shown.forEach((p, t) => {
      const y = 0.26 * H + t * 0.19 * H;
      c.fillStyle = pal.ink;
      useFont(c, 0.058 * H, 700);
      c.fillText(fitMiddle(c, p.title, W - 2 * m), m, y);
      c.fillStyle = pal.red;
      useFont(c, 0.05 * H, 700);
      c.fillText(`${p.n} shopper${plural(p.n)} asked`, m, y + 0.065 * H);
    });
  }
  faceDrawn(face);
}

export function makeSoldOutStand(look: LookId, models: AccessoryModels | null): Group | null {
  const model = models?.props.get('sold-out-stand');
  if (!model) return null;
  const place = SOLD_OUT_LAYOUT[look];
  const root = new Group();
  root.add(model.clone(true));
  const face = makeFace(look, place.w, place.h, 300);
  root.add(layFace(face, place.at, place.w, place.h, place.dzdy));
  let list: SoldOut[] = [];
  const update = (data: Pick<LiveStatsData, 'soldOut'>) => {
    list = data.soldOut;
    drawSoldOutFace(face, list);
  };
  update(liveStats.data());
  if (isBuilding()) onStatsChange(update);
  registerInspectable(root, 'sold-out-stand', () => ({
    title: 'Sold-out stand',
    sub: list.length > 0
      ? 'Products shoppers wanted today that were out of stock. Restock them, or turn on back-in-stock alerts in Orvane.'
      : 'Nothing shoppers wanted has been out of stock today.',
    rows: list.slice(0, 6).map((p) => [shortenMiddle(p.title, 26), `${p.n} asked`] as const),
  }));
  return root;
}

