// The calendar wall: this month's days, Monday first, each tinted by its
// visits, today outlined.
import type { Group } from 'three';
import { storeClockParts } from '../data/clock';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { formatCount } from '../data/quantities';
import type { LookId } from '../data/types';
import type { AccessoryBuild, AccessoryModels } from './accessory-row';
import { boardPalette, fillRounded, roundedPath, useFont } from './board-kit';
import {
  beginFaceDraw, brandBase, type DecoFace, faceChanged, faceDrawn, fitText, makeFitting, makeFramedFace, MONTH_NAMES, put,
} from './deco-face';
import { isBuilding, onStatsChange } from './displays';
import { registerInspectable } from './inspect';

/** The weekday of the month's first day, Monday 0, reckoned on the calendar date alone. */
export function monthOffset(y: number, m: number): number {
  return (new Date(Date.UTC(y, m - 1, 1)).getUTCDay() + 6) % 7;
}

export function daysInMonth(y: number, m: number): number {
  return new Date(Date.UTC(y, m, 0)).getUTCDate();
}

/** The grid cell of day d: column 0 … 6 (Monday first) and row 0 … 5. */
export function calendarCell(offset: number, d: number): { column: number; row: number } {
  const i = offset + d - 1;
  return { column: i % 7, row: Math.floor(i / 7) };
}

export interface CalendarMonth {
  y: number;
  m: number;
  today: number;
  /** Visits by day of month. */
  visits: Map<number, number>;
  /** The day with the most visits (the earliest of equals), or null without visits. */
  busiest: { d: number; v: number } | null;
}

export function calendarMonth(days: LiveStatsData['days'], now = storeClockParts()): CalendarMonth {
  const prefix = `${now.y}-${String(now.m).padStart(2, '0')}-`;
  const visits = new Map<number, number>();
  for (const day of days) {
    if (!day.day.startsWith(prefix)) continue;
    visits.set(Number(day.day.slice(prefix.length, prefix.length + 2)), day.v);
  }
  let busiest: CalendarMonth['busiest'] = null;
  for (const [d, v] of [...visits].sort((a, b) => a[0] - b[0])) {
    if (v > 0 && (!busiest || v > busiest.v)) busiest = { d, v };
  }
  return { y: now.y, m: now.m, today: now.d, visits, busiest };
}

/** Draws the month under a header in the colour (the store's brand base); unchanged faces are left alone. */
export function drawCalendar(face: DecoFace, month: CalendarMonth, header: string = brandBase(face.look)): void {
  const days = [...month.visits].sort((a, b) => a[0] - b[0]).map(([d, v]) => `${d}:${v}`).join(',');
  if (!faceChanged(face, `${month.y}-${month.m}|${days}|${month.today}|${header}`)) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  c.fillStyle = header;
  c.fillRect(0, 0, W, 0.16 * H);
  fitText(c, MONTH_NAMES[month.m - 1] ?? '', W / 2, 0.085 * H, 0.09 * H, 0.9 * W, 800, '#ffffff');

  const cw = W / 7;
  const top = 0.24 * H;
  const rh = (H - 0.24 * H - 6) / 6;
  c.fillStyle = pal.soft;
  useFont(c, 0.3 * rh, 700);
  ['M', 'T', 'W', 'T', 'F', 'S', 'S'].forEach((letter, k) => c.fillText(letter, cw * (k + 0.5), 0.2 * H));

  const most = Math.max(1, ...month.visits.values());
  const offset = monthOffset(month.y, month.m);
  for (let d = 1; d <= daysInMonth(month.y, month.m); d++) {
    const { column, row } = calendarCell(offset, d);
    const x = column * cw;
    const y = top + row * rh;
    const v = month.visits.get(d) ?? 0;
    if (v > 0) {
      c.fillStyle = `rgba(76, 133, 125, ${0.15 + (0.75 * v) / most})`;
      fillRounded(c, x + 2, y + 2, cw - 4, rh - 4, 4);
    }
    if (d === month.today) {
      c.strokeStyle = pal.red;
      c.lineWidth = 3;
      roundedPath(c, x + 2, y + 2, cw - 4, rh - 4, 4);
      c.stroke();
    }
    c.fillStyle = v / most > 0.55 ? '#ffffff' : d > month.today ? pal.line : pal.ink;
    useFont(c, 0.36 * rh, 700);
    c.fillText(String(d), x + cw / 2, y + rh / 2 + 1);
  }
  faceDrawn(face);
}

export function makeCalendarWall(look: LookId, _models: AccessoryModels | null, build?: Pick<AccessoryBuild, 'identity'>): Group {
  const { group, face } = makeFramedFace(look, 0.62, 0.74, 300, 1.4, 0.04);
  group.add(put(makeFitting(look, 0.04, 0.04, 0.03), 0, 1.85, 0.02));
  const header = brandBase(look, build ? build.identity.color : undefined);
  let month = calendarMonth(liveStats.data().days);
  drawCalendar(face, month, header);
  if (isBuilding()) {
    onStatsChange((data) => {
      month = calendarMonth(data.days);
      drawCalendar(face, month, header);
    });
  }
  registerInspectable(group, 'calendar', () => ({
    title: 'Calendar wall',
    sub: 'Each day this month, tinted by how busy it was. Days the app was not open stay plain.',
    rows: month.busiest
      ? [['Busiest day', `${month.busiest.d} ${MONTH_NAMES[month.m - 1]}, ${formatCount(month.busiest.v)} visits`]]
      : [],
  }));
  return group;
}
