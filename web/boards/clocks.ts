// Two wall clocks of the store's visitors: the rush-hour clock (a 24-hour
// face shaded by each hour's visits over two weeks, its hand on the store's
// hour) and the world clocks (the time where most visitors are). Both check
// their key on a slow beat from the frame callback, so the hands move.
import type { Group } from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { formatHourRange, zoneCityName, zoneClock } from '../data/places';
import { formatCount } from '../data/quantities';
import type { AccessoryModels } from './accessory-row';
import { boardPalette } from './board-kit';
import {
  beginFaceDraw, type DecoFace, drawHand, faceChanged, faceDrawn, fitText, makeFramedFace, makeRoundFace,
} from './deco-face';
import { isBuilding, onFrame, onStatsChange, openRecord } from './displays';
import { registerInspectable } from './inspect';
import type { LookId } from '../data/types';

/** The three busiest hours with visits, busiest first; equal counts keep the earlier hour first. */
export function rushHours(hours: readonly number[]): number[] {
  return hours
    .map((n, e) => ({ n, e }))
    .sort((a, b) => b.n - a.n || a.e - b.e)
    .slice(0, 3)
    .filter((h) => h.n > 0)
    .map((h) => h.e);
}

/** Checks a clock's key without new statistics at most once per `every` seconds. */
function everySeconds(every: number, check: () => void): void {
  let last = -Infinity;
  onFrame((seconds) => {
    if (seconds - last < every) return;
    last = seconds;
    check();
  });
}

// ---- rush-hour clock

export function drawRushClock(face: DecoFace, hours: readonly number[], hour: number, force = false): boolean {
  const key = `${hours.join(',')}|${Math.floor(12 * hour)}`;
  if (!faceChanged(face, key) && !force) return false;
  const c = beginFaceDraw(face, true);
  const pal = boardPalette(face.look);
  const cx = 160;
  const cy = 160;
  const R = 157;
  const disc = (r: number, colour: string) => {
    c.fillStyle = colour;
    c.beginPath();
    c.arc(cx, cy, r, 0, 2 * Math.PI);
    c.fill();
  };
  disc(R, pal.paper);
  const max = Math.max(0, ...hours);
  const rush = new Set(rushHours(hours));
  if (max > 0) {
    hours.forEach((n, e) => {
      if (n <= 0) return;
      const from = (e / 24) * 2 * Math.PI - Math.PI / 2 + 0.01;
      const to = ((e + 1) / 24) * 2 * Math.PI - Math.PI / 2 - 0.01;
      const share = n / max;
      c.fillStyle = rush.has(e)
        ? `rgba(226, 120, 80, ${0.35 + 0.6 * share})`
        : `rgba(76, 133, 125, ${0.12 + 0.55 * share})`;
      c.beginPath();
      c.moveTo(cx, cy);
      c.arc(cx, cy, 0.86 * R, from, to);
      c.closePath();
      c.fill();
    });
  }
  disc(0.4 * R, pal.paper);
  c.strokeStyle = pal.soft;
  for (let e = 0; e < 24; e++) {
    const major = e % 6 === 0;
    const a = (e / 24) * 2 * Math.PI - Math.PI / 2;
    const outer = major ? 0.97 * R : 0.94 * R;
    c.lineWidth = major ? 4 : 2;
    c.beginPath();
    c.moveTo(cx + Math.cos(a) * 0.88 * R, cy + Math.sin(a) * 0.88 * R);
    c.lineTo(cx + Math.cos(a) * outer, cy + Math.sin(a) * outer);
    c.stroke();
  }
  const numerals: [string, number, number][] = [['0', 0, -1], ['6', 1, 0], ['12', 0, 1], ['18', -1, 0]];
  for (const [text, dx, dy] of numerals) fitText(c, text, cx + dx * 0.66 * R, cy + dy * 0.66 * R, 24, Infinity, 800, pal.ink);
  drawHand(c, cx, cy, 0.8 * R, hour / 24, 9.6, pal.ink);
  c.fillStyle = pal.ink;
  c.beginPath();
  c.arc(cx, cy, 9.6, 0, 2 * Math.PI);
  c.fill();
  faceDrawn(face);
  return true;
}

