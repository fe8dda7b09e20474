// Running tallies of the store's results: the review wall (the average in
// stars), the fix plaques (fixes still working a week on), the regulars'
// bench (today's share of returning visitors) and the parcel pile (one
// parcel for each of today's orders).
import {
  BoxGeometry, CanvasTexture, Color, Group, InstancedMesh, Matrix4, MeshStandardMaterial, Quaternion, SRGBColorSpace, Vector3,
} from 'three';
import { formatStoreDate, storeClockParts } from '../data/clock';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { reviewsInfo } from '../data/summary';
import { formatCount } from '../data/quantities';
import { newDrawing } from '../toolkit/canvas';
import type { LookId } from '../data/types';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, drawStar, ellipsize, roundedPath, useFont } from './board-kit';
import {
  beginFaceDraw, type DecoFace, drawSoftNote, faceChanged, faceDrawn, fitText, layFace, makeFace, makeFrameBox,
  makeFramedFace, put, shortenMiddle, shortMonth,
} from './deco-face';
import { isBuilding, onStatsChange, openRecord, trackDisposable } from './displays';
import { registerInspectable } from './inspect';
import { BENCH_PLAQUE_LAYOUT } from './places';
import { type EarnedFix } from './world-state';

// ---- review wall

type Reviews = ReturnType<typeof reviewsInfo>;

/** How much of star k (0 … 4) an average fills, from its left edge. */
export function starFill(average: number, k: number): number {
  return Math.min(1, Math.max(0, average - k));
}

export function drawReviewWall(face: DecoFace, reviews: Reviews): void {
  if (!faceChanged(face, reviews ? `${reviews.average}|${reviews.count}` : 'none')) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  const r = 0.15 * H;
  for (let k = 0; k < 5; k++) {
    const x = 0.16 * W + 0.17 * W * k;
    const y = 0.3 * H;
    drawStar(c, x, y, r, pal.line);
    const f = reviews ? starFill(reviews.average, k) : 0;
    if (f <= 0) continue;
    c.save();
    c.beginPath();
    c.rect(x - r, y - r, 2 * r * f, 2 * r);
    c.clip();
    drawStar(c, x, y, r, pal.gold);
    c.restore();
  }
  if (reviews) {
    fitText(c, `${reviews.average.toFixed(1)} out of 5`, W / 2, 0.64 * H, 0.17 * H, 0.9 * W, 800, pal.ink);
    fitText(c, `from ${formatCount(reviews.count)} reviews`, W / 2, 0.84 * H, 0.11 * H, 0.9 * W, 600, pal.soft);
  } else {
    drawSoftNote(face.look, c, W, 0.7 * H, 'No reviews yet', Math.round(0.13 * H));
  }
  faceDrawn(face);
}

export function makeReviewWall(look: LookId, _models: AccessoryModels | null): Group {
  const { group, face } = makeFramedFace(look, 0.96, 0.56, 420, 2.58, 0.06);
  let reviews = reviewsInfo();
  drawReviewWall(face, reviews);
  if (isBuilding()) {
    onStatsChange(() => {
      reviews = reviewsInfo();
      drawReviewWall(face, reviews);
    });
  }
  registerInspectable(group, 'review-wall', () => {
    const newest = reviews?.newest;
    return {
      title: 'Review wall',
      sub: newest ? `“${newest.text}”` : 'Your newest five-star review shows here.',
      rows: newest && reviews
        ? [['On', newest.product], ['Average', `${reviews.average.toFixed(1)} from ${formatCount(reviews.count)} reviews`]]
        : [],
    };
  });
  return group;
}

// ---- fix plaques

/** A fix's title without a leading count of shoppers ("12 shoppers "). */
export function plaqueTitle(title: string): string {
  return title.replace(/^\d+ shoppers? /, '');
}

