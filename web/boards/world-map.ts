// The world map wall: the land as dots, and a pin wherever the shoppers in
// the shop now come from (by city or country), bigger for more of them.
import type { Group } from 'three';
import { liveStats } from '../data/live-stats';
import { WORLD_OUTLINE } from '../data/places';
import { formatCount } from '../data/quantities';
import { newDrawing } from '../toolkit/canvas';
import type { LookId } from '../data/types';
import type { AccessoryModels } from './accessory-row';
import { boardPalette } from './board-kit';
import { beginFaceDraw, type DecoFace, faceChanged, faceDrawn, fitText, makeFitting, makeFramedFace, plural, put } from './deco-face';
import { isBuilding, onStatsChange, openRecord } from './displays';
import { registerInspectable } from './inspect';

/** Longitudes −180 … 180 across, latitudes 78 north down to 58 south. */
export function projectMap(lon: number, lat: number, W: number, H: number): [number, number] {
  return [((lon + 180) / 360) * W, ((78 - lat) / 136) * H];
}

// The land's dots, by size and step: drawn and sampled once for the page's life.
const dotsCache = new Map<string, readonly [number, number][]>();

/** The grid points (every `step` px, from step / 2) that fall on land. */
export function mapDots(W: number, H: number, step: number): readonly [number, number][] {
  const key = `${W}x${H}/${step}`;
  const cached = dotsCache.get(key);
  if (cached) return cached;
  const { ctx } = newDrawing(W, H);
  ctx.fillStyle = '#000000';
  for (const polygon of WORLD_OUTLINE) {
    ctx.beginPath();
    polygon.forEach(([lon, lat], i) => {
      const [x, y] = projectMap(lon, lat, W, H);
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    });
    ctx.closePath();
    ctx.fill();
  }
  const alpha = ctx.getImageData(0, 0, W, H).data;
  const dots: [number, number][] = [];
  for (let y = step / 2; y < H; y += step) {
    for (let x = step / 2; x < W; x += step) {
      if (alpha[(Math.floor(y) * W + Math.floor(x)) * 4 + 3] > 0) dots.push([x, y]);
    }
  }
  dotsCache.set(key, dots);
  return dots;
}

export interface MapPin {
  lat: number;
  lon: number;
  /** Shoppers at this place. */
  k: number;
}

/** The places grouped by whole degrees, with the shoppers at each. */
export function mapPins(here: readonly (readonly [number, number])[]): MapPin[] {
  const pins = new Map<string, MapPin>();
  for (const [lat, lon] of here) {
    const key = `${Math.round(lat)},${Math.round(lon)}`;
    const pin = pins.get(key);
    if (pin) pin.k += 1;
    else pins.set(key, { lat, lon, k: 1 });
  }
  return [...pins.values()];
}

/** The pin's unit: its glow is 2.4 u, its dot 0.62 u. */
export function pinUnit(k: number): number {
  return 5 + Math.min(8, 3 * Math.sqrt(k));
}

export function drawWorldMap(look: LookId, face: DecoFace, here: readonly (readonly [number, number])[], hidden: boolean): void {
  const shown = hidden ? [] : here;
  if (!faceChanged(face, `${hidden}|${shown.map((p) => p.join(',')).join(';')}`)) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  const village = look === 'village';
  const mh = 0.84 * H;
  c.fillStyle = village ? '#e7efe6' : '#eef3ef';
  c.fillRect(0, 0, W, mh);
  c.fillStyle = village ? '#9fbfb3' : '#a9c4bb';
  for (const [x, y] of mapDots(W, Math.round(mh), 7)) {
    c.beginPath();
    c.arc(x, y, 2.1, 0, 2 * Math.PI);
    c.fill();
  }
  for (const pin of mapPins(shown)) {
    const [x, y] = projectMap(pin.lon, pin.lat, W, mh);
    const u = pinUnit(pin.k);
    const glow = c.createRadialGradient(x, y, 0, x, y, 2.4 * u);
    glow.addColorStop(0, 'rgba(255, 170, 90, 0.75)');
    glow.addColorStop(1, 'rgba(255, 170, 90, 0)');
    c.fillStyle = glow;
    c.beginPath();
    c.arc(x, y, 2.4 * u, 0, 2 * Math.PI);
    c.fill();
    c.fillStyle = pal.red;
    c.strokeStyle = '#ffffff';
    c.lineWidth = 2;
    c.beginPath();
    c.arc(x, y, 0.62 * u, 0, 2 * Math.PI);
    c.fill();
    c.stroke();
  }
  const caption = hidden
    ? 'Hidden while customer details are hidden'
    : shown.length === 0
      ? 'Nobody in the shop right now'
      : `${formatCount(shown.length)} shopper${plural(shown.length)} in the shop now`;
  c.textAlign = 'left';
  fitText(c, caption, 0.04 * W, (mh + H) / 2 + 1, 0.085 * H, 0.9 * W, 700, pal.ink);
  faceDrawn(face);
}

export function makeWorldMap(look: LookId, _models: AccessoryModels | null): Group {
  const world = openRecord();
  const { group, face } = makeFramedFace(look, 1.3, 0.8, 520, 2.45, 0.07);
  for (const x of [-0.6, 0.6]) group.add(put(makeFitting(look, 0.05, 0.05, 0.03), x, 2.83, 0.1));
  let here = liveStats.data().here;
  drawWorldMap(look, face, here, world.state.hidden);
  if (isBuilding()) {
    onStatsChange((data) => {
      here = data.here;
      drawWorldMap(look, face, here, world.state.hidden);
    });
  }
  registerInspectable(group, 'world-map', () => (world.state.hidden
    ? { title: 'World map', sub: 'Pins are hidden while customer details are hidden (Settings).', rows: [] }
    : {
      title: 'World map',
      sub: 'Where the shoppers in your shop are right now, by their city or country. Never where they came from.',
      rows: [['Shoppers placed', formatCount(here.length)]],
    }));
  return group;
}