const RUSH_LABELS = ['Busiest', 'Next', 'Then'];

export function makeRushClock(look: LookId, _models: AccessoryModels | null): Group {
  const world = openRecord();
  const { group, face } = makeRoundFace(look, 0.32, 2.62, 320);
  let hours: number[] = liveStats.data().hours;
  drawRushClock(face, hours, world.hour(), true);
  if (isBuilding()) {
    onStatsChange((data) => {
      hours = data.hours;
      drawRushClock(face, hours, world.hour());
    });
    everySeconds(10, () => drawRushClock(face, hours, world.hour()));
  }
  registerInspectable(group, 'rush-clock', () => {
    const any = hours.some((n) => n > 0);
    return {
      title: 'Rush-hour clock',
      sub: any
        ? 'Your busiest hours over the last two weeks, shaded on a 24-hour face.'
        : 'Your busy hours shade in as the app watches your store.',
      rows: rushHours(hours).map((e, i) => [RUSH_LABELS[i], `${formatHourRange(e)}, ${formatCount(hours[e])} visits`] as const),
    };
  });
  return group;
}

// ---- world clocks

type Zone = LiveStatsData['zones'][number];

export function drawWorldClocks(face: DecoFace, zones: readonly Zone[], force = false): boolean {
  const times = zones.slice(0, 3).map((z) => ({ ...z, ...zoneClock(z.zone) }));
  const key = times.map((z) => `${z.zone}${z.h}:${Math.floor(z.m / 5)}`).join('|');
  if (!faceChanged(face, key) && !force) return false;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  const r = 0.3 * H;
  for (let e = 0; e < 3; e++) {
    const zone = times[e];
    const x = (W / 3) * (e + 0.5);
    const y = 0.4 * H;
    c.fillStyle = '#ffffff';
    c.strokeStyle = zone ? pal.ink : pal.line;
    c.lineWidth = 4;
    c.beginPath();
    c.arc(x, y, r, 0, 2 * Math.PI);
    c.fill();
    c.stroke();
    c.fillStyle = zone ? pal.soft : pal.line;
    for (let k = 0; k < 12; k++) {
      const a = (k / 12) * 2 * Math.PI;
      c.beginPath();
      c.arc(x + Math.sin(a) * 0.82 * r, y - Math.cos(a) * 0.82 * r, k % 3 === 0 ? 3 : 1.6, 0, 2 * Math.PI);
      c.fill();
    }
    const width = W / 3 - 14;
    if (zone) {
      drawHand(c, x, y, 0.5 * r, ((zone.h % 12) + zone.m / 60) / 12, 5, pal.ink);
      drawHand(c, x, y, 0.74 * r, zone.m / 60, 3, pal.ink);
      fitText(c, zoneCityName(zone.zone), x, 0.8 * H, 0.1 * H, width, 800, pal.ink);
      fitText(c, `${formatCount(zone.n)} visits`, x, 0.92 * H, 0.075 * H, width, 600, pal.soft);
    } else {
      fitText(c, 'waiting', x, 0.82 * H, 0.085 * H, width, 600, pal.soft);
    }
  }
  faceDrawn(face);
  return true;
}

const two = (v: number): string => String(v).padStart(2, '0');

export function makeWorldClocks(look: LookId, _models: AccessoryModels | null): Group {
  const { group, face } = makeFramedFace(look, 1.36, 0.6, 480, 2.66, 0.05);
  let zones: Zone[] = liveStats.data().zones;
  drawWorldClocks(face, zones, true);
  if (isBuilding()) {
    onStatsChange((data) => {
      zones = data.zones;
      drawWorldClocks(face, zones);
    });
    everySeconds(5, () => drawWorldClocks(face, zones));
  }
  registerInspectable(group, 'world-clocks', () => ({
    title: 'World clocks',
    sub: zones.length > 0
      ? 'The time where most of your visitors are, over the last two weeks.'
      : 'The clocks set themselves to where your visitors are, once a few have come in.',
    rows: zones.slice(0, 3).map((z) => {
      const t = zoneClock(z.zone);
      return [zoneCityName(z.zone), `${two(t.h)}:${two(t.m)}, ${formatCount(z.n)} visits`] as const;
    }),
  }));
  return group;
}