export function drawFixPlaques(face: DecoFace, fixes: readonly EarnedFix[]): void {
  const shown = fixes.slice(0, 3);
  if (!faceChanged(face, `${shown.map((f) => `${f.title}${f.t}`).join('|')}`)) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  fitText(c, 'Fixed, and it worked', W / 2, 0.07 * H, 0.06 * H, 0.9 * W, 800, pal.ink);
  const p = 0.24 * H;
  for (let k = 0; k < 3; k++) {
    const y = 0.15 * H + 0.28 * H * k;
    const x = 0.07 * W;
    const w = 0.86 * W;
    const fix = shown[k];
    roundedPath(c, x, y, w, p, 6);
    c.lineWidth = 2;
    if (fix) {
      const fill = c.createLinearGradient(0, y, 0, y + p);
      fill.addColorStop(0, '#f1d48a');
      fill.addColorStop(1, '#c99a3c');
      c.fillStyle = fill;
      c.fill();
      c.strokeStyle = '#9a7228';
      c.stroke();
      c.fillStyle = '#5a3f14';
      useFont(c, 0.2 * p, 700);
      c.fillText(ellipsize(c, plaqueTitle(fix.title), w - 16), W / 2, y + 0.32 * p);
      const when = storeClockParts(fix.t);
      useFont(c, 0.17 * p, 600);
      c.fillText(`Fixed by ${when.d} ${shortMonth(when.m)}: still working`, W / 2, y + 0.68 * p);
    } else {
      c.strokeStyle = pal.line;
      c.setLineDash([6, 5]);
      c.stroke();
      c.setLineDash([]);
    }
  }
  if (shown.length === 0) drawSoftNote(face.look, c, W, 0.15 * H + p / 2, 'Your first fix that works', Math.round(0.18 * p));
  faceDrawn(face);
}

export function makeFixPlaques(look: LookId, _models: AccessoryModels | null): Group {
  const world = openRecord();
  const { group, face } = makeFramedFace(look, 0.5, 0.66, 240, 1.95, 0.05);
  // the plaques follow the earned fixes, whatever statistics come with the call
  const update = () => drawFixPlaques(face, world.state.fixes);
  update();
  if (isBuilding()) onStatsChange(update);
  registerInspectable(group, 'fix-plaques', () => {
    const fixes = world.state.fixes;
    return {
      title: 'Fix plaques',
      sub: fixes.length > 0
        ? 'One plaque for each fix that was still working a week later.'
        : 'Earn a plaque when a fix is still working a week after you mark the job done.',
      rows: fixes.slice(0, 5).map((f) => [formatStoreDate(f.t, { day: 'numeric', month: 'short' }, 'en-GB'), shortenMiddle(f.title, 30)] as const),
    };
  });
  return group;
}

// ---- regulars' bench

export function regularsText(data: Pick<LiveStatsData, 'visits' | 'returning'>): string {
  return data.visits > 0 ? `Regulars ${Math.round((data.returning / data.visits) * 100)}%` : 'Regulars';
}

export function drawBenchPlaque(face: DecoFace, text: string): void {
  if (!faceChanged(face, text)) return;
  const c = beginFaceDraw(face, true);
  const { W, H } = face;
  const fill = c.createLinearGradient(0, 0, 0, H);
  fill.addColorStop(0, '#f1d48a');
  fill.addColorStop(1, '#d1a64a');
  c.fillStyle = fill;
  c.fillRect(0, 0, W, H);
  fitText(c, text, W / 2, H / 2 + 2, 0.7 * H, 0.92 * W, 800, '#5a3f14');
  faceDrawn(face);
}

export function makeRegularsBench(look: LookId, models: AccessoryModels | null): Group | null {
  const model = models?.props.get('regulars-bench');
  if (!model) return null;
  const place = BENCH_PLAQUE_LAYOUT[look];
  const root = new Group();
  root.add(model.clone(true));
  const face = makeFace(look, place.w, place.h, 256);
  root.add(layFace(face, place.at, place.w, place.h, place.dzdy));
  let data: Pick<LiveStatsData, 'visits' | 'returning'> = liveStats.data();
  drawBenchPlaque(face, regularsText(data));
  if (isBuilding()) {
    onStatsChange((next) => {
      data = next;
      drawBenchPlaque(face, regularsText(data));
    });
  }
  registerInspectable(root, 'armchair', () => ({
    title: 'Regulars’ bench',
    sub: data.visits > 0
      ? `${formatCount(data.returning)} of today’s ${formatCount(data.visits)} visits were by returning customers.`
      : 'Shows the share of today’s visits by returning customers.',
    rows: [],
  }));
  return root;
}

// ---- parcel pile

const PARCEL_COLOURS = ['#d2a26a', '#c8945a', '#dcb27c'];
const PARCEL_PLACES_MAX = 18;

// One parcel picture for the page's life: it never changes.
let parcelTex: CanvasTexture | null = null;

export function parcelTexture(): CanvasTexture {
  if (!parcelTex) {
    const { canvas, ctx } = newDrawing(64, 64);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, 64, 64);
    ctx.fillStyle = 'rgba(120, 90, 50, 0.08)';
    for (let k = 0; k < 40; k++) ctx.fillRect((37 * k) % 64, (23 * k) % 64, 2, 2);
    ctx.fillStyle = 'rgba(240, 226, 196, 0.9)';
    ctx.fillRect(27, 0, 10, 64);
    ctx.fillStyle = 'rgba(255, 255, 255, 0.95)';
    ctx.fillRect(8, 40, 14, 10);
    parcelTex = new CanvasTexture(canvas);
    parcelTex.colorSpace = SRGBColorSpace;
  }
  return parcelTex;
}

export interface ParcelPlace {
  x: number;
  y: number;
  z: number;
  turn: number;
}

/** The 18 places, layer by layer, row by row, place by place. */
export function parcelPlaces(): ParcelPlace[] {
  const layers: [perRow: number, rows: number][] = [[3, 2], [3, 2], [2, 2], [2, 1]];
  const out: ParcelPlace[] = [];
  layers.forEach(([t, n], e) => {
    for (let r = 0; r < n; r++) {
      for (let i = 0; i < t; i++) {
        out.push({
          x: (i - (t - 1) / 2) * 0.25 + (e % 2 === 1 ? 0.03 : 0),
          y: 0.155 + 0.172 * e,
          z: (r - (n - 1) / 2) * 0.22,
          turn: ((3 * i + 5 * r + 7 * e) % 7) * 0.05 - 0.15,
        });
      }
    }
  });
  return out;
}

export interface ParcelPile {
  root: Group;
  parcels: InstancedMesh;
  badge: DecoFace;
  update(data: Pick<LiveStatsData, 'orders'>): void;
}

export function buildParcelPile(look: LookId): ParcelPile {
  const root = new Group();
  root.add(put(makeFrameBox(look, 0.8, 0.07, 0.62, 0.02), 0, 0.035, 0));
  const geometry = new BoxGeometry(0.24, 0.17, 0.2);
  const material = new MeshStandardMaterial({ map: parcelTexture(), roughness: 0.95, metalness: 0 });
  const parcels = new InstancedMesh(geometry, material, 24);
  parcels.castShadow = true;
  parcels.receiveShadow = true;
  parcels.count = 0;
  parcels.userData.keep = true;
  root.add(parcels);
  trackDisposable(geometry, material, parcels);

  const badge = makeFace(look, 0.24, 0.13, 96);
  badge.mesh.visible = false;
  root.add(put(badge.mesh, 0.22, 0.85, 0.2));

  const places = parcelPlaces();
  const m = new Matrix4();
  const q = new Quaternion();
  const up = new Vector3(0, 1, 0);
  const one = new Vector3(1, 1, 1);
  const colour = new Color();
  let last = -1;
  const update = (data: Pick<LiveStatsData, 'orders'>) => {
    const orders = Math.max(0, Math.floor(data.orders));
    if (orders === last && parcels.count > 0) return;
    last = orders;
    const n = Math.min(orders, PARCEL_PLACES_MAX);
    for (let k = 0; k < n; k++) {
      const p = places[k];
      m.compose(new Vector3(p.x, p.y, p.z), q.setFromAxisAngle(up, p.turn), one);
      parcels.setMatrixAt(k, m);
      parcels.setColorAt(k, colour.set(PARCEL_COLOURS[k % 3]));
    }
    parcels.count = n;
    parcels.instanceMatrix.needsUpdate = true;
    if (parcels.instanceColor) parcels.instanceColor.needsUpdate = true;
    parcels.computeBoundingSphere();
    const rest = orders - n;
    badge.mesh.visible = rest > 0;
    if (rest > 0 && faceChanged(badge, String(rest))) {
      const c = beginFaceDraw(badge);
      fitText(c, `+${formatCount(rest)}`, badge.W / 2, badge.H / 2 + 2, 40, 0.9 * badge.W, 800, boardPalette(look).red);
      faceDrawn(badge);
    }
  };
  return { root, parcels, badge, update };
}

export function makeParcelPile(look: LookId, _models: AccessoryModels | null): Group {
  const pile = buildParcelPile(look);
  let orders = liveStats.data().orders;
  pile.update(liveStats.data());
  if (isBuilding()) {
    onStatsChange((data) => {
      orders = data.orders;
      pile.update(data);
    });
  }
  registerInspectable(pile.root, 'gifts', () => ({
    title: 'Parcel pile',
    sub: orders > 0 ? 'One parcel for each order today. Cleared at midnight.' : 'A parcel stacks here for each order today.',
    rows: [['Orders today', formatCount(orders)]],
  }));
  return pile.root;
}

